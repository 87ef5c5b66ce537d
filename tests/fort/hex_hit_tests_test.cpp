/*
 * Tests how points, lines and moving shots are matched against a fortress: first the cell lookup
 * and the sphere and outline intersections, then the walk of a shot's path over the hexes.
 * CollideObjectWithFortHexes takes the path from lastCheckedPosition to position, returns a hit
 * code and may move the shot back, so each test sets the path again before it reuses the shot.
 * WalkFixture supplies a row of five hexes with flat tops, and OutlineFixture a square outline.
 */
#include "fort/hex_hit_tests.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fort/fort.h"
#include "fort/hex_damage.h"
#include "fort/last_hex_hit.h"
#include "game/game_clock.h"
#include "game/unit_data.h"
#include "support/fort/fort_game_fixture.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"

namespace velmora {
namespace {

using test::FortGameFixture;

TEST(HexHitTests, APointLiesInTheCellOfTheNearestCentre) {
    // The hexagons are the cells of the nearest centre: compare with a
    // brute-force search on a fine lattice over a corner of the grid,
    // across every slanted edge, skipping points too close to a boundary.
    int checked = 0;
    for (float pz = -8.0f; pz <= 8.0f; pz += 0.173f)
        for (float px = -12.0f; px <= 12.0f; px += 0.151f) {
            float best = 1e9f, second = 1e9f;
            HexPos nearest{};
            for (uint32_t y = 0; y < 32; ++y)
                for (uint32_t x = 0; x < 32; ++x) {
                    const HexCentre c = HexCellCentre(HexPos{x, y});
                    const float d = std::sqrt((c.x - px) * (c.x - px) + (c.z - pz) * (c.z - pz));
                    // The old best has to move into second before it is overwritten; the comma
                    // expressions run from left to right.
                    if (d < best) second = best, best = d, nearest = HexPos{x, y};
                    else if (d < second) second = d;
                }
            // When the two nearest centres are almost equally far, the point is on an edge and
            // rounding decides the cell, so no single answer can be demanded.
            if (second - best < 1e-3f) continue;
            const HexPos found = HexCellAtPoint(px, pz);
            ASSERT_EQ(found, nearest) << px << ", " << pz;
            ++checked;
        }
    // Guards against a run that skips nearly everything. The lattice has about 93 by 159 points,
    // some 14,800.
    EXPECT_GT(checked, 4000);
}

TEST(HexHitTests, LineAndSphere) {
    float p1[3], p2[3];
    const float a[3] = {-10.0f, 0.0f, 0.0f}, b[3] = {10.0f, 0.0f, 0.0f};
    // The sphere sits at the origin. p1 is the crossing further along from the first point to the
    // second, p2 the nearer one. A line at height 6 misses radius 5, and two equal points give no
    // direction, so both return 0.
    ASSERT_EQ(IntersectLineSphere(5.0f, a, b, p1, p2), 1);
    EXPECT_FLOAT_EQ(p1[0], 5.0f);
    EXPECT_FLOAT_EQ(p2[0], -5.0f);
    const float c[3] = {-10.0f, 6.0f, 0.0f}, d[3] = {10.0f, 6.0f, 0.0f};
    EXPECT_EQ(IntersectLineSphere(5.0f, c, d, p1, p2), 0);
    EXPECT_EQ(IntersectLineSphere(5.0f, a, a, p1, p2), 0);
}

class OutlineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        fort_ = game_.BringIntoPlay({"o"}, 16, 16);
        ASSERT_NE(fort_, nullptr);
        // A square of side 10 around the origin. Edge i runs from corner i to the next, so edge 3
        // closes the outline along x = -5. outlineCount has to match the number of corners.
        fort_->mesh.outline = {{-5.0f, -5.0f}, {5.0f, -5.0f}, {5.0f, 5.0f}, {-5.0f, 5.0f}};
        fort_->mesh.outlineCount = 4;
    }
    FortGameFixture game_;
    Fort* fort_ = nullptr;
};

