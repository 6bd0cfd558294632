# shellcheck shell=bash
# The scenarios of tools/record-cli.sh, sourced by it. Each `scenario NAME` starts an empty working
# folder; `use` copies inputs into it, `eth_sim`/`serial_sim` start a simulator for the scenario
# alone, and every `cli` line is one recorded step. Order within a scenario matters, between
# scenarios it does not.

ETH=eth_two_subnets.chg
SER=serial_devicenet.chg
GW2=ip=127.0.0.2,model=30202,mac=00-1a-2b-3c-4d-5e,fw=2.10
GW3=ip=127.0.0.3,model=30102,fw=1.5,remote=off
# Debug reports without random exceptions, time-outs or errors, each sent once the last one is answered.
QUIET_DEBUG=(--debug-rate 0 --debug-exceptions 0 --debug-timeouts 0 --debug-errors 0)
FIXTURE_PROJECTS=(new_project.chg full_312.chg version_232.chg single_subnet.chg prefix_forms.chg
    distinct_fields.chg "$ETH" eth_conflict.chg "$SER" serial_conflict.chg)

# --- File commands -----------------------------------------------------------------------------------

scenario file-help
cli
cli --help
cli no-such-command
for command in automap build check commands compare conflicts diff download edit export import-commands \
    monitor new resave scan show upload write; do
    cli "$command" --help
done
cli show
cli show a.chg --no-such-option

scenario file-new
cli new default.chg
for type in 0 1 2 3 4 5 6 7; do
    cli new "type$type.chg" --type "$type"
done
cli new large.chg --model largeBufferModel
cli new single.chg --model singleSubnetModel --model commandStatusModel
cli new profibus-filter.chg --type 3 --model dataFilterModel --model extendedFrameModel
cli new bad.chg --type 8
cli new bad.chg --model noSuchSwitch
cli new missing-folder/new.chg

scenario file-show
use "${FIXTURE_PROJECTS[@]}" empty.chg
for project in "${FIXTURE_PROJECTS[@]}" empty.chg missing.chg; do
    cli show "$project"
    cli show "$project" --json
done

scenario file-resave
use "${FIXTURE_PROJECTS[@]}" empty.chg
for project in "${FIXTURE_PROJECTS[@]}" empty.chg missing.chg; do
    cli resave "$project" "resaved-$project"
done
cli resave "$ETH" "$ETH"
cli resave "$ETH" .

scenario file-check
use "${FIXTURE_PROJECTS[@]}" empty.chg
for project in "${FIXTURE_PROJECTS[@]}" empty.chg missing.chg; do
    cli check "$project"
done

scenario file-conflicts
use "${FIXTURE_PROJECTS[@]}"
for project in "${FIXTURE_PROJECTS[@]}"; do
    cli conflicts "$project"
done
cli conflicts eth_conflict.chg --png conflict.png
cli conflicts "$ETH" --png clean.png
cli conflicts "$ETH" --png missing-folder/clean.png

scenario file-automap
use "${FIXTURE_PROJECTS[@]}"
for project in "${FIXTURE_PROJECTS[@]}"; do
    cli automap "$project" -o "mapped-$project"
done
cli automap eth_conflict.chg --answer cancel -o cancelled.chg
cli automap eth_conflict.chg

scenario file-edit
use "$ETH" "$SER" full_312.chg
cli edit "$ETH" --print-tree
cli edit "$ETH" --select "Subnet 1/Node-5/03 Read Holding Register" --print-grid --print-help "Number of Data"
cli edit "$ETH" --select Ethernet --set "IP Address=10.0.0.7" --print-grid -o ip.chg
cli edit "$ETH" --select Ethernet --set "IP Address=10.0.0.300" -o refused.chg
cli edit "$ETH" --select "Subnet 2/Node-17" --copy-node --select "Subnet 1" --paste-node --print-tree -o pasted.chg
cli edit "$ETH" --select "Subnet 1/Node-5/16 Preset Multiple Registers" --delete-command --undo --redo --print-tree \
    -o deleted.chg
cli edit "$ETH" --select "Subnet 1/Node-5" --delete-node --answer yes --print-tree -o no-node.chg
cli edit "$ETH" --select "Subnet 1/Node-5" --add-command 4 --select "Subnet 1/Node-5/04 Read Input Registers" \
    --set "Starting Address=7" --set "Number of Data=3" --answer cancel --answer ok --automap --print-tree -o added.chg
