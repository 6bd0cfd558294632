#pragma once
// What a serial gateway holds after the writes it accepted, in the wire forms its read replies
// carry. The simulated gateway keeps one, and the comparison with a gateway replays a download
// into one to learn what the gateway should answer an upload with.

#include "core/link/command_record.h"
#include "core/link/serial/reply_checks.h"
#include "core/link/serial/serial_frame.h"
#include "core/link/serial/serial_requests.h"

#include <array>
#include <cstdint>
#include <vector>

namespace veltrane::serial {

struct StoredConfiguration {
    std::array<std::uint8_t, 4> deviceNet{};
    std::array<std::uint8_t, 3> profibus{};
    std::array<SubnetBlock, kWireSubnets> blocks{};
    std::array<int, kWireSubnets> commandCounts{};
    std::array<std::array<CommandRecord, kMaxCommands>, kWireSubnets> commands{};
    std::uint8_t option = 0;
    std::vector<std::uint8_t> configData; // 0..8 bytes

    bool operator==(const StoredConfiguration&) const = default;
};

enum class WriteResult {
    NotAWrite, // a read or the device information: nothing changes
    Stored,
    Refused,   // a write whose arguments the gateway does not take: nothing changes
};

// Keeps one request as the gateway does. `subnets` is how many subnets the gateway has (1 or 4); a
// write naming another subnet is refused. A subnet block of either form replaces the whole block
// (a short one leaves the long form's bytes 0); a PROFIBUS write of two bytes leaves the third 0.
WriteResult storeWrite(StoredConfiguration& stored, const Frame& request, int subnets);

} // namespace veltrane::serial
