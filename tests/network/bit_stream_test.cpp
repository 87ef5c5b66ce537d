/*
 * Checks bit packing at an offset inside a byte by reading back what was written, and that a
 * stream's end stops writes and reads.
 */
#include <gtest/gtest.h>

#include "network/bit_stream.h"

namespace velmora {
namespace {

TEST(BitStreamTest, BitsGoLeastSignificantFirstFromTheFirstBit) {
    uint8_t buffer[3] = {0xFF, 0xFF, 0xFF};
    BitStream out(buffer, sizeof buffer, 3, true);
    out.Write(0x5, 3);      // bits 3..5 of byte 0
    out.Write(0x1FF, 9);    // bits 6..7 of byte 0, 0..6 of byte 1
    // The buffer began as 0xFF, so 0xE8 here also shows bits 0..2 cleared.
    EXPECT_EQ(buffer[0], 0x5 << 3 | 0xC0);
    EXPECT_EQ(buffer[1], 0x7F);
    EXPECT_EQ(out.BitsUsed(), 12u);
    EXPECT_EQ(out.BytesUsed(), 2u);

    BitStream in(static_cast<const uint8_t*>(buffer), sizeof buffer, 3);
    EXPECT_EQ(in.Read(3), 0x5u);
    EXPECT_EQ(in.Read(9), 0x1FFu);
    EXPECT_FALSE(in.Overrun());
}

TEST(BitStreamTest, WritesPastTheLimitAndReadsPastTheBitsUsedDoNothing) {
    uint8_t buffer[2] = {};
    BitStream out(buffer, sizeof buffer, 0, true);
    out.SetLimit(5);
    // Five of the eight bits fit; the rest are dropped.
    out.Write(0xFF, 8);
    EXPECT_EQ(buffer[0], 0x1F);
    EXPECT_EQ(buffer[1], 0);
    EXPECT_EQ(out.BitsUsed(), 5u);

    const uint8_t one[1] = {0xFF};
    BitStream in(one, 1);
    EXPECT_EQ(in.Read(8), 0xFFu);
    EXPECT_FALSE(in.Overrun());
    // The ninth bit gives 0, sets the overrun and leaves the position at 8.
    EXPECT_EQ(in.ReadBit(), 0u);
    EXPECT_TRUE(in.Overrun());
    EXPECT_EQ(in.Position(), 8u);
}

}  // namespace
}  // namespace velmora
