// Terrain avoidance: the contact list, the sweep against a tall outline,
// and the headings a wall ahead blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fort/fort.h"
#include "fort/fort_avoidance.h"
#include "fort/fort_tick.h"
#include "game/unit_data.h"
#include "support/fort/fort_game_fixture.h"
#include "world/collision_shape.h"
#include "world/sector_maps.h"
#include "platform/trig/fast_trig.h"

namespace velmora {
namespace {

constexpr float kQuarter = 0.7853982f;

// Whether the heading lies in a free arc of the table (ends included).
bool Free(const FreeArcTable& t, float heading) {
    for (const FreeArc& a : t.arcs) {
        if (!a.inUse) continue;
        float d = heading - a.start;
        while (d < 0.0f) d += kTwoPi;
        while (d >= kTwoPi) d -= kTwoPi;
        if (d <= a.width) return true;
    }
    return false;
}

TEST(NoteContactEdgeTest, StartsWidensAtTheNearerEndAndStopsWhenFull) {
    test::FortGameFixture game;
    Fort* fort = game.BringIntoPlay({"o"}, 16, 16);
    ASSERT_NE(fort, nullptr);
    ShapePart part;
    part.count = 8;
    const struct {
        int32_t edge, first, last;
    } rows[] = {
        {5, 5, 5},  // a new entry
        {6, 5, 6},  // after the last: the last moves
        {3, 3, 6},  // before the first: the first moves
        {4, 3, 6},  // inside: nothing
        {1, 1, 6},  // two before the first, three past the last
        {7, 1, 7},  // one past the last
        {0, 1, 0},  // one either way, round the end: the last moves
    };
    for (const auto& r : rows) {
        NoteContactEdge(fort, &part, r.edge);
        ASSERT_EQ(fort->avoidance.contactCount, 1) << r.edge;
        EXPECT_EQ(fort->avoidance.contacts[0].outline, &part);
        EXPECT_EQ(fort->avoidance.contacts[0].firstEdge, r.first) << r.edge;
        EXPECT_EQ(fort->avoidance.contacts[0].lastEdge, r.last) << r.edge;
    }
    NoteContactEdge(fort, &part, 8);  // not an edge of the outline
    EXPECT_EQ(fort->avoidance.contactCount, 1);
    std::vector<ShapePart> others(kMaxTerrainContacts);
    for (ShapePart& p : others) {
        p.count = 4;
        NoteContactEdge(fort, &p, 2);
    }
    EXPECT_EQ(fort->avoidance.contactCount, kMaxTerrainContacts);
    EXPECT_EQ(fort->avoidance.contacts[kMaxTerrainContacts - 1].outline, &others[kMaxTerrainContacts - 2]);
}

// A fortress at the origin flying north (+z) at speed 2, and a tall wall
// from x -50 to 50, z 50 to 80 (its outline anticlockwise).
class AvoidTerrainTest : public ::testing::Test {
protected:
    void SetUp() override {
        fort = game.BringIntoPlay({"o"}, 16, 16);
        ASSERT_NE(fort, nullptr);
        fort->boundingRadius = kFortBoundingRadius;
        fort->heading = 0.0f;
        fort->speed = 2.0f;
        fort->velocityZ = 2.0f;
        fort->thrustAcceleration = 0.1f;
        fort->motionTuning[2] = 1.0f;  // terrain scale
        FortTuning& t = TheFortTuning();
        t.At(0x1fc) = 1.0f;  // braking: 20 ticks to stop, the sweep reaches z 40 + radius
        t.At(0x200) = 1.0f;  // sweep width: the radius
        t.At(0x1f4) = 1.0f;  // edge widening: the radius
        const std::vector<GridPoint> square = {{-50, 0, 50}, {50, 0, 50}, {50, 0, 80}, {-50, 0, 80}};
        wall.SetShapeOutline(square.data(), 4);
        wall.tall = 1;
        TallMountainList = {&wall};
    }
    void TearDown() override { TallMountainList.clear(); }

