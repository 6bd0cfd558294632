// What a serial gateway keeps of each write: shared by the simulator and the comparison's round trip.

#include "core/link/serial/stored_configuration.h"

#include "support/hex_bytes.h"

#include <gtest/gtest.h>

namespace veltrane::serial {
namespace {

using testing::hexBytes;

WriteResult store(StoredConfiguration& stored, const char* frame, int subnets = 1) {
    return storeWrite(stored, *Frame::decode(hexBytes(frame)), subnets);
}

TEST(StoredConfiguration, AShortFormReplacesTheWholeLongForm) {
    StoredConfiguration stored;
    stored.blocks[0].fill(0x11);
    stored.profibus = {1, 2, 3};
    EXPECT_EQ(store(stored, "03 0E 00 00 05 00 00 00 00 00 01 2C 00 03 00 0A 50"), WriteResult::Stored);
    EXPECT_EQ(stored.blocks[0][1], 5);
    EXPECT_EQ(stored.blocks[0][13], 0) << "a short block leaves the long form's bytes 0";
    EXPECT_EQ(store(stored, "30 02 03 01 36"), WriteResult::Stored);
    EXPECT_EQ(stored.profibus, (std::array<std::uint8_t, 3>{3, 1, 0}));
}

TEST(StoredConfiguration, CommandsCountUpToTheHighestPositionAndClearEmptiesThem) {
    StoredConfiguration stored;
    EXPECT_EQ(store(stored, "10 0D 00 02 01 03 00 00 00 0A 00 00 00 00 00 2D"), WriteResult::Stored);
    EXPECT_EQ(stored.commandCounts[0], 3);
    EXPECT_EQ(stored.commands[0][2][0], 1);
    EXPECT_EQ(store(stored, "14 03 00 55 AA 16"), WriteResult::Stored);
    EXPECT_EQ(stored, StoredConfiguration{});
}

TEST(StoredConfiguration, RefusedAndReadRequestsChangeNothing) {
    const struct {
        const char* frame;
        WriteResult result;
    } cases[] = {
        {"03 0E 01 00 05 00 00 00 00 00 01 2C 00 03 00 0A 51", WriteResult::Refused}, // subnet 2 of one
        {"03 02 00 00 05", WriteResult::Refused},                                      // no block size
        {"10 0D 00 30 01 03 00 00 00 0A 00 00 00 00 00 5B", WriteResult::Refused},     // position 48
        {"14 03 00 55 AB 17", WriteResult::Refused},
        {"34 09 09 00 00 00 00 00 00 00 00 46", WriteResult::Refused},                 // nine bytes of eight
        {"04 01 00 05", WriteResult::NotAWrite},
        {"01 00 01", WriteResult::NotAWrite},
    };
    for (const auto& c : cases) {
        StoredConfiguration stored;
        EXPECT_EQ(store(stored, c.frame), c.result) << c.frame;
        EXPECT_EQ(stored, StoredConfiguration{}) << c.frame;
    }
}

}  // namespace
}  // namespace veltrane::serial
