#!/usr/bin/env bash
# league_speed.sh -- games a second on one core of the league (ridgefire-tournament --jobs 1),
# the working tree side by side with an older revision, and the two league tables compared.
# Usage: bench/league_speed.sh REV [ROUNDS]
#   REV     the revision to compare with, built from git into build-ref/
#   ROUNDS  runs of each, taken in turns so that both meet the same load (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/setup.sh
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  sed -n '3,6p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
rev=$1
rounds=${2:-5}
git rev-parse --verify --quiet "$rev^{commit}" >/dev/null || { echo "no such revision: $rev" >&2; exit 2; }
rf_install_packages python3 || exit 1

# build DIR: an optimised tournament and the data files it reads (configured already)
build() {
  cmake --build "$1" -j4 --target ridgefire-tournament gamedata >"$1.log" 2>&1 ||
    { tail -40 "$1.log"; return 1; }
}
rm -rf build-ref/src
mkdir -p build-ref/src
git archive "$rev" | tar -x -C build-ref/src
cmake -S build-ref/src -B build-ref/build -G Ninja -DCMAKE_BUILD_TYPE=Release -DRF_WITH_SDL=OFF \
  >/dev/null
build build-ref/build
rf_configure build-release -DCMAKE_BUILD_TYPE=Release  # the tree ./bench/run uses
build build-release

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# one run: CPU seconds (user and system) of the single-job tournament, its table kept
run() {  # run NAME DIR ROUND
  local t
  t=$( { TIMEFORMAT='%3U %3S'; time "$2/ridgefire-tournament" --jobs 1 --dir "$2" \
    >"$out/$1.$3.txt"; } 2>&1 )
  echo "$t" | awk '{ print $1 + $2 }' >>"$out/$1.cpu"
}
for i in $(seq "$rounds"); do
  run ref build-ref/build "$i"
  run new build-release "$i"
done

same=yes
for f in "$out"/*.txt; do cmp -s "$f" "$out/ref.1.txt" || same=no; done
games=$(sed -nE '1s/^[0-9]+ matches, ([0-9]+) games.*/\1/p' "$out/ref.1.txt")
cpu="unknown CPU"
grep -q "model name" /proc/cpuinfo 2>/dev/null && cpu=$(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -1)
echo "$(nproc) CPUs, $cpu; load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "ridgefire-tournament --jobs 1: $games games, $rounds runs each, taken in turns"
python3 - "$out" "$games" "$rev" "$same" <<'PY'
import statistics, sys
out, games, rev, same = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
rate = {k: sorted(games / float(x) for x in open(f"{out}/{k}.cpu")) for k in ("ref", "new")}
for k, label in (("ref", rev), ("new", "working tree")):
    r = rate[k]
    print(f"{label:<14} {statistics.median(r):8.0f} games/s per core   ({r[0]:.0f} .. {r[-1]:.0f})")
ratio = statistics.median(rate["new"]) / statistics.median(rate["ref"])
print(f"ratio of the medians: {ratio:.2f}  target >= 3: {'met' if ratio >= 3 else 'MISSED'}")
print(f"ratio of the fastest runs: {rate['new'][-1] / rate['ref'][-1]:.2f}")
print(f"league tables byte for byte the same: {same}")
sys.exit(0 if same == "yes" else 1)
PY
