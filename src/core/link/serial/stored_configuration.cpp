#include "core/link/serial/stored_configuration.h"

#include <algorithm>

namespace veltrane::serial {

WriteResult storeWrite(StoredConfiguration& stored, const Frame& request, int subnets) {
    const Bytes& d = request.data;
    const auto subnetNamed = [&](std::size_t size) { return d.size() == size && d[0] < subnets; };
    switch (request.code) {
    case code::WriteSubnet: {
        if (!subnetNamed(1 + kShortBlock) && !subnetNamed(1 + kLongBlock))
            return WriteResult::Refused;
        SubnetBlock block{};
        std::copy(d.begin() + 1, d.end(), block.begin());
        stored.blocks[d[0]] = block;
        return WriteResult::Stored;
    }
    case code::AddCommand:
        if (!subnetNamed(2 + kCommandRecordSize) || d[1] >= kMaxCommands)
            return WriteResult::Refused;
        std::copy(d.begin() + 2, d.end(), stored.commands[d[0]][d[1]].begin());
        stored.commandCounts[d[0]] = std::max(stored.commandCounts[d[0]], d[1] + 1);
        return WriteResult::Stored;
    case code::ClearCommands:
        if (!subnetNamed(3) || d[1] != kClearCommandsMagic1 || d[2] != kClearCommandsMagic2)
            return WriteResult::Refused;
        stored.commandCounts[d[0]] = 0;
        stored.commands[d[0]] = {};
        return WriteResult::Stored;
    case code::WriteDeviceNet:
        if (d.size() != stored.deviceNet.size())
            return WriteResult::Refused;
        std::copy(d.begin(), d.end(), stored.deviceNet.begin());
        return WriteResult::Stored;
    case code::WriteProfibus:
        if (d.size() != 2 && d.size() != 3)
            return WriteResult::Refused;
        stored.profibus = {};
        std::copy(d.begin(), d.end(), stored.profibus.begin());
        return WriteResult::Stored;
    case code::WriteOption:
        if (d.size() != 1)
            return WriteResult::Refused;
        stored.option = d[0];
        return WriteResult::Stored;
    case code::WriteConfigData:
        if (d.size() != 1 + kConfigDataBytes || d[0] > kConfigDataBytes)
            return WriteResult::Refused;
        stored.configData.assign(d.begin() + 1, d.begin() + 1 + d[0]);
        return WriteResult::Stored;
    default:
        return WriteResult::NotAWrite;
    }
}

} // namespace veltrane::serial
