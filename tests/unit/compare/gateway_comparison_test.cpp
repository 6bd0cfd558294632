// The project against a gateway's upload: only what the link carries can differ, and what it carries
// must come back byte for byte.

#include "core/compare/gateway_comparison.h"
#include "core/compare/serial_round_trip.h"
#include "core/model/device_profile.h"
#include "core/strings/strings.h"
#include "support/project_builder.h"

#include <gtest/gtest.h>

#include <functional>

namespace veltrane {
namespace {

using testing::ProjectBuilder;

ProjectBuilder sample() {
    ProjectBuilder b;
    const int node = b.node(1, "5");
    b.command(1, node, {.functionCode = "3", .dataCount = "2", .mappingAddress = "0", .mappingBit = "0"});
    b.command(1, node, {.functionCode = "1", .dataCount = "3", .mappingAddress = "4", .mappingBit = "",
                        .startAddress = "7"});
    return b;
}

std::string lines(const std::vector<ProjectDifference>& differences) {
    std::string out;
    for (const ProjectDifference& difference : differences)
        out += differenceLine(difference) + "\n";
    return out;
}

TEST(GatewayComparison, OnlyWhatTheImageCarriesIsCompared) {
    const ProjectBuilder file = sample();
    ProjectBuilder gateway = sample();
    gateway.project.subnets[0].nodes[0].name = "Pump";      // not in the image
    gateway.at(1, 1).byteCount = "99";                       // recomputed by every download
    gateway.at(1, 2).mappingBit = "0";                       // an empty bit is stored as 0
    EXPECT_TRUE(compareWithEthernetGateway(file.project, file.state,
                                           ethernet::buildConfigurationImage(gateway.project, gateway.state))
                    .empty());

    gateway.at(1, 2).startAddress = "8";
    const auto differences = compareWithEthernetGateway(
        file.project, file.state, ethernet::buildConfigurationImage(gateway.project, gateway.state));
    ASSERT_EQ(differences.size(), 1u);
    EXPECT_EQ(differences[0].row, tr(Str::RowStartingAddress));
    EXPECT_EQ(differences[0].a, "7");
    EXPECT_EQ(differences[0].b, "8");
}

// Subnet 1 with parity "Space", so that any parity code but 0 to 3 reads back as the same text.
ProjectBuilder spaceParity() {
    ProjectBuilder b = sample();
    b.project.subnets[0].parity = tr(Str::ParitySpace);
    return b;
}

TEST(GatewayComparison, EthernetBytesThatDecodeAsTheWrittenTextStillDiffer) {
    const ProjectBuilder file = spaceParity();
    const ethernet::ConfigurationImage written = ethernet::buildConfigurationImage(file.project, file.state);
    ASSERT_EQ(written.bytes()[0x047], 3) << "subnet 1 writes output mode Change of Value";
    struct Case {
        std::size_t offset;
        std::uint8_t stored;
        ProjectDifference expected;
    };
    const std::string command1 = "Subnet 1/Node-5/03 Read Holding Register";
    const Case cases[] = {
        {0x047, 9, {"Subnet 1", tr(Str::SnTitleOutputMode), tr(Str::OutputChangeOfValue), "code 9"}},
        {0x025, 9, {"Subnet 1", tr(Str::SnTitleParity), tr(Str::ParitySpace), "code 9"}},
        {0x297, 3, {"Subnet 2", tr(Str::SnTitleProtocol), "Modbus Master", "User Config"}},
        {0x008, 1, {"Ethernet", tr(Str::FbTitleIpMode), tr(Str::IpManuallyAssign), "code 16777216"}},
        {0x027, 7, {"Subnet 1", "serial settings byte 7", "00", "07"}},
        {0x05F, 1, {command1, "command record byte 11", "00", "01"}},
        {0x054 + 12 * 5, 2, {"Subnet 1", "command record 6", "00 00 00 00 00 00 00 00 00 00 00 00",
                              "02 00 00 00 00 00 00 00 00 00 00 00"}},
    };
    for (const Case& c : cases) {
        ethernet::ConfigurationImage stored = written;
        stored.setCommandCode(5);
        stored.bytes()[c.offset] = c.stored;
        const auto differences = compareWithEthernetGateway(file.project, file.state, stored);
        ASSERT_EQ(differences.size(), 1u) << std::hex << c.offset << "\n" << lines(differences);
        EXPECT_EQ(differences[0], c.expected) << differenceLine(differences[0]);
    }
}

TEST(GatewayComparison, EthernetHeaderIsNotCompared) {
    const ProjectBuilder file = spaceParity();
    ethernet::ConfigurationImage stored = ethernet::buildConfigurationImage(file.project, file.state);
    for (std::size_t at = 0; at < 8; ++at)
        stored.bytes()[at] = 0xA5;
    EXPECT_TRUE(compareWithEthernetGateway(file.project, file.state, stored).empty());
}

TEST(GatewayComparison, AValueDecodingOnBothSidesIsReportedOnceAsBefore) {
    const ProjectBuilder file = spaceParity();
    ethernet::ConfigurationImage stored = ethernet::buildConfigurationImage(file.project, file.state);
    stored.bytes()[0x025] = 1;  // Odd
    const auto differences = compareWithEthernetGateway(file.project, file.state, stored);
    ASSERT_EQ(differences.size(), 1u) << lines(differences);
    EXPECT_EQ(differences[0], (ProjectDifference{"Subnet 1", tr(Str::SnTitleParity), tr(Str::ParitySpace),
                                                 tr(Str::ParityOdd)}));
}

// A DeviceNet gateway (code 1) that holds what a download of the project left, changed by `alter`.
serial::SerialUpload serialGateway(const ProjectBuilder& file, const std::function<void(serial::UploadBuffers&)>& alter,
                                   serial::UploadBuffers held = {}) {
    held.deviceInfo = {static_cast<std::uint8_t>(file.state.DeviceType + 1), 4, 0, 0, 0, 0, 0, 0};
    serial::UploadBuffers buffers = compare::serialRoundTrip(file.project, file.state, held);
    alter(buffers);
    return serial::SerialUpload(file.state, buffers);
}

ProjectBuilder deviceNetProject() {
    ProjectBuilder b;
    b.state.DeviceType = device::DeviceNet;
    applyProjectDefaults(b.project, b.state);
    const int node = b.node(1, "5");
    b.command(1, node, {.functionCode = "3", .dataCount = "2", .mappingAddress = "0", .mappingBit = "0"});
    return b;
}

TEST(GatewayComparison, SerialCodesWithoutATextStillDiffer) {
    const ProjectBuilder file = deviceNetProject();
    const std::string command1 = "Subnet/Node-5/03 Read Holding Register";
    struct Case {
        std::function<void(serial::UploadBuffers&)> alter;
        std::string item;
        std::string shown;  // the gateway's side
    };
    const Case cases[] = {
        {[](serial::UploadBuffers& u) { u.blocks[0][1] = 0xEE; }, "Subnet", "code 238"},
        {[](serial::UploadBuffers& u) { u.commands[0][0][9] = 7; }, command1, "code 7"},
        {[](serial::UploadBuffers& u) { u.commands[0][0][10] = 9; }, command1, "code 9"},
        {[](serial::UploadBuffers& u) { u.blocks[0][12 + 2] = 1; }, "Subnet", "01 00 00 00 00 00 00"},
    };
    for (const Case& c : cases) {
        const auto differences = compareWithSerialGateway(file.project, file.state, serialGateway(file, c.alter));
        ASSERT_FALSE(differences.empty());
        const ProjectDifference& last = differences.back();
        EXPECT_EQ(last.item, c.item) << lines(differences);
        EXPECT_EQ(last.b, c.shown) << lines(differences);
    }
}

TEST(GatewayComparison, SerialDeviceInformationIsNeverADifference) {
    const ProjectBuilder file = deviceNetProject();
    const serial::SerialUpload upload = serialGateway(file, [](serial::UploadBuffers& u) {
        for (std::size_t at = 3; at < 8; ++at)
            u.deviceInfo[at] = static_cast<std::uint8_t>(0x10 + at);
    });
    EXPECT_TRUE(compareWithSerialGateway(file.project, file.state, upload).empty());
    EXPECT_EQ(serialGatewayInformation(upload),
              (std::vector<std::string>{"device code: 1", "firmware version: 4.0",
                                        "device information bytes 3 to 7: 13 14 15 16 17"}));
}

TEST(GatewayComparison, SerialFieldbusNotWrittenIsNotCompared) {
    ProjectBuilder file;
    file.state.DeviceType = device::Profibus;
    file.state.flags.hardwareSizedModel = true;
    applyProjectDefaults(file.project, file.state);
    // A hardware-sized gateway: code 5; its PROFIBUS sizes come from its switches, not a download.
    serial::UploadBuffers held;
    held.profibus = {9, 9, 0};
    held.option = 0;
    serial::UploadBuffers buffers;
    {
        held.deviceInfo = {5, 4, 0, 0, 0, 0, 0, 0};
        buffers = compare::serialRoundTrip(file.project, file.state, held);
    }
    EXPECT_EQ(buffers.profibus, held.profibus);
    EXPECT_TRUE(compareWithSerialGateway(file.project, file.state, serial::SerialUpload(file.state, buffers)).empty());
}

}  // namespace
}  // namespace veltrane
