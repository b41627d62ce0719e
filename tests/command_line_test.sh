#!/usr/bin/env bash
# command_line_test.sh BUILD_DIR VERSION -- every program's help, version and refusals:
# exit codes, what goes to stdout and stderr, and that no game starts. Without a display
# and with SDL's offscreen driver asked for, a game that did start would sit in a window
# nobody sees until the timeout ends it.
set -uo pipefail
build=$1
version=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

# run PROGRAM ARGS...: sets code, out and err.
run() {
  local program=$1; shift
  (cd "$tmp" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
     timeout 30 "$build/$program" "$@" >"$tmp/out" 2>"$tmp/err")
  code=$?
  out=$(cat "$tmp/out")
  err=$(cat "$tmp/err")
}
# expect WHAT CONDITION...
expect() {
  local what=$1; shift
  if ! "$@"; then
    echo "FAILED: $what"
    echo "  exit $code; stdout: ${out:0:300}"
    echo "  stderr: ${err:0:300}"
    fail=1
  fi
}

programs=(ridgefire-script ridgefire-tournament ridgefire-lobby)
[ -x "$build/ridgefire" ] && programs=(ridgefire "${programs[@]}")

for p in "${programs[@]}"; do
  for a in -h --help; do
    run "$p" "$a"
    expect "$p $a: exit 0, nothing on stderr" [ "$code" = 0 -a -z "$err" ]
    expect "$p $a: the usage on stdout, with the help and the version" \
      bash -c '[[ $1 == "usage: $2 "* && $1 == *--help* && $1 == *--version* ]]' - "$out" "$p"
  done
  for a in -V --version; do
    run "$p" "$a"
    expect "$p $a: one line '$p $version', exit 0" [ "$code" = 0 -a "$out" = "$p $version" -a -z "$err" ]
  done
  for a in --frobnicate -x --Help --help=yes; do
    run "$p" "$a"
    expect "$p $a: refused with exit 2, nothing on stdout" [ "$code" = 2 -a -z "$out" ]
    expect "$p $a: stderr names the option and gives the usage" \
      grep -qF -- "unknown option $a" <<<"$err"
    expect "$p $a: the usage on stderr" grep -q "^usage: $p " <<<"$err"
  done
  # The first word that decides wins: a refusal before the help is still a refusal.
  run "$p" --frobnicate --help
  expect "$p --frobnicate --help: refused" [ "$code" = 2 -a -z "$out" ]
done

# The other refusals: arguments where none are taken, a valued option at the end, an
# option's value that only looks like an option, and tape options that do not go together.
printf 'wait 100\nkey a\n' >"$tmp/k.txt"
while IFS='|' read -r p args says; do
  [ -x "$build/$p" ] || continue
  read -ra argv <<<"$args"
  run "$p" "${argv[@]}"
  expect "$p $args: refused with exit 2" [ "$code" = 2 -a -z "$out" ]
  expect "$p $args: stderr says '$says'" grep -qF -- "$says" <<<"$err"
