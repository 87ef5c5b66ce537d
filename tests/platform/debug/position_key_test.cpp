#include <gtest/gtest.h>

#include <cmath>

#include "platform/debug/position_key.h"

namespace velmora {
namespace {

struct CellCase {
    float v;
    int16_t cell;
};

// One coordinate's cell, read back from the x half of a key.
class PositionCellTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(PositionCellTest, XAndYHalvesHoldTheTruncatedCell) {
    const CellCase c = GetParam();
    uint32_t kx = PackPositionKey(c.v, 0.0f);
    uint32_t ky = PackPositionKey(0.0f, c.v);
    EXPECT_EQ(PositionKeyCellX(kx), c.cell) << c.v;
    EXPECT_EQ(PositionKeyCellY(ky), c.cell) << c.v;
    EXPECT_EQ(PositionKeyCellY(kx), 2343);
    EXPECT_EQ(PositionKeyCellX(ky), 2343);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PositionCellTest,
    ::testing::Values(CellCase{0.0f, 2343},          // 150000 / 64 = 2343.75
                      CellCase{-3000.0f, 2296}, CellCase{3000.0f, 2390},
                      CellCase{-150000.0f, 0},       // cell 0 begins here
                      CellCase{-149936.0f, 1},       // 64 units further
                      CellCase{-149936.5f, 0},       // still in cell 0
                      CellCase{-150063.0f, 0},       // truncation toward zero, not floor
                      CellCase{-150064.0f, -1},      // below the origin: negative cells
                      CellCase{-160000.0f, -156},
                      // The sum is taken in double: 150015.999 stays below
                      // the boundary of cell 2344 (float would round it up).
                      CellCase{15.999f, 2343}, CellCase{16.0f, 2344},
                      // Largest cells still fitting in a signed 16-bit half.
                      CellCase{1947000.0f, 32765}));

TEST(PositionKeyTest, PacksXLowAndYHigh) {
    EXPECT_EQ(PackPositionKey(0.0f, 0.0f), (2343u << 16) | 2343u);
    EXPECT_EQ(PackPositionKey(-3000.0f, 3000.0f), (2390u << 16) | 2296u);
    // A negative x cell must not spill its sign bits into the y half.
    EXPECT_EQ(PackPositionKey(-150064.0f, -150000.0f), 0x0000FFFFu);
    EXPECT_EQ(PackPositionKey(-150000.0f, -150064.0f), 0xFFFF0000u);
}

TEST(PositionKeyTest, SameSpanSameKeyNeighbouringSpansNeighbouringCells) {
    for (float base : {-150000.0f, -6400.0f, 384.0f, 12800.0f}) {
        float start = base - std::fmod(base + 150000.0f, 64.0f);  // start of its cell
        uint32_t k0 = PackPositionKey(start, start);
        EXPECT_EQ(PackPositionKey(start + 63.5f, start + 10.0f), k0);
        uint32_t k1 = PackPositionKey(start + 64.0f, start);
        EXPECT_EQ(PositionKeyCellX(k1), PositionKeyCellX(k0) + 1);
        EXPECT_EQ(PositionKeyCellY(k1), PositionKeyCellY(k0));
    }
}

TEST(PositionKeyTest, NonFiniteCoordinatesGiveTheIndefiniteCellsLowBits) {
    // 0x80000000 truncated to 16 bits is 0.
    EXPECT_EQ(PackPositionKey(NAN, 0.0f) & 0xFFFFu, 0u);
    EXPECT_EQ(PackPositionKey(0.0f, INFINITY) >> 16, 0u);
}

}  // namespace
}  // namespace velmora
