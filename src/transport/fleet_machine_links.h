#pragma once
// The fleet download's sockets, serial ports and clock on this machine, for veltrane-cli and the
// window alike.

#include "core/fleet/fleet_links.h"
#include "core/link/serial_line_settings.h"
#include "transport/steady_clock.h"

#include <functional>

namespace veltrane {

class MachineFleetLinks : public FleetLinks {
public:
    // `lineFor` gives the serial line for a device type; `cancelled`, when set, ends a waiting
    // socket call at once (the window's Cancel of a check); a run's gateways are never cancelled.
    MachineFleetLinks(ethernet::EthernetEndpoints endpoints, std::function<SerialLineSettings(int)> lineFor,
                      std::function<bool()> cancelled = {});

    Clock& clock() override { return m_clock; }
    ethernet::EthernetEndpoints endpoints() const override { return m_endpoints; }
    std::unique_ptr<DatagramSocket> newDatagramSocket() override;
    std::unique_ptr<StreamSocket> newSocket() override;
    Result<std::unique_ptr<ByteStream>> openSerial(const std::string& port, int deviceType) override;

private:
    SteadyClock m_clock;
    ethernet::EthernetEndpoints m_endpoints;
    std::function<SerialLineSettings(int)> m_lineFor;
    std::function<bool()> m_cancelled;
};

}  // namespace veltrane
