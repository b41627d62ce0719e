#!/usr/bin/env bash
# sdl_seek_test.sh BUILD_DIR -- watching a tape from a turn in the window, on a virtual X screen
# with xdotool: --at starts there, Space pauses at a turn's start, Right, Left, Up, Down and
# Home jump (back as well as ahead), the title says where, and a paused turn's start is the
# picture ridgefire-script --at gives for it; --share's refusals, each one line.
set -uo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/virtual_screen.sh"
virtual_screen 800x600
cd "$build" || exit 1
export XDG_STATE_HOME=$tmp/state

./ridgefire-script --dir . --seed 2 --record "$tmp/ten.rftape" "$here/e2e/golden/ten_computers.script" \
  >/dev/null 2>&1
at_headless() { ./ridgefire-script --dir . --replay "$tmp/ten.rftape" --at "$1" --final-screenshot "$tmp/h$1.png" 2>/dev/null; }

set -m  # its own job, so that it takes Ctrl-C
./ridgefire --replay "$tmp/ten.rftape" --at 3.2 >"$tmp/w.out" 2>"$tmp/w.err" &
app=$!
set +m
win=
for _ in $(seq 100); do
  win=$(xdotool search --name '^RIDGEFIRE' 2>/dev/null | head -1)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "FAILED: no window ($(cat "$tmp/w.err"))"; exit 1; }
xdotool mousemove --window "$win" 639 479  # the pointer's tip alone shows, in the corner
sleep 0.2
title() { xdotool getwindowname "$win" | sed 's/ · Space.*//'; }
says() { [ "$(title)" = "RIDGEFIRE - $1" ]; }
# key K: pressed, and a moment for the jump (a jump back plays the tape again from its start).
key() { xdotool key "$1"; sleep 0.6; }
shot() { import -window "$win" "$tmp/$1.png"; }

check "--at 3.2 starts at game 3's second turn ($(title))" says "game 3 of 5, turn 2"
key space
paused=$(title)
check "Space pauses ($paused)" bash -c "[[ '$paused' == *'(paused)' ]]"
turn=$(sed 's/.*turn \([0-9]*\).*/\1/' <<<"$paused")
key Right
check "Right steps to the next turn's start ($(title))" says "game 3 of 5, turn $((turn + 1)) (paused)"
shot next
at_headless "3.$((turn + 1))"
check "on the picture ridgefire-script --at gives ($(differ next "h3.$((turn + 1))") pixels apart)" alike next "h3.$((turn + 1))"
key Left
key Left
check "Left jumps back, a turn a key ($(title))" says "game 3 of 5, turn $((turn - 1)) (paused)"
shot back
at_headless "3.$((turn - 1))"
check "on that turn's picture ($(differ back "h3.$((turn - 1))") pixels apart)" alike back "h3.$((turn - 1))"
key Up
check "Up jumps to the next game ($(title))" says "game 4 of 5, turn 1 (paused)"
key Down
key Down
check "Down to the one before ($(title))" says "game 2 of 5, turn 1 (paused)"
key Home
check "Home to the start ($(title))" says "before the first turn (paused)"
key space
check "Space goes on: the settings screen passes at its pace ($(title))" says "game 1 of 5, turn 1"
kill -INT "$app"
wait "$app"
code=$?
app=
check "the window closes as ever (exit $code)" [ "$code" = 0 ]
check "and says nothing on the way ($(head -c 200 "$tmp/w.err"))" [ ! -s "$tmp/w.err" ]

DISPLAY= ./ridgefire --replay "$tmp/ten.rftape" --at 5.99 >/dev/null 2>"$tmp/none.err"
code=$?
check "a turn the tape lacks stops the window before it opens, in one line (exit $code)" \
  [ "$code" = 4 -a "$(cat "$tmp/none.err")" = "TAPE: $tmp/ten.rftape: its game 5 has no turn 99 (it holds turns 1 to 16)" ]

# ---- --share: a link, or one line and an exit code
share() { ./ridgefire --share "$@" >"$tmp/share.out" 2>"$tmp/share.err"; echo "$? $(cat "$tmp/share.err")"; }
check "a link to a turn, on the site asked for" bash -c \
  "./ridgefire --share '$tmp/ten.rftape' --at 2.3 --site https://example.org/rf/ | grep -qE '^https://example.org/rf/#tape=[A-Za-z0-9_-]+&at=2.3\$'"
sed 's/type 30$/type 200/' "$here/../bench/ten_computers_hour.script" >"$tmp/long.script"
./ridgefire-script --dir . --seed 2 --record "$tmp/long.rftape" "$tmp/long.script" >/dev/null 2>&1
for c in "4 TAPE: $tmp/ten.rftape: it has no game 6 (it holds games 1 to 5)|$tmp/ten.rftape --at 6" \
         "4 TAPE: $tmp/none.rftape: it cannot be opened: No such file or directory|$tmp/none.rftape" \
         "2 ridgefire: --site needs a web address, http:// or https://, without a #|$tmp/ten.rftape --site file:///x" \
         "1 ridgefire: $tmp/long.rftape makes a link of 124 KB, too long to share (at most 8 KB): share the tape file itself|$tmp/long.rftape"; do
  want=${c%%|*}
  read -ra args <<<"${c#*|}"
  got=$(share "${args[@]}")
  check "--share ${c#*|}: $got" [ "$got" = "$want" -a ! -s "$tmp/share.out" ]
done
exit $fail
