/*
 * Packs one unit's state into bytes and unpacks it into a second unit, then checks what the second
 * reads back through its channel slots. Both units live in one process and share a unit type, so
 * the byte buffer is the only path for hit points and slot values. Each slot is declared with a
 * kind and a parameter before values are set. The tests cover rounding, flag layouts, queued
 * events, clamping, rejected slots and short input.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/unit_type.h"
#include "network/net_game.h"
#include "network/unit_channel.h"
#include "unit/fort_unit.h"

namespace velmora {
namespace {

// An owner unit and its copy, both with channel blocks (a network game
// exists while the fixture does).
class UnitChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        TheNetGame = CreateNetGame();
        type.maxHitPoints = 240.0f;
        for (FortUnit* u : {&owner, &copy}) {
            u->type = &type;
            u->hitPoints = 240.0f;
            UnitChannel::Create(u);
        }
        // Clearing this flag makes the second unit the receiving side, so events raised on it are
        // ignored.
        copy.local = 0;
    }
    void TearDown() override { CloseNetGame(&TheNetGame); }
    // Declares the slot on both, sets the owner's values, packs and
    // unpacks into the copy; the length.
    size_t Carry(int slot, int kind, int parameter, const std::vector<float>& values) {
        // The packed bytes hold values but no kind or parameter, so both units must be given the
        // same declaration or the copy would split the bits differently.
        UnitChannel::SetInt(&owner, slot, kind, parameter);
        UnitChannel::SetInt(&copy, slot, kind, parameter);
        // Only a bare pointer is passed, so the list must hold as many values as the declared kind
        // reads.
        UnitChannel::SetFloats(&owner, slot, values.data());
        uint8_t data[kUnitStateMaxBytes] = {};
        const size_t n = PackUnitState(&owner, data);
        // EXPECT rather than ASSERT, because an ASSERT needs a function returning void and this
        // one returns the length.
        EXPECT_TRUE(UnpackUnitState(&copy, data, n));
        return n;
    }
    UnitType type{};
    FortUnit owner;
    FortUnit copy;
};

TEST_F(UnitChannelTest, PackThenUnpackCarriesEveryKindAndWidth) {
    struct Case {
        int kind;
        int parameter;
        std::vector<float> in;
        std::vector<float> out;  // what Get reads on the copy
    };
    // Expected values are the nearest step the width can express: 0.6 in 8 bits is 153 of 255, and
    // a third in 4 bits is 5 of 15. For kind 5 the parameter holds the bit width in its high byte
    // and the flag count in its low byte.
    const Case cases[] = {
        {0, 0, {0.0f, 1.0f}, {0.0f, 1.0f}},      // (8, 1): sent as 254
        {0, 0, {0.0f, 0.0f}, {0.0f, 0.0f}},      // sent as 255
        {0, 0, {1.0f, 0.0f}, {1.0f, 0.0f}},
        {0, 0, {0.5f, 0.0f}, {127.0f / 254.0f, 0.0f}},
        {0, 1, {0.2f, 1.0f}, {51.0f / 255.0f, 0.0f}},  // (8, 0): second reads 0
        {0, 2, {0.2f, 0.0f}, {51.0f / 255.0f, 1.0f}},  // (8, -1): second reads 1
        {0, 3, {1.0f, 1.0f}, {1.0f, 1.0f}},      // (1, 1)
        {0, 3, {0.0f, 1.0f}, {0.0f, 1.0f}},
        {0, 4, {1.0f, 1.0f}, {1.0f, 0.0f}},      // (1, 0)
        {0, 5, {0.0f, 0.0f}, {0.0f, 1.0f}},      // (1, -1)
        {0, 6, {0.7f, 1.0f}, {0.0f, 1.0f}},      // (0, 1)
        {0, 7, {0.7f, 1.0f}, {0.0f, 0.0f}},      // (0, 0): nothing sent
        {0, 8, {0.7f, 0.0f}, {0.0f, 1.0f}},      // (0, -1)
        {4, 0, {0.6f}, {153.0f / 255.0f}},
        {5, (4 << 8) | 3, {1.0f / 3.0f, 1, 0, 1}, {5.0f / 15.0f, 1, 0, 1}},
        {5, 2, {1, 1}, {1, 1}},                  // no bits: flags only
        {6, 8, {1, 0, 0, 1, 0, 0, 0, 1}, {1, 0, 0, 1, 0, 0, 0, 1}},
        {7, 6, {1.0f, 200.0f}, {1.0f, 200.0f}},
        {7, 0, {77.0f}, {77.0f}},                // no bits: the byte only
    };
    for (const Case& c : cases) {
        // Every case declares slot 3 again, so a new declaration also has to replace the previous
        // shape.
        Carry(3, c.kind, c.parameter, c.in);
        // No case expects -5, so a value that Get leaves unwritten shows up as a mismatch.
        std::vector<float> got(c.out.size(), -5.0f);
        ASSERT_EQ(UnitChannel::Get(&copy, 3, got.data()), 1);
        for (size_t i = 0; i < c.out.size(); ++i)
            EXPECT_FLOAT_EQ(got[i], c.out[i]) << "kind " << c.kind << " parameter " << c.parameter << " value " << i;
    }
}

TEST_F(UnitChannelTest, AWidthEightFlagChannelSendsTwoHundredFiftyFour) {
    UnitChannel::SetInt(&owner, 0, kChannelFloats, 0);
    const float values[2] = {0.0f, 1.0f};
    UnitChannel::SetFloats(&owner, 0, values);
    uint8_t data[kUnitStateMaxBytes] = {};
    ASSERT_EQ(PackUnitState(&owner, data), 2u);
    // 4 bits of hit points (12), 2 timer bits, the slot-7 bit, then 8 bits.
    EXPECT_EQ(data[0] & 0x0F, 12);
    // The channel starts at bit 7, after the seven fixed bits: its lowest bit ends the first byte
    // and the other seven begin the second. Fifteen bits in total explain the length of 2.
    EXPECT_EQ(((data[0] >> 7) | (data[1] << 1)) & 0xFF, 254);
}

TEST_F(UnitChannelTest, HitPointsGoInTwelfthsAndBadCodesAreClamped) {
    owner.hitPoints = 240.0f;
    Carry(0, kChannelUnused, 0, {});
    EXPECT_FLOAT_EQ(copy.hitPoints, 240.0f);
    // Half of 240 is code 6 of 12, which converts back to exactly 120.
    owner.hitPoints = 120.0f;
    Carry(0, kChannelUnused, 0, {});
    EXPECT_FLOAT_EQ(copy.hitPoints, 120.0f);
    // A maximum of zero gives code 0 instead of a division by zero.
    EXPECT_EQ(HitPointCode(240.0f, 0.0f), 0u);
    EXPECT_EQ(HitPointCode(500.0f, 240.0f), 12u);
    // A code of 15 from the wire reads as full, not above it.
    const uint8_t code15[1] = {0x0F};
    ASSERT_TRUE(UnpackUnitState(&copy, code15, 1));
    EXPECT_FLOAT_EQ(copy.hitPoints, 240.0f);
}

TEST_F(UnitChannelTest, TwoEventsBeforeASendReadAsTwo) {
    UnitChannel::SetInt(&owner, 2, kChannelEvents, 0);
    UnitChannel::SetInt(&copy, 2, kChannelEvents, 0);
    const float one[1] = {1.0f};
    UnitChannel::SetFloats(&owner, 2, one);
    UnitChannel::SetFloats(&owner, 2, one);
    UnitChannel::SetFloats(&copy, 2, one);  // a copy raises no event
    uint8_t data[kUnitStateMaxBytes] = {};
    // The inner call fills the buffer before the outer one starts, since arguments are evaluated
    // first.
    ASSERT_TRUE(UnpackUnitState(&copy, data, PackUnitState(&owner, data)));
    float got[1] = {};
    int events = 0;
    // Each read hands out at most one event, so four reads give two ones and then show that
    // nothing is left over.
    for (int i = 0; i < 4; ++i) {
        UnitChannel::Get(&copy, 2, got);
        events += got[0] == 1.0f;
    }
    EXPECT_EQ(events, 2);
}

TEST_F(UnitChannelTest, SlotsOutsideZeroToSevenAndUnitsWithoutABlockChangeNothing) {
    UnitChannel::SetInt(&owner, 8, kChannelFloats, 0);
    UnitChannel::SetInt(&owner, -1, kChannelFloats, 0);
    const float values[2] = {1.0f, 1.0f};
    UnitChannel::SetFloats(&owner, 8, values);
    float out[2] = {};
    EXPECT_EQ(UnitChannel::Get(&owner, 8, out), 0);
    uint8_t data[kUnitStateMaxBytes] = {};
    // The rejected declarations add no bits, and seven bits round up to one byte.
    EXPECT_EQ(PackUnitState(&owner, data), 1u);  // the 7 fixed bits only

    FortUnit bare;
    UnitChannel::SetInt(&bare, 0, kChannelFloats, 0);
    EXPECT_EQ(UnitChannel::Get(&bare, 0, out), 0);
    // Kinds 1, 3 and 9 leave a slot unused.
    for (int kind : {1, 3, 9}) {
        UnitChannel::SetInt(&owner, 0, kind, 0);
        EXPECT_EQ(UnitChannel::Get(&owner, 0, out), 0) << kind;
    }
}

TEST_F(UnitChannelTest, QuantisingAtThirtyOneBitsDoesNotOverflow) {
    // A float cannot hold 2^31 - 1 and rounds it to 2^31, so plain float scaling would give one
    // more than 31 bits can carry.
    EXPECT_EQ(QuantiseUnit(1.0f, 31), 0x7FFFFFFFu);
    EXPECT_EQ(QuantiseUnit(2.0f, 31), 0x7FFFFFFFu);
    EXPECT_EQ(QuantiseUnit(-1.0f, 8), 0u);
    // Half of 255 is 127.5, which rounds up.
    EXPECT_EQ(QuantiseUnit(0.5f, 8), 128u);
    EXPECT_FLOAT_EQ(DequantiseUnit(0x7FFFFFFFu, 31), 1.0f);
    // A 31-bit channel fills no more than its bits.
    Carry(1, kChannelValueByte, 31, {1.0f, 9.0f});
    float got[2] = {};
    UnitChannel::Get(&copy, 1, got);
    EXPECT_FLOAT_EQ(got[0], 1.0f);
    // A value spilling past its 31 bits would disturb the byte packed with it, so the 9 must
    // arrive intact.
    EXPECT_FLOAT_EQ(got[1], 9.0f);
}

TEST_F(UnitChannelTest, TruncatedDataIsReportedAndLeavesTheSlotsAsTheyWere) {
    Carry(0, kChannelValueByte, 31, {0.25f, 3.0f});
    uint8_t data[kUnitStateMaxBytes] = {};
    const float values[2] = {1.0f, 200.0f};
    UnitChannel::SetFloats(&owner, 0, values);
    const size_t n = PackUnitState(&owner, data);
    // Seven fixed bits, 31 for the value and 8 for the byte make 46 bits, or six bytes. Five bytes
    // hold only 40, so the channel cannot be read whole and the copy keeps its earlier 3 instead
    // of taking 200.
    EXPECT_FALSE(UnpackUnitState(&copy, data, n - 1));
    float got[2] = {};
    UnitChannel::Get(&copy, 0, got);
    EXPECT_FLOAT_EQ(got[1], 3.0f);
}

}  // namespace
}  // namespace velmora