cli edit "$SER" --select "Subnet/Node-9/03 Read Holding Register" --set "Number of Data=9" --print-grid -o more.chg
cli edit full_312.chg --print-tree
cli edit new --select "Subnet 1" --add-node --print-tree -o fresh.chg
cli edit "$ETH" --select "Subnet 9"
cli edit "$ETH" --select Ethernet --set "No Such Row=1"

scenario file-diff
use "${FIXTURE_PROJECTS[@]}"
cli diff "$ETH" "$ETH"
cli diff "$ETH" eth_conflict.chg
cli diff "$ETH" eth_conflict.chg --json
cli diff new_project.chg "$ETH"
cli diff full_312.chg version_232.chg
cli diff "$SER" serial_conflict.chg --json
cli diff new_project.chg prefix_forms.chg
cli diff "$ETH" missing.chg

scenario file-commands
use "${FIXTURE_PROJECTS[@]}"
for project in "${FIXTURE_PROJECTS[@]}"; do
    cli commands "$project"
done
cli commands "$ETH" -o table.csv
cli commands full_312.chg -o table.xlsx
cli commands "$ETH" -o missing-folder/table.csv

scenario file-import-commands
use new_project.chg "$ETH" "$SER" commands.csv commands_refused.csv
cli import-commands new_project.chg commands.csv -o imported.chg
cli import-commands "$ETH" commands.csv --replace -o replaced.chg
cli import-commands "$ETH" commands.csv --answer ok -o added.chg
cli import-commands new_project.chg commands_refused.csv -o never.chg
cli import-commands "$SER" commands.csv -o serial.chg
cli commands "$SER" -o serial-table.xlsx
cli import-commands new_project.chg serial-table.xlsx -o from-workbook.chg
cli import-commands new_project.chg missing.csv -o never.chg

scenario file-export
use "$ETH" "$SER" full_312.chg new_project.chg
cli export "$ETH" two-subnets.xlsx
cli export new_project.chg new.xlsx
cli export "$SER" serial.xlsx
cli export full_312.chg profibus.xlsx
cli export "$ETH" other.xlsx --template missing-template.xlsx
cli export "$ETH" missing-folder/out.xlsx

scenario file-build
use serial_devicenet.json refused.json "$SER"
cli build serial_devicenet.json -o built.chg
cli diff built.chg "$SER"
STDIN=serial_devicenet.json cli build - -o from-stdin.chg
cli build refused.json -o never.chg
cli build missing.json -o never.chg
STDIN=$SER cli build - -o never.chg

# --- Discovery ----------------------------------------------------------------------------------------

scenario scan-two-gateways
eth_sim --gateway "$GW2" --gateway "$GW3"
cli scan
cli scan --local 127.0.0.1
cli scan --json
cli scan --direct 127.0.0.3
cli scan --direct 127.0.0.3 --json
cli scan --direct 127.0.0.9

scenario scan-count
eth_sim --count 3
cli scan --local 127.0.0.1

scenario scan-nobody
cli scan
cli scan --json
cli scan --direct 127.0.0.2

scenario scan-silent-discovery
eth_sim --gateway "$GW2,fault=silent@discovery" --gateway ip=127.0.0.3
cli scan
cli scan --direct 127.0.0.2

# --- Ethernet download --------------------------------------------------------------------------------

# A gateway on 127.0.0.2 with one fault (or none) and a download of the two-subnet project.
eth_download() {
    local name=$1 fault=$2
    shift 2
    scenario "eth-download-$name"
    use "$ETH"
    eth_sim --gateway "$GW2${fault:+,fault=$fault}"
    cli download "$ETH" --to 127.0.0.2 "$@"
}

eth_download plain "" 
eth_download verify "" --verify
eth_download restart "" --restart
eth_download verify-restart "" --verify --restart
eth_download silent-write silent@write --verify --restart
eth_download wrong-code-write wrong-code@write --restart
eth_download close-write close@write
eth_download silent-read-verify silent@read --verify --restart
eth_download wrong-code-read-verify wrong-code@read --verify
eth_download close-read-verify close@read --verify
eth_download silent-restart silent@restart --restart
eth_download close-restart close@restart --verify --restart
eth_download wrong-code-restart wrong-code@restart --restart
eth_download split-all split@all --verify --restart
eth_download silent-discovery silent@discovery

scenario eth-download-silent-read-plain
use "$ETH"
eth_sim --gateway "$GW2,fault=silent@read"
cli download "$ETH" --to 127.0.0.2

