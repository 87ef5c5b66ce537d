/*
 * Checks the hex grid's pure geometry: sizes, cell centres, steps to neighbours, direction angles
 * and the shape table indexed by a six-bit neighbour mask. Expected values are worked out
 * separately from the code under test, by formula, by hand or by counting arcs. One direction
 * order, W, NW, NE, E, SE, SW, links the steps and the angles.
 */
#include "fort/hex_geometry.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "fort/hex_neighbours.h"

namespace velmora {
namespace {

// The formulas are repeated in float with exact comparison, so even a rounding difference from
// another order of operations can fail. The two literals at the end catch an error shared by both
// sides.
TEST(HexGeometry, ConstantsFollowFromTheHexWidthInSinglePrecision) {
    const float size = 2.51f;
    const float sqrt3 = 1.7320508f;
    const float rowPitch = size * sqrt3 / 2.0f;
    const float radius = size / sqrt3;
    EXPECT_EQ(HexSize, size);
    EXPECT_EQ(HexHalfSize, 1.255f);
    EXPECT_EQ(HexQuarterSize, size / 4.0f);
    EXPECT_EQ(HexEighthSize, size / 8.0f);
    EXPECT_EQ(HexRowPitch, rowPitch);
    EXPECT_EQ(HexHalfRowPitch, rowPitch / 2.0f);
    EXPECT_EQ(HexQuarterRowPitch, rowPitch / 4.0f);
    EXPECT_EQ(HexRadius, radius);
    EXPECT_EQ(HexHalfRadius, radius / 2.0f);
    EXPECT_EQ(HexQuarterRadius, radius / 4.0f);
    EXPECT_NEAR(HexRowPitch, 2.1737238f, 1e-6f);
    EXPECT_NEAR(HexRadius, 1.4491492f, 1e-6f);
}

// The core (16, 16) is the origin. A column adds 2.51 to x, an odd row shifts x by half of that,
// and z falls as the row number grows: (16, 17) lies at 1.255, -2.17.
TEST(HexGeometry, CellCentresInTheFortressFrame) {
    struct Case {
        HexPos pos;
        float x, z;
    } cases[] = {
        {{16, 16}, 0.0f, 0.0f},
        {{17, 16}, 2.51f, 0.0f},
        {{16, 17}, 1.255f, -2.1737238f},
        {{16, 15}, 1.255f, 2.1737238f},
        {{0, 0}, -16 * 2.51f, 16 * 2.1737238f},
    };
    for (const Case& c : cases) {
        const HexCentre centre = HexCellCentre(c.pos);
        EXPECT_NEAR(centre.x, c.x, 1e-4f) << c.pos.x << "," << c.pos.y;
        EXPECT_NEAR(centre.z, c.z, 1e-4f) << c.pos.x << "," << c.pos.y;
    }
}

// W and E are the same for both parities, but the four diagonal steps land one column further
// right from an odd row. NW leads from (5, 4) to (4, 3), yet from (5, 5) to (5, 4).
TEST(HexGeometry, NeighbourTableByRowParity) {
    EXPECT_EQ(StepHexDirection({5, 4}, 1), (HexPos{4, 3}));
    EXPECT_EQ(StepHexDirection({5, 5}, 1), (HexPos{5, 4}));
    const HexPos even[6] = {{4, 4}, {4, 3}, {5, 3}, {6, 4}, {5, 5}, {4, 5}};
    const HexPos odd[6] = {{4, 5}, {5, 4}, {6, 4}, {6, 5}, {6, 6}, {5, 6}};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(StepHexDirection({5, 4}, k), even[k]) << k;
        EXPECT_EQ(StepHexDirection({5, 5}, k), odd[k]) << k;
    }
}

TEST(HexGeometry, EveryNeighbourCentreLiesOneHexAwayInItsDirection) {
    // W, NW, NE, E, SE, SW go once around the hexagon: neighbour k lies at
    // the angle 180 - 60k degrees from +x (z forward), one hex width away.
    for (HexPos pos : {HexPos{5, 4}, HexPos{5, 5}, HexPos{16, 16}, HexPos{30, 31}}) {
        const HexCentre c = HexCellCentre(pos);
        for (int k = 0; k < 6; ++k) {
            const HexCentre n = HexCellCentre(StepHexDirection(pos, k));
            const double angle = (180.0 - 60.0 * k) * 3.14159265358979 / 180.0;
            EXPECT_NEAR(n.x - c.x, HexSize * std::cos(angle), 1e-4) << k;
            EXPECT_NEAR(n.z - c.z, HexSize * std::sin(angle), 1e-4) << k;
        }
    }
}

TEST(HexGeometry, StepsOffTheGridLeaveIt) {
    EXPECT_FALSE(StepHexDirection({0, 4}, kHexW).InGrid());
    EXPECT_FALSE(StepHexDirection({5, 0}, kHexNE).InGrid());
    EXPECT_FALSE(StepHexDirection({31, 5}, kHexSE).InGrid());
    EXPECT_FALSE(StepHexDirection({5, 31}, kHexSW).InGrid());
    // The counterexample at column 0: from an odd row NW keeps the column, so the step ends at (0,
    // 4) inside the grid.
    EXPECT_TRUE(StepHexDirection({0, 5}, kHexNW).InGrid());
}

TEST(HexGeometry, DirectionAnglesStepByASixthOfPi) {
    const float sixth = 3.1415927f / 6.0f;
    const float expected[12] = {-3 * sixth, -2 * sixth, -sixth, 0, sixth, 2 * sixth,
                                3 * sixth, 4 * sixth, 5 * sixth, 3.1415927f, -5 * sixth, -4 * sixth};
    for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(HexDirectionAngle[i], expected[i]) << i;
}

// Arcs of present neighbours, counted around the hexagon.
int CountArcs(uint32_t mask) {
    if (mask == 0) return 0;
    // A full ring has no gap where an arc could begin, so the loop would count 0 for it.
    if (mask == 63) return 1;
    int arcs = 0;
    // An arc begins at a present neighbour whose predecessor is absent; k + 5 modulo 6 is the
    // predecessor without going negative. Mask 11 has bits 0, 1 and 3: arcs begin at 0 and 3,
    // which gives 2.
    for (int k = 0; k < 6; ++k)
        if ((mask >> k & 1) && !(mask >> ((k + 5) % 6) & 1)) ++arcs;
    return arcs;
}

// A hex can be destroyed with at most four neighbours, and its loss may split the fortress when
// those form two or more arcs. Mask 9, W and E alone, does both; mask 15 is one arc and does not
// split.
TEST(HexNeighbourShape, DestructibleAndSplitBitsFollowTheArcsOfEveryMask) {
    for (uint32_t mask = 0; mask < 64; ++mask) {
        const int present = std::popcount(mask);
        const int arcs = CountArcs(mask);
        const uint16_t entry = HexNeighbourShape[mask];
        EXPECT_EQ((entry & kShapeDestructible) != 0, present <= 4) << "mask " << mask;
        EXPECT_EQ((entry & kShapeSplits) != 0, present <= 4 && arcs >= 2) << "mask " << mask;
        if (entry & kShapeSplits) {
            EXPECT_TRUE(entry & kShapeDestructible) << "mask " << mask;
        }
        EXPECT_LT(HexShapeDirection(entry), 12) << "mask " << mask;
    }
}

}  // namespace
}  // namespace velmora
