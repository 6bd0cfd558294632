#include "core/compare/ethernet_image_fields.h"

#include "core/common/wire_order.h"
#include "core/model/subnet_protocol.h"
#include "core/strings/strings.h"

#include <algorithm>

namespace veltrane::ethernet {

namespace {

namespace show = field_show;

constexpr std::size_t kSerial[2] = {0x020, 0x028};
constexpr std::size_t kProtocol[2] = {0x030, 0x294};
constexpr std::size_t kCommands[2] = {0x054, 0x2B8};
constexpr std::size_t kRecordSlot = 12;

using show::enableFlag;
using show::labels;

// The image's fields in the order of their bytes.
using FieldList = RawFieldList;

void serialSettings(FieldList& list, int k, bool master) {
    const ItemPlace place{ItemKind::Subnet, k};
    const std::size_t at = kSerial[k];
    list.add(place, "baud rate", subnetPlant(k, master ? &CONFIG::baudRate : &CONFIG::userBaudRate), at, 4,
             show::signedNumber());
    list.add(place, "data bits", subnetPlant(k, master ? &CONFIG::dataBits : &CONFIG::userDataBits), at + 4, 1,
             show::number());
    list.add(place, "parity", subnetPlant(k, master ? &CONFIG::parity : &CONFIG::userParity), at + 5, 1,
             labels({{0, Str::ParityNone}, {1, Str::ParityOdd}, {2, Str::ParityEven}, {3, Str::ParityMark},
                     {4, Str::ParitySpace}}));
    list.add(place, "stop bits", subnetPlant(k, master ? &CONFIG::stopBits : &CONFIG::userStopBits), at + 6, 1,
             show::number());
    list.zero(place, "serial settings byte 7", at + 7, 1);
}

void protocolBlock(FieldList& list, int k, bool master) {
    const ItemPlace place{ItemKind::Subnet, k};
    const std::size_t at = kProtocol[k];
    const auto slot = [&](std::size_t offset) { return "protocol block slot +" + std::to_string(offset); };
    list.add(place, "protocol", subnetPlant(k, &CONFIG::protocolType), at, 4,
             show::codes({{0, storedProtocolText(SubnetProtocol::ModbusMaster)},
                          {3, storedProtocolText(SubnetProtocol::UserConfig)}}));
    if (master) {
        list.zero(place, slot(4), at + 4, 4);
        list.zero(place, slot(8), at + 8, 4);
        list.add(place, "response timeout", subnetPlant(k, &CONFIG::responseTimeout), at + 12, 4, show::signedNumber());
        list.add(place, "poll delay", subnetPlant(k, &CONFIG::pollDelay), at + 16, 4, show::signedNumber());
        list.add(place, "output mode", subnetPlant(k, &CONFIG::outputMode), at + 20, 4,
                 labels({{1, Str::OutputCycle}, {2, Str::OutputForbidden}, {3, Str::OutputChangeOfValue}}));
        list.zero(place, slot(24), at + 24, 4);
        list.add(place, "scan rate", subnetPlant(k, &CONFIG::scanRate), at + 28, 4, show::signedNumber());
        list.add(place, "command count", {}, at + 32, 4, show::signedNumber());
        return;
    }
    list.add(place, "frame type", subnetPlant(k, &CONFIG::frameType), at + 4, 4,
             labels({{0, Str::FrameTimeInterval}, {1, Str::FrameLength}, {2, Str::FrameDelimiter}}));
    list.add(place, "character interval", subnetPlant(k, &CONFIG::charInterval), at + 8, 4, show::signedNumber());
    list.add(place, "frame length", subnetPlant(k, &CONFIG::frameLength), at + 12, 4, show::signedNumber());
    list.add(place, "start delimiter", subnetPlant(k, &CONFIG::startDelimiter), at + 16, 1, show::number());
    list.add(place, "end delimiter", subnetPlant(k, &CONFIG::endDelimiter), at + 17, 1, show::number());
    list.zero(place, slot(18), at + 18, 2);
    list.add(place, "auto send", subnetPlant(k, &CONFIG::autoSend), at + 20, 4, enableFlag());
    list.add(place, "auto send period", subnetPlant(k, &CONFIG::autoSendPeriod), at + 24, 4, show::signedNumber());
    list.add(place, "CRC check", subnetPlant(k, &CONFIG::crcCheck), at + 28, 4, enableFlag());
    list.zero(place, slot(32), at + 32, 4);
}

void commandTable(FieldList& list, int k, int used) {
    for (int i = 0; i < kMaxCommands; ++i) {
        const std::size_t at = kCommands[k] + static_cast<std::size_t>(i) * kRecordSlot;
        if (i >= used) {
            list.zero({ItemKind::Subnet, k}, "command record " + std::to_string(i + 1), at, kRecordSlot);
            continue;
        }
        const ItemPlace place{ItemKind::Command, k, -1, i};
        list.add(place, "slave address", commandPlant(k, i, &INSTRUCTION::slaveAddress), at, 1, show::number());
        list.add(place, "function code", commandPlant(k, i, &INSTRUCTION::functionCode), at + 1, 1, show::number());
        list.add(place, "starting address", commandPlant(k, i, &INSTRUCTION::startAddress), at + 2, 2, show::number());
        list.add(place, "data count", commandPlant(k, i, &INSTRUCTION::dataCount), at + 4, 2, show::number());
        list.add(place, "mapping address", commandPlant(k, i, &INSTRUCTION::mappingAddress), at + 6, 2,
                 show::hexNumber());
        list.add(place, "mapping bit", commandPlant(k, i, &INSTRUCTION::mappingBit), at + 8, 1, show::number());
        list.add(place, "scan type", commandPlant(k, i, &INSTRUCTION::scanType), at + 9, 1,
                 labels({{0, Str::ScanFast}, {1, Str::ScanSlow}}));
        list.add(place, "swap", commandPlant(k, i, &INSTRUCTION::filterOrSwap), at + 10, 1,
                 labels({{0, Str::SwapNone}, {1, Str::SwapTwoBytes}, {2, Str::SwapFourBytes}}));
        list.zero(place, "command record byte 11", at + 11, 1);
    }
}

}  // namespace

std::vector<RawField> imageFields(const ConfigurationImage& written, const Project& sent, const ProjectState& state) {
    FieldList list;
    const ItemPlace fieldbus{ItemKind::Fieldbus};
    list.add(fieldbus, "IP assignment", fieldbusPlant(&FIELDBUS::ipAssignMode), 0x008, 4,
             labels({{0, Str::IpManuallyAssign}, {1, Str::IpDHCP}, {2, Str::IpBOOTP}}));
    list.add(fieldbus, "IP address", fieldbusPlant(&FIELDBUS::ipAddress), 0x00C, 4, show::address());
    list.add(fieldbus, "subnet mask", fieldbusPlant(&FIELDBUS::subnetMask), 0x010, 4, show::address());
    list.add(fieldbus, "default gateway", fieldbusPlant(&FIELDBUS::defaultGateway), 0x014, 4, show::address());
    if (state.flags.singleSubnetModel) {
        list.add(fieldbus, "configMode", fieldbusPlant(&FIELDBUS::configMode), 0x018, 4, enableFlag());
        list.add(fieldbus, "configData", fieldbusPlant(&FIELDBUS::configData), 0x01C, 4, enableFlag(3));
    } else {
        list.add(fieldbus, "DNS1", fieldbusPlant(&FIELDBUS::dns1), 0x018, 4, show::address());
        list.add(fieldbus, "DNS2", fieldbusPlant(&FIELDBUS::dns2), 0x01C, 4, show::address());
    }
    const auto bytes = written.bytes();
    for (int k = 0; k < 2; ++k) {
        // The image is laid out by the protocol the download wrote.
        const bool master = wire::get32(bytes, kProtocol[k]) == 0;
        serialSettings(list, k, master);
        protocolBlock(list, k, master);
        commandTable(list, k, std::clamp(sent.subnets[static_cast<std::size_t>(k)].commandCount, 0, kMaxCommands));
    }
    return std::move(list.fields);
}

}  // namespace veltrane::ethernet
