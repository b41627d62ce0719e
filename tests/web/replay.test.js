// replay.test.js -- tapes in links and watched from a turn on the page: a native tape turned
// into a link by ridgefire --share replays on the page to the native replay's final picture,
// from its start or from &at=G.T; the page's own Copy link opens in a fresh page to the same;
// the watcher's keys and the timeline jump, back as well as ahead; a match too long for a link
// downloads instead; a broken link says so and the game goes on; Save as GIF films the turn
// watched frame for frame as ridgefire-script --gif does.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync, execFileSync } = require('child_process');
const web = require('./support');
const { scriptLines, FIRST_TURN } = require('./steps');

const SEED = 5;
const AIM = [['key', 'Right'], ['key', 'Right'], ['key', 'Up']];
const FIRE = [['key', 'Space'], ['wait', 6000]];
const SHORT = 'short.rftape';
let server, browser, dir, site;
before(async () => {
  server = await web.serve();
  browser = await web.launch();
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'rf-web-replay-'));
  site = `${server.base}/site/`;
  await browser.defaultBrowserContext().overridePermissions(server.base, ['clipboard-read', 'clipboard-write',
                                                                         'clipboard-sanitized-write']);
  recordShort();
});
after(async () => {
  await browser.close();
  server.close();
  fs.rmSync(dir, { recursive: true, force: true });
});

function native(program, args) {
  return spawnSync(path.join(web.NATIVE, program), args, { cwd: dir, encoding: 'utf8' });
}
function script(name, lines) {
  fs.writeFileSync(path.join(dir, name), `${lines.join('\n')}\n`);
  return name;
}
function share(tape, ...more) {
  const run = native('ridgefire', ['--share', tape, '--site', site, ...more]);
  assert.strictEqual(run.status, 0, run.stderr);
  return run.stdout.trim();
}
function finalPicture(args) {
  const png = path.join(dir, `final-${Math.random().toString(36).slice(2)}.png`);
  const run = native('ridgefire-script', ['--dir', web.NATIVE, ...args, '--final-screenshot', png]);
  assert.strictEqual(run.status, 0, run.stderr);
  return web.readPng(png).rgb;
}
const where = (page) => page.$eval('#where', (e) => e.textContent.split(' \u00b7 ')[0]);
// Looked at on every change of the page, not at its frames: a busy machine's page may draw
// few frames while the tape plays on.
async function whereSays(page, want, timeout = 20000) {
  await page.waitForFunction((w) => document.getElementById('where').textContent.startsWith(w),
                             { timeout, polling: 'mutation' }, want)
    .catch(async () => assert.strictEqual(await where(page), want));
}
const line = (page) => page.$eval('#keys', (e) => e.textContent);
// A page opened from a link to game 1, turn 2, checked to begin there (every line the watcher
// showed is kept from the page's first moment), then paused on turn 2 by the keys, wherever
// the tape had got to when Space came: a busy machine may have played on into turn 3.
async function openAtTurn2(url) {
  const page = await web.open(browser, url, undefined, {
    before: (p) => p.evaluateOnNewDocument(() => {
      window.rfWhereSeen = [];
      new MutationObserver(() => {
        const w = document.getElementById('where');
        const t = w ? w.textContent.split(' \u00b7 ')[0] : '';
        if (t.startsWith('game') && window.rfWhereSeen[window.rfWhereSeen.length - 1] !== t) window.rfWhereSeen.push(t);
      }).observe(document, { subtree: true, childList: true, characterData: true });
    }),
  });
  await page.bringToFront();  // a page left behind another tab is hidden, and a hidden page pauses
  await whereSays(page, 'game 1 of 1, turn ');
  assert.strictEqual((await page.evaluate(() => window.rfWhereSeen))[0], 'game 1 of 1, turn 2');
  await page.keyboard.press('Space');
  await page.waitForFunction(() => / \(paused\)$/.test(document.getElementById('where').textContent.split(' \u00b7 ')[0]),
                             { timeout: 20000, polling: 'mutation' });
  const paused = await where(page);
  assert.match(paused, /^game 1 of 1, turn [23] \(paused\)/);
  if (paused.startsWith('game 1 of 1, turn 3')) {
    await page.keyboard.press('ArrowLeft');
    await whereSays(page, 'game 1 of 1, turn 2 (paused)');
  }
  return page;
}
// F12 is the watcher's once the page says the tape is watched: pressed sooner, nothing hears it.
async function fastForward(page) {
  await page.waitForFunction(() => document.getElementById('keys').textContent.startsWith('Watching'), { timeout: 20000 });
  await page.keyboard.press('F12');
}

// A seeded game on hellish ground, two shots; the time limit ends it while the third tank aims.
function recordShort() {
  const run = native('ridgefire-script', ['--dir', web.NATIVE, '--seed', String(SEED), '--record', SHORT, '--max-time', '20',
    script('short.txt', scriptLines([...FIRST_TURN.flat(), ...AIM, ...FIRE, ['key', 'Left'], ...FIRE]))]);
  assert.strictEqual(run.status, 3, run.stderr);
}

