#include "core/capture/ip_packets.h"

#include "core/common/wire_order.h"

#include <algorithm>

namespace veltrane::capture {

namespace {

constexpr std::uint8_t kProtocolTcp = 6;
constexpr std::uint8_t kProtocolUdp = 17;
constexpr std::size_t kIpHeader = 20;

// The Internet checksum's running sum over big-endian 16-bit words.
std::uint32_t sumWords(ByteView bytes, std::uint32_t sum = 0) {
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2)
        sum += static_cast<std::uint32_t>(bytes[i] << 8 | bytes[i + 1]);
    if (i < bytes.size())
        sum += static_cast<std::uint32_t>(bytes[i] << 8);
    return sum;
}

std::uint16_t fold(std::uint32_t sum) {
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

// The IPv4 header and room for the transport header and payload after it.
Bytes ipPacket(const Ipv4Endpoint& from, const Ipv4Endpoint& to, std::uint8_t protocol, std::size_t transportSize) {
    Bytes packet(kIpHeader + transportSize, 0);
    packet[0] = 0x45;  // version 4, five words of header
    wire::put16(packet, 2, static_cast<std::uint32_t>(packet.size()));
    packet[6] = 0x40;  // don't fragment
    packet[8] = 64;    // time to live
    packet[9] = protocol;
    wire::put32(packet, 12, from.address);
    wire::put32(packet, 16, to.address);
    wire::put16(packet, 10, fold(sumWords(ByteView(packet).first(kIpHeader))));
    return packet;
}

// The sum of the pseudo-header that the UDP and TCP checksums cover.
std::uint32_t pseudoHeaderSum(const Ipv4Endpoint& from, const Ipv4Endpoint& to, std::uint8_t protocol,
                              std::size_t length) {
    return (from.address >> 16) + (from.address & 0xFFFF) + (to.address >> 16) + (to.address & 0xFFFF) + protocol +
           static_cast<std::uint32_t>(length);
}

}  // namespace

Bytes udpPacket(const Ipv4Endpoint& from, const Ipv4Endpoint& to, ByteView payload) {
    const std::size_t payloadSize = std::min(payload.size(), 0xFFFF - kIpHeader - 8);
    Bytes packet = ipPacket(from, to, kProtocolUdp, 8 + payloadSize);
    std::span<std::uint8_t> udp = std::span(packet).subspan(kIpHeader);
    wire::put16(udp, 0, from.port);
    wire::put16(udp, 2, to.port);
    wire::put16(udp, 4, static_cast<std::uint32_t>(udp.size()));
    std::copy_n(payload.begin(), payloadSize, udp.begin() + 8);
    std::uint16_t checksum = fold(sumWords(udp, pseudoHeaderSum(from, to, kProtocolUdp, udp.size())));
    wire::put16(udp, 6, checksum == 0 ? 0xFFFF : checksum);
    return packet;
}

Bytes tcpPacket(const Ipv4Endpoint& from, const Ipv4Endpoint& to, std::uint32_t sequence, std::uint32_t acknowledged,
                std::uint8_t flags, ByteView payload) {
    const std::size_t payloadSize = std::min(payload.size(), kMaxSegmentPayload);
    Bytes packet = ipPacket(from, to, kProtocolTcp, 20 + payloadSize);
    std::span<std::uint8_t> tcp = std::span(packet).subspan(kIpHeader);
    wire::put16(tcp, 0, from.port);
    wire::put16(tcp, 2, to.port);
    wire::put32(tcp, 4, sequence);
    wire::put32(tcp, 8, acknowledged);
    tcp[12] = 5 << 4;  // five words of header
    tcp[13] = flags;
    wire::put16(tcp, 14, 0xFFFF);  // window
    std::copy_n(payload.begin(), payloadSize, tcp.begin() + 20);
    wire::put16(tcp, 16, fold(sumWords(tcp, pseudoHeaderSum(from, to, kProtocolTcp, tcp.size()))));
    return packet;
}

}  // namespace veltrane::capture
