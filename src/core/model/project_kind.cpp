#include "core/model/project_kind.h"

#include "core/model/device_profile.h"
#include "core/strings/strings.h"

namespace veltrane {

bool isKnownDeviceType(std::int32_t type) { return deviceProfile(type).deviceType >= 0; }

std::string deviceTypeDescription(std::int32_t type) {
    const DeviceProfile& profile = deviceProfile(type);
    if (!profile.name)
        return format(Str::DeviceTypeUnknown, {std::to_string(type)});
    return tr(*profile.name);
}

std::optional<std::int32_t> serialDeviceTypeOfCode(int deviceCode) {
    const std::int32_t type = deviceCode - 1;
    if (!isKnownDeviceType(type) || deviceProfile(type).link != LinkKind::Serial)
        return std::nullopt;
    return type;
}

}  // namespace veltrane
