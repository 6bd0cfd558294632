#!/usr/bin/env bash
# Records what every veltrane-cli command prints, returns and writes, against veltrane-gwsim over
# loopback (Ethernet) and a pseudo-terminal (serial), so that two builds can be compared byte for byte.
#
#   tools/record-cli.sh BUILD_DIR OUT_DIR [NAME_REGEX]
#       Runs the scenarios (all, into an empty OUT_DIR, or those whose name matches NAME_REGEX) with
#       BUILD_DIR's src/cli/veltrane-cli and src/sim/veltrane-gwsim and writes OUT_DIR/<scenario>/:
#         NN.cmd   the command line of step NN, NN.out / NN.err its standard output and error,
#         NN.exit  its exit code (124: killed by the time-out),
#         NN.files/ what the step wrote or changed in its working folder: a .chg as its sha256 and
#                  `veltrane-cli show` of it, a workbook as the sha256 of each entry,
#                  a picture as its sha256, any other file copied; NN.removed lists deleted files,
#         gateway.log    what the simulator printed (with --log-requests: every request it got),
#         gateway-state  the simulator's stored configuration once it has stopped.
#       Paths of the scratch folder, pseudo-terminal numbers and the time stamps of the monitor's CSV
#       are replaced by fixed words, so two runs of one build give the same tree.
#   tools/record-cli.sh --compare DIR_BEFORE DIR_AFTER
#       Prints the differences (diff -ru) and exits 1 when there are any, 0 when there are none.
#
# It needs root (or user namespaces): it re-runs itself under `unshare -n`, brings up lo, and refuses
# to run anywhere that has another interface, so every datagram (the scan's broadcasts too) stays on
# 127.0.0.0/8. Each step has a time-out of a minute; a whole run takes about two minutes.
#
# Checking a refactoring:
#   1. Before the change, with a build of it:   tools/record-cli.sh build/ci /tmp/record/before
#   2. After the change, rebuilt:                tools/record-cli.sh build/ci /tmp/record/after
#   3. tools/record-cli.sh --compare /tmp/record/before /tmp/record/after
#      Every difference must be one the change meant; anything else is a regression. Record "before"
#      twice first (and compare) when unsure that a new scenario is deterministic.
# The inputs are fixed files: the project fixtures of tests/unit/model/fixtures and the projects,
# command table and JSON of tools/record-cli/ (their README says how they were made).

set -u -o pipefail

usage() {
    echo "usage: $0 BUILD_DIR OUT_DIR [NAME_REGEX]" >&2
    echo "       $0 --compare DIR_BEFORE DIR_AFTER" >&2
    exit 2
}

