#!/usr/bin/env bash
# measure_delay.sh -- DELAY's error on the SDL backend (mean, 99th percentile, worst), on an
# idle core and on a core that a second process keeps busy, the working tree side by side
# with an older revision built with this tree's benchmark.
# Usage: bench/measure_delay.sh [REV]   (without REV: the working tree alone)
set -uo pipefail
cd "$(dirname "$0")/.."
. tools/setup.sh
rf_install_packages python3 || exit 1
rev=${1:-}

trees=(build-release)
rf_configure build-release -DCMAKE_BUILD_TYPE=Release || exit 1
cmake --build build-release -j4 --target bench_sdl_delay >build-release.log 2>&1 || { tail -40 build-release.log; exit 1; }
if [ -n "$rev" ]; then
  git rev-parse --verify --quiet "$rev^{commit}" >/dev/null || { echo "no such revision: $rev" >&2; exit 2; }
  rm -rf build-ref/src
  mkdir -p build-ref/src
  git archive "$rev" | tar -x -C build-ref/src
  cp bench/sdl_delay.cpp build-ref/src/bench/sdl_delay.cpp  # the same measurement
  cmake -S build-ref/src -B build-ref/sdl -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null || exit 1
  cmake --build build-ref/sdl -j4 --target bench_sdl_delay >build-ref/sdl.log 2>&1 || { tail -40 build-ref/sdl.log; exit 1; }
  trees=(build-ref/sdl build-release)
fi

out=$(mktemp -d)
spinner=
trap 'rm -rf "$out"; [ -n "$spinner" ] && kill "$spinner" 2>/dev/null' EXIT
core=$(( $(nproc) - 1 ))
# run TREE LOAD: the benchmark where the scheduler puts it (idle), or on one core beside a
# process that never sleeps there (load)
run() {
  local pin=()
  if [ "$2" = load ]; then
    taskset -c "$core" sh -c 'while :; do :; done' &
    spinner=$!
    pin=(taskset -c "$core")
  fi
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "${pin[@]}" "$1/bench/bench_sdl_delay" \
    --benchmark_format=json >"$out/$(echo "$1" | tr / _).$2.json" 2>/dev/null
  if [ -n "$spinner" ]; then kill "$spinner"; wait "$spinner" 2>/dev/null; spinner=; fi
}
for load in idle load; do
  for t in "${trees[@]}"; do run "$t" "$load"; done
done

echo "$(nproc) CPUs, load average $(cut -d' ' -f1-3 /proc/loadavg); each tree on any core (idle)," \
  "and on core $core beside a process spinning there (load)"
python3 - "$out" "$rev" "${trees[@]}" <<'PY'
import json, sys
out, rev, trees = sys.argv[1], sys.argv[2], sys.argv[3:]
label = {t: (rev if t.startswith("build-ref") else "working tree") for t in trees}
worst_p99 = 0
print("DELAY error in ms: mean / 99th percentile / worst")
for load in ("idle", "load"):
    for t in trees:
        name = t.replace("/", "_")
        rows = json.load(open(f"{out}/{name}.{load}.json"))["benchmarks"]
        cells = []
        for b in rows:
            ms = int(b["name"].split("/")[1])
            # a 99th percentile wants a hundred calls or more: the long delays make 20
            p99 = "%.3f" % b["p99_err_ms"] if b["iterations"] >= 100 else "-"
            cells.append("%d ms %+.3f / %s / %.3f" % (ms, b["mean_err_ms"], p99, b["worst_err_ms"]))
            if t == "build-release" and load == "load" and b["iterations"] >= 100:
                worst_p99 = max(worst_p99, b["p99_err_ms"])
        print(f"  {load:<4} {label[t]:<13} " + ";  ".join(cells))
print("99th percentile of the working tree beside the spinning process at most 1 ms: %s" % ("met" if worst_p99 <= 1 else "MISSED"))
sys.exit(0 if worst_p99 <= 1 else 1)
PY
