// Avoidance of projectiles and other fortresses: which threats block a
// dodge arc, on which side of the travel it lies, and the turn the step
// then chooses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "fort/fort.h"
#include "fort/fort_avoidance.h"
#include "fort/fort_tick.h"
#include "game/proj_type.h"
#include "game/session_pools.h"
#include "game/unit_data.h"
#include "support/fort/fort_game_fixture.h"
#include "unit/moving_object.h"
#include "platform/trig/fast_trig.h"

namespace velmora {
namespace {

// Both rows index the projectile type table. SetUp fills them alike apart from their own index and
// the dodge field, so a differing result between them comes down to that field.
constexpr int kDodgedRow = 5;
constexpr int kPlainRow = 6;

// Gives the arcs in slot order, not sorted by start. The tests below check that exactly one arc is
// left before reading it, so the order does not matter to them.
std::vector<std::pair<float, float>> ArcsInUse(const FreeArcTable& t) {
    std::vector<std::pair<float, float>> out;
    for (const FreeArc& a : t.arcs)
        if (a.inUse) out.push_back({a.start, a.width});
    return out;
}

// A fortress at the origin flying north (+z) at speed 1 with no thrust to
// react with; scales 1; reaches 200; clearance and angular factors 1;
// dodge half-widths 1 (wide) and 0.5 (narrow). Without a threat the free
// arc after a wide-first dodge starts at 0.5, after a narrow-first one at 1.
class AvoidThreatsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateMovingObjectPools();
        fort = game.BringIntoPlay({"o"}, 16, 16, kFortPresent | kFortDrawn, 0);
        ASSERT_NE(fort, nullptr);
        Place(fort, 0, 0, 0.0f, 1.0f);
        fort->travelHeading = 0.0f;
        fort->controlBits[1] = kControlForward;
        FortTuning& t = TheFortTuning();
        // The keys are offsets into the tuning block. The two values of 40000 are squared
        // distances, which is how the reach of 200 is stored (200 x 200). The last two set the
        // turning tolerance to 0.6, just above the 0.5 at which the nearer free edge lies after a
        // dodge.
        const std::pair<size_t, float> values[] = {
            {0x1d4, 40000}, {0x1d8, 1}, {0x1dc, 1}, {0x1e0, 1}, {0x1e4, 1}, {0x204, 40000}, {0x208, 1},
            {0x20c, 1},     {0x210, 1}, {0x214, 1}, {0x218, 1}, {0x21c, 0.5f}, {0x1f0, 0.6f}, {0x1f8, 0.6f}};
        for (auto [offset, value] : values) t.At(offset) = value;
        for (int row : {kDodgedRow, kPlainRow}) {
            ProjType& p = *ProjTypeAt(row);
            // Wipes whatever the row held, so the index has to be written again and every field
            // not set below is zero.
            std::memset(&p, 0, sizeof p);
            p.index = uint8_t(row);
            p.radius = 0.5f;
            p.dodgeSpeedFactor = 1.0f;
            p.dodge = row == kDodgedRow ? 1 : 0;
        }
    }
    void TearDown() override {
        // ResetFort hands back the fortress to go on with, so the loop reads nothing from one that
        // has already been reset.
        for (Fort* f = TheFortList.first; f;) f = f->ResetFort();
        for (int n = 0; n < kMovingObjectListCount; ++n) {
            FreeMovingObjectPool(MovingObjectRegistries[n]);
            DestroyGrowArrayHolder(&MovingObjectRegistries[n]);
            // The list heads are globals that outlive the test. Emptying them keeps the next test
            // from starting with pointers into a pool that has been freed.
            ActiveObjects[n] = FreeObjects[n] = MovingObjectList{};
        }
    }
    // Position, heading and signed speed; the velocity along the travel.
    static void Place(Fort* f, float x, float z, float heading, float speed) {
        f->x = x, f->z = z, f->heading = heading, f->speed = speed;
        // Heading 0 points along +z and grows towards +x, so a heading of pi with speed 1 gives a
        // velocity of about (0, -1). A negative speed reverses the velocity but leaves the
        // heading.
        f->velocityX = speed * std::sin(heading);
        f->velocityZ = speed * std::cos(heading);
        f->boundingRadius = kFortBoundingRadius;
        f->thrustAcceleration = f->thrustDeceleration = 0.0f;
        // Place resets every scale and the kind flags, so a test that wants other values must set
        // them after calling it.
        for (float& m : f->motionTuning) m = 1.0f;
        f->kindFlags = 0;
    }
    MovingObject* Shot(int row, float x, float z, float vx, float vz, Fort* firing) {
        MovingObject* o = ActivateMovingObject(kProjectilePool);
        // A fatal ASSERT cannot be used in a function that returns a value, hence the soft check
        // followed by an explicit null return. Callers assert on the result themselves.
        EXPECT_NE(o, nullptr);
        if (!o) return nullptr;
        o->type = ProjTypeAt(row);
        o->position[0] = x, o->position[2] = z;
        o->velocity[0] = vx, o->velocity[2] = vz;
        o->firingFort = firing;
        return o;
    }
    // Ends only because Release takes the object off the head of the active list.
    void ClearShots() {
        while (ActiveObjects[kProjectilePool].head) ActiveObjects[kProjectilePool].head->Release(0);
    }
    Fort* Other(float x, float z, float heading, float speed, uint8_t id) {
        Fort* o = game.BringIntoPlay({"o"}, 16, 16, kFortPresent | kFortDrawn, id);
        EXPECT_NE(o, nullptr);
        if (o) Place(o, x, z, heading, speed);
        return o;
    }

