// pictures.test.js -- the page shows what the headless backend shows at the same moments,
// pixel for pixel: the settings screen, after a key, after a click, a seeded game's first
// turn, and the score table at the end of a match of computers played in fast-forward.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert');
const web = require('./support');
const { FIRST_TURN, FIRST_TURN_NAMES } = require('./steps');

const SEED = 5;
let server, browser;
before(async () => { server = await web.serve(); browser = await web.launch(); });
after(async () => { await browser.close(); server.close(); });

const times = (n, action) => Array.from({ length: n }, () => action);

test('the settings screen, the key c and a click on a card', async () => {
  const page = await web.open(browser, `${server.base}/site/?seed=${SEED}`);
  await web.expectSteps(page, SEED, [
    [['wait', 1500]],
    [['key', 'c']],           // ten computers of the five levels
    [['click', 400, 80]],     // tank 3's card: its editor
  ], ['settings', 'key-c', 'card-click']);
  assert.deepStrictEqual(page.problems, []);
  await page.close();
});

test('the first turn of a seeded game on hellish ground', async () => {
  const page = await web.open(browser, `${server.base}/site/?seed=${SEED}`);
  await web.expectSteps(page, SEED, FIRST_TURN, FIRST_TURN_NAMES);
  assert.deepStrictEqual(page.problems, []);
  await page.close();
});

// What the display shows, read back from a screenshot in device pixels: each screen pixel a
// whole square of them, at ratios whose CSS pixels are not whole device pixels.
test('the picture is exact on the display at device-pixel ratios 1.25, 1.5 and 3', async () => {
  const [settings] = web.headlessPictures(SEED, [[['wait', 1500]]]);
  for (const [dpr, width, height] of [[1.25, 800, 640], [1.5, 1000, 760], [3, 400, 300], [3, 800, 640]]) {
    const what = `${width} x ${height} at ${dpr}`;
    const page = await web.open(browser, `${server.base}/site/?seed=${SEED}`, { width, height, deviceScaleFactor: dpr });
    await web.expectCanvas(page, settings, `dpr-${dpr}`);
    const r = await page.evaluate(() => {
      const b = document.getElementById('screen').getBoundingClientRect();
      return [b.left, b.top, b.width, b.height].map((v) => v * devicePixelRatio);
    });
    const [x, y, w, h] = r.map(Math.round);
    assert.ok(r.every((v, i) => Math.abs(v - [x, y, w, h][i]) < 1e-3), `${what}: on whole device pixels: ${r}`);
    const k = w / 640;
    assert.ok(Number.isInteger(k) && h === 480 * k, `${what}: a whole scale, ${w} x ${h}`);
    const file = require('path').join(web.WEB, `dpr-${dpr}.png`);
    await page.screenshot({ path: file });
    const shot = web.readPng(file);
    let differ = 0;
    for (let sy = 0; sy < h; ++sy) {
      for (let sx = 0; sx < w; ++sx) {
        const i = ((y + sy) * shot.width + x + sx) * 3, j = (Math.floor(sy / k) * 640 + Math.floor(sx / k)) * 3;
        if (shot.rgb[i] !== settings[j] || shot.rgb[i + 1] !== settings[j + 1] || shot.rgb[i + 2] !== settings[j + 2]) ++differ;
      }
    }
    assert.strictEqual(differ, 0, `${what}: device pixels that differ from the game's picture (${file})`);
    assert.deepStrictEqual(page.problems, []);
    await page.close();
  }
});

test('a match of two Aces in fast-forward reaches the score table', async () => {
  const setup = [
    [['wait', 1500]],
    [['key', 'a']],                                               // ten Aces
    ...times(8, [['key', 'Enter'], ['key', 'Enter']]),            // Players...: remove one
    [['key', 'Down'], ['key', 'Down'], ['key', 'Down'], ['key', 'Enter'],
     ['key', 'Down'], ['key', 'Down'], ['key', 'Down'], ['key', 'Down'], ['key', 'Enter']],
    [['type', '1'], ['key', 'Enter']],                            // Number of games: 1
    [['key', 'Esc']],
  ];
  const page = await web.open(browser, `${server.base}/site/?seed=${SEED}`);
  const names = setup.map((_, i) => `match-setup-${i}`);
  // The text field's cursor blinks at the retraces; the headless screenshot comes between.
  names[names.length - 3] = { name: 'games-field', ignore: [447, 239, 16, 16] };
  await web.expectSteps(page, SEED, setup, names);
  await page.keyboard.press('y');
  await page.keyboard.press('F12');
  assert.strictEqual(await page.title(), 'RIDGEFIRE - fast-forward x8');
  const [table] = web.headlessPictures(SEED, [[...setup.flat(), ['key', 'y'], ['wait', 20000]]]);
  await web.expectCanvas(page, table, 'score-table', 45000);
  assert.deepStrictEqual(page.problems, []);
  await page.close();
});

test('the first picture comes within 2 s of the load', async () => {
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 640 });
  await web.forget(page, server.base);
  await page.goto(`${server.base}/site/?seed=${SEED}`, { waitUntil: 'domcontentloaded' });
  // The first picture the game draws: the canvas is black until then.
  const at = await page.waitForFunction(() => {
    const d = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
    for (let i = 0; i < d.length; i += 4) if (d[i] | d[i + 1] | d[i + 2]) return performance.now();
    return false;
  }, { polling: 'raf', timeout: 10000 });
  const ms = await at.jsonValue();
  const load = await page.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd);
  console.log(`first picture ${ms.toFixed(0)} ms after the navigation began (load ${load.toFixed(0)} ms)`);
  assert.ok(ms - load < 2000, `${ms - load} ms after the load`);
  await page.close();
});
