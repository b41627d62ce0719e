// docs.test.js -- the README's picture of the game in Chromium, docs/web/chromium.png, is what
// its command makes today: the game's picture in it equals the headless backend's, pixel for
// pixel (the page around it is the browser's own font rendering and is not compared).
// After a change that alters it, make it again with RF_UPDATE_PICTURES=1 tests/web/run.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const web = require('./support');
const { FIRST_TURN, FIRST_TURN_NAMES } = require('./steps');

const TRACKED = path.join(web.ROOT, 'docs', 'web', 'chromium.png');
const SEED = 5;
let server, browser;
before(async () => { server = await web.serve(); browser = await web.launch(); });
after(async () => { await browser.close(); server.close(); });

test('the README\'s picture of the page shows what the game shows', async () => {
  const page = await web.open(browser, `${server.base}/site/?seed=${SEED}`, { width: 900, height: 560 });
  await web.expectSteps(page, SEED, FIRST_TURN, FIRST_TURN_NAMES);
  const made = path.join(web.WEB, 'chromium.png');
  await page.screenshot({ path: made });
  if (process.env.RF_UPDATE_PICTURES) fs.copyFileSync(made, TRACKED);
  const r = await page.evaluate(() => {
    const b = document.getElementById('screen').getBoundingClientRect();
    return [b.left, b.top];
  });
  const game = web.headlessPictures(SEED, FIRST_TURN).slice(-1)[0];
  for (const file of [made, TRACKED]) {
    const shot = web.readPng(file);
    assert.deepStrictEqual([shot.width, shot.height], [900, 560], file);
    assert.strictEqual(web.differing(web.crop(shot.rgb, shot.width, r[0], r[1], 640, 480), game), 0,
                       `${file}: the game's picture differs; make it again with RF_UPDATE_PICTURES=1 tests/web/run`);
  }
  assert.deepStrictEqual(page.problems, []);
  await page.close();
});