done <<'CASES'
ridgefire|play|unexpected argument play
ridgefire-tournament|extra|unexpected argument extra
ridgefire-tournament|--games|a value is missing after --games
ridgefire-tournament|--wind 4|usage: ridgefire-tournament
ridgefire-script|--max-time|a value is missing after --max-time
ridgefire-script|--dir --help|usage: ridgefire-script
ridgefire|--replay a.rftape --resume|--replay and --resume each play one tape
ridgefire|--replay --record b.rftape|--replay shows a tape; it records none
ridgefire|--record|a value is missing after --record
ridgefire-script|--replay a.rftape --record b.rftape|--replay plays a tape; it records none
ridgefire-script|--replay a.rftape --resume b.rftape|--replay and --resume play one tape or the other
ridgefire-script|--resume a.rftape|--resume needs a script
ridgefire-script|--seed 3 --replay a.rftape|a tape holds its own seed
ridgefire-script|--replay a.rftape k.txt|k.txt:2: a script played with --replay holds only wait, screenshot and state
ridgefire|--join example.org|--join needs the host's --code
ridgefire|--host --tank 0 --tank 2|--tank 0 (the host keeps no tank) goes without other --tank
ridgefire|--host --code ABCDEFGH2|is no join code (10 or more
ridgefire|--join example.org --code 0000000000|is no join code
ridgefire|--host --replay a.rftape|--host and --join begin a match of their own
ridgefire|--host 70000|--host needs a port
ridgefire-script|--host 0 k.txt|--host needs the --code its joiners give
ridgefire-script|--tank 2 k.txt|--tank goes with --host or --join
ridgefire-script|--wait-for 2 k.txt|--wait-for goes with --host
ridgefire|--code ABCDEFGH23|--code goes with --host or --join
ridgefire-script|--join example.org:1 --code ABCDEFGH23 --wait-for 2 k.txt|--wait-for goes with --host
ridgefire-script|--join example.org:1 --code ABCDEFGH23 --tank 11 k.txt|--tank needs a tank number
ridgefire-script|--join 127.0.0.1:1 --code ABCDEFGH23 --resume a.rftape k.txt|--resume goes alone
ridgefire|--join RF-7KQ4-ZR2M|needs the lobby of the invite: --lobby HOST[:PORT] or RIDGEFIRE_LOBBY
ridgefire|--lobby example.org|--lobby goes with --host or --join
ridgefire|--host --lobby ftp://example.org|--lobby needs HOST[:PORT], ws://HOST[:PORT] or wss://HOST[:PORT]
ridgefire|--host --lobby example.org --code ABCDEFGH23|--code goes without --lobby
ridgefire|--host --lobby example.org --route relay|--route goes with --join CODE --lobby HOST
ridgefire|--join RF-7KQ4-ZR2M --lobby example.org --route sideways|--route takes direct, punch or relay
ridgefire|--join example.org:1 --lobby example.org|--join with --lobby needs an invite code
ridgefire-script|--host 0 --code ABCDEFGH23 --invite-file f k.txt|--invite-file goes with --host --lobby HOST
CASES

# The lobby named by the environment, where the command line names none; one that does not
# answer is the joiner's one line and exit 6, before any window.
RIDGEFIRE_LOBBY=127.0.0.1:9 run ridgefire-script --join RF-7KQ4-ZR2M k.txt
expect "RIDGEFIRE_LOBBY is not the script runner's: its join needs --lobby" [ "$code" = 2 ]
if [ -x "$build/ridgefire" ]; then
  RIDGEFIRE_LOBBY=127.0.0.1:9 run ridgefire --join RF-7KQ4-ZR2M
  expect "ridgefire --join CODE goes to the lobby RIDGEFIRE_LOBBY names, exit 6 when it does not answer" \
    bash -c '[ "$1" = 6 ] && grep -qF "through the lobby at 127.0.0.1:9" <<<"$2" && grep -qF "cannot join: no lobby answers" <<<"$2"' - "$code" "$err"
fi

# A tape the window cannot play is found out before any window or sound opens: without a
# display and without SDL's offscreen driver, the tape's line is the only one and its exit 4.
if [ -x "$build/ridgefire" ]; then
  mkdir -p "$tmp/state"
  echo 'not a tape' >"$tmp/junk.rftape"
  while IFS='|' read -r args says; do
    read -ra argv <<<"$args"
    (cd "$tmp" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_STATE_HOME="$tmp/state" \
       SDL_AUDIODRIVER=dummy timeout 30 "$build/ridgefire" "${argv[@]}" >"$tmp/out" 2>"$tmp/err")
    code=$?; out=$(cat "$tmp/out"); err=$(cat "$tmp/err")
    expect "ridgefire $args: exit 4 before any window, one line: '$says'" \
      [ "$code" = 4 -a -z "$out" -a "$(wc -l <"$tmp/err")" = 1 ]
    expect "ridgefire $args: says '$says'" grep -qF -- "$says" <<<"$err"
  done <<'CASES'
--replay|there is no finished tape to replay
--replay missing.rftape|missing.rftape
--replay junk.rftape|junk.rftape: it is not a tape
--resume junk.rftape|junk.rftape: it is not a tape
CASES
fi

# A refused script run ends its stderr as every run does.
run ridgefire-script --frobnicate
expect "ridgefire-script's refusal ends with its virtual time" [ "${err##*$'\n'}" = "virtual time: 0.000 s" ]

# The options the programs had keep working: a script run with each of them, and two short
# matches with every tournament option.
printf 'wait 100\nstate s.json\n' >"$tmp/s.txt"
run ridgefire-script --seed 7 --dir "$build" --max-time 1 s.txt
expect "ridgefire-script --seed --dir --max-time: a run to the time limit" \
  [ "$code" = 3 -a -s "$tmp/s.json" ]
run ridgefire-tournament --games 1 --matches 2 --jobs 2 --seed 3 --wind 2 --verbose --dir "$build"
expect "ridgefire-tournament with every option: two matches of one game" \
  [ "$code" = 0 -a "$(grep -c '^seed [34]: ' <<<"$err")" = 2 ]
expect "and their league table" grep -q '^2 matches, 2 games .*seeds 3\.\.4' <<<"$(tr '\n' ' ' <<<"$out")"
[ $fail = 0 ] && echo "ok: the command lines of ${programs[*]}"
exit $fail
