# virtual_screen.sh -- what the window tests share, sourced by them: the tools they need (exit 77,
# skipped, without them), a folder of their own, check() for their results, and a virtual X
# screen of their own.
for tool in Xvfb xdotool import compare; do
  command -v $tool >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
# The test's folder $tmp; at its exit the programs it started ($app, $host, $joiner) and the X
# server are stopped and the folder goes (RF_KEEP=1 keeps it, and says where).
tmp=$(mktemp -d)
xvfb= app= host= joiner=
cleanup() {
  local p
  for p in "$app" "$host" "$joiner" "$xvfb"; do [ -n "$p" ] && kill "$p" 2>/dev/null; done
  if [ -n "${RF_KEEP:-}" ]; then echo "kept: $tmp"; else rm -rf "$tmp"; fi
}
trap cleanup EXIT
fail=0
check() {  # check WHAT CONDITION...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; fail=1; fi
}
# The pixels two pictures in $tmp differ in; alike: no more than the pointer's arrow where they
# are the same.
differ() { compare -metric AE "$tmp/$1.png" "$tmp/$2.png" null: 2>&1 | cut -d' ' -f1; }
alike() { [ "$(differ "$1" "$2")" -le 150 ]; }
# virtual_screen WxH: a free display of that size in $DISPLAY, its server's pid in $xvfb
# (the caller's cleanup stops it); no sound device.
virtual_screen() {
  exec 3>"$tmp/display"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
  export DISPLAY=:$(cat "$tmp/display") SDL_AUDIODRIVER=dummy
}
