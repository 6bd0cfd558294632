#include "core/compare/serial_upload_fields.h"

#include "core/common/hex.h"
#include "core/common/wire_order.h"
#include "core/link/serial/code_tables.h"
#include "core/model/device_profile.h"
#include "core/strings/strings.h"

#include <algorithm>
#include <array>

namespace veltrane::serial {

namespace {

namespace show = field_show;
using show::enableFlag;
using show::labels;

constexpr std::size_t kDeviceNetAt = 0;
constexpr std::size_t kProfibusAt = kDeviceNetAt + 4;
constexpr std::size_t kBlocksAt = kProfibusAt + 3;
constexpr std::size_t kCountsAt = kBlocksAt + kWireSubnets * kLongBlock;
constexpr std::size_t kCommandsAt = kCountsAt + kWireSubnets * 2;
constexpr std::size_t kOptionAt = kCommandsAt + kWireSubnets * kMaxCommands * kCommandRecordSize;
constexpr std::size_t kConfigDataAt = kOptionAt + 2;
constexpr std::size_t kFlatSize = kConfigDataAt + 2 + kConfigDataBytes;

std::size_t blockAt(int subnet) { return kBlocksAt + static_cast<std::size_t>(subnet) * kLongBlock; }
std::size_t recordAt(int subnet, int position) {
    return kCommandsAt + (static_cast<std::size_t>(subnet) * kMaxCommands + static_cast<std::size_t>(position)) *
                             kCommandRecordSize;
}

using FieldList = RawFieldList;

void fieldbusFields(FieldList& list) {
    const ItemPlace fieldbus{ItemKind::Fieldbus};
    list.add(fieldbus, "DeviceNet address", fieldbusPlant(&FIELDBUS::deviceNetAddress), kDeviceNetAt, 1,
             show::number());
    list.add(fieldbus, "DeviceNet baud rate", fieldbusPlant(&FIELDBUS::deviceNetBaudRate), kDeviceNetAt + 1, 1,
             show::codeList(codes::deviceNetBauds()));
    list.add(fieldbus, "DeviceNet input size", fieldbusPlant(&FIELDBUS::inputSize), kDeviceNetAt + 2, 1,
             show::codeList(codes::deviceNetInputSizes()));
    list.add(fieldbus, "DeviceNet output size", fieldbusPlant(&FIELDBUS::outputSize), kDeviceNetAt + 3, 1,
             show::codeList(codes::deviceNetOutputSizes()));
    list.add(fieldbus, "PROFIBUS input size", fieldbusPlant(&FIELDBUS::inputSize), kProfibusAt, 1,
             show::codeList(codes::profibusSizes()));
    list.add(fieldbus, "PROFIBUS output size", fieldbusPlant(&FIELDBUS::outputSize), kProfibusAt + 1, 1,
             show::codeList(codes::profibusSizes()));
    list.add({ItemKind::Subnet, 0}, "valid data length", subnetPlant(0, &CONFIG::validDataLength), kProfibusAt + 2, 1,
             enableFlag());
}

FieldShow commandStatusShow() {
    std::vector<std::pair<std::uint32_t, std::string>> sizes{{0, tr(Str::Disable)}};
    for (std::uint32_t bytes = 1; bytes <= 6; ++bytes)
        sizes.emplace_back(bytes, std::to_string(bytes) + tr(Str::SnCommandStatusBytes));
    return show::codes(std::move(sizes));
}

void blockFields(FieldList& list, int k, std::uint8_t protocol) {
    const ItemPlace place{ItemKind::Subnet, k};
    const std::size_t at = blockAt(k);
    const auto zero = [&](std::size_t offset, std::size_t size) {
        list.zero(place, "subnet block byte " + std::to_string(offset), at + offset, size);
    };
    const auto plant = [k](std::string CONFIG::*member) { return subnetPlant(k, member); };
    list.add(place, "protocol", plant(&CONFIG::protocolType), at, 1, show::codeList(codes::protocols()));

    using Group = std::array<std::string CONFIG::*, 4>;
    const Group group = protocol == 1   ? Group{&CONFIG::slaveBaudRate, &CONFIG::slaveDataBits, &CONFIG::slaveParity,
                                              &CONFIG::slaveStopBits}
                        : protocol == 2 ? Group{&CONFIG::customBaudRate, &CONFIG::customDataBits,
                                                &CONFIG::customParity, &CONFIG::customStopBits}
                        : protocol == 3 ? Group{&CONFIG::userBaudRate, &CONFIG::userDataBits, &CONFIG::userParity,
                                                &CONFIG::userStopBits}
                                        : Group{&CONFIG::baudRate, &CONFIG::dataBits, &CONFIG::parity, &CONFIG::stopBits};
    list.add(place, "baud rate", plant(group[0]), at + 1, 1, show::codeList(codes::subnetBauds()));
    list.add(place, "data bits", plant(group[1]), at + 2, 1, show::codeList(codes::dataBits()));
    list.add(place, "parity", plant(group[2]), at + 3, 1, show::codeList(codes::parities()));
    list.add(place, "stop bits", plant(group[3]), at + 4, 1, show::codeList(codes::stopBits()));
    if (protocol == 1)
        list.add(place, "slave address", plant(&CONFIG::slaveModeAddress), at + 5, 1, show::number());
    else
        zero(5, 1);
    list.add(place, "transmission mode",
             protocol == 0   ? plant(&CONFIG::transmissionMode)
             : protocol == 1 ? plant(&CONFIG::slaveTransmissionMode)
                             : FieldPlant{},
             at + 6, 1, show::codeList(codes::transmissionModes()));
    if (protocol == 0) {
        list.add(place, "response timeout", plant(&CONFIG::responseTimeout), at + 7, 2, show::number());
        list.add(place, "poll delay", plant(&CONFIG::pollDelay), at + 9, 1, show::number(10));
        list.add(place, "output mode", plant(&CONFIG::outputMode), at + 10, 1, show::codeList(codes::outputModes()));
        list.add(place, "output pulse", plant(&CONFIG::outputPulse), at + 11, 1, show::number(10));
        list.add(place, "scan rate", plant(&CONFIG::scanRate), at + 12, 1, show::number());
    } else {
        zero(7, 6);
    }
    if (protocol == 3) {
        list.add(place, "frame type", plant(&CONFIG::frameType), at + 13, 1,
                 labels({{0, Str::FrameTimeInterval}, {1, Str::FrameLength}}));
        list.add(place, "character interval", plant(&CONFIG::charInterval), at + 14, 2, show::number());
        list.add(place, "frame length", plant(&CONFIG::frameLength), at + 16, 1, show::number());
        list.add(place, "auto send", plant(&CONFIG::autoSend), at + 17, 1, enableFlag());
        list.add(place, "auto send period", plant(&CONFIG::autoSendPeriod), at + 18, 2, show::number());
        list.add(place, "CRC check", plant(&CONFIG::crcCheck), at + 20, 1, enableFlag());
    } else {
        // The status bytes are a gateway-wide setting kept with subnet 1 and sent in every block.
        list.add(place, k == 0 ? "command status" : "command status of subnet 1",
                 k == 0 ? plant(&CONFIG::commandStatus) : FieldPlant{}, at + 13, 1, commandStatusShow());
        zero(14, 7);
    }
    list.add(place, "interface", plant(&CONFIG::commInterface), at + 21, 1,
             labels({{0, Str::InterfaceRS485}, {1, Str::InterfaceRS232}}));
}

void commandFields(FieldList& list, int k, int position, bool filter) {
    const ItemPlace place{ItemKind::Command, k, -1, position};
    const std::size_t at = recordAt(k, position);
    const auto plant = [&](std::string INSTRUCTION::*member) { return commandPlant(k, position, member); };
    list.add(place, "slave address", plant(&INSTRUCTION::slaveAddress), at, 1, show::number());
    list.add(place, "function code", plant(&INSTRUCTION::functionCode), at + 1, 1, show::number());
    list.add(place, "starting address", plant(&INSTRUCTION::startAddress), at + 2, 2, show::number());
    list.add(place, "data count", plant(&INSTRUCTION::dataCount), at + 4, 2, show::number());
    list.add(place, "mapping address", plant(&INSTRUCTION::mappingAddress), at + 6, 2, show::hexNumber());
    list.add(place, "mapping bit", plant(&INSTRUCTION::mappingBit), at + 8, 1, show::number());
    list.add(place, "scan type", plant(&INSTRUCTION::scanType), at + 9, 1,
             labels({{0, Str::ScanFast}, {1, Str::ScanSlow}}));
    list.add(place, "filter or swap", plant(&INSTRUCTION::filterOrSwap), at + 10, 1,
             filter ? labels({{0, Str::FilterWord}, {1, Str::FilterHiByte}, {2, Str::FilterLowByte}})
                    : labels({{0, Str::SwapNone}, {1, Str::SwapTwoBytes}, {2, Str::SwapFourBytes}}));
}

FieldShow configDataShow() {
    return [](ByteView bytes) {
        const std::size_t count = std::min<std::size_t>(bytes[0], kConfigDataBytes);
        return count == 0 ? std::string("(none)") : hexBytesText(bytes.subspan(1, count), " ");
    };
}

}  // namespace

Bytes flatUpload(const UploadBuffers& buffers) {
    Bytes flat(kFlatSize, 0);
    std::copy(buffers.deviceNet.begin(), buffers.deviceNet.end(), flat.begin() + kDeviceNetAt);
    std::copy(buffers.profibus.begin(), buffers.profibus.end(), flat.begin() + kProfibusAt);
    for (int k = 0; k < kWireSubnets; ++k) {
        const auto s = static_cast<std::size_t>(k);
        std::copy(buffers.blocks[s].begin(), buffers.blocks[s].end(),
                  flat.begin() + static_cast<std::ptrdiff_t>(blockAt(k)));
        wire::put16(flat, kCountsAt + 2 * s, static_cast<std::uint32_t>(std::clamp(buffers.commandCounts[s], 0, 0xFFFF)));
        for (int i = 0; i < kMaxCommands; ++i) {
            const CommandRecord& record = buffers.commands[s][static_cast<std::size_t>(i)];
            std::copy(record.begin(), record.end(), flat.begin() + static_cast<std::ptrdiff_t>(recordAt(k, i)));
        }
    }
    if (buffers.option) {
        flat[kOptionAt] = 1;
        flat[kOptionAt + 1] = *buffers.option;
    }
    if (buffers.configData) {
        const std::size_t count = std::min(buffers.configData->size(), kConfigDataBytes);
        flat[kConfigDataAt] = 1;
        flat[kConfigDataAt + 1] = static_cast<std::uint8_t>(count);
        std::copy_n(buffers.configData->begin(), count, flat.begin() + kConfigDataAt + 2);
    }
    return flat;
}

UploadBuffers uploadFromFlat(ByteView flat, const UploadBuffers& info) {
    UploadBuffers buffers;
    buffers.deviceInfo = info.deviceInfo;
    std::copy_n(flat.begin() + kDeviceNetAt, buffers.deviceNet.size(), buffers.deviceNet.begin());
    std::copy_n(flat.begin() + kProfibusAt, buffers.profibus.size(), buffers.profibus.begin());
    for (int k = 0; k < kWireSubnets; ++k) {
        const auto s = static_cast<std::size_t>(k);
        std::copy_n(flat.begin() + static_cast<std::ptrdiff_t>(blockAt(k)), kLongBlock, buffers.blocks[s].begin());
        buffers.commandCounts[s] = wire::get16(flat, kCountsAt + 2 * s);
        for (int i = 0; i < kMaxCommands; ++i)
            std::copy_n(flat.begin() + static_cast<std::ptrdiff_t>(recordAt(k, i)), kCommandRecordSize,
                        buffers.commands[s][static_cast<std::size_t>(i)].begin());
    }
    if (flat[kOptionAt] != 0)
        buffers.option = flat[kOptionAt + 1];
    if (flat[kConfigDataAt] != 0) {
        const std::size_t count = std::min<std::size_t>(flat[kConfigDataAt + 1], kConfigDataBytes);
        const auto first = flat.begin() + static_cast<std::ptrdiff_t>(kConfigDataAt + 2);
        buffers.configData = std::vector<std::uint8_t>(first, first + static_cast<std::ptrdiff_t>(count));
    }
    return buffers;
}

std::vector<RawField> uploadFields(const UploadBuffers& written, const UploadBuffers& stored,
                                   const ProjectState& state) {
    FieldList list;
    fieldbusFields(list);
    const bool filter = usesDataFilter(state);
    for (int k = 0; k < kWireSubnets; ++k) {
        const auto s = static_cast<std::size_t>(k);
        blockFields(list, k, written.blocks[s][0]);
        list.add({ItemKind::Subnet, k}, "command count", {}, kCountsAt + 2 * s, 2, show::number());
        const int records = std::clamp(std::max(written.commandCounts[s], stored.commandCounts[s]), 0, kMaxCommands);
        for (int i = 0; i < records; ++i)
            commandFields(list, k, i, filter);
    }
    if (written.option && stored.option)
        list.add({ItemKind::Subnet, 0}, "option byte",
                 state.flags.hardwareSizedModel ? subnetPlant(0, &CONFIG::doubleFaultClear)
                                                : subnetPlant(0, &CONFIG::timeoutTimes),
                 kOptionAt + 1, 1, show::number());
    if (written.configData && stored.configData)
        list.add({ItemKind::Fieldbus}, "configuration data", fieldbusPlant(&FIELDBUS::configData), kConfigDataAt + 1,
                 1 + kConfigDataBytes, configDataShow());
    return std::move(list.fields);
}

}  // namespace veltrane::serial
