// support.js -- what the web tests share: build-web/ served from 127.0.0.1 on a port of its
// own, headless Chromium through puppeteer-core, the canvas read back as pixels, and the
// headless backend's pictures of the same moments from ridgefire-script.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { execFileSync } = require('child_process');
const puppeteer = require('puppeteer-core');
const { scriptLines, perform } = require('./steps');

const ROOT = path.resolve(__dirname, '..', '..');
const WEB = path.join(ROOT, 'build-web');
const NATIVE = path.join(ROOT, 'build');

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png' };

// Serves build-web/ (site/ and probe/) on a free port of 127.0.0.1.
async function serve() {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    let file = path.normalize(path.join(WEB, decodeURIComponent(url.pathname)));
    if (!file.startsWith(WEB + path.sep)) { res.writeHead(403).end(); return; }
    if (url.pathname.endsWith('/')) file = path.join(file, 'index.html');
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404).end(); return; }
      res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
      res.end(data);
    });
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  server.base = `http://127.0.0.1:${server.address().port}`;
  return server;
}

// Debian's Chromium, headless, with a profile of its own that it leaves behind; more are
// further command-line switches.
async function launch(more = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'rf-chromium-'));
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`, ...more];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.RF_CHROMIUM || '/usr/bin/chromium', headless: true, args,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10 });
  };
  return browser;
}

// Nothing kept in the browser's storage for url's site: its page begins a new match.
async function forget(page, url) {
  const cdp = await page.createCDPSession();
  await cdp.send('Storage.clearDataForOrigin', { origin: new URL(url).origin, storageTypes: 'local_storage' });
  await cdp.detach();
}

// A new page at url, its site's storage cleared first (keep: left as it is), with every
// script error and console error it shows collected in page.problems; before, if given, is
// called with the page before it goes to url.
async function open(browser, url, viewport = { width: 800, height: 640 }, { keep = false, before } = {}) {
  const page = await browser.newPage();
  if (before) await before(page);
  page.problems = [];
  page.on('pageerror', (e) => page.problems.push(`page error: ${e.message}`));
  page.on('console', (m) => { if (m.type() === 'error') page.problems.push(`console: ${m.text()}`); });
  page.on('requestfailed', (r) => page.problems.push(`request failed: ${r.url()}`));
  await page.setViewport(viewport);
  if (!keep) await forget(page, url);
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

// The canvas as 640 x 480 RGB bytes.
async function canvasPixels(page) {
  const b64 = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const rgb = new Uint8Array((d.length / 4) * 3);
    for (let i = 0, j = 0; i < d.length; i += 4, j += 3) {
      rgb[j] = d[i]; rgb[j + 1] = d[i + 1]; rgb[j + 2] = d[i + 2];
    }
    let s = '';
    for (let i = 0; i < rgb.length; i += 0x8000) s += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
    return btoa(s);
  });
  return Buffer.from(b64, 'base64');
}

// An 8-bit RGB or RGBA PNG without interlacing (the script runner's, the browser's
// screenshots) as RGB bytes.
function readPng(file) {
  const buf = fs.readFileSync(file);
  let pos = 8, width = 0, height = 0, bpp = 3;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), type = buf.toString('ascii', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0); height = data.readUInt32BE(4);
      if (data[8] !== 8 || (data[9] !== 2 && data[9] !== 6) || data[12] !== 0) throw new Error(`${file}: not 8-bit RGB`);
      bpp = data[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat)), stride = width * bpp;
  const line = Buffer.alloc(stride), prev = Buffer.alloc(stride);
  const out = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= bpp ? line[x - bpp] : 0, b = prev[x], c = x >= bpp ? prev[x - bpp] : 0;
      let v = src[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[x] = v & 255;
    }
    for (let x = 0; x < width; ++x) line.copy(out, (y * width + x) * 3, x * bpp, x * bpp + 3);
    line.copy(prev);
  }
  return { width, height, rgb: out };
}

// The w x h rectangle at (x, y) of an RGB picture width pixels wide.
function crop(rgb, width, x, y, w, h) {
  const out = Buffer.alloc(w * h * 3);
  for (let row = 0; row < h; ++row) rgb.copy(out, row * w * 3, ((y + row) * width + x) * 3, ((y + row) * width + x + w) * 3);
  return out;
}

// The headless backend's pictures after each of steps (lists of actions, steps.js), on the
// game started with the seed given; RGB bytes, one picture a step.
function headlessPictures(seed, steps) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'rf-web-'));
  try {
    const lines = [];
    steps.forEach((actions, i) => lines.push(...scriptLines(actions), `screenshot step${i}.png`));
    fs.writeFileSync(path.join(dir, 'script.txt'), `${lines.join('\n')}\n`);
    execFileSync(path.join(NATIVE, 'ridgefire-script'),
                 ['--seed', String(seed), '--dir', NATIVE, '--out', dir, '--max-time', '600',
                  path.join(dir, 'script.txt')], { stdio: 'ignore' });
    return steps.map((_, i) => readPng(path.join(dir, `step${i}.png`)).rgb);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// Plays steps on the page, and after each waits for the headless backend's picture of the
// same moment. A name may come with a rectangle [x, y, w, h] of the screen that is left out
// of the comparison: {name, ignore}.
async function expectSteps(page, seed, steps, names) {
  const pictures = headlessPictures(seed, steps);
  for (let i = 0; i < steps.length; ++i) {
    await perform(page, steps[i]);
    const { name, ignore } = typeof names[i] === 'string' ? { name: names[i] } : names[i];
    await expectCanvas(page, pictures[i], name, 20000, ignore);
  }
}

// The pixels in which two RGB pictures differ, outside the rectangle ignore.
function differing(got, want, ignore) {
  const [ix, iy, iw, ih] = ignore || [0, 0, 0, 0];
  let n = 0;
  for (let y = 0, i = 0; y < 480; ++y) {
    for (let x = 0; x < 640; ++x, i += 3) {
      if (x >= ix && x < ix + iw && y >= iy && y < iy + ih) continue;
      if (got[i] !== want[i] || got[i + 1] !== want[i + 1] || got[i + 2] !== want[i + 2]) ++n;
    }
  }
  return n;
}

// Waits until the canvas shows exactly the picture want (RGB bytes); on a timeout fails with
// how many pixels differ, and leaves the canvas as a PNG in build-web/failed/NAME.png.
async function expectCanvas(page, want, name, timeoutMs = 20000, ignore = null) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const differ = differing(await canvasPixels(page), want, ignore);
    if (differ === 0) return;
    if (Date.now() > until) {
      const dir = path.join(WEB, 'failed');
      fs.mkdirSync(dir, { recursive: true });
      const png = await page.evaluate(() => document.getElementById('screen').toDataURL('image/png'));
      fs.writeFileSync(path.join(dir, `${name}.png`), Buffer.from(png.split(',')[1], 'base64'));
      throw new Error(`${name}: the canvas differs from the headless picture in ${differ} pixels (see ${dir})`);
    }
    await new Promise((ok) => setTimeout(ok, 100));
  }
}

// What the probe reported so far: [a, b, c, d] rows.
async function probeReports(page) {
  return page.evaluate(() => window.rfProbe || []);
}

async function waitForProbe(page, count, timeoutMs = 10000) {
  await page.waitForFunction((n) => (window.rfProbe || []).length >= n, { timeout: timeoutMs }, count);
  return probeReports(page);
}

module.exports = {
  ROOT, WEB, NATIVE, serve, launch, forget, open, canvasPixels, readPng, crop, headlessPictures, expectSteps,
  expectCanvas, differing,
  probeReports, waitForProbe,
};
