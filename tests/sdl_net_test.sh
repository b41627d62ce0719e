#!/usr/bin/env bash
# sdl_net_test.sh BUILD_DIR -- network play in two windows on one virtual X screen, played with
# xdotool on 127.0.0.1: a host and a joiner playing Tank 2 take one turn each; the titles say
# whose input counts; a follower's window shows the picture the owner's does; both end through
# the exit sequence, and their tapes replay headless to the same state and picture.
set -uo pipefail
build=$1
. "$(dirname "$0")/virtual_screen.sh"

# Room for both windows side by side, one screen pixel a window pixel.
virtual_screen 1300x500
cd "$build" || exit 1

window() {  # window TITLE-PATTERN: the id of the window whose title matches
  local w=
  for _ in $(seq 100); do
    w=$(xdotool search --name "$1" 2>/dev/null | head -1)
    [ -n "$w" ] && break
    sleep 0.1
  done
  echo "$w"
}
title() { xdotool getwindowname "$1"; }
# keys WINDOW KEY...: typed into that window
keys() {
  local w=$1; shift
  xdotool windowfocus --sync "$w"
  for k in "$@"; do xdotool key "$k"; sleep 0.3; done
}
# until WINDOW TEXT: waits (at most 20 s) for the window's title to hold TEXT
until_title() {
  for _ in $(seq 200); do title "$1" | grep -q "$2" && return 0; sleep 0.1; done
  echo "title of $1: $(title "$1")"
  return 1
}
shot() { import -window "$1" "$tmp/$2.png"; }
ended() {  # ended PID: its exit code, once it has ended (at most 30 s)
  for _ in $(seq 300); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  wait "$1"
}

XDG_STATE_HOME=$tmp/host ./ridgefire --host 0 --record "$tmp/host.rftape" >"$tmp/host.out" 2>"$tmp/host.err" &
host=$!
H=$(window '^RIDGEFIRE - join with ridgefire --join ')
# The title's command, as a player reads it off the host's window: this machine's address,
# the port, the code, and --tank N with what N means.
join=$(xdotool getwindowname "$H" | grep -oE 'ridgefire --join [0-9.]+:[0-9]+ --code [A-Z0-9]+ --tank N')
check "the host's title gives the command that joins it" [ -n "$join" ]
check "and says what N is" bash -c "xdotool getwindowname $H | grep -q 'N: a human tank that player plays'"
check "the host prints it, one line for each of its addresses" grep -qF -- "  $join" "$tmp/host.err"
read -r _ _ address _ code _ <<<"$join"
port=${address##*:}
for a in $(grep -oE 'ridgefire --join [0-9.]+' "$tmp/host.err" | cut -d' ' -f3); do
  check "$a is an address of this machine" bash -c "[ $a = 127.0.0.1 ] || ip -4 -o addr | grep -q ' $a/'"
done
# Joined as printed, through the loopback: the tests send nothing to another address.
XDG_STATE_HOME=$tmp/joiner ./ridgefire --join "127.0.0.1:$port" --code "$code" --tank 2 \
  >"$tmp/joiner.out" 2>"$tmp/joiner.err" &
joiner=$!
J=$(window '^RIDGEFIRE - seat 1')
xdotool windowmove "$H" 0 0
xdotool windowmove "$J" 650 0
sleep 1

keys "$H" Down Down Return Down Return Escape y  # $5,000 each, begin
sleep 1
keys "$H" Return Right Return Escape  # Tank 1 buys a lot of the first weapon
check "the host waits for Tank 2's player to shop" until_title "$H" "waiting for Tank 2's player at seat 1"
check "whose window says the tank is played there" until_title "$J" "Tank 2 is played here"
keys "$J" Escape  # Tank 2 buys nothing
sleep 1.5
# One turn each, in the order the match gives them: lift, power, fire.
for turn in 1 2; do
  if title "$H" | grep -q "Tank 1 is played here"; then
    check "Tank 2's player's window says Tank 1 is played at the host" until_title "$J" "Tank 1 is played at the host"
    keys "$H" Up Up greater greater
    sleep 0.5
    shot "$H" owner; shot "$J" follower
    check "the follower shows the owner's picture ($(differ owner follower) pixels apart)" alike owner follower
    keys "$H" Return
  else
    check "turn $turn is Tank 2's, played in its own window" until_title "$H" "waiting for Tank 2's player"
    keys "$J" Up greater Return
  fi
  sleep 5
done
# Escape, sure, and the match ends too; the score table goes with a key at the host.
if title "$H" | grep -q "Tank 1 is played here"; then keys "$H" Escape y y; else keys "$J" Escape y y; fi
sleep 1.5
keys "$H" space
ended $host; hcode=$?; host=
ended $joiner; jcode=$?; joiner=
check "the host's game ends through its exit sequence (exit $hcode)" \
  bash -c "[ '$hcode' = 0 ] && grep -q '^RIDGEFIRE ver' '$tmp/host.out'"
check "so does the joiner's (exit $jcode)" \
  bash -c "[ '$jcode' = 0 ] && cmp -s '$tmp/host.out' '$tmp/joiner.out'"

for seat in host joiner; do
  tape=$tmp/host.rftape
  [ $seat = joiner ] && tape=$tmp/joiner/ridgefire/joined.rftape
  ./ridgefire-script --dir . --replay "$tape" --final-state "$tmp/$seat.json" \
    --final-screenshot "$tmp/$seat-end.png" >/dev/null 2>&1
  check "the $seat's tape replays headless to the end (exit $?)" [ -s "$tmp/$seat.json" ]
done
check "to the same state" cmp -s "$tmp/host.json" "$tmp/joiner.json"
check "and the same picture" cmp -s "$tmp/host-end.png" "$tmp/joiner-end.png"
check "in which both tanks fired once" \
  bash -c "grep -q '\"owns\": \[1, 119,' '$tmp/host.json' && grep -q '\"owns\": \[1, 99,' '$tmp/host.json'"

[ $fail = 0 ] && echo "ok: network play in two windows"
exit $fail