TEST_F(OutlineFixture, EdgesBeyondOneSideOfTheBoxAreNotListed) {
    // The box is given as low x, low z, high x, high z. This one straddles x = -5 between z = -1
    // and 1, so edge 3 alone can meet it.
    const float box[4] = {-6.0f, -1.0f, -4.0f, 1.0f};
    FindOutlineEdgesInBox(fort_, box);
    ASSERT_EQ(fort_->mesh.listedEdgeCount, 1);
    EXPECT_EQ(fort_->mesh.listedEdges[0], 3);
    const float all[4] = {-6.0f, -6.0f, 6.0f, 6.0f};
    FindOutlineEdgesInBox(fort_, all);
    EXPECT_EQ(fort_->mesh.listedEdgeCount, 4);
}

TEST_F(OutlineFixture, TheCrossingFarthestFromTheFirstPointWins) {
    const float all[4] = {-20.0f, -20.0f, 20.0f, 20.0f};
    // Fills the edge list before the segments are tested; the box surrounds the whole square, so
    // all four edges are candidates. The first segment crosses x = -5 and x = 5 and must report 5,
    // the one further from its start; reversed, it reports -5.
    FindOutlineEdgesInBox(fort_, all);
    const struct {
        float segment[4];
        int crosses;
        float x, z;
    } cases[] = {
        {{-10.0f, 1.0f, 10.0f, 1.0f}, 1, 5.0f, 1.0f},
        {{10.0f, 1.0f, -10.0f, 1.0f}, 1, -5.0f, 1.0f},
        {{0.0f, 0.0f, 1.0f, 1.0f}, 0, 0.0f, 0.0f},
        {{-5.0f, 9.0f, -5.0f, 7.0f}, 0, 0.0f, 0.0f},   // on the edge's line, short of it
        {{-8.0f, 5.0f, -2.0f, 5.0f}, 1, -5.0f, 5.0f},  // touching a corner counts
    };
    for (const auto& c : cases) {
        // Starts off the grid, so a cell that was not written cannot pass for a real one.
        HexPos cell{99, 99};
        float point[2] = {0, 0};
        ASSERT_EQ(IntersectSegmentFortOutline(fort_, &cell, c.segment, point), c.crosses);
        if (!c.crosses) continue;
        EXPECT_FLOAT_EQ(point[0], c.x);
        EXPECT_FLOAT_EQ(point[1], c.z);
        EXPECT_EQ(cell, HexCellAtPoint(c.x, c.z));
    }
}

class WalkFixture : public ::testing::Test {
protected:
    void SetUp() override {
        fort_ = game_.BringIntoPlay({"o o o o o"}, 14, 16);
        ASSERT_NE(fort_, nullptr);
        fort_->height = 0.0f;
        for (float& h : fort_->heightGrid) h = 1.0f;
        shot_.firingFort = nullptr;
        // The last check is set to the current tick, so no ticks have passed and the fortress's
        // pose history plays no part in the walk.
        shot_.lastCheckTick = TheGameClock.tickCounter + TickIndex;
    }
    // Lays a path along row 16 at the given x and height. Only the row matters for z, so column 0
    // serves as well as any other.
    void Path(float x0, float y0, float x1, float y1) {
        const HexCentre row = HexCellCentre(HexPos{0, 16});
        shot_.lastCheckedPosition[0] = x0, shot_.lastCheckedPosition[1] = y0, shot_.lastCheckedPosition[2] = row.z;
        shot_.position[0] = x1, shot_.position[1] = y1, shot_.position[2] = row.z;
    }
    FortGameFixture game_;
    Fort* fort_ = nullptr;
    // Declared before shot_, which receives their addresses: members are built in this order and
    // destroyed in reverse, so the lists outlive the shot.
    MovingObjectList lists_[2];
    MovingObject shot_{&lists_[0], &lists_[1]};
};

