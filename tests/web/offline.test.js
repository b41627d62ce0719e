// offline.test.js -- loading and keeping the site: the files are named by their content and
// listed in files.json, with gzip and brotli copies of the same bytes; a slow line shows the
// loading sign's progress; once opened, the site plays with its server gone; it can be
// installed (a web app manifest with an icon).
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const web = require('./support');
const { FIRST_TURN, FIRST_TURN_NAMES } = require('./steps');

const SEED = 5;
const SITE = path.join(web.WEB, 'site');
let browser;
before(async () => { browser = await web.launch(); });
after(async () => { await browser.close(); });

test('the site\'s files are named by their content, with compressed copies', () => {
  const list = JSON.parse(fs.readFileSync(path.join(SITE, 'files.json')));
  const crypto = require('crypto');
  for (const plain of ['ridgefire.js', 'ridgefire.wasm', 'data.dat', 'pix.dat', 'intro.dat', 'loader.js']) {
    const { name, size } = list[plain];
    const bytes = fs.readFileSync(path.join(SITE, name));
    const hash = crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 16);
    assert.strictEqual(name, plain.replace(/(\.[^.]+)$/, `.${hash}$1`), plain);
    assert.strictEqual(size, bytes.length, plain);
    assert.ok(zlib.gunzipSync(fs.readFileSync(path.join(SITE, `${name}.gz`))).equals(bytes), `${name}.gz`);
    assert.ok(zlib.brotliDecompressSync(fs.readFileSync(path.join(SITE, `${name}.br`))).equals(bytes), `${name}.br`);
  }
  const index = fs.readFileSync(path.join(SITE, 'index.html'), 'utf8');
  assert.ok(index.includes(`src="${list['loader.js'].name}"`), 'the page loads the loader by its named file');
  const manifest = JSON.parse(fs.readFileSync(path.join(SITE, 'manifest.webmanifest')));
  assert.strictEqual(manifest.icons[0].src, list['icon-256.png'].name);
  assert.ok(fs.existsSync(path.join(SITE, manifest.icons[0].src)));
});

test('a slow line shows the loading sign\'s progress until the game runs', async () => {
  const server = await web.serve();
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 640 });
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 40, downloadThroughput: 400 * 1024, uploadThroughput: 100 * 1024 });
  await page.goto(`${server.base}/site/?seed=${SEED}`, { waitUntil: 'domcontentloaded' });
  const seen = [];
  for (let i = 0; i < 200; ++i) {
    const s = await page.evaluate(() => {
      const l = document.getElementById('loading'), p = document.getElementById('progress');
      return l.hidden ? null : [p.value / p.max, document.getElementById('loading-line').textContent];
    });
    if (s === null) break;
    if (!seen.length || seen[seen.length - 1][0] !== s[0]) seen.push(s);
    await new Promise((ok) => setTimeout(ok, 50));
  }
  console.log(`the loading sign showed ${seen.length} steps: ${seen.map((s) => s[1].replace(/.*\u2026 /, '')).join(', ')}`);
  assert.ok(seen.length >= 4, `${seen.length} steps of progress`);
  for (let i = 1; i < seen.length; ++i) assert.ok(seen[i][0] > seen[i - 1][0], 'it only grows');
  assert.ok(seen[0][1].startsWith('Loading RIDGEFIRE'));
  await page.waitForFunction(() => document.getElementById('loading').hidden, { timeout: 30000 });
  await page.close();
  server.close();
});

test('once opened, the site plays offline, and can be installed', async () => {
  const server = await web.serve();
  const url = `${server.base}/site/?seed=${SEED}`;
  const page = await web.open(browser, url);
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  await page.waitForFunction(async () => {
    const names = await caches.keys();
    if (!names.length) return false;
    const list = await (await fetch('files.json')).json();
    const cache = await caches.open(names[0]);
    for (const f of Object.values(list)) if (!(await cache.match(f.name))) return false;
    return true;
  }, { timeout: 20000, polling: 200 });
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel=manifest]');
    return (await fetch(link.href)).json();
  });
  assert.strictEqual(manifest.name, 'RIDGEFIRE');
  assert.strictEqual(manifest.start_url, './');
  assert.ok(manifest.icons.some((i) => i.sizes === '256x256'));

  // The server gone, the page opens again and a match is played.
  await new Promise((ok) => { server.close(ok); server.closeAllConnections(); });
  await web.forget(page, url);
  await page.reload({ waitUntil: 'load' });
  await web.expectSteps(page, SEED, FIRST_TURN, FIRST_TURN_NAMES);
  assert.deepStrictEqual(page.problems, []);
  await page.close();
});