if [[ ${1:-} == --compare ]]; then
    [[ $# -eq 3 && -d $2 && -d $3 ]] || usage
    diff -ru -- "$2" "$3"
    status=$?
    ((status <= 1)) || exit 2
    exit "$status"
fi
[[ $# -eq 2 || $# -eq 3 ]] || usage

# Only loopback may exist here; otherwise run again in a namespace of our own.
only_loopback() {
    [[ "$(ip -o link show 2>/dev/null | awk -F': ' '{ sub(/@.*/, "", $2); print $2 }')" == lo ]]
}
if ! only_loopback; then
    if [[ -n ${VELTRANE_RECORD_IN_NAMESPACE:-} ]]; then
        echo "$0: not in a private network namespace; refusing to run" >&2
        exit 2
    fi
    export VELTRANE_RECORD_IN_NAMESPACE=1
    if unshare -n true 2>/dev/null; then
        exec unshare -n -- bash "$0" "$@"
    elif unshare -rn true 2>/dev/null; then
        exec unshare -rn -- bash "$0" "$@"
    fi
    echo "$0: cannot make a private network namespace (unshare -n needs root)" >&2
    exit 2
fi
ip link set lo up || exit 2

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "$1" && pwd) || usage
FILTER=${3:-}
# A whole run must not mix with an older one; a run of some scenarios replaces just those.
if [[ -z $FILTER && -d $2 && -n "$(ls -A "$2")" ]]; then
    echo "$0: $2 is not empty; remove it first" >&2
    exit 2
fi
mkdir -p "$2" || exit 2
OUT=$(cd "$2" && pwd)
CLI=$BUILD/src/cli/veltrane-cli
SIM=$BUILD/src/sim/veltrane-gwsim
for program in "$CLI" "$SIM"; do
    [[ -x $program ]] || { echo "$0: $program is missing" >&2; exit 2; }
done
FIXTURES=("$ROOT/tests/unit/model/fixtures" "$ROOT/tools/record-cli")
STEP_TIMEOUT=60

# Nothing from the caller's environment may move a port or change a text.
for name in $(env | sed -n 's/^\(VELTRANE_[A-Z_]*\)=.*/\1/p'); do
    [[ $name == VELTRANE_RECORD_IN_NAMESPACE ]] || unset "$name"
done
export LC_ALL=C.UTF-8 TZ=UTC QT_QPA_PLATFORM=offscreen
SCRATCH=$(mktemp -d /tmp/record-cli.XXXXXX)
export HOME=$SCRATCH/home XDG_CONFIG_HOME=$SCRATCH/home/.config XDG_RUNTIME_DIR=$SCRATCH/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

SIM_PID=
cleanup() {
    stop_sim
    rm -rf "$SCRATCH"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# ---------------------------------------------------------------------------------------------------
# Recording

S=          # the scenario's name
SDIR=       # its record
W=          # its working folder, where every step runs
STEP=0
PTY=

# What legitimately varies from run to run becomes a fixed word.
normalise() {
    sed -E -e "s#${W}#<work>#g" -e "s#${SCRATCH}#<scratch>#g" -e "s#${BUILD}#<build>#g" \
        -e 's#/dev/pts/[0-9]+#/dev/pts/N#g' \
        -e 's#[0-9]{4}-[0-9]{2}-[0-9]{2}[T ][0-9]{2}:[0-9]{2}:[0-9]{2}(\.[0-9]+)?([+-][0-9]{2}:?[0-9]{2}|Z)?#<time>#g'
}

# The monitor's CSV has the arrival times in its first columns; only the rest is compared.
normalise_csv_times() {
    awk -F, 'BEGIN { OFS = "," } NR > 1 { $1 = "<t>"; $2 = "<t>" } { print }'
}

snapshot() {
    (cd "$W" && find . -path ./gateway-state -prune -o -path ./gateway.log -prune -o -type f -print0 |
        xargs -0 -r sha256sum | sort)
}

# One written file into the step's record.
record_file() {
    local path=$1 into=$2
    local source=$W/$path
    mkdir -p "$(dirname "$into/$path")"
    case $path in
    *.chg)
        sha256sum <"$source" | cut -d' ' -f1 >"$into/$path.sha256"
        "$CLI" show "$source" 2>&1 | normalise >"$into/$path.show"
        ;;
    *.xlsx)
        # The zip's own time stamps change with every write; the entries' contents are compared.
        /usr/bin/python3 - "$source" >"$into/$path.entries" 2>&1 <<'EOF'
import hashlib, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    for info in z.infolist():
        print(hashlib.sha256(z.read(info)).hexdigest(), info.filename)
EOF
        ;;
    *.png)
        sha256sum <"$source" | cut -d' ' -f1 >"$into/$path.sha256"
        ;;
    *)
        normalise <"$source" >"$into/$path"
        ;;
    esac
}

selected() { [[ -z $FILTER || $S =~ $FILTER ]]; }

scenario() {
    finish_scenario
    S=$1
    STEP=0
    selected || return 0
    SDIR=$OUT/$S
    W=$SCRATCH/scenarios/$S
    rm -rf "$SDIR"
    mkdir -p "$SDIR" "$W"
    printf '%s\n' "$S" >&2
}

finish_scenario() {
    [[ -n $S ]] && selected || return 0
    if [[ -n $SIM_PID ]]; then
        sleep 0.3 # the simulator stores a write after it has answered it
        stop_sim
        # How many debug reports went out before the monitor's stop came is a matter of timing.
        normalise <"$W/gateway.log" | sed -E 's/^(debug stop .* reports) [0-9]+$/\1 <n>/' >"$SDIR/gateway.log"
        # An Ethernet image is one long hex line; 32 bytes a line, with offsets, diff better.
        [[ -f $W/gateway-state ]] && normalise <"$W/gateway-state" | awk '
            length($2) > 64 { print $1; for (i = 1; i <= length($2); i += 64)
                                  printf "  %04x %s\n", (i - 1) / 2, substr($2, i, 64); next }
            { print }' >"$SDIR/gateway-state"
    fi
    S=
}