test('a native tape\'s --share link replays on the page to the native replay\'s picture, and the page\'s own link too', async () => {
  const link = share(SHORT);
  assert.match(link, /^http:\/\/127\.0\.0\.1:\d+\/site\/#tape=[A-Za-z0-9_-]+$/);
  const end = finalPicture(['--replay', SHORT]);
  const page = await web.open(browser, link);
  await fastForward(page);
  await web.expectCanvas(page, end, 'link-final', 30000);
  assert.strictEqual(await where(page), 'game 1 of 1, turn 3');

  // Copy link: on the clipboard, and in a fresh page (nothing kept) it shows the same match.
  await page.click('#copy-link');
  await page.waitForFunction(() => document.getElementById('keys').textContent.startsWith('The link is on the clipboard'));
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  assert.ok(copied.startsWith(`${site}#tape=`), copied);
  const fresh = await web.open(browser, copied);
  await fastForward(fresh);
  await web.expectCanvas(fresh, end, 'copied-link-final', 30000);
  assert.deepStrictEqual([...page.problems, ...fresh.problems], []);
  await fresh.close();
  await page.close();
});

test('a link to a turn starts there, and the keys and the timeline jump back and ahead', async () => {
  const at2 = finalPicture(['--replay', SHORT, '--at', '1.2']);
  const page = await openAtTurn2(share(SHORT, '--at', '1.2'));
  await page.keyboard.press('ArrowLeft');
  await whereSays(page, 'game 1 of 1, turn 1 (paused)');
  await page.keyboard.press('ArrowRight');
  await whereSays(page, 'game 1 of 1, turn 2 (paused)');
  await web.expectCanvas(page, at2, 'paused-at-1.2');
  await page.keyboard.press('Home');
  await whereSays(page, 'before the first turn (paused)');
  // A click on the timeline's last third: the third turn.
  const box = await (await page.$('#timeline')).boundingBox();
  await page.mouse.click(box.x + box.width * 0.9, box.y + box.height / 2);
  await whereSays(page, 'game 1 of 1, turn 3 (paused)');
  await web.expectCanvas(page, finalPicture(['--replay', SHORT, '--at', '1.3']), 'clicked-1.3');
  // Copy link to this turn: the turn shown.
  await page.click('#copy-turn-link');
  await page.waitForFunction(() => document.getElementById('keys').textContent.startsWith('The link to this turn'));
  assert.match(await page.evaluate(() => navigator.clipboard.readText()), /&at=1\.3$/);
  assert.deepStrictEqual(page.problems, []);
  await page.close();
});

test('a match too long for a link downloads its tape instead', async () => {
  const long = script('long.txt', fs.readFileSync(path.join(__dirname, '..', '..', 'bench', 'ten_computers_hour.script'), 'utf8')
    .replace(/^type 30$/m, 'type 200').split('\n'));
  assert.strictEqual(native('ridgefire-script', ['--dir', web.NATIVE, '--seed', '2', '--record', 'long.rftape', long]).status, 0);
  const page = await web.open(browser, `${site}?seed=${SEED}`);
  const downloads = path.join(dir, 'downloads');
  fs.mkdirSync(downloads);
  const cdp = await browser.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await (await page.$('#tape-file')).uploadFile(path.join(dir, 'long.rftape'));
  await whereSays(page, 'before the first turn');
  await page.click('#copy-link');
  await page.waitForFunction(() => document.getElementById('keys').textContent.startsWith('A link to this match would be'));
  for (let i = 0; i < 100 && !fs.existsSync(path.join(downloads, 'ridgefire.rftape')); ++i) await new Promise((ok) => setTimeout(ok, 100));
  assert.deepStrictEqual(fs.readFileSync(path.join(downloads, 'ridgefire.rftape')), fs.readFileSync(path.join(dir, 'long.rftape')));
  assert.deepStrictEqual(page.problems, []);
  await page.close();
});

// The frames of a GIF, coalesced, as PNG files in a folder of their own; and its delays.
function gifFrames(gif) {
  const frames = fs.mkdtempSync(path.join(dir, 'frames-'));
  execFileSync('convert', [gif, '-coalesce', path.join(frames, '%04d.png')]);
  const delays = execFileSync('identify', ['-format', '%T ', gif], { encoding: 'utf8' }).trim().split(' ').map(Number);
  return { files: fs.readdirSync(frames).sort().map((f) => path.join(frames, f)), delays };
}
const differ = (a, b) => spawnSync('compare', ['-metric', 'AE', a, b, 'null:'], { encoding: 'utf8' }).stderr.trim();

test('Save as GIF downloads the turn shown as ridgefire-script --gif films it', async () => {
  const picture = (...args) => {
    const file = path.join(dir, `pic-${args.join('')}.png`);
    const run = native('ridgefire-script', ['--dir', web.NATIVE, '--replay', SHORT, ...args, '--final-screenshot', file]);
    assert.strictEqual(run.status, 0, run.stderr);
    return file;
  };
  const nativeGif = (at) => {
    const run = native('ridgefire-script', ['--dir', web.NATIVE, '--replay', SHORT, '--at', at, '--gif', `native-${at}.gif`]);
    assert.strictEqual(run.status, 0, run.stderr);
    return gifFrames(path.join(dir, `native-${at}.gif`));
  };
  const page = await openAtTurn2(share(SHORT, '--at', '1.2'));
  const downloads = fs.mkdtempSync(path.join(dir, 'gif-'));
  const cdp = await browser.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  // A turn with a shot, to the next one's start; the last turn, where a tank aims until the
  // tape ends.
  for (const [at, key, end, shot] of [['1.2', null, ['--at', '1.3'], true], ['1.3', 'ArrowRight', [], false]]) {
    const turn = at.split('.')[1];
    if (key) await page.keyboard.press(key);
    await whereSays(page, `game 1 of 1, turn ${turn} (paused)`);
    await page.keyboard.press('g');  // from the keyboard: G while watching
    await page.waitForFunction((t) => document.getElementById('keys').textContent.startsWith(`The GIF of game 1, turn ${t} is saved`),
      { timeout: 30000 }, turn).catch(async () => assert.fail(await line(page)));
    const file = path.join(downloads, `ridgefire-${at}.gif`);
    for (let i = 0; i < 100 && !fs.existsSync(file); ++i) await new Promise((ok) => setTimeout(ok, 100));
    const got = gifFrames(file), want = nativeGif(at);
    assert.ok(got.files.length >= (shot ? 3 : 2), `${at}: ${got.files.length} frames`);
    assert.strictEqual(differ(got.files[0], picture('--at', at)), '0', `${at}: the first frame and the turn's start`);
    assert.strictEqual(differ(got.files[got.files.length - 1], picture(...end)), '0', `${at}: the last frame and the end`);
    if (shot) assert.notStrictEqual(differ(got.files[got.files.length >> 1], got.files[0]), '0', `${at}: the shot moves`);
    // The same frames at the same pace as the native film's.
    assert.deepStrictEqual(got.delays, want.delays, at);
    got.files.forEach((f, i) => assert.strictEqual(differ(f, want.files[i]), '0', `${at}: frame ${i}`));
  }

  // The button, reached with Tab and pressed with Enter, saves it again.
  const again = path.join(downloads, 'ridgefire-1.3.gif');
  fs.rmSync(again);
  for (let i = 0; i < 10 && await page.evaluate(() => document.activeElement.id) !== 'save-gif'; ++i) await page.keyboard.press('Tab');
  await page.keyboard.press('Enter');
  for (let i = 0; i < 100 && !fs.existsSync(again); ++i) await new Promise((ok) => setTimeout(ok, 100));
  assert.deepStrictEqual(gifFrames(again).delays, nativeGif('1.3').delays);
  await whereSays(page, 'game 1 of 1, turn 3 (paused)');
  assert.deepStrictEqual(page.problems, []);
  await page.close();
});

test('a broken link says what is wrong and the game goes on', async () => {
  const good = share(SHORT).split('#tape=')[1];
  const cases = [
    ['tape=not*base64', 'The link holds no tape: it is not base64url; the game goes on'],
    ['tape=AAAA', 'The link holds no tape: it is not deflated; the game goes on'],
    // A few bytes that inflate far beyond any tape.
    [`tape=${Buffer.from(require('zlib').deflateRawSync(Buffer.alloc(9 << 20))).toString('base64url')}`,
     'The link holds no tape: it unpacks too long; the game goes on'],
    [`tape=${Buffer.from(require('zlib').deflateRawSync(Buffer.from('not a tape\n'))).toString('base64url')}`,
     'TAPE: link.rftape: it is not a tape; the game goes on'],
    [`tape=${good}&at=7`, 'TAPE: link.rftape: it has no game 7 (it holds games 1 to 1); the game goes on'],
    [`tape=${good}&at=x`, 'TAPE: link.rftape: the link\'s turn x is not G.T (game G, turn T); the game goes on'],
  ];
  const settings = web.headlessPictures(SEED, [[['wait', 1500]]])[0];
  for (const [hash, says] of cases) {
    const page = await web.open(browser, `${site}?seed=${SEED}#${hash}`);
    await page.waitForFunction((w) => document.getElementById('keys').textContent === w, { timeout: 20000 }, says)
      .catch(async () => assert.strictEqual(await line(page), says));
    await web.expectCanvas(page, settings, 'after-a-broken-link');
    // A touch screen's help comes later, and leaves what the link said in place.
    await page.touchscreen.tap(5, 5);
    await page.waitForSelector('#page.touch');
    assert.strictEqual(await line(page), says);
    assert.deepStrictEqual(page.problems, []);
    await page.close();
  }
});
