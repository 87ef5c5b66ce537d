// Hostility, alerts, what a fortress sees, the script's target selection
// and the self-destruct countdown.
#include "fort/fort_alerts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "fort/fort.h"
#include "fort/fort_targets.h"
#include "frontend/front_end_state.h"
#include "game/session_pools.h"
#include "game/unit_data.h"
#include "unit/moving_object.h"
#include "script/script_vm.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/recording_fakes.h"
#include "unit/fort_unit.h"
#include "world/height_grid.h"
#include "world/mountain_shape_list.h"
#include "world/world_model.h"

namespace velmora {
namespace {

using test::FortGameFixture;

// The expected results fit a comparison of teams. Owners 0 and 1 share team 1 and are at peace,
// while 0 and 2 are not. Owners 5 and 255 have no record and so no team, which makes them equal to
// each other but hostile to owner 0.
TEST(FortAlertsTest, HostilityByTeams) {
    FortGameFixture game;  // brings the statistics records
    ASSERT_NE(Score, nullptr);
    Score->records[0][kScoreTeamOffset] = 1;
    Score->records[1][kScoreTeamOffset] = 1;
    Score->records[2][kScoreTeamOffset] = 2;
    const struct {
        uint8_t a, b;
        bool hostile;
    } rows[] = {
        {0x11, 0x11, false}, {0x11, 0x12, true}, {0, 1, false},    {0, 2, true},    {0x11, 1, false},
        {255, 255, false},   {0, 255, true},     {5, 255, false},  {0x10, 2, true},
    };
    for (const auto& r : rows) EXPECT_EQ(IsHostile(r.a, r.b), r.hostile) << int(r.a) << " " << int(r.b);
    EXPECT_EQ(OwnerTeam(4), -1);  // no fifth statistics record
}

// An alert kind stands for a level, and raising it keeps the higher of old and new: kind 0 lifts 0
// to 120 but leaves 2000 alone. Kinds 7 and -1 are unknown and change nothing.
TEST(FortAlertsTest, AlertsAreOnlyRaised) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({"o"}, 16, 16);
    ASSERT_NE(fort, nullptr);
    const struct {
        int kind;
        uint32_t before, after;
    } rows[] = {{0, 0, 120}, {2, 0, 300}, {3, 10, 2000}, {4, 0, 150}, {0, 2000, 2000}, {7, 5, 5}, {-1, 5, 5}};
    for (const auto& r : rows) {
        fort->AlertLevel() = r.before;
        RaiseFortAlert(fort, r.kind);
        EXPECT_EQ(fort->AlertLevel(), r.after) << r.kind;
    }
    fort->AlertLevel() = 0;
    // The contact alert reads its argument differently: 3 gives 120 here, where kind 3 above gives
    // 2000.
    RaiseContactAlert(fort, 3);
    EXPECT_EQ(fort->AlertLevel(), 120u);
}

// Puts the viewing fortress at the origin with heading 0, which looks along +z, and a reach of
// 100. The tests rely on these numbers for what is in view.
class FortSightTest : public ::testing::Test {
protected:
    void SetUp() override {
        fort = game.BringIntoPlay({"o"}, 16, 16);
        ASSERT_NE(fort, nullptr);
        fort->x = fort->z = 0;
        fort->heading = 0;
        fort->targetDistance = 100.0f;
        fort->targetOptions = 0;
        TheFortTuning().At(0x19c) = 30.0f;
    }
    // The shapes point to a height grid that is local to a test body and gone by now, so the
    // global list must not keep them for the next test.
    void TearDown() override { MountainShapeList.clear(); }
    FortGameFixture game;
    Fort* fort = nullptr;
};

TEST_F(FortSightTest, ProfilesScaleTheDistanceByBearing) {
    // Angles are in radians from straight ahead. Profile 1 falls from 1 ahead through 0.75 at a
    // right angle to 0.5 directly behind, so a target behind counts as half as far away.
    EXPECT_FLOAT_EQ(ViewProfileFactor(1, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(ViewProfileFactor(1, 1.5707964f), 0.75f);
    EXPECT_FLOAT_EQ(ViewProfileFactor(1, 3.1415927f), 0.5f);
    EXPECT_NEAR(ViewProfileFactor(2, 0.7853982f), 0.75f, 1e-5f);
    EXPECT_FLOAT_EQ(ViewProfileFactor(42, 0.0f), ViewProfileFactor(9, 0.0f));  // clamped
    EXPECT_FLOAT_EQ(ViewProfileFactor(-3, 3.0f), 1.0f);
    // Profile 3: everything ahead and beside at any distance, behind only
    // within range.
    fort->targetOptions = 3;
    const struct {
        float x, z;
        bool seen;
    } rows[] = {{0, 5000, true}, {0, -50, true}, {0, -150, false}, {5000, 0, true}, {-3500, -3500, false}};
    // The point (0, -150) is behind and beyond 100, so it is not seen, while (0, 5000) ahead is
    // seen at fifty times the reach. The distance returned is the plain one, not scaled, and it is
    // filled in for unseen points too.
    for (const auto& r : rows) {
        const float p[3] = {r.x, 0, r.z};
        float d = 0;
        EXPECT_EQ(IsPointTargetVisible(fort, p, &d), r.seen) << r.x << " " << r.z;
        EXPECT_NEAR(d, std::hypot(r.x, r.z), 1e-3f);
    }
}

TEST_F(FortSightTest, AMountainBlocksTheLineOfSight) {
    // A wall of height 100 across x = 40..60 (identity placement).
    HeightGrid wall(40.0f, -50.0f, 60.0f, 50.0f, 1.0f);
    // Fills the whole grid, so the wall has no gap along the x axis, where both test points lie.
    for (int r = 0; r < wall.rows; ++r)
        for (int c = 0; c < wall.columns; ++c) wall.SetSample(c, r, 100.0f);
    MountainShape shape;
    shape.grid = &wall;
    MountainShapeList.push_back(shape);
    // Both points are within the reach of 100, one beyond the wall and one in front of it, so only
    // the sight test can tell them apart.
    const float behind[3] = {80, 0, 0}, before[3] = {30, 0, 0};
    EXPECT_TRUE(IsPointTargetVisible(fort, behind, nullptr));  // no sight test asked
    fort->targetOptions = kTargetLineOfSight;
    EXPECT_FALSE(IsPointTargetVisible(fort, behind, nullptr));
    EXPECT_TRUE(IsPointTargetVisible(fort, before, nullptr));
}

// The enemies stand 40 and 60 away and the friend about 14, all within reach. The later checks
// build on each other, because the machine's target slot keeps its value between calls.
TEST_F(FortSightTest, ScriptTargetModes) {
    Fort* enemyNear = game.BringIntoPlay({"o"}, 16, 16);
    Fort* enemyFar = game.BringIntoPlay({"o"}, 16, 16);
    Fort* friendly = game.BringIntoPlay({"o"}, 16, 16);
    ASSERT_NE(friendly, nullptr);
    fort->team = 1, enemyNear->team = 2, enemyFar->team = 3, friendly->team = 1;
    enemyNear->x = 0, enemyNear->z = 40;
    enemyFar->x = 0, enemyFar->z = 60;
    friendly->x = 10, friendly->z = 10;
    // Clears the flags so that no fortress counts as appearing, which would hide it from view.
    for (Fort* f : {enemyNear, enemyFar, friendly}) f->kindFlags = 0;
    ScriptVM vm;
    WorldObject near, far;
    // One world object lies within the reach of 100 and the other far outside it.
    near.position[2] = 20;
    far.position[2] = 500;
    vm.worldObjectList = {&far, &near};
    vm.fortList = {enemyFar};
    const struct {
        int32_t mode;
        int result;
    } rows[] = {{0, 0}, {1, 1}, {2, 0}, {5, 0}, {8, 0}, {9, 0}, {10, 1}, {13, 0}, {14, 0}, {18, 1}, {19, 0}, {-1, 0}};
    for (const auto& r : rows) {
        fort->targetMode = r.mode;
        EXPECT_EQ(SelectScriptTarget(fort, &vm), r.result) << r.mode;
    }
    // Mode 6 takes the nearer of the two enemies and passes over the friend, although that one is
    // closer; mode 7 takes the friend.
    fort->targetMode = 6;
    ASSERT_EQ(SelectScriptTarget(fort, &vm), 1);
    EXPECT_EQ(vm.targetFort, enemyNear);
    fort->targetMode = 7;
    ASSERT_EQ(SelectScriptTarget(fort, &vm), 1);
    EXPECT_EQ(vm.targetFort, friendly);
    // Nothing hostile in view: 0, and the slot keeps what it held.
    fort->targetDistance = 5.0f;
    fort->targetMode = 6;
    EXPECT_EQ(SelectScriptTarget(fort, &vm), 0);
    EXPECT_EQ(vm.targetFort, friendly);
    // A fortress that is appearing is not seen (kind flags 0x1 without 0x2).
    fort->targetDistance = 100.0f;
    enemyNear->kindFlags = 0x1;
    EXPECT_FALSE(IsFortTargetVisible(fort, enemyNear, nullptr));
    // With this flag on the viewer, even an appearing fortress is seen.
    fort->kindFlags = 0x200000;
    EXPECT_TRUE(IsFortTargetVisible(fort, enemyNear, nullptr));
}

// Modes 14-17 pick the nearest visible resource object of their kind (any,
// crystal, ore, rock) into the machine's resource slot; with none of the
// kind the slot keeps what it held.
TEST_F(FortSightTest, ResourceTargetModesPickTheNearestOfTheirKind) {
    CreateMovingObjectPools();
    // Away from the origin and turned, so a distance measured from the world's origin, or one that
    // depended on the heading, would pick wrongly.
    fort->x = 1000.0f, fort->z = 2000.0f, fort->heading = 1.0f;
    const int rows[3] = {30, 31, 32};
    const uint32_t groups[3] = {0x10000, 0x20000, 0x40000};
    for (int i = 0; i < 3; ++i) {
        *ProjTypeAt(rows[i]) = ProjType{};
        ProjTypeAt(rows[i])->index = uint8_t(rows[i]);
        ProjTypeAt(rows[i])->groupFlags = groups[i];
        ProjTypeAt(rows[i])->launchSound = 65535;
    }
    // Crystal at 30 and 150 (out of view), ore at 60, no rock; a crystal
    // in the projectile pool is not a resource object.
    auto place = [&](int row, float distance, int pool) {
        // Offset along x alone, so the given distance is exactly the distance from the fortress.
        const float at[3] = {fort->x + distance, 0.0f, fort->z};
        return MovingObject::Launch(&FreeObjects[pool], ProjTypeAt(row), at, nullptr, 0);
    };
    MovingObject* crystal = place(30, 30.0f, kResourcePool);
    place(30, 150.0f, kResourcePool);
    MovingObject* ore = place(31, 60.0f, kResourcePool);
    // Nearer than the crystal at 30, so it would win modes 14 and 15 if the projectile pool were
    // searched.
    place(30, 10.0f, kProjectilePool);
    ASSERT_TRUE(crystal && ore);
    ScriptVM vm;
    const struct {
        int32_t mode;
        int result;
        MovingObject* picked;
    } cases[] = {{14, 1, crystal}, {15, 1, crystal}, {16, 1, ore}, {17, 0, ore}};
    // The order of the cases matters: mode 17 finds no rock and must leave the ore that mode 16
    // put in the slot.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        fort->targetMode = c.mode;
        EXPECT_EQ(SelectScriptTarget(fort, &vm), c.result);
        EXPECT_EQ(vm.firstMovingObject, c.picked);  // mode 17 keeps the ore
    }
    // The slot points into a pool that is freed next, so it is cleared first.
    vm.firstMovingObject = nullptr;
    for (int n = 0; n < kMovingObjectListCount; ++n) {
        FreeMovingObjectPool(MovingObjectRegistries[n]);
        DestroyGrowArrayHolder(&MovingObjectRegistries[n]);
        ActiveObjects[n] = FreeObjects[n] = MovingObjectList{};
    }
    // Blanks the borrowed rows again, because the projectile table is shared with other tests.
    for (int row : rows) *ProjTypeAt(row) = ProjType{};
}

TEST(FortSelfDestructTest, BeepsForEightSecondsFasterForTwoThenRemovesTheCommandUnit) {
    FortGameFixture game;
    test::RecordingSoundSink sounds;
    Fort* fort = game.BringIntoPlay({"u"}, 16, 16);
    ASSERT_NE(fort, nullptr);
    ASSERT_NE(fort->units, nullptr);
    ASSERT_GE(fort->units->count, 1);
    FortUnit* unit = static_cast<FortUnit*>(fort->units->data[0]);
    // The countdown ends by removing the command unit, so the hull's first unit is made to stand
    // in as one.
    fort->commandUnit = unit;
    const uint32_t start = test::kTestGameStartMs;
    fort->alarmTimes[0] = fort->alarmTimes[1] = int32_t(start);
    int keyBeeps = 0, placedBeeps = 0;
    uint32_t removedAt = 0;
    // Steps of 32 ms up to the removal; the bound of 11000 ends the loop if the removal never
    // comes.
    for (uint32_t t = 0; t <= 11000 && !removedAt; t += 32) {
        FortGameFixture::SetTime(start + t);
        // Emptied before each update, so that a beep is counted once and belongs to the current
        // time.
        sounds.played.clear();
        UpdateSelfDestruct(fort);
        for (const auto& p : sounds.played) {
            // For the first eight seconds the beep is played by key alone; after that the same
            // sound is played at a place. The step at exactly 8000 still belongs to the first
            // phase.
            if (p.call == test::RecordingSoundSink::kKey && p.id == 211) {
                ++keyBeeps;
                EXPECT_LE(t, 8000u);
            }
            if (p.call == test::RecordingSoundSink::kAt && p.id == 211) {
                ++placedBeeps;
                EXPECT_GT(t, 8000u);
            }
        }
        if (unit->removalRequested) removedAt = t;
    }
    // Seven beeps in eight seconds against eight in the last two. The removal falls on 10016, the
    // first multiple of 32 past 10000.
    EXPECT_EQ(keyBeeps, 7);
    EXPECT_EQ(placedBeeps, 8);
    EXPECT_EQ(removedAt, 10016u);
    EXPECT_TRUE(fort->kindFlags & 0x40000u);
    EXPECT_GE(fort->AlertLevel(), 2000u);
    // A dying fortress counts down no more.
    fort->requestedFlags |= kFortDying;
    // Drops the sounds of the last step, so that anything in the list afterwards comes from the
    // update below.
    sounds.played.clear();
    FortGameFixture::SetTime(start + 500);
    UpdateSelfDestruct(fort);
    EXPECT_TRUE(sounds.played.empty());
}

}  // namespace
}  // namespace velmora
