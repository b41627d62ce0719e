#!/usr/bin/env bash
# sdl_tape_test.sh BUILD_DIR -- the window's tapes on a virtual X screen, played with xdotool: a
# match recorded in the window replays headless to the same end and in the window at its pace
# (F12 faster); a window closed or killed mid-turn resumes where it was and records on; a folder
# that cannot be written costs one warning. Ctrl-C stands in for closing the window: both are the same quit
# request, and a window destroyed by xdotool would take the X connection with it.
set -uo pipefail
build=$1
. "$(dirname "$0")/virtual_screen.sh"

# 800 x 600: the window opens at 640 x 480, one screen pixel a window pixel.
virtual_screen 800x600
cd "$build" || exit 1

# start NAME [ARGS...]: the game in its own job (so that it takes Ctrl-C), its window in $win;
# $limit before it, when set, runs it under that wrapper.
start() {
  local name=$1; shift
  set -m
  ${limit:-} ./ridgefire "$@" >"$tmp/$name.out" 2>"$tmp/$name.err" &
  app=$!
  set +m
  win=
  for _ in $(seq 100); do
    win=$(xdotool search --pid "$app" --name '^RIDGEFIRE' 2>/dev/null | head -1)
    [ -n "$win" ] && break
    sleep 0.1
  done
  sleep 1
  xdotool mousemove --window "$win" 639 479  # the pointer's tip alone shows, in the corner
}
keys() { for k in "$@"; do xdotool key "$k"; sleep 0.3; done; }
ended() {  # the game's exit code in $code once it has ended (at most 60 s)
  for _ in $(seq 600); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  wait "$app" 2>/dev/null
  code=$?
  app=
}
shot() { import -window "$win" "$tmp/$1.png"; }
state_has() { grep -q "$2" "$tmp/$1.json"; }
replay_headless() {  # replay_headless NAME TAPE
  ./ridgefire-script --dir . --replay "$2" --final-state "$tmp/$1.json" --final-screenshot "$tmp/$1.png" \
    >"$tmp/$1.out" 2>"$tmp/$1.err"
}

# ---- a match of two humans recorded in the window, its tape kept, then replayed
export XDG_STATE_HOME=$tmp/state
mkdir -p "$tmp/state/ridgefire"
for n in $(seq -w 0 19); do : >"$tmp/state/ridgefire/2000-01-01-0000$n.rftape"; done  # 20 older ones
start window --record "$tmp/copy.rftape"
keys Down Down Return Down Return Escape y  # $5,000 each, begin
sleep 1
keys Return Right Return Escape  # tank 1 buys a lot of the first weapon
sleep 0.5
keys Escape                      # tank 2 buys nothing
sleep 1.5
keys Up Up greater greater Return  # lift 2, power 220, fire
sleep 4
keys Escape y y                  # the game and the match end
sleep 1.5
shot window
keys space
ended
check "the recorded match ends by itself (exit $code)" [ "$code" = 0 ]
finished=$(ls "$tmp/state/ridgefire/"*.rftape 2>/dev/null | tail -1)
check "the last 20 finished tapes are kept" \
  [ "$(ls "$tmp/state/ridgefire" | wc -l)" = 20 -a ! -e "$tmp/state/ridgefire/2000-01-01-000000.rftape" ]
dated() { [[ $finished =~ /[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}\.rftape$ ]]; }
check "its tape is kept as a dated finished tape" dated
check "and current.rftape is gone" [ ! -e "$tmp/state/ridgefire/current.rftape" ]
check "--record wrote the same tape" cmp -s "$finished" "$tmp/copy.rftape"

replay_headless headless "$finished"
code=$?
check "headless, the window's tape replays to the end (exit $code)" [ "$code" = 0 -a -s "$tmp/headless.json" ]
check "with the same closing text" cmp -s "$tmp/window.out" "$tmp/headless.out"
check "on the window's last picture ($(differ window headless) pixels apart)" alike window headless
check "in the state the keys made: lift 2, power 220, the match over" \
  bash -c "grep -q '\"lift\": 2, \"power\": 220' '$tmp/headless.json' && grep -q '^{\"game\": 6,' '$tmp/headless.json'"

started=$(date +%s)
start watched --replay
keys Escape y y Escape  # ignored: the tape plays on
ended
took=$(( $(date +%s) - started ))
check "--replay shows the newest finished tape to its end (exit $code)" [ "$code" = 0 ]
check "with the same closing text" cmp -s "$tmp/window.out" "$tmp/watched.out"
check "at the pace it was played ($took s)" [ "$took" -ge 8 ]
check "and records nothing" [ "$(ls "$tmp/state/ridgefire/" | wc -l)" = 20 ]
started=$(date +%s)
start fast --replay "$finished"
xdotool key F12
ended
fast=$(( $(date +%s) - started ))
check "F12 fast-forwards it ($fast s)" [ "$code" = 0 -a "$fast" -le $((took / 2)) ]

# ---- a window closed in the middle of a turn, resumed, played on and closed again
export XDG_STATE_HOME=$tmp/resume
start first
keys Down Down Return Down Return Escape y Escape
sleep 0.5
keys Escape
sleep 1.5
keys Up Up
sleep 1
shot before
kill -INT "$app"
ended
check "closed mid-turn, the game ends through its exit sequence (exit $code)" \
  bash -c "[ '$code' = 0 ] && grep -q '^RIDGEFIRE ver' '$tmp/first.out'"
