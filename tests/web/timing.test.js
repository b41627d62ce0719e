// timing.test.js -- DELAY on the page lasts what it says to the millisecond on average, as
// the probe program measures it on the page's own clock.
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
    if (ms) runs.set(ms, [...(runs.get(ms) || []), took - ms]);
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
