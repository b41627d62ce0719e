#!/usr/bin/env bash
# measure_web.sh -- the page's CPU beside the native window's, in one run and with the same
# keys: idle on the settings screen, a match of ten computers, the same in fast-forward, and
# (the page alone) a hidden tab in fast-forward. The window plays on a virtual X screen, the
# page in headless Chromium (bench/web_cpu.js); both are read from the scheduler.
# Usage: bench/measure_web.sh [SECONDS per phase, default 15]   (needs the site of web/build,
# and tests/web/run's puppeteer-core in build-web/npm). A site of the code before in
# build-web/before/ (web/build of another checkout, its build-web/site copied there) is
# measured as well, for the figures side by side.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-15}
out=build/measure-web
targets="ridgefire gamedata"
packages=""
. bench/virtual_screen.sh
[ -f build-web/site/files.json ] && [ -d build-web/npm/node_modules ] || {
  echo "make the site and the tests' node modules first: tests/web/run" >&2; exit 1; }
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores; $seconds s a phase"

# ---- the window
(cd build && exec ./ridgefire) >"$out/window.txt" 2>&1 &
app=$!
for _ in $(seq 100); do win=$(xdotool search --name '^RIDGEFIRE' 2>/dev/null | head -1); [ -n "$win" ] && break; sleep 0.1; done
sleep 2
declare -A window page all
read -r window[idle] _ < <(cpu "$seconds")
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key c Escape; sleep 0.5; xdotool key y; sleep 3
read -r window[computers] _ < <(cpu "$seconds")
xdotool key F12; sleep 1
read -r window[fast-forward] _ < <(cpu "$seconds")
kill "$app" 2>/dev/null; wait "$app" 2>/dev/null; app=

# ---- the page
declare -A before
export NODE_PATH=build-web/npm/node_modules
while read -r name p a; do page[$name]=$p; all[$name]=$a; done < <(node bench/web_cpu.js "$seconds")
[ -f build-web/before/index.html ] &&
  while read -r name p _; do before[$name]=$p; done < <(node bench/web_cpu.js "$seconds" before)

printf '%-14s %10s %10s %14s %8s %12s\n' phase window page "all Chromium" "page/window" "page before"
for phase in idle computers fast-forward hidden; do
  w=${window[$phase]:-}
  ratio=$([ -n "$w" ] && awk -v p="${page[$phase]}" -v w="$w" 'BEGIN{printf "%.2f", p / w}' || echo -)
  printf '%-14s %9s%% %9s%% %13s%% %8s %11s%%\n' "$phase" "${w:--}" "${page[$phase]}" "${all[$phase]}" "$ratio" "${before[$phase]:--}"
done
ratio() { awk -v p="${page[$1]}" -v w="${window[$1]}" -v k="$2" 'BEGIN{exit !(p <= k * w)}'; }
check "idle: the page at most 1.5 times the window" ratio idle 1.5
check "a computers' match: the page at most twice the window" ratio computers 2
check "a hidden tab: at most 1 % of a core" awk -v p="${page[hidden]}" 'BEGIN{exit !(p <= 1)}'
exit $fail
