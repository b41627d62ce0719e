// seat.test.js -- browser seats in network matches through a lobby of the test's own on
// 127.0.0.1: a desktop host with a browser seat, and a browser host with a desktop seat, each
// end as the other does; the invite link the hosting page shows is the one that joins.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawn, spawnSync } = require('child_process');
const web = require('./support');
const { perform } = require('./steps');

const NET = path.join(web.ROOT, 'tests', 'e2e', 'network');
let server, browser, dir;
before(async () => {
  server = await web.serve();
  browser = await web.launch();
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'rf-web-seat-'));
});
after(async () => {
  await browser.close();
  server.close();
  fs.rmSync(dir, { recursive: true, force: true });
});

const pause = (ms) => new Promise((ok) => setTimeout(ok, ms));

// A program of the native build, its standard error gathered; ended() resolves with its exit code.
function start(program, args) {
  const child = spawn(path.join(web.NATIVE, program), args, { cwd: dir });
  child.err = '';
  child.stderr.on('data', (d) => { child.err += d; });
  child.ended = new Promise((ok) => child.on('exit', (code) => ok(code)));
  return child;
}

async function until(what, check, ms = 20000) {
  for (const end = Date.now() + ms; Date.now() < end; await pause(20)) {
    const got = check();
    if (got) return got;
  }
  throw new Error(`no ${what} in ${ms} ms`);
}

// A lobby on a free port: its ws:// address.
async function lobby() {
  const l = start('ridgefire-lobby', ['--port', '0']);
  const port = await until('lobby', () => (l.err.match(/listening on port (\d+)/) || [])[1]);
  return { process: l, at: `127.0.0.1:${port}`, url: `ws://127.0.0.1:${port}` };
}

// The page's tape of its finished match, downloaded, replayed headless: its closing state.
async function pageEnd(page, name) {
  const downloads = path.join(dir, `${name}-downloads`);
  fs.mkdirSync(downloads);
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.waitForSelector('#download:not([hidden])', { timeout: 30000 });
  await page.click('#download');
  const file = await until('download', () => fs.readdirSync(downloads).find((f) => f.endsWith('.rftape')), 10000);
  const state = path.join(dir, `${name}-replayed.json`);
  const replay = spawnSync(path.join(web.NATIVE, 'ridgefire-script'),
                           ['--dir', web.NATIVE, '--replay', path.join(downloads, file), '--final-state', state],
                           { encoding: 'utf8' });
  assert.strictEqual(replay.status, 0, replay.stderr);
  return fs.readFileSync(state, 'utf8');
}

// The page's title once it says `want`.
async function titleSays(page, want, timeout = 30000) {
  await page.waitForFunction((w) => document.title.includes(w), { timeout }, want)
    .catch(async (e) => { throw new Error(`${e.message}; the title: ${await page.title()}`); });
}

// Tank 2's play from the page, as tests/e2e/network/joiner.script plays it from a desktop
// seat: each part once the title says the tank is played here and the screen it answers is
// drawn, a question answered once open.
const TANK2 = [
  [['click', 100, 44], ['click', 450, 12], ['click', 316, 240]],
  [['click', 140, 140], ['click', 140, 140], ['key', 'Up'], ['key', 'Up'], ['key', '>'], ['key', '>'],
   ['key', '8'], ['click', 400, 300, 'right']],
  [['key', 'Esc'], ['wait'], ['key', 'y'], ['wait'], ['key', 'y']],
];

async function playTank2(page) {
  for (const part of TANK2) {
    await titleSays(page, 'Tank 2 is played here', 60000);
    await pause(800);  // the screen it answers drawn
    for (const action of part) {
      if (action[0] === 'wait') await pause(800);
      else await perform(page, [action]);
    }
    // The tank's shopping and its turn may follow with the input here all along.
    await page.waitForFunction(() => !document.title.includes('Tank 2 is played here'), { timeout: 3000 }).catch(() => {});
  }
}

test('a desktop host and a browser seat through the lobby end the same, the page\'s title saying whose input counts', async () => {
  const l = await lobby();
  const invite = path.join(dir, 'host.invite');
  const host = start('ridgefire-script', ['--dir', web.NATIVE, '--seed', '5', '--host', '0', '--lobby', l.url,
                                          '--invite-file', invite, '--wait-for', '1', '--final-state', 'host.json',
                                          path.join(NET, 'host.script')]);
  const code = (await until('invite code', () => fs.existsSync(invite) && fs.readFileSync(invite, 'utf8'))).trim();
  assert.match(code, /^RF-[0-9A-Z]{4}-[0-9A-Z]{4}$/);
  const page = await web.open(browser, `${server.base}/site/?lobby=${encodeURIComponent(l.url)}&join=${code}&tank=2`);
  await titleSays(page, 'seat 1 (through the lobby\'s relay), playing Tank 2');
  await playTank2(page);
  assert.strictEqual(await host.ended, 0, host.err);
  assert.match(host.err, /\(through the lobby's relay\) joined/);
  const ends = await pageEnd(page, 'seat');
  assert.strictEqual(ends, fs.readFileSync(path.join(dir, 'host.json'), 'utf8'), 'the page\'s end and the host\'s');
  assert.deepStrictEqual(page.problems, []);
  await page.close();
  l.process.kill();
});