TEST_F(WalkFixture, APathWithinOneCellIsTestedOnce) {
    const HexCentre c = HexCellCentre(HexPos{15, 16});
    Path(c.x - 0.3f, 0.5f, c.x + 0.3f, 0.4f);
    HexPos cell{};
    EXPECT_EQ(CollideObjectWithFortHexes(fort_, &shot_, &cell, 0), kHexHitCell);
    EXPECT_EQ(cell, (HexPos{15, 16}));
    // N = 0: pulled back to the last-checked position.
    EXPECT_FLOAT_EQ(shot_.position[0], c.x - 0.3f);
    // Above the cell's height nothing is hit.
    Path(c.x - 0.3f, 1.5f, c.x + 0.3f, 1.4f);
    EXPECT_EQ(CollideObjectWithFortHexes(fort_, &shot_, &cell, 0), kHexHitNone);
}

TEST_F(WalkFixture, TheWalkStopsAtTheFirstPresentHexAndPullsBack) {
    // From four cells west of the row's hexes, along the row.
    const HexCentre first = HexCellCentre(HexPos{14, 16});
    Path(first.x - 4.0f * HexSize, 0.5f, first.x + 2.0f * HexSize, 0.5f);
    HexPos cell{};
    ASSERT_EQ(CollideObjectWithFortHexes(fort_, &shot_, &cell, 0), kHexHitCell);
    EXPECT_EQ(cell, (HexPos{14, 16}));
    // The shot must end up short of the hex it hit, west of its centre, but within one and a half
    // hex widths of it.
    EXPECT_LT(shot_.position[0], first.x);
    EXPECT_GT(shot_.position[0], first.x - 1.5f * HexSize);
}

TEST_F(WalkFixture, TheLaunchUnitIsNeverHitByItsOwnShot) {
    FortGameFixture::SetTime(test::kTestGameStartMs);
    Fort* fort = fort_;
    FortUnit unit;
    // A stack object is placed in the fortress's unit slot. The slot is cleared at the end of the
    // test because the fixture's fortress outlives the unit.
    fort->UnitAt(HexPos{15, 16}) = &unit;
    shot_.launcher = TargetRef{kTargetUnit, &unit, 0, 0, 0};
    const HexCentre c = HexCellCentre(HexPos{15, 16});
    Path(c.x - 0.3f, 0.5f, c.x + 0.3f, 0.5f);
    HexPos cell{};
    EXPECT_EQ(CollideObjectWithFortHexes(fort, &shot_, &cell, 0), kHexHitNone);
    fort->UnitAt(HexPos{15, 16}) = nullptr;
}

TEST_F(WalkFixture, PoseHistoryTicksAreClampedAfterALoadOrAWrap) {
    EXPECT_EQ(TicksSinceCheck(100, 100), 0);
    EXPECT_EQ(TicksSinceCheck(103, 100), 3);
    // The result is limited to 0 to 8: 100 ticks become 8, and a check 5 ticks ahead becomes 0.
    // The wrapped case is 2 - 0xFFFFFFFE = 4 in unsigned arithmetic.
    EXPECT_EQ(TicksSinceCheck(200, 100), 8);
    EXPECT_EQ(TicksSinceCheck(100, 105), 0);              // a check tick ahead of now
    EXPECT_EQ(TicksSinceCheck(2u, 0xFFFFFFFEu), 4);       // across the wrap
    // Three ticks ago the fortress stood 10 units further west.
    for (int i = 0; i < kFortHistorySize; ++i) {
        fort_->positionHistory[i][0] = fort_->x;
        fort_->positionHistory[i][1] = fort_->z;
    }
    // The other slots hold the present position, so a wrong slot would show. The mask keeps the
    // index within 0 to 7 even when historyIndex is below 3.
    fort_->positionHistory[(fort_->historyIndex - 3) & 7][0] = fort_->x - 10.0f;
    float x, z, h;
    FortPoseTicksAgo(fort_, 3, &x, &z, &h);
    EXPECT_FLOAT_EQ(x, fort_->x - 10.0f);
    FortPoseTicksAgo(fort_, 0, &x, &z, &h);
    EXPECT_FLOAT_EQ(x, fort_->x);
}

