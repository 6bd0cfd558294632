#!/usr/bin/env bash
# Fleet download figures against the simulator, in a private network namespace (run as root): for
# each fleet size, veltrane-cli fleet --verify over a table made from scan --csv with a new IP
# address per gateway; wall time, time per gateway, the ratio to the first size, and the peak
# memory of the command. Usage: bench/fleet/fleet_download.sh BUILD_DIR [SIZES] [JOBS]
#   e.g. bench/fleet/fleet_download.sh build/ci "10 100" 8
set -euo pipefail
build=$(realpath "${1:?build directory}")
sizes=${2:-10 100}
jobs=${3:-8}
if [ "${VELTRANE_BENCH_NETNS:-}" != 1 ]; then
  exec env VELTRANE_BENCH_NETNS=1 unshare -n "$0" "$@"
fi
ip link set lo up
work=$(mktemp -d)
sim=
trap 'kill "$sim" 2>/dev/null || true; rm -rf "$work"' EXIT
export VELTRANE_GATEWAY_UDP_PORT=28861 VELTRANE_GATEWAY_TCP_PORT=28862
cli="$build/src/cli/veltrane-cli"
"$cli" new "$work/project.chg" > /dev/null
first=
for n in $sizes; do
  rm -f "$work/state"
  "$build/src/sim/veltrane-gwsim" --udp-port 28861 --tcp-port 28862 --count "$n" --state "$work/state" > "$work/sim.log" &
  sim=$!
  for _ in $(seq 1 300); do
    [ "$(grep -c listening "$work/sim.log" || true)" -ge "$n" ] && break
    sleep 0.1
  done
  "$cli" scan --local 127.0.0.1 --csv > "$work/scan.csv" || true
  awk -F, '{ sub(/\r$/, "") } NR == 1 { print $0 ",IP Address"; next } { printf "%s,10.0.%d.%d\n", $0, int((NR - 2) / 250), (NR - 2) % 250 + 1 }' \
    "$work/scan.csv" > "$work/table.csv"
  listed=$(($(wc -l < "$work/table.csv") - 1))
  start=$(date +%s%N)
  /usr/bin/time -f "%M" -o "$work/rss" "$cli" fleet "$work/project.chg" "$work/table.csv" --verify --jobs "$jobs" \
    --local 127.0.0.1 --report "$work/report.csv" 2> "$work/progress" || true
  end=$(date +%s%N)
  verified=$(grep -c ',verified,' "$work/report.csv" || true)
  ms=$(( (end - start) / 1000000 ))
  per=$(awk -v ms="$ms" -v n="$n" 'BEGIN { printf "%.1f", ms / n }')
  [ -z "$first" ] && first=$ms
  ratio=$(awk -v ms="$ms" -v f="$first" 'BEGIN { printf "%.2f", ms / f }')
  echo "$n gateways ($listed in the table, $verified verified, --jobs $jobs): ${ms} ms, ${per} ms per gateway, ${ratio}x the first size, peak memory $(cat "$work/rss") kB"
  kill "$sim"; wait "$sim" 2>/dev/null || true; sim=
done
