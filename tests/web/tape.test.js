// tape.test.js -- the page's tapes: a tape recorded by the native build and dropped on the page
// replays to the headless run's final picture; a reload mid-match resumes it where it was; a
// finished match's tape downloads and replays headless to the same end; bad tapes say their
// line and the game goes on; the game open in two tabs keeps one match, not a mix of two.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');
const web = require('./support');
const { scriptLines, perform, FIRST_TURN, FIRST_TURN_NAMES } = require('./steps');

const SEED = 5;
const AIM = [['key', 'Right'], ['key', 'Right'], ['key', 'Up']];
const FIRE = [['key', 'Space'], ['wait', 6000]];
let server, browser, dir;
before(async () => {
  server = await web.serve();
  browser = await web.launch();
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'rf-web-tape-'));
});
after(async () => {
  await browser.close();
  server.close();
  fs.rmSync(dir, { recursive: true, force: true });
});

const pause = (ms) => new Promise((ok) => setTimeout(ok, ms));
// Long enough for the tape's writer, which writes out at least every second.
const WRITTEN_OUT_MS = 1500;

// ridgefire-script on the native build with args, the actions (steps.js) as its script.
function scriptRun(args, actions) {
  const script = path.join(dir, 'script.txt');
  fs.writeFileSync(script, `${scriptLines(actions).join('\n')}\n`);
  return spawnSync(path.join(web.NATIVE, 'ridgefire-script'), ['--dir', web.NATIVE, ...args, script],
                   { cwd: dir, encoding: 'utf8' });
}

function replayRun(tape, picture) {
  return spawnSync(path.join(web.NATIVE, 'ridgefire-script'),
                   ['--dir', web.NATIVE, '--replay', tape, '--final-screenshot', picture], { encoding: 'utf8' });
}

const line = (page) => page.$eval('#keys', (e) => e.textContent.replace(/\s+/g, ' ').trim());

async function lineSays(page, want, timeout = 20000) {
  await page.waitForFunction((w) => document.getElementById('keys').textContent.includes(w), { timeout }, want)
    .catch(async () => assert.strictEqual(await line(page), want));
}

// The tape the page keeps in the browser's storage.
async function kept(page) {
  return Buffer.from(await page.evaluate(() => {
    let s = '';
    for (let i = 0; localStorage.getItem(`ridgefire.tape.${i}`) !== null; ++i) s += atob(localStorage.getItem(`ridgefire.tape.${i}`));
    return btoa(s);
  }), 'base64');
}

// A file dragged onto the page from the file manager.
async function drop(page, name, bytes) {
  await page.evaluate((n, b64) => {
    const s = atob(b64), a = new Uint8Array(s.length);
    for (let i = 0; i < s.length; ++i) a[i] = s.charCodeAt(i);
    const data = new DataTransfer();
    data.items.add(new File([a], n));
    document.getElementById('stage').dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  }, name, bytes.toString('base64'));
}

// A file picked with the page's button.
async function choose(page, name, bytes) {
  const file = path.join(dir, name);
  fs.writeFileSync(file, bytes);
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#watch')]);
  await chooser.accept([file]);
}

test('a tape recorded by the native build, dropped on the page, replays to the headless run\'s final picture', async () => {
  // A seeded game on hellish ground, two shots and a hit; the time limit ends the run, as a
  // closed window would, while the third tank aims.
  const tape = path.join(dir, 'native.rftape'), final = path.join(dir, 'native-final.png');
  const run = scriptRun(['--seed', String(SEED), '--record', tape, '--final-screenshot', final, '--max-time', '20'],
                        [...FIRST_TURN.flat(), ...AIM, ...FIRE, ['key', 'Left'], ...FIRE]);
  assert.strictEqual(run.status, 3, run.stderr);
  const [settings, computers] = web.headlessPictures(SEED, [[['wait', 1500]], [['key', 'c']]]);

  const page = await web.open(browser, `${server.base}/site/?seed=${SEED}`);
  await web.expectCanvas(page, settings, 'settings');
  await perform(page, [['key', 'c']]);
  await web.expectCanvas(page, computers, 'key-c');
  await pause(WRITTEN_OUT_MS);
  await drop(page, 'native.rftape', fs.readFileSync(tape));
  await lineSays(page, 'Watching native.rftape at its pace');
  await page.keyboard.press('a');  // the watching keyboard is not the tape's
  await page.keyboard.press('F12');
  assert.strictEqual(await page.title(), 'RIDGEFIRE - fast-forward x8');
  await web.expectCanvas(page, web.readPng(final).rgb, 'native-final', 30000);
  await lineSays(page, 'The tape is over: reload the page to play, or drop another tape here.');

  // The match the page keeps is the one it was playing, not the tape it showed.
  await page.reload({ waitUntil: 'load' });
  await web.expectCanvas(page, computers, 'kept-after-watching');
  assert.deepStrictEqual(page.problems, []);
  await page.close();
});