check "and leaves current.rftape" [ -s "$tmp/resume/ridgefire/current.rftape" ]
start resumed --resume
shot after
check "--resume shows the turn where it was ($(differ before after) pixels apart)" alike before after
keys Up Return  # lift 3, fire
sleep 4
kill -INT "$app"
ended
check "the resumed game ends as the first did (exit $code)" [ "$code" = 0 ]
replay_headless resumed_tape "$tmp/resume/ridgefire/current.rftape"
check "its tape went on: lift 3 after the resume, and the shot" \
  bash -c "grep -q '\"lift\": 3, \"power\": 200' '$tmp/resumed_tape.json' && grep -qE '\"owns\": \[1, 99,' '$tmp/resumed_tape.json'"

# ---- a window that went away mid-turn without a word: the tape has all but the last second
export XDG_STATE_HOME=$tmp/crash
start crashed
keys Down Down Return Down Return Escape y Escape
sleep 0.5
keys Escape
sleep 1.5
keys Left Left
sleep 1.5
shot crashed
kill -KILL "$app"
ended
start crash_resumed --resume
shot crash_resumed
check "killed mid-turn, --resume shows the turn as it was ($(differ crashed crash_resumed) pixels apart)" \
  alike crashed crash_resumed
kill -INT "$app"
ended

# ---- two windows at once: the second records a tape of its own, and both tapes play
export XDG_STATE_HOME=$tmp/two
begin() { keys Down Down Return Down Return Escape y Escape; sleep 0.5; keys Escape; sleep 1.5; keys Up Up; }
start first_of_two
begin
first=$app
start second_of_two
begin
second=$app
sleep 1
kill -INT "$second" "$first"
app=$second; ended
app=$first; ended
own=$(sed -nE 's/^TAPE: another window is recording .*; this match is recorded to (.*)$/\1/p' "$tmp/second_of_two.err")
check "the second window says it records to a tape of its own ($own)" [ -s "$own" ]
replay_headless first_tape "$tmp/two/ridgefire/current.rftape"
first_code=$?
replay_headless second_tape "$own"
check "and both tapes play to their ends (exit $first_code and $?)" \
  bash -c "[ '$first_code' = 0 ] && grep -q '\"lift\": 2' '$tmp/first_tape.json' && grep -q '\"lift\": 2' '$tmp/second_tape.json'"

# ---- a new match keeps the unfinished one aside, to resume
cp "$tmp/two/ridgefire/current.rftape" "$tmp/unfinished.rftape"
start new_match
kill -INT "$app"
ended
aside=$(sed -nE 's/^TAPE: the unfinished match is kept as (.*); ridgefire --resume .* goes on with it$/\1/p' "$tmp/new_match.err")
check "a new match keeps the unfinished one as $aside, and says so" cmp -s "$aside" "$tmp/unfinished.rftape"
check "and its own tape is new" bash -c "! cmp -s '$tmp/two/ridgefire/current.rftape' '$tmp/unfinished.rftape'"
start aside_resumed --resume "$aside"
shot aside_resumed
kill -INT "$app"
ended
replay_headless aside_tape "$aside"
check "the unfinished match resumes from there (exit $code) and records on" \
  bash -c "[ '$code' = 0 ] && [ \$(stat -c %s '$aside') -gt \$(stat -c %s '$tmp/unfinished.rftape') ] && grep -q '\"lift\": 2' '$tmp/aside_tape.json'"

# ---- an empty current.rftape is no match to resume
export XDG_STATE_HOME=$tmp/empty
mkdir -p "$tmp/empty/ridgefire"
: >"$tmp/empty/ridgefire/current.rftape"
start empty_resumed --resume
kill -INT "$app"
ended
check "--resume of an empty current.rftape begins a new match (exit $code)" \
  bash -c "[ '$code' = 0 ] && grep -q '^TAPE: there is no match to resume in $tmp/empty/ridgefire; a new one begins' '$tmp/empty_resumed.err'"

# ---- a tape that cannot be written: the title says the recording stopped
export XDG_STATE_HOME=$tmp/full
printf '#!/bin/sh\ntrap "" XFSZ\nulimit -f 0\nexec "$@"\n' >"$tmp/limited"
chmod +x "$tmp/limited"
limit=$tmp/limited start no_room
title=$(xdotool getwindowname "$win")
kill -INT "$app"
ended
check "with no room for the tape the title says why ($title)" \
  bash -c "[ '$title' = 'RIDGEFIRE - recording stopped: File too large' ] && [ ! -s '$tmp/full/ridgefire/current.rftape' ]"

# ---- tapes that cannot be, a folder that cannot be
export XDG_STATE_HOME=$tmp/resume
./ridgefire --replay "$tmp/none.rftape" >"$tmp/bad.out" 2>"$tmp/bad.err"
code=$?
check "a missing tape: exit 4 (got $code) and one line" \
  bash -c "[ '$code' = 4 ] && [ \"\$(cat '$tmp/bad.err')\" = 'TAPE: $tmp/none.rftape: it cannot be opened: No such file or directory' ]"
: >"$tmp/a-file"
export XDG_STATE_HOME=$tmp/a-file
start unwritable
kill -INT "$app"
ended
check "a state folder that cannot be made: the game plays (exit $code) after one warning" \
  bash -c "[ '$code' = 0 ] && [ \"\$(grep -c . '$tmp/unwritable.err')\" = 1 ] && grep -q '^TAPE: no folder for the tapes' '$tmp/unwritable.err'"

[ $fail = 0 ] && echo "ok: the window's tapes"
exit $fail
