#pragma once
// IPv4 packets around an application's payload, for a capture of what its sockets exchanged: the
// addresses and ports are the real ones, the rest (identification, TTL, checksums) is made up so
// that a reader accepts every packet.

#include "core/common/bytes.h"
#include "core/common/ipv4.h"

#include <cstdint>

namespace veltrane::capture {

// The largest payload one packet carries; longer TCP payloads are cut into segments.
inline constexpr std::size_t kMaxSegmentPayload = 65000;

namespace tcp_flags {
inline constexpr std::uint8_t Fin = 0x01;
inline constexpr std::uint8_t Syn = 0x02;
inline constexpr std::uint8_t Rst = 0x04;
inline constexpr std::uint8_t Psh = 0x08;
inline constexpr std::uint8_t Ack = 0x10;
}  // namespace tcp_flags

Bytes udpPacket(const Ipv4Endpoint& from, const Ipv4Endpoint& to, ByteView payload);
Bytes tcpPacket(const Ipv4Endpoint& from, const Ipv4Endpoint& to, std::uint32_t sequence, std::uint32_t acknowledged,
                std::uint8_t flags, ByteView payload);

}  // namespace veltrane::capture