// A tape that reads well but parts from the game half-way (its seed changed: the game draws
// another field and the tape's first mark disagrees) is played through unseen first: the
// match on the page is left as it was, and goes on.
test('a dropped tape that breaks part-way leaves the running match to go on', async () => {
  const tape = path.join(dir, 'breaks.rftape');
  const run = scriptRun(['--seed', String(SEED), '--record', tape, '--max-time', '20'],
                        [...FIRST_TURN.flat(), ...AIM, ...FIRE]);
  assert.strictEqual(run.status, 3, run.stderr);
  const bytes = fs.readFileSync(tape);
  bytes.writeUInt32LE(SEED + 1, 11 + bytes[10] + 8);
  const [settings, computers, aces] = web.headlessPictures(SEED, [[['wait', 1500]], [['key', 'c']], [['key', 'c'], ['key', 'a']]]);
  const page = await web.open(browser, `${server.base}/site/?seed=${SEED}`);
  await web.expectCanvas(page, settings, 'settings');
  await perform(page, [['key', 'c']]);
  await web.expectCanvas(page, computers, 'key-c');
  await pause(WRITTEN_OUT_MS);
  await drop(page, 'breaks.rftape', bytes);
  await lineSays(page, 'TAPE: breaks.rftape: ');
  await lineSays(page, '; the match goes on');
  await web.expectCanvas(page, computers, 'the-match-again');
  await perform(page, [['key', 'a']]);
  await web.expectCanvas(page, aces, 'the-match-goes-on');
  assert.deepStrictEqual(page.problems, []);
  await page.close();
});

test('a reload mid-match resumes it where it was, and it goes on as it would have; another seed begins anew', async () => {
  const page = await web.open(browser, `${server.base}/site/?seed=${SEED}`);
  await web.expectSteps(page, SEED, [...FIRST_TURN, AIM], [...FIRST_TURN_NAMES, 'aimed']);
  await pause(WRITTEN_OUT_MS);
  const aimed = await web.canvasPixels(page);
  await page.reload({ waitUntil: 'load' });
  await web.expectCanvas(page, aimed, 'resumed', 10000);

  // The shot lands as in the match played straight; resumed again, it is still there.
  const [shot] = web.headlessPictures(SEED, [[...FIRST_TURN.flat(), ...AIM, ...FIRE]]);
  await perform(page, FIRE);
  await web.expectCanvas(page, shot, 'resumed-shot');
  await pause(WRITTEN_OUT_MS);
  await page.reload({ waitUntil: 'load' });
  await web.expectCanvas(page, shot, 'resumed-twice', 10000);
  assert.ok((await line(page)).startsWith('Full screen: F11'), await line(page));

  // The page without a seed goes on with it too; asked for another seed, it begins that match.
  await page.goto(`${server.base}/site/`, { waitUntil: 'load' });
  await web.expectCanvas(page, shot, 'resumed-without-a-seed', 10000);
  await page.goto(`${server.base}/site/?seed=${SEED + 1}`, { waitUntil: 'load' });
  await web.expectCanvas(page, web.headlessPictures(SEED + 1, [[['wait', 1500]]])[0], 'another-seed');
  const tape = await kept(page);
  assert.strictEqual(tape.readUInt32LE(11 + tape[10] + 8), SEED + 1, 'the seed of the tape kept now');
  assert.deepStrictEqual(page.problems, []);
  await page.close();
});

test('a finished match\'s tape, resumed halfway, downloads, replays headless to the same end, and is no longer kept', async () => {
  // Begin, leave the first turn with Escape and end the match: the score table, then a key.
  // A question throws away keys typed while it opens: each answer waits for its question.
  const steps = [[['wait', 1500]], [['key', 'Esc']], [['key', 'y'], ['wait', 3000]],
                 [['key', 'Esc']], [['key', 'y']], [['key', 'y'], ['wait', 2000]]];
  const names = ['settings', 'sure', 'first-turn', 'leave-game', 'end-match', 'score-table'];
  const pictures = web.headlessPictures(SEED, steps);
  const page = await web.open(browser, `${server.base}/site/?seed=${SEED}`);
  for (const [i, name] of names.entries()) {
    await perform(page, steps[i]);
    await web.expectCanvas(page, pictures[i], name);
    if (name !== 'first-turn') continue;
    // Resumed halfway, the match's tape is the resumed one written on.
    await pause(WRITTEN_OUT_MS);
    await page.reload({ waitUntil: 'load' });
    await web.expectCanvas(page, pictures[i], 'first-turn-resumed', 10000);
  }
  await page.keyboard.press('Space');
  await lineSays(page, 'The match is over: reload the page for a new one.');
  assert.strictEqual((await kept(page)).length, 0);

  const downloads = path.join(dir, 'downloads');
  fs.mkdirSync(downloads);
  const cdp = await browser.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.click('#download');
  const named = /^ridgefire-\d{4}-\d\d-\d\d-\d{6}\.rftape$/;
  for (let i = 0; i < 100 && !fs.readdirSync(downloads).some((f) => named.test(f)); ++i) await pause(100);
  const [file] = fs.readdirSync(downloads);
  assert.match(file, named);
  const final = path.join(dir, 'downloaded-final.png');
  const replay = replayRun(path.join(downloads, file), final);
  assert.strictEqual(replay.status, 0, replay.stderr);
  assert.strictEqual(web.differing(await web.canvasPixels(page), web.readPng(final).rgb), 0,
                     'the page\'s last picture and the headless replay\'s');

  // A reload begins a new match.
  await page.reload({ waitUntil: 'load' });
  await web.expectCanvas(page, pictures[0], 'new-match-after-the-end');
  assert.deepStrictEqual(page.problems, []);
  await page.close();
});