scenario eth-download-broadcast
use "$ETH"
eth_sim --gateway "$GW2" --gateway ip=127.0.0.3,model=30202
cli download "$ETH" --to 127.0.0.3 --broadcast --local 127.0.0.1 --restart
cli download "$ETH" --to 127.0.0.4 --broadcast --local 127.0.0.1

scenario eth-download-conflict
use eth_conflict.chg
eth_sim --gateway "$GW2"
cli download eth_conflict.chg --to 127.0.0.2 --restart
cli download eth_conflict.chg --to 127.0.0.2 --accept-conflicts

scenario eth-download-remote-off
use "$ETH"
eth_sim --gateway "$GW2,remote=off"
cli download "$ETH" --to 127.0.0.2 --restart

scenario eth-download-model-mismatch
use "$ETH" single_subnet.chg new_project.chg
eth_sim --gateway "$GW2" --gateway ip=127.0.0.3,model=30102
cli download "$ETH" --to 127.0.0.3
cli download single_subnet.chg --to 127.0.0.2
cli download single_subnet.chg --to 127.0.0.3 --verify
cli download new_project.chg --to 127.0.0.2 --verify
# A direct query does not tell the model; a broadcast scan does.
cli download "$ETH" --to 127.0.0.3 --broadcast --local 127.0.0.1
cli download single_subnet.chg --to 127.0.0.2 --broadcast --local 127.0.0.1
cli download single_subnet.chg --to 127.0.0.3 --broadcast --local 127.0.0.1

scenario eth-download-alter-stored
use "$ETH"
eth_sim --gateway "$GW2" --alter-stored
cli download "$ETH" --to 127.0.0.2 --verify
cli download "$ETH" --to 127.0.0.2 --verify --restart
cli download "$ETH" --to 127.0.0.2 --restart

scenario eth-download-refused-projects
use "$SER" empty.chg distinct_fields.chg prefix_forms.chg
eth_sim --gateway "$GW2"
cli download "$SER" --to 127.0.0.2
cli download empty.chg --to 127.0.0.2 --restart
cli download missing.chg --to 127.0.0.2
cli download distinct_fields.chg --to 127.0.0.2
cli download prefix_forms.chg --to 127.0.0.2 --verify

scenario eth-download-no-connection
use "$ETH"
eth_sim --gateway "$GW2"
VELTRANE_GATEWAY_TCP_PORT=18809 cli download "$ETH" --to 127.0.0.2 --restart

scenario eth-download-nobody
use "$ETH"
cli download "$ETH" --to 127.0.0.2
cli download "$ETH" --to 127.0.0.2 --broadcast

scenario eth-download-wrong-lines
use "$ETH"
cli download "$ETH"
cli download "$ETH" --to 127.0.0.2 --port /dev/null
cli download "$ETH" --to 127.0.0.2 --baud 9600
cli download "$ETH" --to ""
cli download "$ETH" --port /dev/null --restart
cli download "$ETH" --port /dev/null --broadcast
cli download "$ETH" --port /dev/null --baud 12345
cli download "$ETH" --port /dev/null --parity sideways

# --- Ethernet upload ----------------------------------------------------------------------------------

scenario eth-upload-fresh-gateway
use "$ETH"
eth_sim --gateway "$GW2"
cli upload --to 127.0.0.2 -o new.chg
cli upload --to 127.0.0.2 --broadcast --local 127.0.0.1 --into "$ETH" -o into.chg

scenario eth-upload-round-trip
use "$ETH" new_project.chg prefix_forms.chg
eth_sim --gateway "$GW2"
cli download "$ETH" --to 127.0.0.2
cli upload --to 127.0.0.2 -o new.chg
cli upload --to 127.0.0.2 --into new_project.chg -o into-new.chg
cli upload --to 127.0.0.2 --into prefix_forms.chg -o into-prefix.chg
cli upload --to 127.0.0.2 --into "$ETH" -o "$ETH"
cli diff new.chg "$ETH"

scenario eth-upload-unwritable
use "$ETH"
eth_sim --gateway "$GW2"
cli upload --to 127.0.0.2 -o missing-folder/up.chg
cli upload --to 127.0.0.2 -o .
cli upload --to 127.0.0.2 --into missing.chg -o up.chg
cli upload --to 127.0.0.2

