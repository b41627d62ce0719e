// seat.test.js -- browser seats in network matches through a lobby of the test's own on
// 127.0.0.1: a desktop host with a browser seat (over ws:// and over wss:// with a certificate
// the test makes), and a browser host with a desktop seat, each end as the other does; the
// invite link the hosting page shows is the one that joins; a seat whose host is killed keeps
// its tape and plays on alone.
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
function start(program, args, env = {}) {
  const child = spawn(path.join(web.NATIVE, program), args, { cwd: dir, env: { ...process.env, ...env } });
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

// A lobby on a free port (more: its options): its ws:// address, wss:// with a certificate.
async function lobby(more = [], scheme = 'ws') {
  const l = start('ridgefire-lobby', ['--port', '0', ...more]);
  const port = await until('lobby', () => (l.err.match(/listening on port (\d+)/) || [])[1]);
  return { process: l, url: `${scheme}://${scheme === 'wss' ? 'localhost' : '127.0.0.1'}:${port}` };
}

// The page's tape of its finished match, downloaded, replayed headless: its closing state.
async function pageEnd(page, name) {
  const downloads = fs.mkdtempSync(path.join(dir, `${name}-downloads-`));
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.waitForFunction(() => document.getElementById('keys').textContent.includes('The match is over'),
                             { timeout: 30000 });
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
// seat (but that the shot is fired with Space): each part once the title says the tank is played here and the screen it answers is
// drawn, a question answered once open.
const TANK2 = [
  [['click', 100, 44], ['click', 450, 12], ['click', 316, 240]],
  [['click', 140, 140], ['click', 140, 140], ['key', 'Up'], ['key', 'Up'], ['key', '>'], ['key', '>'],
   ['key', '8'], ['key', 'Space']],
  [['key', 'Esc'], ['wait'], ['key', 'y'], ['wait'], ['key', 'y']],
];

async function playTank2(page, parts = TANK2) {
  for (const part of parts) {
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

// A desktop host (env: its environment's additions) and a browser seat through the lobby
// at url: both end the same.
async function desktopHostBrowserSeat(b, url, env = {}) {
  const invite = path.join(dir, 'host.invite');
  fs.rmSync(invite, { force: true });
  const host = start('ridgefire-script', ['--dir', web.NATIVE, '--seed', '5', '--host', '0', '--lobby', url,
                                          '--invite-file', invite, '--wait-for', '1', '--final-state', 'host.json',
                                          path.join(NET, 'host.script')], env);
  const code = (await until('invite code', () => fs.existsSync(invite) && fs.readFileSync(invite, 'utf8'))).trim();
  assert.match(code, /^RF-[0-9A-Z]{4}-[0-9A-Z]{4}$/);
  const page = await web.open(b, `${server.base}/site/?lobby=${encodeURIComponent(url)}&join=${code}&tank=2`);
  await titleSays(page, 'seat 1 (through the lobby\'s relay), playing Tank 2');
  await playTank2(page);
  assert.strictEqual(await host.ended, 0, host.err);
  assert.match(host.err, /\(through the lobby's relay\) joined/);
  const ends = await pageEnd(page, 'seat');
  assert.strictEqual(ends, fs.readFileSync(path.join(dir, 'host.json'), 'utf8'), 'the page\'s end and the host\'s');
  assert.deepStrictEqual(page.problems, []);
  await page.close();
}

test('a desktop host and a browser seat through the lobby end the same, the page\'s title saying whose input counts', async () => {
  const l = await lobby();
  await desktopHostBrowserSeat(browser, l.url);
  l.process.kill();
});

test('a browser seat through a lobby over TLS, its certificate trusted by the browser and the host', async () => {
  const cert = path.join(dir, 'cert.pem'), key = path.join(dir, 'key.pem');
  const made = spawnSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '1', '-subj', '/CN=localhost',
                                     '-addext', 'subjectAltName=DNS:localhost,IP:127.0.0.1', '-keyout', key, '-out', cert]);
  assert.strictEqual(made.status, 0, String(made.stderr));
  // The browser trusts this certificate's key alone.
  const spki = spawnSync('sh', ['-c', `openssl x509 -in '${cert}' -pubkey -noout | openssl pkey -pubin -outform der |
                                       openssl dgst -sha256 -binary | base64`], { encoding: 'utf8' }).stdout.trim();
  const trusting = await web.launch([`--ignore-certificate-errors-spki-list=${spki}`]);
  const l = await lobby(['--tls-cert', cert, '--tls-key', key], 'wss');
  try {
    await desktopHostBrowserSeat(trusting, l.url, { SSL_CERT_FILE: cert });
    assert.match(l.process.err, /over TLS/);
  } finally {
    await trusting.close();
    l.process.kill();
  }
});

// Tank 1's play from the hosting page, as tests/e2e/network/host.script plays it: the
// settings, Tank 1's shopping, then (once the seat has had Tank 2's shopping and turn) Tank
// 1's turn, and the score table once the seat has ended the match.
const HOST = [
  { after_seat: false, actions: [['key', 'Down'], ['key', 'Down'], ['key', 'Enter'], ['key', 'Down'], ['key', 'Enter'],
                                 ['key', 'Esc'], ['wait'], ['key', 'y']] },
  { after_seat: false, actions: [['key', 'Enter'], ['key', 'Right'], ['key', 'Enter'], ['key', 'Esc']] },
  { after_seat: true, actions: [['key', 'F1'], ['key', 'Down'], ['key', 'Down'], ['key', 'Enter'], ['key', 'Down'],
                                ['key', 'Enter'], ['key', 'Esc'], ['key', '6'], ['key', 'Space'], ['key', 'Right'],
                                ['key', 'Right'], ['key', 'Enter']] },
  { after_seat: true, actions: [['key', 'Space']] },
];
const WAITING = 'waiting for Tank 2\'s player at seat 1';

async function playTank1(page) {
  for (const part of HOST) {
    if (part.after_seat) {
      await titleSays(page, WAITING, 60000);
      await page.waitForFunction((w) => !document.title.includes(w), { timeout: 60000 }, WAITING);
    }
    await pause(1500);  // the screen it answers drawn
    for (const action of part.actions) {
      if (action[0] === 'wait') await pause(800);
      else await perform(page, [action]);
    }
  }
}

test('a browser host and a desktop seat end the same: Host a match, its invite link, the seat through the relay', async () => {
  const l = await lobby();
  const page = await web.open(browser, `${server.base}/site/?seed=5&lobby=${encodeURIComponent(l.url)}`);
  await page.waitForSelector('#host-match:not([hidden])', { timeout: 20000 });
  await pause(1000);
  await page.click('#host-match');
  await page.waitForSelector('#invite:not([hidden])', { timeout: 20000 });
  const link = new URL(await page.$eval('#invite-link', (a) => a.href));
  assert.strictEqual(link.searchParams.get('lobby'), l.url);
  const code = link.searchParams.get('join');
  assert.match(code, /^RF-[0-9A-Z]{4}-[0-9A-Z]{4}$/);
  assert.strictEqual(await page.$eval('#invite-link', (a) => a.textContent), code);
  assert.strictEqual(await page.$eval('#host-match', (b) => b.hidden), true);

  // The seat finds no way to the page but the relay.
  const seat = start('ridgefire-script', ['--dir', web.NATIVE, '--join', code, '--lobby', l.url, '--tank', '2',
                                          '--final-state', 'seat.json', path.join(NET, 'joiner.script')]);
  await until('the seat joined', () => /joined the match/.test(seat.err), 30000);
  assert.match(seat.err, /through the lobby's relay as seat 1/);
  await titleSays(page, '1 seat joined');
  await playTank1(page);
  assert.strictEqual(await seat.ended, 0, seat.err);
  const ends = await pageEnd(page, 'host');
  assert.strictEqual(ends, fs.readFileSync(path.join(dir, 'seat.json'), 'utf8'), 'the page\'s end and the seat\'s');
  assert.strictEqual(await page.$eval('#invite', (e) => e.hidden), true, 'the invite link once the match is over');
  assert.deepStrictEqual(page.problems, []);
  await page.close();
  l.process.kill();
});

test('a browser seat whose host is killed keeps the match\'s tape, and the page reloaded plays it on alone', async () => {
  const l = await lobby();
  const invite = path.join(dir, 'stalling.invite');
  const host = start('ridgefire-script', ['--dir', web.NATIVE, '--seed', '5', '--host', '0', '--lobby', l.url,
                                          '--invite-file', invite, '--wait-for', '1', path.join(NET, 'host_stalls.script')]);
  const code = (await until('invite code', () => fs.existsSync(invite) && fs.readFileSync(invite, 'utf8'))).trim();
  const page = await web.open(browser, `${server.base}/site/?lobby=${encodeURIComponent(l.url)}&join=${code}&tank=2`);
  await titleSays(page, 'playing Tank 2');
  await playTank2(page, TANK2.slice(0, 2));  // its shopping and its turn
  await until('Tank 1\'s turn', () => (host.err.match(/Tank 1 is played here/g) || []).length >= 2, 60000)
    .catch((e) => { throw new Error(`${e.message}: ${host.err}`); });
  host.kill('SIGKILL');
  await page.waitForFunction(() => document.getElementById('keys').textContent.includes('its tape is kept'), { timeout: 20000 });
  assert.strictEqual(new URL(page.url()).searchParams.has('join'), false, 'a reload joins no more');

  // What the page kept goes on where the host left it: the headless game resumed from it shows the same.
  const kept = path.join(dir, 'kept.rftape'), script = path.join(dir, 'wait.script'), shown = path.join(dir, 'kept.png');
  fs.writeFileSync(kept, Buffer.from(await page.evaluate(() => {
    let s = '';
    for (let i = 0; localStorage.getItem(`ridgefire.tape.${i}`) !== null; ++i) s += atob(localStorage.getItem(`ridgefire.tape.${i}`));
    return btoa(s);
  }), 'base64'));
  fs.writeFileSync(script, 'wait 2000\n');
  const resumed = spawnSync(path.join(web.NATIVE, 'ridgefire-script'),
                            ['--dir', web.NATIVE, '--resume', kept, '--final-screenshot', shown, script], { encoding: 'utf8' });
  assert.strictEqual(resumed.status, 0, resumed.stderr);
  await page.reload({ waitUntil: 'load' });
  await web.expectCanvas(page, web.readPng(shown).rgb, 'seat-resumed-alone');
  assert.strictEqual(await page.title(), 'RIDGEFIRE');
  assert.deepStrictEqual(page.problems, []);
  await page.close();
  l.process.kill();
});