test('a bad tape says its line on the page and the game goes on', async () => {
  const good = path.join(dir, 'good.rftape');
  assert.strictEqual(scriptRun(['--seed', String(SEED), '--record', good], [['wait', 1500], ['key', 'c']]).status, 0);
  const bytes = fs.readFileSync(good);
  const otherData = Buffer.from(bytes);
  otherData[11 + otherData[10]] ^= 1;  // the data files' hash, after the version
  const cases = [
    [drop, 'empty.rftape', Buffer.alloc(0), 'it is empty'],
    [drop, 'notes.txt', Buffer.from('not a tape\n'), 'it is not a tape'],
    [choose, 'cut.rftape', bytes.subarray(0, 20), 'it is cut short in its header'],
    [choose, 'other.rftape', otherData, 'it was recorded over other data files than these (data.dat, pix.dat, intro.dat)'],
  ];
  const [settings, computers] = web.headlessPictures(SEED, [[['wait', 1500]], [['key', 'c']]]);
  const page = await web.open(browser, `${server.base}/site/?seed=${SEED}`);
  await web.expectCanvas(page, settings, 'before-bad-tapes');
  for (const [how, name, content, why] of cases) {
    await how(page, name, content);
    await lineSays(page, `TAPE: ${name}: ${why}`);
    assert.strictEqual(await line(page), `TAPE: ${name}: ${why}`);
  }
  await page.keyboard.press('c');
  await web.expectCanvas(page, computers, 'after-bad-tapes');

  // A kept tape that cannot be resumed is given up for a new match, and says why.
  await pause(WRITTEN_OUT_MS);
  await page.evaluate(() => {
    for (let i = 1; localStorage.getItem(`ridgefire.tape.${i}`) !== null; ++i) localStorage.removeItem(`ridgefire.tape.${i}`);
    localStorage.setItem('ridgefire.tape.0', btoa('not a tape'));
  });
  await page.reload({ waitUntil: 'load' });
  await lineSays(page, 'TAPE: current.rftape: it is not a tape; a new match begins');
  await web.expectCanvas(page, settings, 'new-match-for-a-bad-kept-tape');
  await pause(WRITTEN_OUT_MS);
  assert.strictEqual((await kept(page)).subarray(0, 6).toString(), 'RFTAPE');
  assert.deepStrictEqual(page.problems, []);
  await page.close();
});

test('the game open in a second tab resumes the match, and only that tab keeps it on', async () => {
  const url = `${server.base}/site/?seed=${SEED}`;
  const [settings, computers, aces] = web.headlessPictures(SEED, [[['wait', 1500]], [['key', 'c']], [['key', 'a']]]);
  const first = await web.open(browser, url);
  await web.expectCanvas(first, settings, 'first-tab-settings');
  await perform(first, [['key', 'c']]);
  await web.expectCanvas(first, computers, 'first-tab');
  await pause(WRITTEN_OUT_MS);
  const second = await web.open(browser, url, undefined, { keep: true });
  await web.expectCanvas(second, computers, 'second-tab');
  await first.bringToFront();  // a hidden tab is paused
  await first.keyboard.press('Escape');  // the first tab plays on, on its own
  await lineSays(first, 'The game is open in another tab, which keeps its own match: this one is no longer kept for a reload.');

  await second.bringToFront();
  await perform(second, [['key', 'a']]);
  await web.expectCanvas(second, aces, 'second-tab-on');
  await pause(WRITTEN_OUT_MS);
  await second.reload({ waitUntil: 'load' });
  await web.expectCanvas(second, aces, 'second-tab-resumed', 10000);
  assert.deepStrictEqual([...first.problems, ...second.problems], []);
  await first.close();
  await second.close();
});
