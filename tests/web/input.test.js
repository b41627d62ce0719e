// input.test.js -- keys and the mouse on the page, as the probe program reads them through the
// services: the DOS codes the window's translator gives for every kind of key, and screen
// pixels mapped exactly from the page at two scales of the canvas.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert');
const web = require('./support');

let server, browser;
before(async () => { server = await web.serve(); browser = await web.launch(); });
after(async () => { await browser.close(); server.close(); });

// Key actions: a puppeteer key name pressed, or [modifiers..., key] as a chord, or
// {code, key, mods} sent as it comes from a keyboard of another layout (mods: CDP's bits,
// 1 Alt, 2 Ctrl, 8 Shift), or {hold: key, times} for a key held down until it repeats.
const press = (page, cdp) => async (a) => {
  if (typeof a === 'string') return page.keyboard.press(a);
  if (Array.isArray(a)) {
    for (const m of a.slice(0, -1)) await page.keyboard.down(m);
    await page.keyboard.press(a[a.length - 1]);
    for (const m of a.slice(0, -1).reverse()) await page.keyboard.up(m);
    return;
  }
  if (a.hold) {
    for (let i = 0; i < a.times; ++i) await page.keyboard.down(a.hold);
    return page.keyboard.up(a.hold);
  }
  if (a.altgr) await page.keyboard.down('AltRight');
  const text = a.mods & 2 ? '' : a.key;
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', code: a.code, key: a.key, text, modifiers: a.mods || 0 });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', code: a.code, key: a.key, modifiers: a.mods || 0 });
  if (a.altgr) await page.keyboard.up('AltRight');
};

// The cases of the window's own key tests, as a browser sends them; READKEY's results, 0 and
// the scan code for an extended key.
const CASES = [
  ['arrows', false, ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight'], '0 72 0 80 0 75 0 77'],
  ['F1', false, ['F1'], '0 59'],
  ['cursor block', false, ['Home', 'End', 'PageUp', 'PageDown', 'Insert', 'Delete'],
   '0 71 0 79 0 73 0 81 0 82 0 83'],
  ['control keys', false, ['Enter', 'Escape', 'Backspace', 'NumpadEnter'], '13 27 8 13'],
  ['letters take the text they typed', false, ['a', ['Shift', 'A'], ' ', '!'], '97 65 32 33'],
  ['keypad, Num Lock on: digits; Shift flips it', true,
   ['Numpad8', 'Numpad0', 'NumpadDecimal', ['Shift', 'Numpad8']], '56 48 46 0 72'],
  ['keypad, Num Lock off: cursor codes; Shift flips it', false,
   ['Numpad8', 'Numpad7', 'Numpad3', 'Numpad0', 'NumpadDecimal', 'Numpad5', ['Shift', 'Numpad2']],
   '0 72 0 71 0 81 0 82 0 83 50'],
  // A German board types z in the US "Y" place, a French one e-acute (DOS 130) on the 2 key;
  // AltGr+Q types @ on a German one (AltGr is no Ctrl chord, which is the browser's).
  ['other layouts', false,
   [{ code: 'KeyY', key: 'z' }, { code: 'Digit2', key: '\u00e9' }, { code: 'KeyQ', key: '@', mods: 1, altgr: true }],
   '122 130 64'],
  ['a held key repeats', false, [{ hold: 'x', times: 3 }, { hold: 'ArrowRight', times: 1 }], '120 120 120 0 77'],
  ['the platform\'s own keys never reach the game', false, ['F11', 'F11', 'F12', 'F12', 'b'], '98'],
];

test('keys of every kind arrive as the window\'s translator gives them', async () => {
  for (const numlock of [false, true]) {
    const page = await web.open(browser, `${server.base}/probe/?probe=keys&numlock=${numlock ? 1 : 0}`);
    const cdp = await page.createCDPSession();
    await web.waitForProbe(page, 1);  // running: keys pressed sooner would be lost
    for (const [what, on, actions, codes] of CASES) {
      if (on !== numlock) continue;
      const before = (await web.probeReports(page)).length, want = codes.split(' ');
      for (const a of actions) await press(page, cdp)(a);
      await web.waitForProbe(page, before + want.length).catch(() => {});
      await new Promise((ok) => setTimeout(ok, 150));  // and nothing more comes
      const got = (await web.probeReports(page)).slice(before).map((r) => r[0]).join(' ');
      assert.strictEqual(got, codes, what);
    }
    assert.deepStrictEqual(page.problems, []);
    await page.close();
  }
});

// The keys the game never reads are the browser's: their default actions are left alone and
// the game hears none of them; its own keys it keeps. Tab reaches the controls under the
// picture, whose keys are then theirs, and a click on the picture gives the keys back.
test('the browser keeps every key the game never reads; Tab reaches the controls', async () => {
  const page = await web.open(browser, `${server.base}/probe/?probe=keys`);
  const cdp = await page.createCDPSession();
  await web.waitForProbe(page, 1);
  await page.evaluate(() => {
    window.rfKeys = [];
    window.addEventListener('keydown', (e) => window.rfKeys.push(`${e.code}${e.defaultPrevented ? ' taken' : ''}`));
  });
  // (Headless Chromium runs no accelerators for keys sent to the page: F5 does not reload it
  // there, but the browser would, its default action left alone.)
  const BROWSERS = ['F5', 'F2', 'F3', 'F6', 'F7', 'F10', ['Shift', 'F1'], ['Control', 'r'], ['Control', 'l'], ['Control', 'f'],
                    ['Control', 'p'], ['Control', 'a'], ['Control', 'Equal'], ['Control', 'Minus'], ['Control', 'Digit0'],
                    ['Alt', 'ArrowLeft'], ['Alt', 'ArrowRight']];
  for (const a of BROWSERS) await press(page, cdp)(a);
  await page.keyboard.press('b');  // the game's
  await web.waitForProbe(page, 2);
  const taken = await page.evaluate(() => window.rfKeys.filter((k) => k.endsWith('taken')));
  assert.deepStrictEqual(taken, ['KeyB taken']);
  assert.deepStrictEqual((await web.probeReports(page)).slice(1).map((r) => r[0]), [98]);

  // Tab: the controls under the picture, in order; Enter presses the one that has the keys.
  const focused = () => page.evaluate(() => document.activeElement.id);
  const order = [];
  for (let i = 0; i < 2; ++i) {
    await page.keyboard.press('Tab');
    order.push(await focused());
  }
  assert.deepStrictEqual(order, ['watch', 'fullscreen']);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.fullscreenElement !== null);
  await page.keyboard.press('F11');
  await page.waitForFunction(() => document.fullscreenElement === null);
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  assert.strictEqual(await focused(), 'watch');
  await page.keyboard.press('b');  // the button's, not the game's
  await page.mouse.click(100, 100);  // on the picture: the game has the keys again
  await page.keyboard.press('c');
  await web.waitForProbe(page, 3);
  assert.deepStrictEqual((await web.probeReports(page)).slice(1).map((r) => r[0]), [98, 99]);
  assert.deepStrictEqual(page.problems, []);
  await page.close();
});

