// The bytes of a capture that a reader depends on beyond what tshark checks: the kind note that
// the dissector parses, and a TCP flow whose numbers follow its bytes.

#include <gtest/gtest.h>

#include "core/capture/capture_note.h"
#include "core/capture/pcapng_blocks.h"
#include "core/capture/tcp_flow.h"
#include "core/common/wire_order.h"
#include "core/model/model_switches.h"

#include <cstring>
#include <tuple>

namespace veltrane::capture {
namespace {

TEST(CaptureNote, KindsRoundTripAndOtherTextsAreNoKind) {
    NewProjectKind none{4, {}};
    EXPECT_EQ(kindNote(none), "veltrane-kind: device-type=4 switches=");
    NewProjectKind every{3, {}};
    for (const ModelSwitch& modelSwitch : modelSwitches())
        every.flags.*modelSwitch.flag = true;
    for (const NewProjectKind& kind : {none, every, NewProjectKind{0, {}}}) {
        const auto parsed = parseKindNote(kindNote(kind));
        ASSERT_TRUE(parsed) << kindNote(kind);
        EXPECT_EQ(*parsed, kind);
    }
    for (const char* text : {"", "a comment", "veltrane-kind: device-type=x switches=",
                             "veltrane-kind: device-type=4 switches=noSuchSwitch"})
        EXPECT_FALSE(parseKindNote(text)) << text;
}

TEST(TcpFlow, SequenceAndAcknowledgementFollowTheBytes) {
    TcpFlow flow({0x7F000001, 40000}, {0x7F000002, 18801});
    const auto fields = [](const Bytes& packet) {
        const ByteView tcp = ByteView(packet).subspan(20);
        return std::tuple(wire::get32(tcp, 4), wire::get32(tcp, 8), tcp[13]);
    };
    const auto opened = flow.opened();
    ASSERT_EQ(opened.size(), 3u);
    const std::uint32_t synSeq = std::get<0>(fields(opened[0]));
    EXPECT_EQ(std::get<2>(fields(opened[0])), tcp_flags::Syn);
    const std::uint32_t peerSeq = std::get<0>(fields(opened[1]));
    EXPECT_EQ(std::get<1>(fields(opened[1])), synSeq + 1);
    const Bytes request(8, 0x11), reply(1272, 0x22);
    const auto sent = flow.sent(request);
    EXPECT_EQ(std::get<0>(fields(sent[0])), synSeq + 1);
    const auto received = flow.received(reply);
    EXPECT_EQ(std::get<0>(fields(received[0])), peerSeq + 1);
    EXPECT_EQ(std::get<1>(fields(received[0])), synSeq + 1 + 8);
    const auto closed = flow.closedByLocal();
    EXPECT_EQ(std::get<0>(fields(closed[0])), synSeq + 1 + 8);
    EXPECT_EQ(std::get<1>(fields(closed[0])), peerSeq + 1 + 1272);
    EXPECT_EQ(std::get<2>(fields(closed[0])), tcp_flags::Fin | tcp_flags::Ack);
}

TEST(PcapngBlocks, BlocksAreWholeWordsWithMatchingLengths) {
    const Bytes data{1, 2, 3, 4, 5};
    for (const Bytes& block : {sectionHeaderBlock("veltrane"), interfaceDescriptionBlock(kLinkTypeUser0, "/dev/pts/3", "x"),
                               enhancedPacketBlock(1, 1, data, Direction::Inbound, "odd comment")}) {
        ASSERT_EQ(block.size() % 4, 0u);
        std::uint32_t first = 0, last = 0;
        std::memcpy(&first, block.data() + 4, 4);
        std::memcpy(&last, block.data() + block.size() - 4, 4);
        EXPECT_EQ(first, block.size());
        EXPECT_EQ(last, block.size());
    }
}

}  // namespace
}  // namespace veltrane::capture
