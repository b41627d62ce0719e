// touch.test.js -- the page on a phone: a quick click and a tap each count as a click; both
// humans' turns of a match played with taps, a long press and the strip of on-screen keys
// end on the keyboard-played headless run's picture; nothing is cut off upright, on its
// side or on a tiny screen; a game pad plays the keys of its map.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert');
const web = require('./support');
const { pagePoint, FIRST_TURN } = require('./steps');

const SEED = 5;
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
let server, browser;
before(async () => { server = await web.serve(); browser = await web.launch(); });
after(async () => { await browser.close(); server.close(); });

const pause = (ms) => new Promise((ok) => setTimeout(ok, ms));
const tap = async (page, x, y) => page.touchscreen.tap(...await pagePoint(page, x, y));
const strip = async (page, key) => {
  const b = await page.$(`#strip button[data-key="${key}"]`);
  assert.ok(b, `the strip's ${key}`);
  await b.tap();
};

test('a click of no length and a tap choose as a click does', async () => {
  const [settings, card] = web.headlessPictures(SEED, [[['wait', 1500]], [['click', 400, 80]]]);
  for (const viewport of [{ width: 800, height: 640 }, PHONE]) {
    const page = await web.open(browser, `${server.base}/site/?seed=${SEED}`, viewport);
    await web.expectCanvas(page, settings, 'settings');
    const [x, y] = await pagePoint(page, 400, 80);  // tank 3's card: its editor
    if (viewport.hasTouch) await page.touchscreen.tap(x, y);
    else await page.mouse.click(x, y, { delay: 0 });
    await web.expectCanvas(page, card, viewport.hasTouch ? 'tap' : 'click-0ms', 5000);
    assert.deepStrictEqual(page.problems, []);
    await page.close();
  }
});

test('both humans\' turns played by taps and the strip end as the keyboard-played run', async () => {
  const AIM = [['key', 'Right'], ['key', 'Right'], ['key', 'Up']];
  const [sure, first, aimed, second, third] = web.headlessPictures(SEED, [
    FIRST_TURN.slice(0, 4).flat(), FIRST_TURN[4], AIM,
    [['key', 'Enter'], ['wait', 6000]], [['key', 'Left'], ['key', 'Space'], ['wait', 6000]],
  ]);
  const page = await web.open(browser, `${server.base}/site/?seed=${SEED}`, PHONE);
  await page.waitForFunction(() => !document.getElementById('strip').hidden);
  assert.match(await page.$eval('#keys', (e) => e.textContent), /^Tap the picture to click/);
  await pause(1500);
  await tap(page, 300, 222);  // Terrain...
  await pause(300);
  await tap(page, 310, 262);  // Hellish
  await pause(300);
  await strip(page, 'Esc');   // BEGIN: Are you sure?
  await web.expectCanvas(page, sure, 'touch-sure');
  await tap(page, 260, 222);  // [YES]
  await web.expectCanvas(page, first, 'touch-first-turn');
  for (const k of ['Right', 'Right', 'Up']) await strip(page, k);
  await web.expectCanvas(page, aimed, 'touch-aimed');
  await strip(page, 'Enter');  // fire
  await web.expectCanvas(page, second, 'touch-second-turn');
  await strip(page, 'Left');
  // A long press fires too (the right button).
  const [x, y] = await pagePoint(page, 320, 300);
  await page.touchscreen.touchStart(x, y);
  await pause(700);
  await page.touchscreen.touchEnd();
  await web.expectCanvas(page, third, 'touch-third-turn');
  assert.deepStrictEqual(page.problems, []);
  await page.close();
});

// The tank editor's name: the field for the phone's keyboard shows while the game asks, and
// what the keyboard types there (as an input method does, with no key events) is typed.
test('a typed name comes from the phone\'s keyboard through the field', async () => {
  const [editor, named] = web.headlessPictures(SEED, [
    [['wait', 1500], ['click', 80, 80]], [['key', 'Enter'], ['type', 'Zed'], ['key', 'Enter']]]);
  const page = await web.open(browser, `${server.base}/site/?seed=${SEED}`, PHONE);
  await pause(1500);
  await tap(page, 80, 80);  // tank 1's card: its editor
  await web.expectCanvas(page, editor, 'touch-editor');
  assert.strictEqual(await page.$eval('#type', (e) => e.hidden), true, 'no field before the game asks');
  await strip(page, 'Enter');  // Name
  await page.waitForFunction(() => !document.getElementById('type').hidden && document.activeElement.id === 'type');
  const cdp = await page.createCDPSession();
  await cdp.send('Input.insertText', { text: 'Zed' });
  await strip(page, 'Enter');
  await web.expectCanvas(page, named, 'touch-named');
  await page.waitForFunction(() => document.getElementById('type').hidden);
  assert.deepStrictEqual(page.problems, []);
  await page.close();
});