scenario eth-upload-refused
use "$SER" single_subnet.chg
eth_sim --gateway "$GW2" --gateway "$GW3"
cli upload --to 127.0.0.2 --into "$SER" -o never.chg
cli upload --to 127.0.0.2 --into single_subnet.chg -o never.chg
cli upload --to 127.0.0.3 -o remote-off.chg
cli upload --to 127.0.0.3 --into single_subnet.chg -o single.chg
cli upload --to 127.0.0.9 -o never.chg

eth_upload_fault() {
    scenario "eth-upload-$1"
    eth_sim --gateway "$GW2,fault=$2"
    cli upload --to 127.0.0.2 -o never.chg
}
eth_upload_fault silent-read silent@read
eth_upload_fault wrong-code-read wrong-code@read
eth_upload_fault close-read close@read
eth_upload_fault split-read split@read
eth_upload_fault silent-write silent@write

scenario eth-upload-no-connection
eth_sim --gateway "$GW2"
VELTRANE_GATEWAY_TCP_PORT=18809 cli upload --to 127.0.0.2 -o never.chg

# --- Ethernet compare ---------------------------------------------------------------------------------

scenario eth-compare
use "$ETH" eth_conflict.chg "$SER" single_subnet.chg
eth_sim --gateway "$GW2"
cli compare "$ETH" --to 127.0.0.2
cli compare "$ETH" --to 127.0.0.2 --json
cli download "$ETH" --to 127.0.0.2
cli compare "$ETH" --to 127.0.0.2
cli compare "$ETH" --to 127.0.0.2 --json --broadcast --local 127.0.0.1
cli compare eth_conflict.chg --to 127.0.0.2
cli compare "$SER" --to 127.0.0.2
cli compare single_subnet.chg --to 127.0.0.2
cli compare missing.chg --to 127.0.0.2
cli compare "$ETH" --to 127.0.0.9
cli compare "$ETH"

scenario eth-compare-alter-stored
use "$ETH"
eth_sim --gateway "$GW2" --alter-stored
cli download "$ETH" --to 127.0.0.2
cli compare "$ETH" --to 127.0.0.2
cli compare "$ETH" --to 127.0.0.2 --json

eth_compare_fault() {
    scenario "eth-compare-$1"
    use "$ETH"
    eth_sim --gateway "$GW2,fault=$2"
    cli compare "$ETH" --to 127.0.0.2
    cli compare "$ETH" --to 127.0.0.2 --json
}
eth_compare_fault silent-read silent@read
eth_compare_fault wrong-code-read wrong-code@read
eth_compare_fault close-read close@read

scenario eth-compare-remote-off
use "$ETH"
eth_sim --gateway "$GW2,remote=off"
cli compare "$ETH" --to 127.0.0.2

# --- Serial download ----------------------------------------------------------------------------------