# Copies fixture files into the working folder by name.
use() {
    selected || return 0
    local name dir found
    for name in "$@"; do
        found=
        for dir in "${FIXTURES[@]}"; do
            if [[ -f $dir/$name ]]; then
                cp "$dir/$name" "$W/$name"
                found=1
                break
            fi
        done
        [[ -n $found ]] || { echo "$0: no fixture $name" >&2; exit 2; }
    done
}

# A step: `cli ARGS...` runs veltrane-cli in the working folder; `STDIN=FILE cli ...` feeds it a file,
# `CSV_TIMES=1 cli ...` blanks the time columns of a trace, `OUT_VARIES=1 cli ...` leaves out its output.
cli() {
    selected || return 0
    STEP=$((STEP + 1))
    local n
    n=$(printf '%02d' "$STEP")
    local before=$SCRATCH/before after=$SCRATCH/after
    snapshot >"$before"
    { printf 'veltrane-cli'; printf ' %q' "$@"; [[ -n ${STDIN:-} ]] && printf ' <%q' "$STDIN"; echo; } |
        normalise >"$SDIR/$n.cmd"
    local code
    (cd "$W" && exec timeout -k 5 "$STEP_TIMEOUT" "$CLI" "$@" <"${STDIN:-/dev/null}" >"$SCRATCH/out" 2>"$SCRATCH/err")
    code=$?
    echo "$code" >"$SDIR/$n.exit"
    if [[ ${OUT_VARIES:-} ]]; then
        echo "(not recorded: it depends on timing)" >"$SDIR/$n.out"
    elif [[ ${CSV_TIMES:-} ]]; then
        normalise_csv_times <"$SCRATCH/out" | normalise >"$SDIR/$n.out"
    else
        normalise <"$SCRATCH/out" >"$SDIR/$n.out"
    fi
    normalise <"$SCRATCH/err" >"$SDIR/$n.err"
    snapshot >"$after"
    local changed removed path
    changed=$(comm -13 "$before" "$after" | cut -c67-)
    removed=$(comm -23 <(cut -c67- "$before" | sort) <(cut -c67- "$after" | sort))
    while IFS= read -r path; do
        [[ -n $path ]] && record_file "${path#./}" "$SDIR/$n.files"
    done <<<"$changed"
    [[ -z $removed ]] || printf '%s\n' "$removed" >"$SDIR/$n.removed"
}

# ---------------------------------------------------------------------------------------------------
# The simulator

# Waits until the simulator's output holds `count` lines starting with `text`.
wait_for_sim() {
    local text=$1 count=$2 tries=0
    while (($(grep -c "^$text" "$W/gateway.log") < count)); do
        if ! kill -0 "$SIM_PID" 2>/dev/null || ((++tries > 100)); then
            echo "$0: $S: the simulator did not start:" >&2
            cat "$W/gateway.log" >&2
            exit 2
        fi
        sleep 0.1
    done
}

# Ethernet gateways: `eth_sim --gateway ip=127.0.0.2 ... [other options]`.
eth_sim() {
    selected || return 0
    local gateways=0 arg
    for arg in "$@"; do [[ $arg == --gateway ]] && gateways=$((gateways + 1)); done
    ((gateways > 0)) || gateways=1
    : >"$W/gateway.log"
    (cd "$W" && exec "$SIM" --log-requests --state gateway-state "$@" >>gateway.log 2>&1) &
    SIM_PID=$!
    wait_for_sim listening "$gateways"
}

# A serial gateway on a new pseudo-terminal, unpaced; its path goes into PTY.
serial_sim() {
    selected || return 0
    : >"$W/gateway.log"
    (cd "$W" && exec "$SIM" --serial --baud 0 --log-requests --state gateway-state "$@" >>gateway.log 2>&1) &
    SIM_PID=$!
    wait_for_sim serial 1
    PTY=$(sed -n 's/^serial //p' "$W/gateway.log" | head -1)
}

stop_sim() {
    [[ -n $SIM_PID ]] || return 0
    kill -TERM "$SIM_PID" 2>/dev/null
    local tries=0
    while kill -0 "$SIM_PID" 2>/dev/null && ((++tries < 20)); do sleep 0.1; done
    kill -KILL "$SIM_PID" 2>/dev/null
    wait "$SIM_PID" 2>/dev/null
    SIM_PID=
}

# ---------------------------------------------------------------------------------------------------
# Scenarios

source "$ROOT/tools/record-cli/scenarios.sh"

finish_scenario
echo "recorded into $OUT" >&2
