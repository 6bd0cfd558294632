// capture-codec-view FILE.pcapng: what the core's codecs decode from the messages of a capture,
// one "field<TAB>value" line each, named as the Wireshark dissector names its fields, in capture
// order. The capture tests compare it with what tshark prints through the dissector.
//
// Values: numbers in decimal, addresses dotted, MAC addresses and byte strings as bare lower-case
// hexadecimal, flags 1 or 0.

#include "core/capture/capture_note.h"
#include "core/capture/pcapng_blocks.h"
#include "core/common/hex.h"
#include "core/common/wire_order.h"
#include "core/debug/debug_command.h"
#include "core/debug/debug_report.h"
#include "core/link/command_record.h"
#include "core/link/ethernet/configuration_image.h"
#include "core/link/ethernet/discovery_messages.h"
#include "core/link/serial/serial_frame.h"
#include "core/link/serial/stored_configuration.h"
#include "core/model/file_io.h"
#include "core/model/project_defaults.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

using namespace veltrane;

namespace {

constexpr std::uint16_t kConfigPort = 18801;
constexpr std::uint16_t kDebugPort = 18802;

void put(const std::string& field, const std::string& value) { std::cout << field << '\t' << value << '\n'; }
void put(const std::string& field, std::int64_t value) { put(field, std::to_string(value)); }

std::string hexOf(ByteView bytes) {
    std::string text;
    char pair[3];
    for (std::uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", b);
        text += pair;
    }
    return text;
}

std::uint32_t le32(ByteView b, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
std::uint16_t le16(ByteView b, std::size_t at) {
    std::uint16_t v = 0;
    std::memcpy(&v, b.data() + at, 2);
    return v;
}

struct Packet {
    std::uint32_t interface = 0;
    Bytes data;
    std::string comment;
    std::uint32_t flags = 0;
};

struct Interface {
    std::uint16_t linkType = 0;
    std::string description;
};

// Reads the blocks our writer makes (host byte order, one section).
bool readCapture(const Bytes& file, std::vector<Interface>& interfaces, std::vector<Packet>& packets) {
    std::size_t at = 0;
    while (at + 12 <= file.size()) {
        const ByteView all(file);
        const std::uint32_t type = le32(all, at);
        const std::uint32_t length = le32(all, at + 4);
        if (length < 12 || at + length > file.size())
            return false;
        const ByteView body = all.subspan(at + 8, length - 12);
        const auto options = [](ByteView from, const auto& visit) {
            std::size_t o = 0;
            while (o + 4 <= from.size()) {
                const std::uint16_t code = le16(from, o), size = le16(from, o + 2);
                if (code == 0 || o + 4 + size > from.size())
                    break;
                visit(code, from.subspan(o + 4, size));
                o += 4 + ((size + 3u) & ~3u);
            }
        };
        if (type == 1) {
            Interface i;
            i.linkType = le16(body, 0);
            options(body.subspan(8), [&](std::uint16_t code, ByteView value) {
                if (code == 3)
                    i.description.assign(value.begin(), value.end());
            });
            interfaces.push_back(i);
        } else if (type == 6) {
            Packet p;
            p.interface = le32(body, 0);
            const std::uint32_t captured = le32(body, 12);
            p.data.assign(body.begin() + 20, body.begin() + 20 + captured);
            options(body.subspan(20 + ((captured + 3u) & ~3u)), [&](std::uint16_t code, ByteView value) {
                if (code == 1)
                    p.comment.assign(value.begin(), value.end());
                if (code == 2 && value.size() == 4)
                    p.flags = le32(value, 0);
            });
            packets.push_back(std::move(p));
        }
        at += length;
    }
    return at == file.size();
}

// ---- discovery and debug datagrams

void showDiscovery(ByteView payload, bool toGateway) {
    if (toGateway) {
        if (ethernet::DiscoveryRequest::decode(payload))
            put("veltrane.disc.code", wire::get32(payload, 0));
        return;
    }
    auto reply = ethernet::DiscoveryReply::decode(payload);
    if (!reply)
        return;
    put("veltrane.disc.code", wire::get32(payload, 0));
    put("veltrane.disc.model", reply->modelCode);
    put("veltrane.disc.ip", reply->ipText());
    put("veltrane.disc.mac", hexOf(reply->mac));
    put("veltrane.disc.firmware", reply->firmwareText());
    put("veltrane.disc.remote", reply->remoteConfigFlag);
}

void showDebug(ByteView payload, bool toGateway) {
    if (toGateway) {
        auto command = DebugCommand::decodeEthernet(payload);
        if (!command)
            return;
        const int kinds[] = {0, 1, 2, 3};  // start, stop, acknowledge, write
        put("veltrane.dbg.kind", kinds[static_cast<int>(command->kind)]);
        if (command->kind == DebugCommand::Kind::Write) {
            put("veltrane.dbg.address", command->write.address);
            put("veltrane.dbg.data", hexOf(command->write.data));
        }
        return;
    }
    auto report = DebugReport::decodeEthernet(payload);
    if (!report)
        return;
    put("veltrane.dbg.kind", 4);
    put("veltrane.dbg.subnet", report->subnet);
    put("veltrane.dbg.status", report->status);
    put("veltrane.dbg.slave", report->slave);
    put("veltrane.dbg.start", report->start);
    const bool exception = report->status == report_status::Exception;
    put("veltrane.dbg.count", exception ? 4 : static_cast<std::int64_t>(report->data.size()));
    if (exception)
        put("veltrane.dbg.exception", report->exceptionCode);
    else if (!report->data.empty())
        put("veltrane.dbg.data", hexOf(report->data));
}

// ---- the configuration image, as decodeConfigurationImage reads it

int code(const std::string& text, std::initializer_list<std::pair<const char*, int>> codes, int otherwise) {
    for (const auto& [name, value] : codes)
        if (text == name)
            return value;
    return otherwise;
}

void showSubnet(const CONFIG& s, int number) {
    put("veltrane.cfg.subnet", number);
    const bool master = s.protocolType == "Modbus Master";
    put("veltrane.cfg.subnet.protocol", master ? 0 : 3);
    put("veltrane.cfg.subnet.baud", master ? s.baudRate : s.userBaudRate);
    put("veltrane.cfg.subnet.data_bits", master ? s.dataBits : s.userDataBits);
    put("veltrane.cfg.subnet.parity",
        code(master ? s.parity : s.userParity, {{"None", 0}, {"Odd", 1}, {"Even", 2}, {"Mark", 3}}, 4));
    put("veltrane.cfg.subnet.stop_bits", master ? s.stopBits : s.userStopBits);
    if (!master) {
        put("veltrane.cfg.subnet.frame_type", code(s.frameType, {{"Frame Length", 1}, {"Delimiter", 2}}, 0));
        put("veltrane.cfg.subnet.char_interval", s.charInterval);
        put("veltrane.cfg.subnet.frame_length", s.frameLength);
        put("veltrane.cfg.subnet.start_delimiter", s.startDelimiter);
        put("veltrane.cfg.subnet.end_delimiter", s.endDelimiter);
        put("veltrane.cfg.subnet.auto_send", s.autoSend == "Enable" ? 1 : 0);
        put("veltrane.cfg.subnet.auto_send_period", s.autoSendPeriod);
        put("veltrane.cfg.subnet.crc_check", s.crcCheck == "Enable" ? 1 : 0);
        return;
    }
    put("veltrane.cfg.subnet.response_timeout", s.responseTimeout);
    put("veltrane.cfg.subnet.poll_delay", s.pollDelay);
    put("veltrane.cfg.subnet.output_mode", code(s.outputMode, {{"Cycle", 1}, {"Forbidden", 2}}, 3));
    put("veltrane.cfg.subnet.scan_rate", s.scanRate);
    put("veltrane.cfg.subnet.command_count", s.commandCount);
    for (int i = 0; i < s.commandCount && i < kMaxCommands; ++i) {
        const INSTRUCTION& c = s.commands[static_cast<std::size_t>(i)];
        put("veltrane.cfg.cmd.slot", i + 1);
        put("veltrane.cfg.cmd.slave", c.slaveAddress);
        put("veltrane.cfg.cmd.function", c.functionCode);
        put("veltrane.cfg.cmd.start", c.startAddress);
        put("veltrane.cfg.cmd.count", c.dataCount);
        put("veltrane.cfg.cmd.mapping", std::to_string(std::stoul(c.mappingAddress, nullptr, 16)));
        put("veltrane.cfg.cmd.bit", c.mappingBit);
        put("veltrane.cfg.cmd.scan", c.scanType == "Fast Scan" ? 0 : 1);
        put("veltrane.cfg.cmd.swap", code(c.filterOrSwap, {{"No Swap", 0}, {"Two Bytes Swap", 1}}, 2));
    }
}

void showImage(ByteView message, const NewProjectKind& kind) {
    const auto image = ethernet::ConfigurationImage::fromReceived(message);
    const auto decode = [&](const ethernet::ConfigurationImage& from) {
        Project project;
        ProjectState state;
        state.DeviceType = kind.deviceType;
        state.flags = kind.flags;
        initializeNewProject(project, state);
        state.flags = kind.flags;
        ethernet::decodeConfigurationImage(from, project, state);
        return project;
    };
    const Project project = decode(image);
    const FIELDBUS& f = project.fieldbus;
    put("veltrane.cfg.ip_assign", code(f.ipAssignMode, {{"DHCP", 1}, {"BOOTP", 2}}, 0));
    put("veltrane.cfg.ip", f.ipAddress);
    put("veltrane.cfg.mask", f.subnetMask);
    put("veltrane.cfg.gateway", f.defaultGateway);
    if (kind.flags.singleSubnetModel) {
        put("veltrane.cfg.config_mode", f.configMode == "Enable" ? 1 : 0);
        put("veltrane.cfg.config_data", f.configData == "Enable" ? 3 : 0);
    } else {
        put("veltrane.cfg.dns1", f.dns1);
        put("veltrane.cfg.dns2", f.dns2);
    }
    showSubnet(project.subnets[0], 1);
    // The decoder reads subnet 2 as a Modbus Master subnet whatever its block says; its own
    // reading of subnet 1's place gives what subnet 2's block says under its own protocol.
    ethernet::ConfigurationImage moved = image;
    auto bytes = moved.bytes();
    std::copy_n(image.bytes().begin() + 0x28, 8, bytes.begin() + 0x20);
    std::copy_n(image.bytes().begin() + 0x294, 36 + 576, bytes.begin() + 0x30);
    showSubnet(decode(moved).subnets[0], 2);
}

void showConfigMessage(ByteView message, bool toGateway, const NewProjectKind& kind) {
    const std::uint32_t code = wire::get32(message, 0), length = wire::get32(message, 4);
    put("veltrane.cfg.code", code);
    put("veltrane.cfg.length", length);
    if ((toGateway && code == 6 && length == 1264) || (!toGateway && code == 5 && length == 1264))
        showImage(message, kind);
}

// ---- serial frames

void showSubnetBlock(ByteView block, bool longForm) {
    const char* names[] = {"protocol", "baud", "data_bits", "parity", "stop_bits", "slave_address",
                           "transmission_mode"};
    for (std::size_t i = 0; i < 7; ++i)
        put(std::string("veltrane.serial.subnet.") + names[i], block[i]);
    put("veltrane.serial.subnet.response_timeout", wire::get16(block, 7));
    put("veltrane.serial.subnet.poll_delay", block[9]);
    put("veltrane.serial.subnet.output_mode", block[10]);
    put("veltrane.serial.subnet.output_pulse", block[11]);
    put("veltrane.serial.subnet.scan_rate", block[12]);
    if (!longForm)
        return;
    put("veltrane.serial.subnet.frame_type_or_status", block[13]);
    put("veltrane.serial.subnet.char_interval", wire::get16(block, 14));
    put("veltrane.serial.subnet.frame_length", block[16]);
    put("veltrane.serial.subnet.auto_send", block[17]);
    put("veltrane.serial.subnet.auto_send_period", wire::get16(block, 18));
    put("veltrane.serial.subnet.crc_check", block[20]);
    put("veltrane.serial.subnet.comm_interface", block[21]);
}

void showCommand(const CommandRecordFields& c) {
    put("veltrane.serial.cmd.slave", c.slaveAddress);
    put("veltrane.serial.cmd.function", c.functionCode);
    put("veltrane.serial.cmd.start", c.startAddress);
    put("veltrane.serial.cmd.count", c.dataCount);
    put("veltrane.serial.cmd.mapping", c.mappingAddress);
    put("veltrane.serial.cmd.bit", c.mappingBit);
    put("veltrane.serial.cmd.scan", c.scanType);
    put("veltrane.serial.cmd.swap", c.filterOrSwap);
}

void showFrame(ByteView bytes, bool toGateway) {
    const std::uint8_t frameCode = bytes[0];
    const std::size_t n = bytes[1];
    put("veltrane.serial.direction", toGateway ? 1 : 2);
    put("veltrane.serial.code", frameCode);
    put("veltrane.serial.length", static_cast<std::int64_t>(n));
    const auto frame = serial::Frame::decode(bytes);
    put("veltrane.serial.checksum_ok", frame ? 1 : 0);
    if (!frame)
        return;
    const ByteView data(frame->data);
    if (toGateway) {
        // What a gateway keeps of a write is what the request says.
        serial::StoredConfiguration stored;
        const bool kept = serial::storeWrite(stored, *frame, 4) == serial::WriteResult::Stored;
        if (frameCode == 0x03 && kept) {
            put("veltrane.serial.subnet", data[0]);
            showSubnetBlock(stored.blocks[data[0]], n == 23);
        } else if (frameCode == 0x10 && kept) {
            put("veltrane.serial.subnet", data[0]);
            put("veltrane.serial.position", data[1]);
            showCommand(decodeCommandRecord(stored.commands[data[0]][data[1]]));
        } else if ((frameCode == 0x04 || frameCode == 0x15 || frameCode == 0x14) && n >= 1) {
            put("veltrane.serial.subnet", data[0]);
        } else if (frameCode == 0x16 && n == 2) {
            put("veltrane.serial.subnet", data[0]);
            put("veltrane.serial.package", data[1]);
        } else if (frameCode == 0x21 && kept) {
            put("veltrane.serial.devicenet.address", stored.deviceNet[0]);
            put("veltrane.serial.devicenet.baud", stored.deviceNet[1]);
            put("veltrane.serial.input_size", stored.deviceNet[2]);
            put("veltrane.serial.output_size", stored.deviceNet[3]);
        } else if (frameCode == 0x30 && kept) {
            put("veltrane.serial.input_size", stored.profibus[0]);
            put("veltrane.serial.output_size", stored.profibus[1]);
            if (n == 3)
                put("veltrane.serial.valid_data_length", stored.profibus[2]);
        } else if (frameCode == 0x32 && kept) {
            put("veltrane.serial.option", stored.option);
        } else if (frameCode == 0x34 && n == 9) {
            put("veltrane.serial.config_count", data[0]);
            put("veltrane.serial.config_data", hexOf(data.subspan(1, 8)));
        }
        return;
    }
    if (frameCode == 0x01 && n == 8) {
        put("veltrane.serial.device_code", data[0]);
        put("veltrane.serial.firmware", 10 * data[1] + data[2]);
    } else if (frameCode == 0x04 && (n == 14 || n == 23)) {
        put("veltrane.serial.subnet", data[0]);
        showSubnetBlock(data.subspan(1), n == 23);
    } else if (frameCode == 0x15 && n == 3) {
        put("veltrane.serial.subnet", data[0]);
        put("veltrane.serial.command_count", wire::get16(data, 1));
    } else if (frameCode == 0x16 && n >= 1) {
        put("veltrane.serial.subnet", data[0]);
        for (std::size_t at = 1; at + 12 <= n; at += 12) {
            put("veltrane.serial.position", data[at]);
            showCommand(decodeCommandRecord(data.subspan(at + 1, kCommandRecordSize)));
        }
    } else if (frameCode == 0x22 && n == 4) {
        put("veltrane.serial.devicenet.address", data[0]);
        put("veltrane.serial.devicenet.baud", data[1]);
        put("veltrane.serial.input_size", data[2]);
        put("veltrane.serial.output_size", data[3]);
    } else if (frameCode == 0x31 && (n == 2 || n == 3)) {
        put("veltrane.serial.input_size", data[0]);
        put("veltrane.serial.output_size", data[1]);
        if (n == 3)
            put("veltrane.serial.valid_data_length", data[2]);
    } else if (frameCode == 0x33 && n >= 1) {
        put("veltrane.serial.option", data[0]);
    } else if (frameCode == 0x35 && n == 9) {
        put("veltrane.serial.config_count", data[0]);
        put("veltrane.serial.config_data", hexOf(data.subspan(1, 8)));
    }
}

void showSerialDebug(ByteView bytes, bool toGateway) {
    put("veltrane.serial.direction", toGateway ? 1 : 2);
    if (toGateway) {
        auto command = DebugCommand::decodeSerial(bytes);
        if (!command)
            return;
        const bool write = command->kind == DebugCommand::Kind::Write;
        put("veltrane.dbg.kind", write ? 3 : 2);
        if (write) {
            put("veltrane.dbg.address", command->write.address);
            put("veltrane.dbg.count", static_cast<std::int64_t>(command->write.data.size()));
            if (!command->write.data.empty())
                put("veltrane.dbg.data", hexOf(command->write.data));
        }
        return;
    }
    auto report = DebugReport::decodeSerial(bytes);
    if (!report)
        return;
    put("veltrane.dbg.kind", 4);
    put("veltrane.dbg.status", report->status);
    if (report->status == report_status::Idle)
        return;
    put("veltrane.dbg.slave", report->slave);
    put("veltrane.dbg.start", report->start);
    if (report->status == report_status::Exception) {
        put("veltrane.dbg.exception", report->exceptionCode);
    } else {
        put("veltrane.dbg.count", static_cast<std::int64_t>(report->data.size()));
        if (!report->data.empty())
            put("veltrane.dbg.data", hexOf(report->data));
    }
}

// The size of the message a serial stream begins with; 0 while more must come.
std::size_t serialMessageSize(ByteView pending, bool debugLine, bool toGateway) {
    if (!debugLine)
        return serial::completeFrameLength(pending);
    if (toGateway) {
        bool invalid = false;
        const std::size_t size = DebugCommand::serialMessageSize(pending, invalid);
        return invalid ? pending.size() : size;
    }
    if (!pending.empty() && pending[0] == report_status::Idle)
        return 1;
    const std::size_t size = DebugReport::serialReportSize(pending);
    return size <= pending.size() ? size : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: capture-codec-view FILE.pcapng\n";
        return 2;
    }
    auto file = readWholeFile(argv[1]);
    std::vector<Interface> interfaces;
    std::vector<Packet> packets;
    if (!file || !readCapture(*file, interfaces, packets)) {
        std::cerr << "not a whole capture\n";
        return 1;
    }
    NewProjectKind kind;
    std::map<std::tuple<std::uint32_t, std::uint16_t, std::uint32_t, std::uint16_t>, Bytes> streams;
    std::map<std::pair<std::uint32_t, bool>, Bytes> serialPending;
    for (const Packet& packet : packets) {
        if (auto noted = capture::parseKindNote(packet.comment))
            kind = *noted;
        if (packet.interface >= interfaces.size())
            return 1;
        const Interface& interface = interfaces[packet.interface];
        const ByteView data(packet.data);
        if (interface.linkType == capture::kLinkTypeRawIpv4) {
            const std::size_t header = (data[0] & 0x0F) * 4u;
            const std::uint32_t from = wire::get32(data, 12), to = wire::get32(data, 16);
            const ByteView transport = data.subspan(header);
            const std::uint16_t fromPort = wire::get16(transport, 0), toPort = wire::get16(transport, 2);
            if (data[9] == 17) {
                const ByteView payload = transport.subspan(8);
                if (toPort == kConfigPort || fromPort == kConfigPort)
                    showDiscovery(payload, toPort == kConfigPort);
                else if (toPort == kDebugPort || fromPort == kDebugPort)
                    showDebug(payload, toPort == kDebugPort);
            } else if (data[9] == 6 && (toPort == kConfigPort || fromPort == kConfigPort)) {
                const ByteView payload = transport.subspan((transport[12] >> 4) * 4u);
                Bytes& stream = streams[{from, fromPort, to, toPort}];
                stream.insert(stream.end(), payload.begin(), payload.end());
                while (stream.size() >= 8 && stream.size() >= 8 + wire::get32(stream, 4)) {
                    const std::size_t size = 8 + wire::get32(stream, 4);
                    showConfigMessage(ByteView(stream).first(size), toPort == kConfigPort, kind);
                    stream.erase(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(size));
                }
            }
            continue;
        }
        const bool gatewaySide = interface.description.rfind("gateway", 0) == 0;
        const bool debugLine = interface.description.find("debug line") != std::string::npos;
        const bool outbound = (packet.flags & 3) == 2;
        const bool toGateway = outbound != gatewaySide;
        // A request starts a new exchange: an unfinished reply before it was stale.
        if (toGateway && !debugLine)
            serialPending[{packet.interface, false}].clear();
        Bytes& pending = serialPending[{packet.interface, toGateway}];
        pending.insert(pending.end(), packet.data.begin(), packet.data.end());
        while (std::size_t size = serialMessageSize(pending, debugLine, toGateway)) {
            const ByteView message = ByteView(pending).first(size);
            debugLine ? showSerialDebug(message, toGateway) : showFrame(message, toGateway);
            pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(size));
        }
    }
    return 0;
}