    test::FortGameFixture game;
    Fort* fort = nullptr;
    CollisionShape wall;
};

TEST_F(AvoidTerrainTest, AWallAheadBlocksTheHeadingsTowardsIt) {
    FreeArcTable t;
    ASSERT_EQ(AvoidTerrain(fort, &t), 1);
    // The sweep's sides (x = +-30.12) cross the near edge.
    ASSERT_EQ(fort->avoidance.contactCount, 1);
    EXPECT_EQ(fort->avoidance.contacts[0].firstEdge, 0);
    EXPECT_EQ(fort->avoidance.contacts[0].lastEdge, 0);
    const float (&seg)[2][2] = fort->avoidance.contactSegment;
    EXPECT_NEAR(std::fabs(seg[0][0] - seg[1][0]), 2 * kFortBoundingRadius, 1e-3f);
    EXPECT_FLOAT_EQ(seg[0][1], 50.0f);
    EXPECT_FLOAT_EQ(seg[1][1], 50.0f);
    EXPECT_FLOAT_EQ(wall.parts[0].sweepContact[0][0], seg[0][0]);
    // The near edge spans -45..45 degrees, widened by atan(30.12 / 70.7)
    // = 0.403 at each end.
    const float widen = std::atan((kFortBoundingRadius + 0.001f) / std::sqrt(50.0f * 50.0f * 2.0f));
    for (float h : {0.0f, kQuarter + widen - 0.01f, -kQuarter - widen + 0.01f}) EXPECT_FALSE(Free(t, h)) << h;
    for (float h : {kQuarter + widen + 0.01f, -kQuarter - widen - 0.01f, 2.0f, 3.1f}) EXPECT_TRUE(Free(t, h)) << h;
}

TEST_F(AvoidTerrainTest, OnlyTheEdgesFacingTheFortressBlock) {
    // A sweep long enough to cross the far edge too: the edges 0..2 are
    // listed, but the side and the far edge face away.
    fort->thrustAcceleration = 0.02f;  // 100 ticks: to z 200
    FreeArcTable t;
    ASSERT_EQ(AvoidTerrain(fort, &t), 1);
    ASSERT_EQ(fort->avoidance.contactCount, 1);
    EXPECT_EQ(fort->avoidance.contacts[0].firstEdge, 0);
    EXPECT_EQ(fort->avoidance.contacts[0].lastEdge, 2);
    // Exactly the near edge's arc is blocked.
    const float widen = std::atan((kFortBoundingRadius + 0.001f) / std::sqrt(50.0f * 50.0f * 2.0f));
    ASSERT_EQ(t.InUse(), 1);
    EXPECT_NEAR(t.arcs[0].start, kQuarter + widen, 1e-3f);
    EXPECT_NEAR(t.arcs[0].width, kTwoPi - 2 * (kQuarter + widen), 1e-3f);
}

TEST_F(AvoidTerrainTest, NothingIsBlockedWhenTheSweepMissesOrTheScaleIsNotPositive) {
    const struct {
        const char* what;
        float velocityZ, speed, heading, scale, braking;
    } rows[] = {
        {"flying away", -2.0f, 2.0f, 3.1415927f, 1.0f, 1.0f},
        {"stopping short", 2.0f, 2.0f, 0.0f, 1.0f, 40.0f},
        {"scale 0", 2.0f, 2.0f, 0.0f, 0.0f, 1.0f},
        {"scale below 0", 2.0f, 2.0f, 0.0f, -1.0f, 1.0f},
    };
    for (const auto& r : rows) {
        fort->velocityZ = r.velocityZ;
        fort->speed = r.speed;
        fort->heading = r.heading;
        fort->motionTuning[2] = r.scale;
        TheFortTuning().At(0x1fc) = r.braking;
        FreeArcTable t;
        EXPECT_EQ(AvoidTerrain(fort, &t), 0) << r.what;
        EXPECT_EQ(t.InUse(), 0) << r.what;
        EXPECT_EQ(fort->avoidance.contactCount, 0) << r.what;
    }
}

TEST_F(AvoidTerrainTest, ABrakingConstantOfZeroGivesTheLongestSweepANegativeOneNone) {
    TheFortTuning().At(0x1fc) = 0.0f;  // never stops: 1000 ticks at speed 2
    FreeArcTable t;
    AvoidTerrain(fort, &t);
    EXPECT_FLOAT_EQ(fort->avoidance.sweep.box[3], 2000.0f + kFortBoundingRadius);
    TheFortTuning().At(0x1fc) = -1.0f;  // the sweep stays round the fortress
    FreeArcTable u;
    EXPECT_EQ(AvoidTerrain(fort, &u), 0);
    EXPECT_NEAR(fort->avoidance.sweep.box[3], kFortBoundingRadius, 1e-3f);
}

TEST_F(AvoidTerrainTest, TheStepTurnsAwayFromTheWallWithoutUrgency) {
    fort->controlBits[1] = kControlForward;
    fort->travelHeading = 0.0f;
    TheFortTuning().At(0x1f8) = 0.1f;  // not urgent: the normal tolerance
    TheFortTuning().At(0x1f0) = 10.0f;
    SteerAroundObstacles(fort, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(fort->avoidance.results[kAvoidTerrain], 1u);
    EXPECT_EQ(fort->avoidance.results[kAvoidForts], 0u);
    EXPECT_EQ(fort->avoidance.results[kAvoidProjectiles], 0u);
    // Both free edges lie 1.19 away; the first found is the one to the
    // right (heading increasing), beyond the tolerance: thrust reverses.
    EXPECT_NE(fort->controlBits[0], 0);
    EXPECT_EQ(fort->controlBits[1], kControlBack);
    EXPECT_EQ(fort->avoidance.holdCounter, 1);
    // Terrain mode off: nothing is looked at, the hold runs out.
    SteerAroundObstacles(fort, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(fort->avoidance.results[kAvoidTerrain], 0u);
    EXPECT_EQ(fort->avoidance.holdCounter, 0);
    EXPECT_EQ(fort->controlBits[1], kControlForward);
}

}  // namespace
}  // namespace velmora