test('nothing is cut off upright, on its side or on a tiny screen', async () => {
  for (const [width, height] of [[390, 844], [844, 390], [300, 200]]) {
    const page = await web.open(browser, `${server.base}/site/?seed=${SEED}`, { ...PHONE, width, height });
    await page.waitForFunction(() => !document.getElementById('strip').hidden);
    await page.waitForFunction(() => document.getElementById('loading').hidden);
    const out = await page.evaluate(() => {
      const bad = [];
      const within = (e, what) => {
        const r = e.getBoundingClientRect();
        if (r.width === 0 || r.left < -0.01 || r.top < -0.01 || r.right > innerWidth + 0.01 || r.bottom > innerHeight + 0.01)
          bad.push(`${what}: ${r.left},${r.top} ${r.width}x${r.height}`);
        return r;
      };
      const canvas = within(document.getElementById('screen'), 'the picture');
      document.querySelectorAll('#strip button, #controls > :not([hidden]), #keys').forEach((e) => within(e, e.id || e.dataset.key));
      return { bad, canvas: [canvas.width, canvas.height] };
    });
    assert.deepStrictEqual(out.bad, [], `${width} x ${height}: ${out.bad.join('; ')}`);
    console.log(`${width} x ${height}: the picture ${out.canvas.map((v) => v.toFixed(1)).join(' x ')}`);
    await page.close();
  }
  // Upright, the keys are under the picture; on its side, beside it.
  const sides = [];
  for (const [width, height] of [[390, 844], [844, 390]]) {
    const page = await web.open(browser, `${server.base}/site/?seed=${SEED}`, { ...PHONE, width, height });
    await page.waitForFunction(() => !document.getElementById('strip').hidden);
    sides.push(await page.evaluate(() => {
      const s = document.getElementById('strip').getBoundingClientRect(), c = document.getElementById('screen').getBoundingClientRect();
      return s.top >= c.bottom - 0.5 ? 'below' : s.left >= c.right - 0.5 ? 'beside' : 'over';
    }));
    await page.close();
  }
  assert.deepStrictEqual(sides, ['below', 'beside']);
});

// A fake pad stands in for the Gamepad API's: its buttons as the test holds them.
test('a game pad plays the keys of its map', async () => {
  const page = await browser.newPage();
  page.problems = [];
  page.on('pageerror', (e) => page.problems.push(`page error: ${e.message}`));
  await page.evaluateOnNewDocument(() => {
    const pad = { index: 0, id: 'fake', connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
                  buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
    navigator.getGamepads = () => [pad];
    window.rfPad = (b, down) => { pad.buttons[b].pressed = down; pad.buttons[b].value = down ? 1 : 0; };
    window.rfStick = (x, y) => { pad.axes[0] = x; pad.axes[1] = y; };
    window.rfConnect = () => window.dispatchEvent(Object.assign(new Event('gamepadconnected'), { gamepad: pad }));
  });
  await page.setViewport({ width: 800, height: 640 });
  await page.goto(`${server.base}/probe/?probe=keys&numlock=1`, { waitUntil: 'load' });
  await web.waitForProbe(page, 1);
  await page.evaluate(() => window.rfConnect());
  const frames = (n) => page.evaluate((k) => new Promise((ok) => {
    const step = () => (--k <= 0 ? ok() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), n);
  // The standard mapping's A, B, X, Y, shoulders, triggers, Back, Start, d-pad.
  for (const b of [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 14, 15]) {
    await page.evaluate((i) => window.rfPad(i, true), b);
    await frames(2);
    await page.evaluate((i) => window.rfPad(i, false), b);
    await frames(2);
  }
  await page.evaluate(() => window.rfStick(0.9, 0));
  await frames(2);
  await page.evaluate(() => window.rfStick(0, 0));
  const want = '13 27 50 56 60 62 52 54 110 121 0 72 0 80 0 75 0 77 0 77';
  await web.waitForProbe(page, 1 + want.split(' ').length).catch(() => {});
  assert.strictEqual((await web.probeReports(page)).slice(1).map((r) => r[0]).join(' '), want);
  // Held, the d-pad repeats.
  await page.evaluate(() => window.rfPad(14, true));
  await pause(700);
  await page.evaluate(() => window.rfPad(14, false));
  await pause(200);
  const held = (await web.probeReports(page)).slice(1 + want.split(' ').length).map((r) => r[0]);
  assert.ok(held.length >= 6 && held.join(' ') === '0 75 '.repeat(held.length / 2).trim(), held.join(' '));
  assert.deepStrictEqual(page.problems, []);
  await page.close();
});
