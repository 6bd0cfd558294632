#pragma once
// The blocks of a pcapng file, as bytes: a section header, an interface description per link and an
// enhanced packet per chunk. Written in the host's byte order, which the section header announces,
// so any reader takes them. Only the bytes live here; the file and its thread are the transport's.

#include "core/common/bytes.h"

#include <cstdint>
#include <optional>
#include <string>

namespace veltrane::capture {

// Link types the capture uses.
inline constexpr std::uint16_t kLinkTypeRawIpv4 = 228;  // each packet an IPv4 header and its payload
inline constexpr std::uint16_t kLinkTypeUser0 = 147;    // serial bytes as read and written

enum class Direction { Inbound, Outbound };

Bytes sectionHeaderBlock(const std::string& application);
// `name` and `description` go into the if_name and if_description options when not empty.
Bytes interfaceDescriptionBlock(std::uint16_t linkType, const std::string& name, const std::string& description);
// One packet at a time in microseconds since 1970; the direction goes into the packet's flags and
// the comment, when not empty, into its opt_comment.
Bytes enhancedPacketBlock(std::uint32_t interfaceId, std::uint64_t microseconds, ByteView data,
                          std::optional<Direction> direction, const std::string& comment);

}  // namespace veltrane::capture
