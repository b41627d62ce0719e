// web_cpu.js -- the page's side of bench/measure_web.sh: the game in headless Chromium, its
// CPU over each phase from the scheduler (/proc/PID/task/*/schedstat of Chromium's
// processes: the page's renderer and the GPU process, and all of Chromium's together).
// Prints one line per phase: NAME PAGE_PERCENT ALL_PERCENT.
// Usage: node web_cpu.js SECONDS [SITE]   (SITE: a folder of build-web/, default site)
'use strict';
const fs = require('fs');
const web = require('../tests/web/support');

const seconds = Number(process.argv[2] || 15);
const site = process.argv[3] || 'site';
const pause = (ms) => new Promise((ok) => setTimeout(ok, ms));

function runNs(pid) {
  let ns = 0;
  try {
    for (const t of fs.readdirSync(`/proc/${pid}/task`))
      ns += Number(fs.readFileSync(`/proc/${pid}/task/${t}/schedstat`, 'utf8').split(' ')[0]);
  } catch (e) { /* a process that ended takes its time with it */ }
  return ns;
}

(async () => {
  const server = await web.serve();
  const browser = await web.launch();
  const cdp = await browser.target().createCDPSession();
  const page = await web.open(browser, `${server.base}/${site}/?seed=5`);
  await page.waitForFunction(() => { const l = document.getElementById('loading'); return !l || l.hidden; });
  const pids = async () => (await cdp.send('SystemInfo.getProcessInfo')).processInfo;
  // The page's own: its renderer (the one that runs the game: the busiest renderer while
  // the computers play) and the GPU process.
  let renderer = null;
  const measure = async (name) => {
    const all = await pids(), t0 = process.hrtime.bigint();
    const before = new Map(all.map((p) => [p.id, runNs(p.id)]));
    await pause(seconds * 1000);
    const ns = Number(process.hrtime.bigint() - t0);
    const used = (p) => runNs(p.id) - (before.get(p.id) || 0);
    const renderers = all.filter((p) => p.type === 'renderer');
    if (renderer === null && name === 'computers') renderer = renderers.reduce((a, b) => (used(a) >= used(b) ? a : b)).id;
    // (A hidden page draws nothing: the GPU process works for the tab in front then.)
    const own = all.filter((p) => (p.type === 'GPU' && name !== 'hidden') ||
                                  (renderer === null ? p.type === 'renderer' : p.id === renderer));
    const share = (list) => list.reduce((s, p) => s + used(p), 0) / ns * 100;
    lines.push(`${name} ${share(own).toFixed(2)} ${share(all).toFixed(2)}`);
  };
  const lines = [];
  await pause(2000);
  await measure('idle');
  await page.keyboard.press('c');
  await page.keyboard.press('Escape');
  await pause(500);
  await page.keyboard.press('y');
  await pause(3000);
  await measure('computers');
  await page.keyboard.press('F12');
  await pause(1000);
  await measure('fast-forward');
  // Another tab in front: a page of its own, in a process of its own.
  const other = await browser.newPage();
  await other.goto('data:text/html,<p>another tab</p>');
  await other.bringToFront();
  await pause(1000);
  await measure('hidden');
  // Idle was measured before the renderer was known: all renderers then (the page's alone,
  // and blank ones that cost nothing).
  console.log(lines.join('\n'));
  await browser.close();
  server.close();
})().catch((e) => { console.error(e); process.exit(1); });
