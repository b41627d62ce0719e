#!/usr/bin/env bash
# lobby_nat_test.sh BUILD_DIR -- a match through the lobby from behind two home routers, in
# network namespaces of the test's own: the lobby on the "public" side, the host behind one
# router and the joiner behind another, each router an nftables masquerade that lets in only
# what answers its own traffic. With ports kept per socket on both (endpoint-independent) the
# seat punches through; with the joiner's router drawing a fresh port for every destination it
# cannot, and goes through the lobby's relay. Either way both end as one process does.
set -uo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
ns=rf$$
spaces=()
fail=0
cleanup() {
  for s in "${spaces[@]}"; do
    for pid in $(ip netns pids "$s" 2>/dev/null); do kill "$pid" 2>/dev/null; done
    ip netns del "$s" 2>/dev/null
  done
  if [ -n "${RF_KEEP:-}" ]; then echo "kept: $tmp"; else rm -rf "$tmp"; fi
}
trap cleanup EXIT
skip() { echo "skipped: $1"; exit 77; }
check() {  # check WHAT CONDITION...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; fail=1; fi
}

command -v ip >/dev/null || skip "ip (iproute2) is missing"
command -v nft >/dev/null || skip "nft (nftables) is missing"
ip netns add "${ns}probe" 2>/dev/null || skip "network namespaces cannot be made here (not root, or no CAP_SYS_ADMIN)"
spaces+=("${ns}probe")
ip netns exec "${ns}probe" nft add table inet probe 2>/dev/null || skip "nftables does not work in a namespace here"

at() { local s=$1; shift; ip netns exec "$ns$s" "$@"; }
# The world: "pub" with the lobby at 203.0.113.1 and a bridge the routers' WANs hang on; router
# rN with WAN 203.0.113.1N and LAN 10.N.0.1/24; behind it "hN" at 10.N.0.2.
make_world() {
  local host_nat=$1 joiner_nat=$2
  for s in pub r1 h1 r2 h2; do ip netns add "$ns$s" || exit 1; spaces+=("$ns$s"); at "$s" ip link set lo up; done
  at pub ip link add br0 type bridge
  at pub ip addr add 203.0.113.1/24 dev br0
  at pub ip link set br0 up
  local n nat
  for n in 1 2; do
    nat=$host_nat; [ $n = 2 ] && nat=$joiner_nat
    ip link add "${ns}w$n" netns "${ns}r$n" type veth peer name "${ns}p$n" netns "${ns}pub"
    at pub ip link set "${ns}p$n" master br0 up
    at "r$n" ip link set "${ns}w$n" name wan
    at "r$n" ip addr add "203.0.113.1$n/24" dev wan
    at "r$n" ip link set wan up
    ip link add "${ns}l$n" netns "${ns}r$n" type veth peer name "${ns}e$n" netns "${ns}h$n"
    at "r$n" ip link set "${ns}l$n" name lan
    at "r$n" ip addr add "10.$n.0.1/24" dev lan
    at "r$n" ip link set lan up
    at "h$n" ip link set "${ns}e$n" name eth0
    at "h$n" ip addr add "10.$n.0.2/24" dev eth0
    at "h$n" ip link set eth0 up
    at "h$n" ip route add default via "10.$n.0.1"
    at "r$n" sysctl -qw net.ipv4.ip_forward=1
    # A home router: its LAN masqueraded, nothing let in from outside that is not an answer.
    at "r$n" nft -f - <<NFT || exit 1
table ip nat {
  chain post { type nat hook postrouting priority 100; oifname "wan" masquerade $nat; }
}
table inet guard {
  chain forward { type filter hook forward priority 0; iifname "wan" ct state new drop; }
  chain input { type filter hook input priority 0; iifname "wan" ct state new drop; }
}
NFT
  done
}
tear_world() {
  local keep=()
  for s in "${spaces[@]}"; do
    if [[ $s == "$ns"probe ]]; then keep+=("$s"); continue; fi
    for pid in $(ip netns pids "$s" 2>/dev/null); do kill "$pid" 2>/dev/null; done
    ip netns del "$s"
  done
  spaces=("${keep[@]}")
}

runner=$build/ridgefire-script
net=$src/tests/e2e/network
"$runner" --dir "$build" --seed 5 --final-state "$tmp/alone.json" "$src/tests/e2e/golden/two_humans.script" \
  >"$tmp/alone.out" 2>"$tmp/alone.err" || { echo "FAILED: the match alone"; exit 1; }

# match NAME HOST_NAT JOINER_NAT EXPECTED_ROUTE
match() {
  local name=$1 expected=$4
  make_world "$2" "$3"
  at pub "$build/ridgefire-lobby" --port 29561 2>"$tmp/$name.lobby" &
  for _ in $(seq 100); do grep -q "listening" "$tmp/$name.lobby" && break; sleep 0.05; done
  at h1 "$runner" --dir "$build" --seed 5 --host --lobby 203.0.113.1:29561 --invite-file "$tmp/$name.invite" \
    --wait-for 1 --final-state "$tmp/$name.host.json" "$net/host.script" >"$tmp/$name.host.out" 2>"$tmp/$name.host.err" &
  local host=$!
  for _ in $(seq 200); do [ -s "$tmp/$name.invite" ] && break; sleep 0.05; done
  check "$name: the host opened a room behind its router" [ -s "$tmp/$name.invite" ]
  timeout 120 ip netns exec "${ns}h2" "$runner" --dir "$build" --join "$(cat "$tmp/$name.invite" 2>/dev/null)" \
    --lobby 203.0.113.1:29561 --tank 2 --final-state "$tmp/$name.joiner.json" "$net/joiner.script" \
    >"$tmp/$name.joiner.out" 2>"$tmp/$name.joiner.err"
  check "$name: the joiner ends with 0" [ $? = 0 ]
  wait "$host"
  check "$name: the host ends with 0" [ $? = 0 ]
  check "$name: the seat went $expected" grep -q "lobby at 203.0.113.1:29561, $expected as seat 1" "$tmp/$name.joiner.err"
  check "$name: the host ends as the match alone" cmp -s "$tmp/alone.json" "$tmp/$name.host.json"
  check "$name: the joiner ends as the match alone" cmp -s "$tmp/alone.json" "$tmp/$name.joiner.json"
  [ $fail = 0 ] || tail -5 "$tmp/$name".*.err "$tmp/$name.lobby"
  tear_world
}

match punched "" "" "through both routers"
match relayed "" "fully-random" "through the lobby's relay"
exit $fail
