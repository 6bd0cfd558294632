#!/usr/bin/env bash
# What --capture costs and writes, against the simulator in a private network namespace (run as
# root): a scan answered by N gateways, a download with its read-back, and SECONDS of debug reports
# flooded at RATE a second, monitored without and with a capture. Prints the monitor's rate both
# ways, each capture's packets and size, and the packets a capture could not write (0 expected).
# Usage: bench/capture/capture_bench.sh BUILD_DIR [N] [SECONDS] [RATE]
set -euo pipefail
build=$(realpath "${1:?build directory}")
gateways=${2:-250}
seconds=${3:-60}
rate=${4:-20000}
if [ "${VELTRANE_BENCH_NETNS:-}" != 1 ]; then
  exec env VELTRANE_BENCH_NETNS=1 unshare -n "$0" "$@"
fi
ip link set lo up
work=$(mktemp -d)
trap 'kill "$sim" 2>/dev/null || true; rm -rf "$work"' EXIT
cli="$build/src/cli/veltrane-cli"
gwsim="$build/src/sim/veltrane-gwsim"
tshark_count() { tshark -n -r "$1" 2>/dev/null | wc -l; }
size() { stat -c %s "$1"; }
unwritten() { grep -o '^[0-9]* packets could not be written' "$1" | cut -d' ' -f1 || true; }
report() {
  local name=$1 file=$2 err=$3
  echo "$name: $(tshark_count "$file") packets, $(size "$file") bytes, unwritten: $(unwritten "$err" | grep . || echo 0)"
}
wait_listening() {
  for _ in $(seq 1 300); do
    [ "$(grep -c listening "$work/sim.log" || true)" -ge "$1" ] && return
    sleep 0.1
  done
}

"$gwsim" --count "$gateways" > "$work/sim.log" &
sim=$!
wait_listening "$gateways"
rows=$("$cli" scan --local 127.0.0.1 --capture "$work/scan.pcapng" 2> "$work/scan.err" | wc -l)
report "scan of $gateways gateways ($rows listed)" "$work/scan.pcapng" "$work/scan.err"
kill "$sim"; wait "$sim" 2>/dev/null || true

# A project with commands, so the simulated gateway has something to report on.
"$gwsim" --state "$work/state.txt" --debug-rate "$rate" --debug-no-ack > "$work/sim.log" &
sim=$!
wait_listening 1
"$cli" new "$work/project.chg" > /dev/null
node="Subnet 1/Node-1"
"$cli" edit "$work/project.chg" -o "$work/project.chg" --select "Subnet 1" --add-node --select "$node" \
  --add-command 03 --select "$node" --add-command 03 --select "$node" --add-command 04 --answer ok --automap \
  > /dev/null
"$cli" download "$work/project.chg" --to 127.0.0.1 --verify --capture "$work/download.pcapng" \
  > /dev/null 2> "$work/download.err"
report "download with read-back" "$work/download.pcapng" "$work/download.err"

for mode in plain captured; do
  args=()
  [ "$mode" = captured ] && args=(--capture "$work/debug.pcapng")
  shown=$("$cli" monitor --to 127.0.0.1 --seconds "$seconds" "${args[@]}" 2> "$work/monitor.err" | wc -l)
  echo "monitor $mode: $shown reports shown in $seconds s, $((shown / seconds)) a second; $(grep -h . "$work/monitor.err" | tr '\n' ' ')"
done
report "debug capture" "$work/debug.pcapng" "$work/monitor.err"
