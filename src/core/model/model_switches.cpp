#include "core/model/model_switches.h"

#include "core/model/device_profile.h"
#include "core/strings/strings.h"

#include <algorithm>
#include <array>

namespace veltrane {

namespace {
constexpr std::array<ModelSwitch, 8> kSwitches{{
    // The serial link's frames and the command filter; the Ethernet image knows byte swaps only.
    {.name = "dataFilterModel",
     .flag = &ModelFlags::dataFilterModel,
     .explanation = Str::SwitchDataFilter,
     .storedSince = 233,
     .scope = SwitchScope::SerialLink,
     .configData = true,
     .profibusSizesRank = 1},
    {.name = "extendedFrameModel",
     .flag = &ModelFlags::extendedFrameModel,
     .explanation = Str::SwitchExtendedFrame,
     .storedSince = 233,
     .scope = SwitchScope::SerialLink,
     .serialDebug = true},
    {.name = "userConfigOnlyModel",
     .flag = &ModelFlags::userConfigOnlyModel,
     .explanation = Str::SwitchUserConfigOnly,
     .storedSince = 243,
     .scope = SwitchScope::AnyKnownType,
     .profibusSizesRank = 2},
    {.name = "hardwareSizedModel",
     .flag = &ModelFlags::hardwareSizedModel,
     .explanation = Str::SwitchHardwareSized,
     .storedSince = 244,
     .scope = SwitchScope::ProfibusFieldbus,
     .profibusSizesRank = 3},
    {.name = "largeBufferModel",
     .flag = &ModelFlags::largeBufferModel,
     .explanation = Str::SwitchLargeBuffer,
     .storedSince = 245,
     .scope = SwitchScope::DeviceNetFieldbus},
    {.name = "configDataModel",
     .flag = &ModelFlags::configDataModel,
     .explanation = Str::SwitchConfigData,
     .storedSince = 246,
     .scope = SwitchScope::ProfibusFieldbus,
     .configData = true,
     .profibusSizesRank = 1},
    {.name = "commandStatusModel",
     .flag = &ModelFlags::commandStatusModel,
     .explanation = Str::SwitchCommandStatus,
     .storedSince = 300,
     .scope = SwitchScope::ProfibusFieldbus,
     .profibusSizesRank = 2},
    {.name = "singleSubnetModel",
     .flag = &ModelFlags::singleSubnetModel,
     .explanation = Str::SwitchSingleSubnet,
     .storedSince = 312,
     .scope = SwitchScope::EthernetLink},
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

const ModelSwitch* sizeRowsDecidedBy(const ModelSwitch& modelSwitch, std::int32_t deviceType, const ModelFlags& flags) {
    if (modelSwitch.profibusSizesRank == 0 || !isProfibusLayout(deviceProfile(deviceType).fieldbusLayout))
        return nullptr;
    const ModelSwitch* decider = nullptr;
    for (const ModelSwitch& other : kSwitches)
        if (flags.*other.flag && other.profibusSizesRank > modelSwitch.profibusSizesRank &&
            (!decider || other.profibusSizesRank > decider->profibusSizesRank))
            decider = &other;
    return decider;
}

}  // namespace veltrane
