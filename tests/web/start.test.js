// start.test.js -- how the page starts: every start that fails says why over the picture,
// with what to do (a missing or damaged data file, a missing program, the page opened from
// the disk); sound that cannot start costs the sound only; a bad ?seed= is refused, and every
// match's seed is shown with a link that plays it.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const web = require('./support');
const { perform, FIRST_TURN, FIRST_TURN_NAMES } = require('./steps');

const SEED = 5;
let server, browser;
before(async () => { server = await web.serve(); browser = await web.launch(); });
after(async () => { await browser.close(); server.close(); });

const text = (page, id) => page.$eval(`#${id}`, (e) => (e.hidden ? null : e.innerText.replace(/\s+/g, ' ').trim()));
const failure = async (page) => {
  await page.waitForFunction(() => !document.getElementById('failure').hidden, { timeout: 20000 });
  return text(page, 'failure');
};
// A missing file is the server's 404, which the browser reports by itself.
const unexpected = (page) => page.problems.filter((p) => !/Failed to load resource|request failed: .*\/broken\//.test(p));

// A copy of the site with one file broken: the plain name's hashed file in the list.
function brokenSite(name, plain, breakIt) {
  const site = path.join(web.WEB, 'site'), dir = path.join(web.WEB, 'broken', name);
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  for (const f of fs.readdirSync(site)) if (!/\.(gz|br)$/.test(f)) fs.copyFileSync(path.join(site, f), path.join(dir, f));
  const list = JSON.parse(fs.readFileSync(path.join(dir, 'files.json')));
  breakIt(path.join(dir, list[plain].name));
  return `${server.base}/broken/${name}/`;
}

test('a start that fails says why on the page, and what to do', async () => {
  const half = (f) => fs.writeFileSync(f, fs.readFileSync(f).subarray(0, fs.statSync(f).size >> 1));
  const cases = [
    ['no-data', 'data.dat', fs.unlinkSync, ['RIDGEFIRE cannot start', 'data.dat: not found', '404', 'web/build']],
    ['empty-data', 'data.dat', (f) => fs.writeFileSync(f, ''), ['RIDGEFIRE cannot start', 'The game says: data.dat', 'web/build']],
    ['damaged-intro', 'intro.dat', half, ['RIDGEFIRE cannot start', 'intro.dat', 'cut short', 'web/build']],
    ['no-wasm', 'ridgefire.wasm', fs.unlinkSync, ['RIDGEFIRE cannot start', '404', '.wasm', 'web/build']],
  ];
  for (const [name, plain, breakIt, says] of cases) {
    const page = await web.open(browser, brokenSite(name, plain, breakIt));
    const line = await failure(page);
    for (const s of says) assert.ok(line.includes(s), `${name}: "${s}" in "${line}"`);
    assert.ok(!line.includes('ridgefire-script'), `${name}: ${line}`);
    assert.strictEqual(await page.$eval('#loading', (e) => e.hidden), true, name);
    assert.deepStrictEqual(unexpected(page), [], name);
    await page.close();
  }

  // Opened from the disk: serve the folder, and the command that does it.
  const page = await browser.newPage();
  page.problems = [];
  page.on('pageerror', (e) => page.problems.push(`page error: ${e.message}`));
  await page.goto(`file://${path.join(web.WEB, 'site', 'index.html')}`, { waitUntil: 'load' });
  const line = await failure(page);
  assert.ok(line.startsWith('RIDGEFIRE needs a web server'), line);
  assert.ok(line.includes('python3 -m http.server -d build-web/site 8000'), line);
  assert.deepStrictEqual(page.problems, []);
  await page.close();
});

test('sound that cannot start costs the sound only: keys and clicks play on', async () => {
  const page = await browser.newPage();
  page.problems = [];
  page.on('pageerror', (e) => page.problems.push(`page error: ${e.message}`));
  await page.evaluateOnNewDocument(() => {
    window.AudioContext = function() { throw new Error('no audio device'); };
    delete window.webkitAudioContext;
  });
  await page.setViewport({ width: 800, height: 640 });
  await web.forget(page, server.base);
  await page.goto(`${server.base}/site/?seed=${SEED}`, { waitUntil: 'load' });
  await web.expectSteps(page, SEED, FIRST_TURN, FIRST_TURN_NAMES);
  assert.strictEqual(await text(page, 'sound'), 'No sound: no audio device.');
  assert.deepStrictEqual(page.problems, []);
  await page.close();
});

test('a bad seed is refused with a line and a link to a random match', async () => {
  for (const bad of ['abc', '+7', '7.0', '4294967296', '', '-1', '0x10']) {
    const page = await web.open(browser, `${server.base}/site/?seed=${encodeURIComponent(bad)}`);
    const line = await failure(page).catch(() => assert.fail(`${bad}: ${page.problems}`));
    assert.ok(line.startsWith(`That link asks for no match It gives the seed "${bad}"`), line);
    assert.ok(line.includes('0 to 4294967295'), line);
    assert.strictEqual(await page.$eval('#failure a', (a) => a.getAttribute('href')), '/site/');
    await new Promise((ok) => setTimeout(ok, 500));
    assert.strictEqual(web.differing(await web.canvasPixels(page), Buffer.alloc(640 * 480 * 3)), 0, `${bad}: no match began`);
    assert.deepStrictEqual(page.problems, [], bad);
    await page.close();
  }
});

test('every match shows its seed, with a link that plays it', async () => {
  const [settings] = web.headlessPictures(SEED, [[['wait', 1500]]]);
  for (const seed of ['0', '4294967295', '']) {
    const page = await web.open(browser, `${server.base}/site/${seed ? `?seed=${seed}` : ''}`);
    await web.expectCanvas(page, settings, `seed-${seed || 'random'}`);
    await perform(page, [['key', 'c']]);  // the tape's writer writes out
    await page.waitForFunction(() => localStorage.getItem('ridgefire.tape.0') !== null);
    const shown = await text(page, 'seed');
    const m = /^Seed (\d+): a link to this match$/.exec(shown);
    assert.ok(m, shown);
    if (seed) assert.strictEqual(m[1], seed);
    const kept = await page.evaluate(() => atob(localStorage.getItem('ridgefire.tape.0')).split('').map((c) => c.charCodeAt(0)));
    const tape = Buffer.from(kept);
    assert.strictEqual(String(tape.readUInt32LE(11 + tape[10] + 8)), m[1], 'the seed the tape keeps');
    assert.strictEqual(await page.$eval('#seed a', (a) => a.getAttribute('href')), `/site/?seed=${m[1]}`);
    assert.deepStrictEqual(page.problems, []);
    await page.close();
  }
});