# A serial gateway with the given simulator options and a download of the DeviceNet project.
serial_download() {
    local name=$1
    shift
    local -a sim_args=()
    while (($#)) && [[ $1 != -- ]]; do
        sim_args+=("$1")
        shift
    done
    shift
    scenario "serial-download-$name"
    use "$SER"
    serial_sim "${sim_args[@]}"
    cli download "$SER" --port "$PTY" "$@"
}

serial_download plain -- 
serial_download verify -- --verify
serial_download silence-0 --fault silence@0 --
serial_download silence-4 --fault silence@4 -- --verify
serial_download silence-verify --fault silence@9 -- --verify
serial_download bad-checksum-2 --fault bad-checksum@2 --
serial_download bad-checksum-verify --fault bad-checksum@10 -- --verify
serial_download negative-4 --fault negative@4 --error-bytes 3,0 --
serial_download negative-1 --fault negative@1 --
serial_download split-3 --fault split@3 -- --verify
serial_download late-3 --fault late@3 --fault-delay 50 -- --verify
serial_download alter-stored --alter-stored -- --verify
serial_download device-mismatch --device-code 3 --
serial_download old-firmware --firmware 1.0 -- --verify
serial_download line-settings -- --baud 9600 --parity even --data-bits 7 --stop-bits 2

scenario serial-download-conflict
use serial_conflict.chg
serial_sim
cli download serial_conflict.chg --port "$PTY"
cli download serial_conflict.chg --port "$PTY" --accept-conflicts --verify

scenario serial-download-other-types
use version_232.chg full_312.chg
serial_sim --device-code 2
cli download version_232.chg --port "$PTY" --verify
cli download full_312.chg --port "$PTY"

scenario serial-download-profibus-filter
use full_312.chg
serial_sim --device-code 4
cli download full_312.chg --port "$PTY" --accept-conflicts --verify

scenario serial-download-refused-projects
use "$ETH" empty.chg
serial_sim
cli download "$ETH" --port "$PTY"
cli download empty.chg --port "$PTY"
cli download missing.chg --port "$PTY"
cli download "$SER" --port /dev/veltrane-no-such-port

# --- Serial upload and compare ------------------------------------------------------------------------

scenario serial-upload-round-trip
use "$SER" new_project.chg version_232.chg
serial_sim
cli upload --port "$PTY" -o fresh.chg
cli download "$SER" --port "$PTY"
cli upload --port "$PTY" -o new.chg
cli upload --port "$PTY" --into "$SER" -o into.chg
cli upload --port "$PTY" --into version_232.chg -o other-type.chg
cli upload --port "$PTY" --into new_project.chg -o never.chg
cli diff new.chg "$SER"

scenario serial-upload-gateway-types
use "$SER"
serial_sim --device-code 4 --extended
cli upload --port "$PTY" -o profibus-filter.chg
cli upload --port "$PTY" --into "$SER" -o devicenet.chg

scenario serial-upload-no-serial-type
use "$SER"
serial_sim --device-code 5
cli upload --port "$PTY" -o never.chg
cli upload --port "$PTY" --into "$SER" -o into.chg

scenario serial-upload-unwritable
use "$SER"
serial_sim
cli upload --port "$PTY" -o missing-folder/up.chg
cli upload --port "$PTY" -o .
cli upload --port /dev/veltrane-no-such-port -o never.chg

serial_upload_fault() {
    scenario "serial-upload-$1"
    use "$SER"
    shift
    serial_sim "$@"
    cli upload --port "$PTY" --into "$SER" -o never.chg
}
serial_upload_fault silence-0 --fault silence@0
serial_upload_fault silence-3 --fault silence@3
serial_upload_fault bad-checksum-1 --fault bad-checksum@1
serial_upload_fault negative-2 --fault negative@2
serial_upload_fault split-4 --fault split@4
serial_upload_fault device-mismatch --device-code 2

scenario serial-compare
use "$SER" serial_conflict.chg "$ETH"
serial_sim
cli compare "$SER" --port "$PTY"
cli compare "$SER" --port "$PTY" --json
cli download "$SER" --port "$PTY"
cli compare "$SER" --port "$PTY"
cli compare serial_conflict.chg --port "$PTY" --json
cli compare "$ETH" --port "$PTY"
cli compare missing.chg --port "$PTY"

scenario serial-compare-alter-stored
use "$SER"
serial_sim --alter-stored
cli download "$SER" --port "$PTY"
cli compare "$SER" --port "$PTY"
cli compare "$SER" --port "$PTY" --json

serial_compare_fault() {
    scenario "serial-compare-$1"
    use "$SER"
    shift
    serial_sim "$@"
    cli compare "$SER" --port "$PTY"
}
serial_compare_fault silence-2 --fault silence@2
serial_compare_fault bad-checksum-3 --fault bad-checksum@3
serial_compare_fault negative-0 --fault negative@0
serial_compare_fault device-mismatch --device-code 3

# --- Debug monitor ------------------------------------------------------------------------------------

scenario debug-ethernet
use "$ETH"
eth_sim --gateway "$GW2" "${QUIET_DEBUG[@]}"
cli download "$ETH" --to 127.0.0.2
cli monitor --to 127.0.0.2 --count 6
cli monitor --to 127.0.0.2 --count 4 --json
CSV_TIMES=1 cli monitor --to 127.0.0.2 --count 4 --csv
# The reports shown until the write has gone out depend on timing; gateway.log shows the write.
OUT_VARIES=1 cli write --to 127.0.0.2 4000 "01 02 03 04"
cli monitor --to 127.0.0.2 --count 3
cli write --to 127.0.0.2 ZZZZ "01"
cli write --to 127.0.0.2 4000 "not hex"

scenario debug-wrong-lines
cli monitor --count 1
cli monitor --to 127.0.0.2 --port /dev/null
cli monitor --to 127.0.0.2 --json --csv
cli monitor --to 127.0.0.2 --count -1
cli write 4000 "01"

scenario debug-serial
use "$SER"
serial_sim --debug-project "$SER" --debug-rate 0 --debug-exceptions 0 --debug-timeouts 0
cli monitor --port "$PTY" --count 5
cli monitor --port "$PTY" --count 3 --json
OUT_VARIES=1 cli write --port "$PTY" 4000 "01 02"