test('the mouse maps to the screen pixel under it at two scales', async () => {
  // 800 x 640 leaves room for 1x, 1400 x 1100 for 2x; the letterbox clamps to the edge.
  for (const [width, height, k] of [[800, 640, 1], [1400, 1100, 2]]) {
    const page = await web.open(browser, `${server.base}/probe/?probe=mouse`, { width, height });
    await web.waitForProbe(page, 2);  // running, the canvas laid out, the pointer reported
    const r = await page.evaluate(() => {
      const b = document.getElementById('screen').getBoundingClientRect();
      return { left: b.left, top: b.top, width: b.width, height: b.height };
    });
    assert.deepStrictEqual([r.width, r.height], [640 * k, 480 * k], `the canvas at ${width} x ${height}`);
    assert.ok(Number.isInteger(r.left) && Number.isInteger(r.top), 'on whole pixels');
    const last = async () => (await web.probeReports(page)).slice(-1)[0].slice(0, 3);
    const expectAt = async (cx, cy, want) => {
      await page.mouse.move(r.left + cx, r.top + cy);
      await page.waitForFunction((w) => {
        const p = (window.rfProbe || []).slice(-1)[0];
        return p && p[0] === w[0] && p[1] === w[1] && p[2] === w[2];
      }, { timeout: 5000 }, want).catch(async () => assert.deepStrictEqual(await last(), want, `${cx}, ${cy} at ${k}x`));
    };
    // Every CSS pixel of a screen pixel's square maps to it, the next one to the next.
    await expectAt(0, 0, [0, 0, 0]);
    await expectAt(k * 123 + k - 1, k * 45, [123, 45, 0]);
    await expectAt(k * 124, k * 45 + k - 1, [124, 45, 0]);
    await expectAt(k * 640 - 1, k * 480 - 1, [639, 479, 0]);
    await expectAt(-30, k * 200, [0, 200, 0]);  // in the letterbox beside the picture
    await page.mouse.down({ button: 'left' });
    await expectAt(-30, k * 200, [0, 200, 1]);
    await page.mouse.up({ button: 'left' });
    await expectAt(k * 300, k * 100, [300, 100, 0]);
    await page.mouse.down({ button: 'right' });
    await expectAt(k * 300, k * 100, [300, 100, 2]);
    await page.mouse.up({ button: 'right' });
    await expectAt(k * 301, k * 100, [301, 100, 0]);
    assert.deepStrictEqual(page.problems, []);
    await page.close();
  }
});

test('the button and F11 switch full screen, with the picture at the scale that fits it', async () => {
  const page = await web.open(browser, `${server.base}/probe/?probe=keys`);
  await web.waitForProbe(page, 1);
  const state = () => page.evaluate(() => [document.fullscreenElement && document.fullscreenElement.id,
    document.getElementById('screen').getBoundingClientRect().width]);
  const fits = await page.evaluate(() => Math.floor(Math.min(screen.width / 640, screen.height / 480)) * 640);
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement !== null);
  assert.deepStrictEqual(await state(), ['stage', fits]);
  await page.keyboard.press('F11');
  await page.waitForFunction(() => document.fullscreenElement === null);
  assert.deepStrictEqual(await state(), [null, 640]);
  await page.keyboard.press('F11');
  await page.waitForFunction(() => document.fullscreenElement !== null);
  await page.keyboard.press('b');  // the keys still go to the game, not to the button
  await web.waitForProbe(page, 2);
  assert.deepStrictEqual((await web.probeReports(page)).slice(1).map((r) => r[0]), [98]);
  assert.deepStrictEqual(page.problems, []);
  await page.close();
});