    test::FortGameFixture game;
    Fort* fort = nullptr;
};

TEST_F(AvoidThreatsTest, ShotsThatComeAtTheFortressAreDodgedToTheSideTheirCourseGives) {
    // The two halves of a dodge block 1.5 in all. Wide first blocks -1 to 0.5 and narrow first
    // -0.5 to 1, and the free arc starts where the block ends. The marker -9 lies outside -pi to
    // pi, so it cannot be mistaken for an arc start.
    const float wideFirst = 0.5f, narrowFirst = 1.0f, none = -9.0f;
    const struct {
        const char* what;
        int row;
        float x, z, vx, vz;
        bool own;
        float mode;
        float freeStart;  // the free arc left, or none
    } rows[] = {
        {"head on, drifting west", kDodgedRow, 0, 50, -0.2f, -2, false, 2, wideFirst},
        {"head on, drifting east", kDodgedRow, 0, 50, 0.2f, -2, false, 2, narrowFirst},
        {"from the right, crossing", kDodgedRow, 30, 30, -1, -2, false, 2, narrowFirst},
        {"own shot", kDodgedRow, 0, 50, -0.2f, -2, true, 2, none},
        {"own shot, mode 1", kDodgedRow, 0, 50, -0.2f, -2, true, 1, wideFirst},
        {"flying away", kDodgedRow, 0, 50, 0, 5, false, 2, none},
        {"out of reach", kDodgedRow, 0, 250, 0, -2, false, 2, none},
        {"not to be dodged", kPlainRow, 0, 50, -0.2f, -2, false, 2, none},
        // Keeping pace (closing speed 0): dodged only inside the clearance.
        {"keeping pace, inside", kDodgedRow, 0, 20, 0, 1, false, 2, wideFirst},
        {"keeping pace, outside", kDodgedRow, 0, 40, 0, 1, false, 2, none},
    };
    // The side follows from the course as seen from the moving fortress. The crossing shot starts
    // at (30, 30) and closes at (-1, -3), so after 10 ticks it is level at x 20, still on the
    // right, and the wide half goes there. A shot keeping pace at 20 is inside the bounding radius
    // of about 30, one at 40 is outside. Mode 2 leaves out the fortress's own shots, mode 1 does
    // not.
    for (const auto& r : rows) {
        ClearShots();
        ASSERT_NE(Shot(r.row, r.x, r.z, r.vx, r.vz, r.own ? fort : nullptr), nullptr);
        FreeArcTable t;
        const int result = AvoidProjectiles(fort, r.mode, &t);
        if (r.freeStart == none) {
            EXPECT_EQ(result, 0) << r.what;
            EXPECT_EQ(t.InUse(), 0) << r.what;
            continue;
        }
        EXPECT_EQ(result, 1) << r.what;
        const auto arcs = ArcsInUse(t);
        ASSERT_EQ(arcs.size(), 1u) << r.what;
        EXPECT_NEAR(arcs[0].first, r.freeStart, 1e-5f) << r.what;
        EXPECT_NEAR(arcs[0].second, kTwoPi - 1.5f, 1e-5f) << r.what;
    }
}

