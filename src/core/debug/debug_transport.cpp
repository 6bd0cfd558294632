#include "core/debug/debug_transport.h"

#include "core/model/model_switches.h"

namespace veltrane {

DebugTransport debugTransportFor(const ProjectState& state) {
    if (usesSerialDebug(state.flags))
        return DebugTransport::Serial;
    return deviceProfile(state.DeviceType).debugTransport;
}

}  // namespace veltrane
