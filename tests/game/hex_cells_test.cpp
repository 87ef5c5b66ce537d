#include "game/hex_cells.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "fort/hex_geometry.h"

namespace velmora {
namespace {

TEST(HexCellsTest, EveryCentreRoundTrips) {
    for (int x = 0; x < 32; ++x) {
        for (int y = 0; y < 32; ++y) {
            float p[3];
            HexCellToWorld({x, y}, p);
            const HexCellPos c = WorldToHexCell(p);
            EXPECT_EQ(c.x, x) << x << "," << y;
            EXPECT_EQ(c.y, y) << x << "," << y;
            const HexCentre shared = HexCellCentre(HexPos{uint32_t(x), uint32_t(y)});
            EXPECT_EQ(p[0], shared.x);
            EXPECT_EQ(p[2], shared.z);
        }
    }
    float core[3];
    HexCellToWorld({16, 16}, core);
    EXPECT_EQ(core[0], 0.0f);
    EXPECT_EQ(core[1], 0.0f);
    EXPECT_EQ(core[2], 0.0f);
}

TEST(HexCellsTest, PointsBeyondAnUpperEdgeBelongToTheRowAbove) {
    struct Case {
        int x, y;
        float du;  // along x from the centre
        int ex, ey;
    };
    // Just above the upper-left and upper-right edges, a quarter hex in
    // from the centre line, and just below them.
    const Case cases[] = {
        {16, 16, -HexQuarterSize, 15, 15},  // even row, upper left: row above, one column left
        {16, 17, -HexQuarterSize, 16, 16},  // odd row, upper left: row above, same column
        {16, 16, HexQuarterSize, 16, 15},   // even row, upper right: same column
        {16, 17, HexQuarterSize, 17, 16},   // odd row, upper right: one column right
    };
    for (const Case& c : cases) {
        float centre[3];
        HexCellToWorld({c.x, c.y}, centre);
        // The edge at a quarter hex from the centre line lies at
        // 3/4 of the radius above the centre.
        const float edgeZ = centre[2] + HexRadius * 0.75f;
        const float above[3] = {centre[0] + c.du, 0.0f, edgeZ + 0.01f};
        const float below[3] = {centre[0] + c.du, 0.0f, edgeZ - 0.01f};
        HexCellPos a = WorldToHexCell(above);
        HexCellPos b = WorldToHexCell(below);
        EXPECT_EQ(a.x, c.ex) << c.x << "," << c.y << " du " << c.du;
        EXPECT_EQ(a.y, c.ey) << c.x << "," << c.y << " du " << c.du;
        EXPECT_EQ(b.x, c.x);
        EXPECT_EQ(b.y, c.y);
    }
}

TEST(HexCellsTest, CellsOutsideTheGridAreNotClamped) {
    const float farLeft[3] = {-100.0f, 0.0f, 0.0f};
    EXPECT_LT(WorldToHexCell(farLeft).x, 0);
    const float farBack[3] = {0.0f, 0.0f, -100.0f};
    EXPECT_GT(WorldToHexCell(farBack).y, 31);
}

TEST(HexCellsTest, TheSpiralStartsWithTheSixNeighboursOfTheCore) {
    BuildHexDistanceOrder();
    std::set<std::pair<int, int>> first;
    for (int i = 0; i < 6; ++i) first.insert({SpiralCellX(HexSpiralOrder[i]), SpiralCellY(HexSpiralOrder[i])});
    const std::set<std::pair<int, int>> neighbours = {{15, 16}, {17, 16}, {15, 15}, {16, 15}, {15, 17}, {16, 17}};
    EXPECT_EQ(first, neighbours);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(HexSpiralDistance[i], HexSize, 1e-5f);
    for (int i = 1; i < kHexSpiralCount; ++i) EXPECT_LE(HexSpiralDistance[i - 1], HexSpiralDistance[i]);
    for (int i = 0; i < kHexSpiralCount; ++i) {
        const int x = SpiralCellX(HexSpiralOrder[i]), y = SpiralCellY(HexSpiralOrder[i]);
        EXPECT_FALSE(x == 16 && y == 16);
        EXPECT_EQ(HexSpiralDistance[i], HexDistanceTable[x * 32 + y]);
    }
    EXPECT_EQ(HexDistanceTable[16 * 32 + 16], 0.0f);
    EXPECT_FLOAT_EQ(HexDistanceTable[20 * 32 + 16], 4.0f * HexSize);
}

}  // namespace
}  // namespace velmora