TEST_F(AvoidThreatsTest, ANearerFortressShieldsAndANonPositiveScaleSkipsTheKind) {
    ASSERT_NE(Shot(kDodgedRow, 0, 50, -0.2f, -2, nullptr), nullptr);
    // Stands still halfway between the fortress and the shot at z 50, on the line the shot takes.
    Fort* shield = Other(0, 25, 0.0f, 0.0f, 1);
    ASSERT_NE(shield, nullptr);
    FreeArcTable t;
    EXPECT_EQ(AvoidProjectiles(fort, 2, &t), 0);
    shield->x = 100;  // out of the way
    EXPECT_EQ(AvoidProjectiles(fort, 2, &t), 1);
    for (float scale : {0.0f, -1.0f}) {
        // Entry 3 scales projectile avoidance. The shield is already out of the way, so the scale
        // alone accounts for the empty result.
        fort->motionTuning[3] = scale;
        FreeArcTable u;
        EXPECT_EQ(AvoidProjectiles(fort, 2, &u), 0) << scale;
        EXPECT_EQ(u.InUse(), 0) << scale;
    }
}

TEST_F(AvoidThreatsTest, TheStepTurnsTowardsTheNearerFreeEdgeAndHolds) {
    const struct {
        float vx;
        uint8_t turn;
    } rows[] = {
        {-0.2f, 2},  // free from 0.5: turn to increase the heading
        {0.2f, 1},   // free up to -0.5: turn the other way
    };
    for (const auto& r : rows) {
        ClearShots();
        // Each row starts without a hold, so the controls saved are the ones set just below and
        // not those of the row before.
        fort->avoidance = FortAvoidance{};
        fort->controlBits[0] = 0;
        fort->controlBits[1] = kControlForward;
        ASSERT_NE(Shot(kDodgedRow, 0, 50, r.vx, -2, nullptr), nullptr);
        // Terrain, the first mode, is off. The other two are on, but with no second fortress in
        // play only the shot can give a result.
        SteerAroundObstacles(fort, 0.0f, 1.0f, 2.0f);
        EXPECT_EQ(fort->avoidance.results[kAvoidProjectiles], 1u);
        EXPECT_EQ(fort->avoidance.results[kAvoidForts], 0u);
        EXPECT_EQ(fort->controlBits[0], r.turn) << r.vx;
        EXPECT_EQ(fort->controlBits[1], kControlForward) << r.vx;  // the edge lies within the tolerance
        EXPECT_EQ(fort->avoidance.holdCounter, 1);
        // Every mode off: nothing is looked at; the held controls return.
        SteerAroundObstacles(fort, 0.0f, 0.0f, 0.0f);
        EXPECT_EQ(fort->avoidance.results[kAvoidProjectiles], 0u);
        EXPECT_EQ(fort->controlBits[0], 0);
        EXPECT_EQ(fort->avoidance.holdCounter, 0);
    }
}

