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
