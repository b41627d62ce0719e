#!/usr/bin/env bash
# link_soak.sh -- the network link over a slow, lossy line for a long time: a host and SEATS
# seats (bench/link_soak.cpp) in network namespaces of their own, the line between them
# delayed both ways by DELAY ms (vde_switch and wirefilter) and losing LOSS % of the packets
# each way (nftables). Counts the seats dropped while they were answering, then kills the
# seats at once and says how long the host took to notice each. Needs root.
# Usage: bench/link_soak.sh [SECONDS (600)] [DELAY_MS (200)] [LOSS_PERCENT (10)] [SEATS (14)]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600} delay=${2:-200} loss=${3:-10} seats=${4:-14}
. tools/setup.sh
rf_install_packages vde2 nftables iproute2 || exit 1
rf_configure build || exit 1
cmake --build build --target link_soak >build/link-soak.log 2>&1 || { tail -20 build/link-soak.log; exit 1; }
soak=$(pwd)/build/bench/link_soak

work=$(mktemp -d)
ns_h=rfsoak-host-$$ ns_s=rfsoak-seats-$$ ns_l=rfsoak-line-$$
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -- "$p" 2>/dev/null || true; done
  [ -f "$work/vde.pid" ] && kill "$(cat "$work/vde.pid")" 2>/dev/null || true
  [ -f "$work/wf.pid" ] && kill -- "-$(cat "$work/wf.pid")" 2>/dev/null || true
  for n in "$ns_h" "$ns_s" "$ns_l"; do ip netns del "$n" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

for n in "$ns_h" "$ns_s" "$ns_l"; do ip netns add "$n"; ip -n "$n" link set lo up; done
# host -- bridge a -- tap a == vde hub == wirefilter == tap b -- bridge b -- seats
ip link add rfh$$ type veth peer name rfhl$$
ip link set rfh$$ netns "$ns_h" name eth0
ip link set rfhl$$ netns "$ns_l" name toh
ip link add rfs$$ type veth peer name rfsl$$
ip link set rfs$$ netns "$ns_s" name eth0
ip link set rfsl$$ netns "$ns_l" name tos
ip -n "$ns_l" tuntap add tapa mode tap
ip -n "$ns_l" tuntap add tapb mode tap
for side in a b; do
  ip -n "$ns_l" link add br$side type bridge
  ip -n "$ns_l" link set tap$side master br$side
done
ip -n "$ns_l" link set toh master bra
ip -n "$ns_l" link set tos master brb
for d in tapa tapb bra brb toh tos; do ip -n "$ns_l" link set "$d" up; done
ip -n "$ns_h" addr add 10.226.0.1/24 dev eth0
ip -n "$ns_s" addr add 10.226.0.2/24 dev eth0
ip -n "$ns_h" link set eth0 up
ip -n "$ns_s" link set eth0 up
ip netns exec "$ns_l" vde_switch --daemon --hub --tap tapa --sock "$work/vde" --pidfile "$work/vde.pid" \
  </dev/null >"$work/vde.log" 2>&1
ip netns exec "$ns_l" setsid -f sh -c "echo \$\$ >'$work/wf.pid'; sleep infinity | wirefilter -v '$work/vde:tap://tapb' -d $delay" \
  </dev/null >"$work/wf.log" 2>&1
for n in "$ns_h" "$ns_s"; do
  ip netns exec "$n" nft add table inet soak
  ip netns exec "$n" nft add chain inet soak in '{ type filter hook input priority 0; }'
  ip netns exec "$n" nft add rule inet soak in meta l4proto udp numgen random mod 100 '<' "$loss" drop
done
sleep 1
echo "line: ${delay} ms each way, ${loss} % of the packets lost each way; $seats seats for $seconds s"

ip netns exec "$ns_h" "$soak" host 29600 "$seats" "$seconds" >"$work/host.log" 2>&1 &
pids+=($!)
host_pid=$!
sleep 0.5
ip netns exec "$ns_s" "$soak" seats 10.226.0.1 29600 "$seats" >"$work/seats.log" 2>&1 &
pids+=($!)
seats_pid=$!
until grep -q "soak over" "$work/host.log" 2>/dev/null; do
  kill -0 "$host_pid" 2>/dev/null || break
  sleep 0.2
done
kill -9 "$seats_pid" 2>/dev/null || true
killed=$(date +%s%3N)
wait "$host_pid" || true
cp "$work/host.log" build/link-soak-host.log
head -1 "$work/host.log"
during=$(grep -c "during the soak" "$work/host.log" || true)
from=$(sed -n 's/^soak from //p' "$work/host.log")
first=$(grep "during the soak" "$work/host.log" | head -1 | sed 's/.* at \([0-9]*\) .*/\1/' || true)
echo "seats dropped while answering: $during of $seats${first:+, the first after $(( (first - from) / 1000 )) s}"
grep "during the soak" "$work/host.log" | head -3 || true
{ grep "after the soak" "$work/host.log" || true; } | sed 's/.* at \([0-9]*\) .*/\1/' |
  awk -v k="$killed" '{ d = ($1 - k) / 1000; if (d > m) m = d; s += d; n++ }
    END { if (n) printf "killed seats noticed: %d, after %.2f s on average, %.2f s at most\n", n, s / n, m;
          else print "killed seats noticed: none" }'
