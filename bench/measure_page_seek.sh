#!/usr/bin/env bash
# measure_page_seek.sh -- the watcher's jump to the last turn of an hour of ten computers (the
# tape of bench/ten_computers_hour.script) on the page in headless Chromium: the page opened
# by the tape's link at that turn, then back a turn and ahead again RUNS times (default 9); a
# jump back starts the program anew and plays the tape silent to the turn. Prints the median
# and the range of the jumps back, from the key to the line under the canvas saying the turn.
# Usage: bench/measure_page_seek.sh [RUNS]
set -uo pipefail
cd "$(dirname "$0")/.."
runs=${1:-9}
. tools/setup.sh
rf_install_packages $RF_WEB_PACKAGES $RF_WEB_TEST_PACKAGES || exit 1
rf_configure build || exit 1
cmake --build build --target ridgefire ridgefire-script gamedata >build/measure-page-seek.log 2>&1 &&
  web/build >>build/measure-page-seek.log 2>&1 || { tail -20 build/measure-page-seek.log; exit 1; }
npm_dir=build-web/npm
if ! cmp -s tests/web/package-lock.json "$npm_dir/package-lock.json" || [ ! -d "$npm_dir/node_modules" ]; then
  rm -rf "$npm_dir" && mkdir -p "$npm_dir" && cp tests/web/package.json tests/web/package-lock.json "$npm_dir"/
  (cd "$npm_dir" && npm ci --no-audit --no-fund --loglevel=error >/dev/null) || exit 1
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
./build/ridgefire-script --dir build --seed 2 --record "$tmp/hour.rftape" bench/ten_computers_hour.script \
  >/dev/null 2>&1 || exit 1
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

NODE_PATH="$npm_dir/node_modules" node - "$tmp/hour.rftape" "$runs" <<'JS'
const { spawnSync } = require('child_process');
const path = require('path');
const web = require(path.resolve('tests/web/support.js'));
const [tape, runs] = [process.argv[2], Number(process.argv[3])];
(async () => {
  const server = await web.serve();
  const browser = await web.launch();
  try {
    const last = spawnSync('build/ridgefire', ['--share', tape, '--at', '30.1', '--site', `${server.base}/site/`],
                           { encoding: 'utf8' });
    if (last.status !== 0) throw new Error(last.stderr);
    const page = await web.open(browser, last.stdout.trim());
    const says = (w) => page.waitForFunction((s) => document.getElementById('where').textContent.startsWith(s),
                                             { timeout: 30000 }, w);
    await says('game 30 of 30, turn 1');
    await page.keyboard.press('Space');
    await says('game 30 of 30, turn 1 (paused)');
    const back = [];
    for (let i = 0; i < runs; ++i) {
      const t0 = await page.evaluate(() => performance.now());
      await page.keyboard.press('ArrowLeft');
      await says('game 29 of 30, turn ');
      back.push(await page.evaluate((t) => performance.now() - t, t0));
      await page.keyboard.press('ArrowRight');
      await says('game 30 of 30, turn 1 (paused)');
    }
    back.sort((a, b) => a - b);
    const ms = (v) => `${v.toFixed(0)} ms`;
    console.log(`the page's jump back to game 29's last turn: median ${ms(back[back.length >> 1])}, ` +
                `${ms(back[0])} .. ${ms(back[back.length - 1])} (${runs} runs)`);
  } finally {
    await browser.close();
    server.close();
  }
})().catch((e) => { console.error(e); process.exit(1); });
JS