TEST_F(AvoidThreatsTest, FortressesByModeKindFlagsAndRank) {
    // The other one 100 ahead, coming south at speed 1 (team 0 = this one's).
    const struct {
        const char* what;
        float mode;
        uint32_t team, kind, ownKind;
        bool scripted;
        uint32_t authoritative;
        float rank, speed;
        int expected;
    } rows[] = {
        {"same team", 1, 0, 0, 0, false, 1, 1, 1, 1},
        {"other team", 1, 1, 0, 0, false, 1, 1, 1, 1},
        {"other team, mode 2", 2, 1, 0, 0, false, 1, 1, 1, 0},
        {"same team, mode 2", 2, 0, 0, 0, false, 1, 1, 1, 1},
        {"kind 0x1", 1, 1, 0x1, 0, false, 1, 1, 1, 0},
        {"kind 0x1 and 0x2", 1, 1, 0x3, 0, false, 1, 1, 1, 1},
        {"kind 0x1, seen by 0x200000", 1, 1, 0x1, 0x200000, false, 1, 1, 1, 1},
        {"AI of lower rank gives way", 1, 1, 0, 0, true, 1, 0.5f, 1, 0},
        {"AI of equal rank, faster, gives way", 1, 1, 0, 0, true, 1, 1, 2, 0},
        {"AI of equal rank and speed", 1, 1, 0, 0, true, 1, 1, 1, 1},
        {"AI of higher rank", 1, 1, 0, 0, true, 1, 2, 1, 1},
        {"remote AI of lower rank", 1, 1, 0, 0, true, 0, 0.5f, 1, 1},
    };
    Fort* other = Other(0, 100, 3.1415927f, 1.0f, 1);
    ASSERT_NE(other, nullptr);
    // This fortress has rank 1 and speed 1 from Place. A script-steered fortress is left out when
    // it is expected to give way: at rank 0.5, or at rank 1 with speed 2. On a full tie it is
    // still avoided, and so is one that is not authoritative here, whatever its rank.
    for (const auto& r : rows) {
        // Has to come before the row's kind flags and rank, since it overwrites both.
        Place(other, 0, 100, 3.1415927f, r.speed);
        other->team = r.team;
        other->kindFlags = r.kind;
        // The flag is set or cleared in each row because the effective flags carry over from the
        // row before.
        other->effectiveFlags = r.scripted ? (other->effectiveFlags | kFortScriptSteered)
                                           : (other->effectiveFlags & ~uint32_t(kFortScriptSteered));
        other->authoritative = r.authoritative;
        other->motionTuning[0] = r.rank;
        fort->kindFlags = r.ownKind;
        FreeArcTable t;
        EXPECT_EQ(AvoidForts(fort, r.mode, &t), r.expected) << r.what;
        if (r.expected) {
            // Met head on: the wide half first.
            const auto arcs = ArcsInUse(t);
            ASSERT_EQ(arcs.size(), 1u) << r.what;
            EXPECT_NEAR(arcs[0].first, 0.5f, 1e-5f) << r.what;
        }
    }
    // Entry 1 scales the avoidance of fortresses. The other one still stands as the last row left
    // it, which was avoided, so only the scale makes the difference.
    fort->motionTuning[1] = 0.0f;
    FreeArcTable t;
    EXPECT_EQ(AvoidForts(fort, 1, &t), 0);
}

TEST_F(AvoidThreatsTest, AThirdFortressShieldsInMode2OnlyWhenOfAnotherTeam) {
    Fort* other = Other(0, 100, 3.1415927f, 1.0f, 0);
    Fort* third = Other(0, 50, 0.0f, 0.0f, 0);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(third, nullptr);
    // Set after Other, because Place clears the flags. With this kind the third fortress cannot
    // cause a result, so a 1 below means that the one at z 100 was seen past it.
    third->kindFlags = 0x1;  // ignored as a threat itself
    const struct {
        float mode;
        uint32_t thirdTeam;
        int expected;
    } rows[] = {{1, 0, 0}, {1, 1, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto& r : rows) {
        third->team = r.thirdTeam;
        FreeArcTable t;
        EXPECT_EQ(AvoidForts(fort, r.mode, &t), r.expected) << r.mode << " " << r.thirdTeam;
    }
}

}  // namespace
}  // namespace velmora
