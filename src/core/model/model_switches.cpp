#include "core/model/model_switches.h"

#include "core/model/device_profile.h"
#include "core/strings/strings.h"

#include <algorithm>
#include <array>

namespace veltrane {

namespace {
constexpr std::array<ModelSwitch, 8> kSwitches{{
    // The serial link's frames and the command filter; the Ethernet image knows byte swaps only.
    {"dataFilterModel", &ModelFlags::dataFilterModel, Str::SwitchDataFilter, 233, SwitchScope::SerialLink, true},
    {"extendedFrameModel", &ModelFlags::extendedFrameModel, Str::SwitchExtendedFrame, 233, SwitchScope::SerialLink, false,
     true},
    {"userConfigOnlyModel", &ModelFlags::userConfigOnlyModel, Str::SwitchUserConfigOnly, 243,
     SwitchScope::AnyKnownType},
    {"hardwareSizedModel", &ModelFlags::hardwareSizedModel, Str::SwitchHardwareSized, 244,
     SwitchScope::ProfibusFieldbus},
    {"largeBufferModel", &ModelFlags::largeBufferModel, Str::SwitchLargeBuffer, 245, SwitchScope::DeviceNetFieldbus},
    {"configDataModel", &ModelFlags::configDataModel, Str::SwitchConfigData, 246, SwitchScope::ProfibusFieldbus, true},
    {"commandStatusModel", &ModelFlags::commandStatusModel, Str::SwitchCommandStatus, 300,
     SwitchScope::ProfibusFieldbus},
    {"singleSubnetModel", &ModelFlags::singleSubnetModel, Str::SwitchSingleSubnet, 312, SwitchScope::EthernetLink},
}};

constexpr bool storedInVersionOrder() {
    for (std::size_t i = 1; i < kSwitches.size(); ++i)
        if (kSwitches[i].storedSince < kSwitches[i - 1].storedSince)
            return false;
    return true;
}
static_assert(storedInVersionOrder(), "a file stores the switches of each version after the older ones");
}  // namespace

std::span<const ModelSwitch> modelSwitches() { return kSwitches; }

const ModelSwitch* findModelSwitch(std::string_view name) {
    const auto* found = std::find_if(kSwitches.begin(), kSwitches.end(),
                                     [name](const ModelSwitch& s) { return s.name == name; });
    return found == kSwitches.end() ? nullptr : found;
}

bool anySwitchSet(const ModelFlags& flags) {
    return std::any_of(kSwitches.begin(), kSwitches.end(), [&flags](const ModelSwitch& s) { return flags.*s.flag; });
}

bool usesConfigData(const ModelFlags& flags) {
    return std::any_of(kSwitches.begin(), kSwitches.end(),
                       [&flags](const ModelSwitch& s) { return s.configData && flags.*s.flag; });
}

bool usesSerialDebug(const ModelFlags& flags) {
    return std::any_of(kSwitches.begin(), kSwitches.end(),
                       [&flags](const ModelSwitch& s) { return s.serialDebug && flags.*s.flag; });
}

bool switchTakesEffect(const ModelSwitch& modelSwitch, std::int32_t deviceType) {
    const DeviceProfile& profile = deviceProfile(deviceType);
    if (profile.deviceType < 0)
        return false;
    switch (modelSwitch.scope) {
    case SwitchScope::EthernetLink: return profile.link == LinkKind::Ethernet;
    case SwitchScope::SerialLink: return profile.link == LinkKind::Serial;
    case SwitchScope::AnyKnownType: return true;
    case SwitchScope::DeviceNetFieldbus: return profile.fieldbusLayout == FieldbusLayout::DeviceNet;
    case SwitchScope::ProfibusFieldbus: return isProfibusLayout(profile.fieldbusLayout);
    }
    return false;
}

}  // namespace veltrane
