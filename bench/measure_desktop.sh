#!/usr/bin/env bash
# measure_desktop.sh -- the game in its window on a virtual X screen, played with xdotool:
# CPU while a human turn, the movement pad and the text entry wait for input and while a
# shot is in flight; DELAY accuracy; start to first frame. Each figure against its target.
# Usage: bench/measure_desktop.sh [output directory]   (needs xvfb, xdotool, imagemagick)
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=${1:-$root/build/measure-desktop}
targets="ridgefire bench_sdl_delay gamedata"
packages=""
. bench/virtual_screen.sh
below() { awk -v a="$1" -v b="$2" 'BEGIN{exit !(a < b)}'; }

# Idle figures are sampled over 20 s: the kernel counts CPU time in clock ticks (a hundredth
# of a second), and over a short sample one tick more or less moves the figure by a step
# as large as the distance to its target.
idle_s=20
ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$app/stat"; }
# cpu SECONDS: the share of one core the game used over the next SECONDS, in per cent
cpu() {
  local c0 t0 c1 t1
  c0=$(cpu_ticks); t0=$(date +%s%N)
  sleep "$1"
  c1=$(cpu_ticks); t1=$(date +%s%N)
  awk -v c=$((c1 - c0)) -v hz="$ticks" -v ns=$((t1 - t0)) 'BEGIN{printf "%.2f", 100 * c / hz / (ns / 1e9)}'
}
keys() { xdotool key --delay 60 "$@"; sleep 0.4; }
shot() { import -window "$win" "$out/$1.png"; }

# ---- start to first frame: five starts, the median (a start is mostly the GL driver's)
cd "$root/build"
firsts=()
for i in 1 2 3 4 5 6; do
  set -m  # a job of its own, so that it gets Ctrl-C as from a terminal
  RIDGEFIRE_TRACE=1 SDL_AUDIODRIVER=dummy ./ridgefire >"$out/stdout.txt" 2>"$out/trace.txt" &
  app=$!
  set +m
  for _ in $(seq 100); do grep -q first-frame "$out/trace.txt" && break; sleep 0.05; done
  [ "$i" = 6 ] && break  # the sixth start is played
  firsts+=("$(sed -nE 's/.*first-frame ([0-9.]+) ms after start.*/\1/p' "$out/trace.txt")")
  kill -TERM "$app" 2>/dev/null
  wait "$app" 2>/dev/null
done
first_ms=$(printf '%s\n' "${firsts[@]}" | sort -n | sed -n 3p)
echo "start to first frame: median ${first_ms:-?} ms of ${firsts[*]}"
check "first frame within 200 ms" below "${first_ms:-999}" 200
sleep 1.5
win=$(xdotool search --name '^RIDGEFIRE' | head -1)
xdotool windowfocus --sync "$win" 2>/dev/null
shot settings

# ---- the settings screen's menu waits
pct=$(cpu $idle_s)
echo "CPU while the settings menu waits (${idle_s} s): ${pct}%"
check "under 2% of one core" below "$pct" 2

# ---- the text entry: tank 1's editor, its name field
keys 1 Return
shot text-entry
pct=$(cpu $idle_s)
echo "CPU while the text entry waits (${idle_s} s): ${pct}%"
check "under 2% of one core" below "$pct" 2
keys Return Escape

# ---- into a game: $20,000 each, both tanks buy walker legs in the shop
keys Down Down Return Down Down Down Down Return
keys Escape y
sleep 1
shot shop
keys Right Return Escape
keys Right Return Escape
sleep 1
shot turn
pct=$(cpu $idle_s)
echo "CPU while a human turn waits for input (${idle_s} s): ${pct}%"
check "under 2% of one core" below "$pct" 2

# ---- the movement pad: the walker legs chosen, the turn ended
keys 6 space
sleep 0.5
shot movement-pad
pct=$(cpu 5)
echo "CPU while the movement pad waits (5 s): ${pct}%"
# The planned path flickers, so the pad shows a new picture every few frames and each one is
# presented; on a software renderer a present costs milliseconds. Its loop must not spin.
check "the flicker leaves most of a core idle (under 50%)" below "$pct" 50
keys space
sleep 4

# ---- a shot in flight: the next tank lifts its gun to 45 degrees and fires
for _ in $(seq 45); do xdotool key Up; done
sleep 0.5
shot aimed
xdotool key space
sleep 0.2
pct=$(cpu 1)
shot in-flight
echo "CPU during a shot in flight (1 s): ${pct}%"
check "the flight leaves most of a core idle (under 50%)" below "$pct" 50

kill -TERM "$app" 2>/dev/null  # the window closing: the game ends through its exit sequence
wait "$app" 2>/dev/null
app=

# ---- DELAY accuracy, 50 calls each, from 10 to 500 ms
echo "DELAY accuracy (mean and worst error, ms):"
delay=$(./bench/bench_sdl_delay --benchmark_filter='BM_Delay/(10|20|100|500)/' --benchmark_format=json 2>/dev/null) ||
  delay=$(./bench/bench_sdl_delay --benchmark_format=json 2>/dev/null)
echo "$delay" | python3 -c '
import json, sys
worst = 0
for b in json.load(sys.stdin)["benchmarks"]:
    ms = int(b["name"].split("/")[1])
    print("  DELAY(%d): mean %+.3f, worst %.3f" % (ms, b["mean_err_ms"], b["worst_err_ms"]))
    worst = max(worst, abs(b["mean_err_ms"]))
sys.exit(0 if worst < 1.0 else 1)'
check "every length within a millisecond on average (the worst case is up to the scheduler)" [ $? -eq 0 ]

echo "screenshots in $out"
exit $fail
