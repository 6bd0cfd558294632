#pragma once
// The kinds of project a new one can be made as: a device type and model switches, and what each
// type is called.

#include "core/model/model_switches.h"
#include "core/model/project_state.h"

#include <cstdint>
#include <optional>
#include <string>

namespace veltrane {

// What a new project is made as. The default is the EtherNet/IP gateway without switches.
struct NewProjectKind {
    std::int32_t deviceType = device::EtherNetIP;
    ModelFlags flags;

    bool operator==(const NewProjectKind&) const = default;
};

inline constexpr std::int32_t kFirstDeviceType = 0;
inline constexpr std::int32_t kLastDeviceType = 7;

bool isKnownDeviceType(std::int32_t type);

// "DeviceNet gateway, one subnet" and the like; a type outside the table by its number.
std::string deviceTypeDescription(std::int32_t type);

// The device type of a serial gateway's device code (code - 1); none for a code that names no
// gateway of the serial link (the EtherNet/IP gateway's and codes outside the table).
std::optional<std::int32_t> serialDeviceTypeOfCode(int deviceCode);

}  // namespace veltrane
