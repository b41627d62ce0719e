#!/usr/bin/env bash
# measure_desktop.sh -- the game in its window on a virtual X screen, played with xdotool:
# CPU while the settings menu, the text entry and a human turn wait for input, while the
# movement pad flickers, while a shot is in flight and while ten computers play a match;
# start to first frame; DELAY accuracy (bench/measure_delay.sh). Each figure is the median of
# several starts, against its target; with --against REV, the revision REV (built from git in
# build-ref/sdl) is measured too, its starts taken in turns with the working tree's.
# Usage: bench/measure_desktop.sh [--starts N] [--against REV] [output directory]   (default
# 5 starts; needs xvfb, xdotool, imagemagick). The game takes the present path it chooses for
# the machine; RIDGEFIRE_PRESENT=surface or renderer in the environment measures that one
# instead.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
starts=5
rev=
while [ $# -gt 0 ]; do
  case $1 in
    --starts) starts=$2; shift 2 ;;
    --against) rev=$2; shift 2 ;;
    *) break ;;
  esac
done
out=${1:-$root/build/measure-desktop}
targets="ridgefire gamedata"
packages=""
. bench/virtual_screen.sh
trees=("$root/build")
if [ -n "$rev" ]; then
  git rev-parse --verify --quiet "$rev^{commit}" >/dev/null || { echo "no such revision: $rev" >&2; exit 2; }
  rm -rf build-ref/src
  mkdir -p build-ref/src
  git archive "$rev" | tar -x -C build-ref/src
  cmake -S build-ref/src -B build-ref/sdl -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null || exit 1
  cmake --build build-ref/sdl -j4 --target ridgefire gamedata >build-ref/sdl.log 2>&1 || { tail -40 build-ref/sdl.log; exit 1; }
  trees=("$root/build-ref/sdl" "$root/build")
fi
label() { [ "$1" = "$root/build" ] && echo "working tree" || echo "$rev"; }
below() { awk -v a="$1" -v b="$2" 'BEGIN{exit !(a <= b)}'; }
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END{print v[int((NR + 1) / 2)]}'; }

# Waits are sampled over 20 s: a wait is woken by timers, and a short sample catches them
# unevenly.
idle_s=20
keys() { xdotool key --delay 60 "$@"; sleep 0.4; }
shot() { [ "$run" = 1 ] && [ "$tree" = "$root/build" ] && import -window "$win" "$out/$1.png"; }
launch() {
  set -m  # a job of its own, so that it gets Ctrl-C as from a terminal
  RIDGEFIRE_TRACE=1 SDL_AUDIODRIVER=dummy ./ridgefire >"$out/stdout.txt" 2>"$out/trace.txt" &
  app=$!
  set +m
  for _ in $(seq 100); do grep -q first-frame "$out/trace.txt" && break; sleep 0.05; done
}
finish() {
  kill -TERM "$app" 2>/dev/null  # the window closing: the game ends through its exit sequence
  wait "$app" 2>/dev/null
  app=
}
find_window() {
  win=$(xdotool search --name '^RIDGEFIRE' | head -1)
  xdotool windowfocus --sync "$win" 2>/dev/null
}

echo "load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores; CPU is the scheduler's exact run time of" \
  "every thread of the game (/proc/PID/task/*/schedstat), as a share of one core; in brackets its main thread alone"

# ---- start to first frame: five starts, the median
cd "$root/build"
firsts=()
for i in 1 2 3 4 5; do
  launch
  firsts+=("$(sed -nE 's/.*first-frame ([0-9.]+) ms after start.*/\1/p' "$out/trace.txt")")
  finish
done
sed -nE 's/^\[sdl\] window .* (present .*) audio (.*)/\1, audio \2/p' "$out/trace.txt"
first_ms=$(median "${firsts[@]}")
echo "start to first frame: median ${first_ms:-?} ms of ${firsts[*]}"
check "first frame within 200 ms" below "${first_ms:-999}" 200

names=(settings text turn pad flight computers)
declare -A total main
for run in $(seq "$starts"); do
for tree in "${trees[@]}"; do
  cd "$tree"
  t=$(label "$tree")
  # ---- a game of two humans: the settings menu, the text entry, a turn, the pad, a shot
  launch
  sleep 1.5
  find_window
  shot settings
  read -r "total[$t settings $run]" "main[$t settings $run]" < <(cpu $idle_s)

  # the text entry: tank 1's editor, its name field
  keys 1 Return
  shot text-entry
  read -r "total[$t text $run]" "main[$t text $run]" < <(cpu $idle_s)
  keys Return Escape

  # into a game: $20,000 each, both tanks buy walker legs in the shop
  keys Down Down Return Down Down Down Down Return
  keys Escape y
  sleep 1
  shot shop
  keys Right Return Escape
  keys Right Return Escape
  sleep 1
  shot turn
  read -r "total[$t turn $run]" "main[$t turn $run]" < <(cpu $idle_s)

  # the movement pad: the walker legs chosen, the turn ended; its planned path flickers
  keys 6 space
  sleep 0.5
  shot movement-pad
  read -r "total[$t pad $run]" "main[$t pad $run]" < <(cpu $idle_s)
  keys space
  sleep 4

  # a shot in flight: the next tank lifts its gun to 45 degrees and fires
  for _ in $(seq 45); do xdotool key Up; done
  sleep 0.5
  shot aimed
  xdotool key space
  sleep 0.2
  read -r "total[$t flight $run]" "main[$t flight $run]" < <(cpu 1)
  shot in-flight
  finish

  # ---- ten computers, $20,000 each: shots, explosions, the field redrawn
  launch
  sleep 1.5
  find_window
  keys c Down Down Return Down Down Down Down Return
  keys Escape y
  sleep 2
  read -r "total[$t computers $run]" "main[$t computers $run]" < <(cpu $idle_s)
  shot computers
  finish

  line="start $run, $t:"
  for n in "${names[@]}"; do line+=" $n ${total[$t $n $run]} (${main[$t $n $run]})"; done
  echo "$line"
done
done
cd "$root"

report() {  # report NAME WHAT TARGET
  local t=() m=() r tree l mt mm
  for tree in "${trees[@]}"; do
    l=$(label "$tree")
    t=() m=()
    for r in $(seq "$starts"); do t+=("${total[$l $1 $r]}"); m+=("${main[$l $1 $r]}"); done
    mt=$(median "${t[@]}")
    mm=$(median "${m[@]}")
    echo "CPU $2, $l: median ${mt}% (${mm}%) of ${t[*]}"
  done
  check "at most $3% of one core" below "$mt" "$3"
}
report settings "while the settings menu waits (${idle_s} s)" 1
report text "while the text entry waits (${idle_s} s)" 1
report turn "while a human turn waits for input (${idle_s} s)" 1
report pad "while the movement pad flickers (${idle_s} s)" 5
report flight "during a shot in flight (1 s)" 1.5
report computers "while ten computers play (${idle_s} s)" 1.5

# ---- DELAY accuracy, alone and beside a process spinning on the same core
bench/measure_delay.sh $rev
check "DELAY's 99th percentile within a millisecond" [ $? -eq 0 ]

echo "screenshots in $out"
exit $fail
