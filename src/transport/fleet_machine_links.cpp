#include "transport/fleet_machine_links.h"

#include "transport/gateway_port.h"
#include "transport/serial_port_stream.h"
#include "transport/tcp_stream_socket.h"
#include "transport/udp_datagram_socket.h"

namespace veltrane {

MachineFleetLinks::MachineFleetLinks(ethernet::EthernetEndpoints endpoints,
                                     std::function<SerialLineSettings(int)> lineFor, std::function<bool()> cancelled)
    : m_endpoints(std::move(endpoints)), m_lineFor(std::move(lineFor)), m_cancelled(std::move(cancelled)) {}

std::unique_ptr<DatagramSocket> MachineFleetLinks::newDatagramSocket() { return std::make_unique<UdpDatagramSocket>(); }

std::unique_ptr<StreamSocket> MachineFleetLinks::newSocket() {
    auto socket = std::make_unique<TcpStreamSocket>();
    if (m_cancelled)
        socket->setCancelCheck(m_cancelled);
    return socket;
}

Result<std::unique_ptr<ByteStream>> MachineFleetLinks::openSerial(const std::string& port, int deviceType) {
    auto stream = std::make_unique<SerialPortStream>();
    if (Status opened = openGatewayPort(*stream, port, m_lineFor(deviceType)); !opened)
        return opened.error();
    return std::unique_ptr<ByteStream>(std::move(stream));
}

}  // namespace veltrane
