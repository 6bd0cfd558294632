#pragma once
// The model switches: what each is called in files, JSON and on the command line, the line that
// explains it, since when a file stores it and which device types it changes anything for. Every
// list of switches (file format, JSON, printer, comparison, CLI, New for Gateway) walks this table.

#include "core/model/project_state.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace veltrane {

enum class Str : std::uint16_t;

// The device types a switch takes effect for, as their profile rows describe them.
enum class SwitchScope {
    EthernetLink,      // gateways configured over the network
    SerialLink,        // gateways configured over the serial link
    AnyKnownType,      // every type of the table
    DeviceNetFieldbus, // the DeviceNet fieldbus item
    ProfibusFieldbus,  // the PROFIBUS fieldbus item's sizes, configuration data and status rows
};

struct ModelSwitch {
    std::string_view name; // as the file's readers and writers call it: "dataFilterModel"
    bool ModelFlags::*flag;
    Str explanation;
    // The first file format version whose subnet bodies store it; the switches of one version
    // are stored together, before the texts that version added.
    std::int32_t storedSince;
    SwitchScope scope;
    // Brings in the PROFIBUS configuration data: the configuration mode and data rows, the sizes
    // they declare and their exchange with the gateway.
    bool configData = false;
    // Gives any gateway the serial debug link, with the interface rows that choose its port.
    bool serialDebug = false;
    // How strongly it decides a PROFIBUS gateway's fieldbus size rows (0: not at all). When
    // several are set, the highest wins and the others' size rows are not shown.
    int profibusSizesRank = 0;
};

// The eight switches in the order a file stores them, which is also the order they are printed in.
std::span<const ModelSwitch> modelSwitches();
const ModelSwitch* findModelSwitch(std::string_view name);
bool anySwitchSet(const ModelFlags& flags);
// Whether a switch that brings in the PROFIBUS configuration data is set.
bool usesConfigData(const ModelFlags& flags);
// Whether a switch that gives the gateway the serial debug link is set.
bool usesSerialDebug(const ModelFlags& flags);

// Whether the switch changes anything in a project of this device type (a PROFIBUS setting means
// nothing to a DeviceNet gateway). A file may still store it for any type.
bool switchTakesEffect(const ModelSwitch& modelSwitch, std::int32_t deviceType);

// The set switch that decides a PROFIBUS gateway's fieldbus size rows in place of this one, if
// any: nothing for other gateways and for switches that do not touch those rows.
const ModelSwitch* sizeRowsDecidedBy(const ModelSwitch& modelSwitch, std::int32_t deviceType, const ModelFlags& flags);

}  // namespace veltrane
