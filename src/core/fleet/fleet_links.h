#pragma once
// What a fleet download needs of the machine: sockets, serial ports and a clock, made by the front
// end. Every call but clock() comes from a worker thread and returns an object for that thread
// alone; the clock is shared.

#include "core/common/result.h"
#include "core/link/ethernet/ethernet_endpoints.h"
#include "core/link/transport/byte_stream.h"
#include "core/link/transport/clock.h"
#include "core/link/transport/datagram_socket.h"
#include "core/link/transport/stream_socket.h"

#include <memory>
#include <string>

namespace veltrane {

class FleetLinks {
public:
    virtual ~FleetLinks() = default;
    virtual Clock& clock() = 0;
    virtual ethernet::EthernetEndpoints endpoints() const = 0;
    virtual std::unique_ptr<DatagramSocket> newDatagramSocket() = 0;
    virtual std::unique_ptr<StreamSocket> newSocket() = 0;
    // The serial line opened with the settings the front end was given (each unset one the usual
    // of the device type); an error names why it could not be.
    virtual Result<std::unique_ptr<ByteStream>> openSerial(const std::string& port, int deviceType) = 0;
};

}  // namespace veltrane
