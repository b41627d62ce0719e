// timing.test.js -- DELAY on the page lasts what it says to the millisecond on average, as
// the probe program measures it on the page's own clock; a hidden tab pauses the game.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert');
const web = require('./support');

let server, browser;
before(async () => { server = await web.serve(); browser = await web.launch(); });
after(async () => { await browser.close(); server.close(); });

test('DELAY is accurate to a millisecond on average', async () => {
  const page = await web.open(browser, `${server.base}/probe/?probe=delay`);
  await page.waitForFunction(() => (window.rfProbe || []).some((r) => r[0] === 0), { timeout: 30000 });
  const runs = new Map();
  for (const [ms, took] of await web.probeReports(page)) {
    if (ms > 0) runs.set(ms, [...(runs.get(ms) || []), took - ms]);
  }
  const lines = [];
  for (const [ms, errors] of runs) {
    const mean = errors.reduce((a, b) => a + b, 0) / errors.length;
    lines.push(`DELAY(${ms}): mean ${mean >= 0 ? '+' : ''}${mean.toFixed(3)} ms, worst ${Math.max(...errors.map(Math.abs)).toFixed(3)}`);
    assert.ok(Math.abs(mean) < 1, lines[lines.length - 1]);
  }
  console.log(lines.join('\n'));
  assert.deepStrictEqual(page.problems, []);
  await page.close();
});

test('a hidden tab pauses the game, costs next to no CPU, and goes on when back', async () => {
  const SEED = 5;
  const [settings, computers] = web.headlessPictures(SEED, [[['wait', 1500]], [['key', 'c']]]);
  const page = await web.open(browser, `${server.base}/site/?seed=${SEED}`);
  await web.expectCanvas(page, settings, 'before-hiding');
  const other = await browser.newPage();
  await other.bringToFront();
  assert.strictEqual(await page.evaluate(() => document.hidden), true);
  await page.keyboard.press('c');  // taken in while hidden, not shown
  const before = await page.metrics();
  await new Promise((ok) => setTimeout(ok, 5000));
  const busy = ((await page.metrics()).TaskDuration - before.TaskDuration) / 5;
  console.log(`hidden tab: ${(busy * 100).toFixed(2)} % of a core`);
  assert.ok(busy < 0.01, `${busy * 100} % of a core`);
  assert.strictEqual(web.differing(await web.canvasPixels(page), settings), 0, 'nothing drawn while hidden');
  await page.bringToFront();
  await web.expectCanvas(page, computers, 'back-from-hiding', 2000);
  assert.deepStrictEqual(page.problems, []);
  await other.close();
  await page.close();
});