TEST_F(WalkFixture, TheFortWideShieldStopsOtherFortsShots) {
    fort_->kindFlags |= kFortKindWideShield;
    fort_->boundingRadius = 20.0f;
    // Kept in step with the radius: the diameter is 40 and its square 1600. The shield is centred
    // at height top, so the shot falling from top + 40 to top + 10 enters it at top + 20.
    fort_->boundingDiameterSq = 1600.0f;
    fort_->x = fort_->z = 0.0f;
    const float top = TheFortTuning().FlightHeight();
    shot_.flags = kObjectOtherShieldsAbsorb;
    shot_.damage = 10.0f;
    shot_.lastCheckedPosition[0] = 0.0f, shot_.lastCheckedPosition[1] = top + 40.0f, shot_.lastCheckedPosition[2] = 0.0f;
    shot_.position[0] = 0.0f, shot_.position[1] = top + 10.0f, shot_.position[2] = 0.0f;
    HexPos cell{};
    EXPECT_EQ(CollideObjectWithFortHexes(fort_, &shot_, &cell, 1), kHexHitShieldHeld);
    EXPECT_EQ(LastHexHit.kind, kHitShield);
    EXPECT_NEAR(shot_.position[1], top + 20.0f, 1e-4f);  // on the sphere, the higher crossing
    EXPECT_EQ(fort_->absorbedHitCountdown, 0);
    // Its own shots pass.
    shot_.firingFort = fort_;
    // The first call moved the shot up to the sphere, so its end point has to be put back inside
    // before the second try.
    shot_.position[1] = top + 10.0f;
    EXPECT_EQ(CollideObjectWithFortHexes(fort_, &shot_, &cell, 1), kHexHitNone);
}

TEST_F(WalkFixture, AUnitShieldInItsBandEndsTheWalk) {
    FortUnit* unit = new FortUnit;
    unit->shield = UnitShield{1, 1.0f, 0.0f, 10.0f, 0, 0};
    unit->energyLevel = 100.0f;
    // The unit is entered in the footprints alone, not in the occupancy slot, so the walk has to
    // find its shield there.
    fort_->footprints.AddUnit(unit, 1000.0f, 15, 16);
    const HexCentre c = HexCellCentre(HexPos{15, 16});
    Path(c.x - 0.3f, 0.5f, c.x + 0.3f, 0.5f);
    HexPos cell{};
    // A shot its shields do not absorb is stopped: code 3 (row 0).
    shot_.speedSquared = 4.0f;
    EXPECT_EQ(CollideObjectWithFortHexes(fort_, &shot_, &cell, 1), kHexHitShieldDrained);
    EXPECT_EQ(unit->shield.hit, 1u);
    // One they absorb loses its damage to the energy.
    shot_.flags = kObjectOtherShieldsAbsorb;
    shot_.damage = 30.0f;
    Path(c.x - 0.3f, 0.5f, c.x + 0.3f, 0.5f);
    EXPECT_EQ(CollideObjectWithFortHexes(fort_, &shot_, &cell, 1), kHexHitShieldDrained);
    // 100 - 30 = 70: the shot that was merely stopped before had cost no energy.
    EXPECT_FLOAT_EQ(unit->energyLevel, 70.0f);
    EXPECT_EQ(shot_.damage, 0.0f);
    // Too fast for the band: the hex is hit.
    shot_.speedSquared = 40.0f;
    Path(c.x - 0.3f, 0.5f, c.x + 0.3f, 0.5f);
    EXPECT_EQ(CollideObjectWithFortHexes(fort_, &shot_, &cell, 1), kHexHitCell);
    // The footprints hold the raw pointer, so the unit is taken out before it is deleted.
    fort_->footprints.RemoveUnit(unit);
    delete unit;
}

}  // namespace
}  // namespace velmora
