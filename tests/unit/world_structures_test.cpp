// Silos, flak silos and lava vents: their weapons, timing, targeting and
// shots; hits, smoke and breaking of every structure; the network rules.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/game_clock.h"
#include "game/player_view.h"
#include "moving_object_fixture.h"
#include "network/fort_net.h"
#include "network/net_game.h"
#include "network/net_game_object.h"
#include "network/net_object_map.h"
#include "platform/base/game_random.h"
#include "unit/silo.h"
#include "unit/world_structures.h"
#include "world/collision_shape.h"
#include "world/world_model.h"

namespace velmora {
namespace {

using test::FortGameFixture;

// Sets the game clock by hand, updates silos, flak silos and lava vents, and counts what appears
// in the projectile and effect pools. Before each test the fixture gives three rows of the
// projectile table a weapon kind, so a structure's weapon lookup ends at a known row. Each
// structure points at a world object that holds its position, hit points and parameters, so those
// parameters are filled in before the structure is made. Clock, pools, message log and structure
// list are global, which is why setup and teardown clear what a test leaves behind.
constexpr int kSiloRow = 40;
constexpr int kFlakRow = 41;
constexpr int kVentRow = 42;
constexpr uint32_t kStructuresStart = 10000;

// The fixture owns the world objects, while structures made through MakeWorldStructure sit in the
// global list. The list is emptied in TearDown, before objects_ is destroyed, so no listed
// structure outlives the object it points at.
class StructureTest : public test::MovingObjectGame {
protected:
    void SetUp() override {
        MovingObjectGame::SetUp();
        // The weapon lookup remembers its result, so a row found by an earlier test would be used
        // again even though the table has been rewritten. Hence it is forgotten here and again on
        // the way out.
        ForgetStructureWeapons();
        Row(kSiloRow).kind = kSiloWeaponKind;
        Row(kFlakRow).kind = kFlakSiloWeaponKind;
        Row(kVentRow).kind = kLavaVentWeaponKind;
        for (int row : {kSiloRow, kFlakRow}) {
            Row(row).aimMode = 1;
            Row(row).seekSpeed = 4.0f;
            Row(row).minFlightTime = 1.0f;
            Row(row).gravity = 0.05f;
        }
        // The log is global and the tests compare exact counts, so it has to start from zero each
        // time.
        SentStructureMessages = StructureMessageLog{};
        TheFortTuning().At(0x1a8) = 2.0f;  // ground level
        // A start well above 0 means that a time field of 0, such as nextScan or nextFireTime, is
        // already due.
        Now(kStructuresStart);
    }
    void TearDown() override {
        // This goes before the base teardown and before the objects are freed, because structures
        // still refer to both the objects and the game.
        DeleteWorldStructures();
        ForgetStructureWeapons();
        MovingObjectGame::TearDown();
    }
    static void Now(uint32_t ms) { TheGameClock.now = ms; }
    // A structure object at (x, 0, z) of 100 hit points (kept until the
    // structures are gone).
    WorldObject* Object(float x = 0.0f, float z = 0.0f) {
        // Held by unique_ptr so that the addresses given to structures stay valid when the vector
        // grows.
        objects_.push_back(std::make_unique<WorldObject>());
        WorldObject* o = objects_.back().get();
        o->position[0] = x, o->position[2] = z;
        o->hitPoints = o->maxHitPoints = 100.0f;
        return o;
    }
    std::vector<std::unique_ptr<WorldObject>> objects_;
    // A fortress of team `team` at (x, z), of radius `radius`.
    Fort* FortAt(float x, float z, uint8_t team = 1, float radius = 30.0f) {
        // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded
        // with EXPECT_NE and null is returned.
        Fort* f = game_.BringIntoPlay({"o"}, 16, 16, kFortPresent | kFortDrawn, team);
        EXPECT_NE(f, nullptr);
        if (!f) return nullptr;
        f->x = x, f->z = z, f->height = 6.0f;
        f->boundingRadius = radius;
        return f;
    }
    // Walks the pool's active list and compares type pointers with the address of the table row,
    // so released objects are not counted.
    static int Count(int pool, int row) {
        int n = 0;
        for (MovingObject* o = ActiveObjects[pool].head; o; o = o->next) n += o->type == ProjTypeAt(row);
        return n;
    }
};

TEST_F(StructureTest, EachKindTakesTheFirstProjectileTypeOfItsKindOnce) {
    Row(kSiloRow + 10).kind = kSiloWeaponKind;  // a later row of the same kind is not chosen
    auto o = Object();
    struct Case {
        ModelCategory category;
        int32_t weapon;
    } cases[] = {{kCategorySilo, kSiloRow}, {kCategoryFlakSilo, kFlakRow}, {kCategoryLavaVent, kVentRow},
                 {kCategoryBuilding, 0}};
    for (const Case& c : cases) {
        WorldStructure* s = MakeWorldStructure(o, int32_t(c.category));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->weapon, c.weapon) << c.category;
    }
    // A mountain gets no structure and adds nothing to the list, so the size below is 4, one for
    // each case above.
    EXPECT_EQ(MakeWorldStructure(o, kCategoryMountain), nullptr);
    EXPECT_EQ(WorldStructures.size(), 4u);
    // Looked up once: a change of the table later is not seen.
    Row(kSiloRow).kind = 0;
    EXPECT_EQ(StructureWeapon(kSiloWeaponKind), kSiloRow);
    // A kind no row has gives row 0.
    ForgetStructureWeapons();
    // With the memory cleared, the search runs again, passes row 40, whose kind is now 0, and
    // stops at row 50.
    EXPECT_EQ(StructureWeapon(kSiloWeaponKind), kSiloRow + 10);
    Row(kSiloRow + 10).kind = 0;
    ForgetStructureWeapons();
    EXPECT_EQ(StructureWeapon(kSiloWeaponKind), 0);
}

TEST_F(StructureTest, ASiloWithoutParametersFiresEvery5000MsWithoutLimitWithin300) {
    auto o = Object();
    Silo silo(o);
    EXPECT_EQ(silo.reload, 5000u);
    EXPECT_EQ(silo.shotsLeft, -1);
    EXPECT_FLOAT_EQ(silo.rangeSq, 90000.0f);
    FortAt(0.0f, 299.0f);
    int shots = 0;
    // The clock runs from 10000 to 35000 in steps of 500, with both ends included. Shots fall at
    // offsets 0, 5000, 10000, 15000, 20000 and 25000, which makes 6.
    for (uint32_t t = kStructuresStart; t <= kStructuresStart + 5 * 5000; t += 500) {
        Now(t);
        silo.Update();
        const int fired = Count(kProjectilePool, kSiloRow);
        // A change in the count marks the update that fired, and its offset must be a multiple of
        // the reload time.
        if (fired != shots) {
            EXPECT_EQ((t - kStructuresStart) % 5000, 0u) << "a shot at " << t;
        }
        shots = fired;
    }
    EXPECT_EQ(shots, 6);
    EXPECT_EQ(silo.shotsLeft, -1);
    // Each shot has its muzzle flash.
    EXPECT_EQ(Count(kEffectPool, kStructureSmokeEffect), 6);
    // The shot starts 10 above the silo and carries the silo's team as shooter.
    const MovingObject* shot = ActiveObjects[kProjectilePool].head;
    EXPECT_FLOAT_EQ(shot->position[1], 10.0f);
    EXPECT_EQ(shot->shooterId, 16);
}

// A range parameter of 0 means the default of 300. Distances are compared squared and strictly:
// with a range of 50, 49.9 gives 2490.01, below 2500, while 50 gives exactly 2500 and is out.
TEST_F(StructureTest, TargetsOnlyStrictlyWithinRange) {
    struct Case {
        float rangeParam;
        float distance;
        bool targeted;
    } cases[] = {
        {0.0f, 299.9f, true}, {0.0f, 300.0f, false}, {50.0f, 49.9f, true}, {50.0f, 50.0f, false},
        // The scan starts from 300: a longer range still takes nothing beyond it.
        {400.0f, 350.0f, false},
    };
    for (const Case& c : cases) {
        auto o = Object();
        // Must be set before the Silo is made, since construction turns the parameters into
        // reload, shots and squared range.
        o->typeParams[2] = c.rangeParam;
        Silo silo(o);
        Fort* f = FortAt(c.distance, 0.0f);
        float aim[3];
        EXPECT_EQ(silo.ChooseAimPoint(aim), c.targeted ? 1 : 0) << c.rangeParam << " " << c.distance;
        EXPECT_EQ(silo.target, c.targeted ? f : nullptr);
        // Takes the fortress out of play, so that the next case has only its own fortress to find.
        f->ResetFort();
    }
}

TEST_F(StructureTest, TheScanTakesTheNearestFortressOfAnotherTeam) {
    auto o = Object();
    o->team = 2;
    Silo silo(o);
    Fort* own = FortAt(10.0f, 0.0f, 2);
    Fort* passive = FortAt(20.0f, 0.0f, 3);
    passive->kindFlags = 0x1;  // bit 0 without bit 1: left alone
    Fort* both = FortAt(40.0f, 0.0f, 3);
    both->kindFlags = 0x3;
    // The expected choice: nearer are only the silo's own team at 10 and the one left alone at 20.
    // The fortress at 40 may be engaged too, but is farther away.
    FortAt(30.0f, 0.0f, 4)->kindFlags = 0x2;
    float aim[3];
    ASSERT_EQ(silo.ChooseAimPoint(aim), 1);
    EXPECT_FLOAT_EQ(silo.target->x, 30.0f);
    // A full scan runs at most once a second; calls in between only check the target already held.
    EXPECT_EQ(silo.nextScan, kStructuresStart + 1000);
    (void)own, (void)both;
}

TEST_F(StructureTest, BetweenScansTheTargetIsDroppedWhenItLeavesTheGameOrTheRange) {
    auto o = Object();
    Silo silo(o);
    Fort* f = FortAt(100.0f, 0.0f);
    float aim[3];
    ASSERT_EQ(silo.ChooseAimPoint(aim), 1);
    Now(kStructuresStart + 500);
    f->x = 250.0f;  // still in range: kept without a scan
    EXPECT_EQ(silo.ChooseAimPoint(aim), 1);
    f->x = 300.0f;
    // 300 squared equals the squared range, so the strict comparison drops the target. The next
    // scan is not due until 11000, so nothing replaces it at 10500.
    EXPECT_EQ(silo.ChooseAimPoint(aim), 0);
    EXPECT_EQ(silo.target, nullptr);

    Now(kStructuresStart + 1000);
    f->x = 100.0f;
    // At 11000 the scan is due again and finds the fortress, now back at 100.
    ASSERT_EQ(silo.ChooseAimPoint(aim), 1);
    Now(kStructuresStart + 1500);
    f->ResetFort();
    // The silo holds a plain pointer between scans, so it must check that the fortress is still in
    // play before aiming at it.
    EXPECT_EQ(silo.ChooseAimPoint(aim), 0);
}

TEST_F(StructureTest, TheAimIsSpreadByTheFortressSize) {
    struct Case {
        float radius;
        int j;  // the spread
    } cases[] = {{0.0f, 0}, {1.4f, 0}, {30.0f, 20}, {3.0f, 2}};
    for (const Case& c : cases) {
        auto o = Object();
        Silo silo(o);
        Fort* f = FortAt(0.0f, 100.0f, 1, c.radius);
        for (int i = 0; i < 50; ++i) {
            // The clock stands still in this loop, so this makes a scan due in every round.
            silo.nextScan = 0;
            float aim[3];
            ASSERT_EQ(silo.ChooseAimPoint(aim), 1);
            const float dx = aim[0] - f->x, dz = aim[2] - f->z;
            EXPECT_FLOAT_EQ(aim[1], f->height);
            if (c.j == 0) {
                EXPECT_EQ(dx, 0.0f);
                EXPECT_EQ(dz, 0.0f);
            } else {
                // The bounds leave room for j whole offsets, lopsided by one: for j = 20 they run
                // above -10 up to 10, for j = 2 above -1 up to 1.
                EXPECT_LE(dx, float(c.j / 2));
                EXPECT_GT(dx, float(c.j / 2 - c.j));
                EXPECT_LE(dz, float(c.j / 2));
                EXPECT_GT(dz, float(c.j / 2 - c.j));
            }
        }
        f->ResetFort();
    }
}

TEST_F(StructureTest, AShotCountRunsOutAndABrokenPausedOrRemoteSiloHoldsFire) {
    auto o = Object();
    o->typeParams[0] = 100.0f;  // reload
    o->typeParams[1] = 2.0f;    // shots
    Silo silo(o);
    FortAt(0.0f, 50.0f);
    // Twenty updates over 950 ms would allow ten shots at a reload of 100, so it is the count of 2
    // that ends the firing.
    for (uint32_t t = kStructuresStart; t < kStructuresStart + 1000; t += 50) Now(t), silo.Update();
    EXPECT_EQ(Count(kProjectilePool, kSiloRow), 2);
    EXPECT_EQ(silo.shotsLeft, 0);

    struct Case {
        const char* name;
        uint32_t destroyedFlag;
        uint32_t local;
        uint32_t frozen;
    } cases[] = {{"broken", kStructureDestroyedFlag, 1, 0}, {"remote", 0, 0, 0}, {"paused", 0, 1, 1}};
    // The fortress at 50 is still in play and the clock is set to 12000, so each silo would have a
    // target and be ready; only the state in the table holds it back.
    for (const Case& c : cases) {
        auto p = Object();
        p->structureFlags = c.destroyedFlag;
        Silo s(p);
        s.local = c.local;
        TheGameClock.freezeCount = c.frozen;
        // The two shots of the first silo are still in the pool, so the check compares with the
        // count before the update.
        const int before = Count(kProjectilePool, kSiloRow);
        Now(kStructuresStart + 2000);
        s.Update();
        // The freeze count belongs to the global clock and must not reach the next case.
        TheGameClock.freezeCount = 0;
        EXPECT_EQ(Count(kProjectilePool, kSiloRow), before) << c.name;
        // A silo without a limit shows -1 whether or not it fires, so the projectile count above
        // is what tells a held shot.
        EXPECT_EQ(s.shotsLeft, -1) << c.name;
    }
}

TEST_F(StructureTest, AFlakSiloFiresItsOwnWeapon) {
    auto o = Object();
    FlakSilo flak(o);
    FortAt(0.0f, 80.0f);
    // A silo's first shot needs no waiting time, so a single update at the start time is enough.
    flak.Update();
    EXPECT_EQ(Count(kProjectilePool, kFlakRow), 1);
    EXPECT_EQ(Count(kProjectilePool, kSiloRow), 0);
}

// Smoke starts when a quarter or less of the maximum is left but the structure still stands: 50 of
// 100 does not smoke, 25 does, 0 breaks instead. A maximum of 0 marks an indestructible structure,
// which keeps its hit points and throws one spark per 20 damage, so 100 gives 5.
TEST_F(StructureTest, TakeHitRows) {
    struct Case {
        const char* name;
        float max, hp, damage;
        uint32_t local;
        float hpAfter;
        bool smoking, broken;
        int sparks, breaks;
    } cases[] = {
        {"light", 100, 100, 50, 1, 50, false, false, 0, 0},
        {"a quarter left smokes", 100, 100, 75, 1, 25, true, false, 0, 0},
        {"broken", 100, 10, 10, 1, 0, false, true, 0, 1},
        {"overkill", 100, 10, 500, 1, 0, false, true, 0, 1},
        {"indestructible", 0, 40, 100, 1, 40, false, false, 5, 0},
        {"remote", 100, 100, 75, 0, 100, false, false, 0, 0},
    };
    const float point[3] = {5, 6, 7};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Release hands back the next object in the list, so the loop steps by it. Effects of the
        // previous row are gone before this row is counted.
        for (MovingObject* e = ActiveObjects[kEffectPool].head; e;) e = e->Release(0);
        auto o = Object(30.0f, 40.0f);
        o->maxHitPoints = c.max, o->hitPoints = c.hp;
        WorldStructure s(o);
        // Set after construction to override the ownership the constructor chose.
        s.local = c.local;
        s.TakeHit(point, c.damage);
        EXPECT_FLOAT_EQ(o->hitPoints, c.hpAfter);
        EXPECT_EQ(s.smokeEnd, c.smoking ? kStructuresStart + 60000 : 0u);
        EXPECT_EQ((o->structureFlags & kStructureDestroyedFlag) != 0, c.broken);
        EXPECT_EQ(o->state, c.broken ? kStructureDestroyedState : 0);
        EXPECT_EQ(Count(kEffectPool, kStructureSmokeEffect), c.sparks);
        EXPECT_EQ(Count(kEffectPool, kStructureBreakEffect), c.breaks);
    }
    // The local rows apply the hit themselves and send no event. The remote row leaves its hit
    // points alone and passes the damage of 75 on instead.
    EXPECT_EQ(SentStructureMessages.events, 1);
    EXPECT_FLOAT_EQ(SentStructureMessages.lastHitDamage, 75.0f);
}

TEST_F(StructureTest, ABrokenStructureBreaksOnceAndASmokingOneIsNotRestarted) {
    auto o = Object();
    WorldStructure s(o);
    const float point[3] = {};
    s.TakeHit(point, 80.0f);
    ASSERT_EQ(s.smokeEnd, kStructuresStart + 60000);
    Now(kStructuresStart + 1000);
    s.TakeHit(point, 5.0f);
    // The second hit leaves 15 of 100, still in the smoking range, but the end time stays at 70000
    // and is not moved to 71000.
    EXPECT_EQ(s.smokeEnd, kStructuresStart + 60000);
    s.TakeHit(point, 50.0f);
    // The hit before this one broke the structure; this one finds it broken and must add no second
    // break effect.
    s.TakeHit(point, 50.0f);
    EXPECT_EQ(Count(kEffectPool, kStructureBreakEffect), 1);
}

TEST_F(StructureTest, AHugeHitOnAnIndestructibleStructureStopsWhenTheEffectsRunOut) {
    auto o = Object();
    o->maxHitPoints = 0.0f;
    WorldStructure s(o);
    const float point[3] = {};
    s.TakeHit(point, 100000.0f);  // would ask 5000 sparks
    // The pool holds 100 effects, so the loop has to stop at the first one it cannot get.
    EXPECT_EQ(Count(kEffectPool, kStructureSmokeEffect), 100);
    EXPECT_EQ(FreeObjects[kEffectPool].head, nullptr);
}

TEST_F(StructureTest, ASmokingStructurePuffsEvery1500MsWhileShown) {
    auto o = Object();
    WorldStructure s(o);
    s.smokeEnd = kStructuresStart + 4000;
    int puffs = 0;
    for (uint32_t t = kStructuresStart; t < kStructuresStart + 6000; t += 100) {
        Now(t);
        s.Update();
    }
    puffs = Count(kEffectPool, kStructureSmokeEffect);
    // The next puff would come at offset 4500, after the smoke has ended at 4000.
    EXPECT_EQ(puffs, 3);  // at 0, 1500 and 3000
    o->hidden = 1;
    s.smokeEnd = kStructuresStart + 10000;
    // The puff is due and the end time lies ahead of the clock, so only the hidden flag holds it
    // back.
    s.nextPuff = 0;
    s.Update();
    EXPECT_EQ(Count(kEffectPool, kStructureSmokeEffect), puffs);
    // A resync stops the smoke.
    o->hidden = 0;
    s.Reset();
    s.Update();
    EXPECT_EQ(Count(kEffectPool, kStructureSmokeEffect), puffs);
}

TEST_F(StructureTest, AVentThrowsLavaRoundItselfEvery3000Ms) {
    auto o = Object(100.0f, 200.0f);
    o->position[1] = 4.0f;
    GameSrand(5);
    // A second generator with the same seed foretells the vent's start delay. This works only
    // while that delay is the first number drawn after the seeding, so an extra draw before it in
    // the constructor would break the test.
    GameRandom mirror(5);
    const uint32_t firstShot = kStructuresStart + uint32_t(mirror.Next() % 3000);
    LavaVent vent(o);
    EXPECT_EQ(vent.weapon, kVentRow);
    EXPECT_EQ(vent.reload, 3000u);
    EXPECT_EQ(vent.shotsLeft, -1);
    // Set directly as a squared distance, about 316 units, and not worked out from a range
    // parameter.
    EXPECT_FLOAT_EQ(vent.rangeSq, 100000.0f);
    EXPECT_EQ(vent.nextFireTime, firstShot);
    Now(firstShot - 1);
    vent.Update();
    EXPECT_EQ(Count(kProjectilePool, kVentRow), 0);
    Now(firstShot);
    vent.Update();
    ASSERT_EQ(Count(kProjectilePool, kVentRow), 1);
    const MovingObject* lava = ActiveObjects[kProjectilePool].head;
    const float* v = lava->velocity;
    EXPECT_NEAR(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), 2.0f, 1e-5f);
    // Lava starts at the vent's own height, while a silo's shot starts 10 above the silo.
    EXPECT_FLOAT_EQ(lava->position[1], 4.0f);
    // Toward the ground within 4 of the vent.
    for (int i = 0; i < 100; ++i) {
        float aim[3];
        // A vent has an aim point with no fortress in play; it never needs a target.
        ASSERT_EQ(vent.ChooseAimPoint(aim), 1);
        EXPECT_LE(std::fabs(aim[0] - 100.0f), 4.0f);
        EXPECT_LE(std::fabs(aim[2] - 200.0f), 4.0f);
        // The height is the ground level of 2 set in SetUp, not the vent's own 4.
        EXPECT_FLOAT_EQ(aim[1], 2.0f);
    }
    Now(firstShot + 2999);
    vent.Update();
    EXPECT_EQ(Count(kProjectilePool, kVentRow), 1);
    Now(firstShot + 3000);
    vent.Update();
    EXPECT_EQ(Count(kProjectilePool, kVentRow), 2);
}

// The game clock's resync resets every structure: vents keep their own
// reload, range and staggered first shots (they never fire in step), while
// a silo takes its reset values.
TEST_F(StructureTest, AResyncKeepsEachVentsOwnValuesAndStagger) {
    GameSrand(11);
    std::vector<uint32_t> delays;  // each vent's first shot after its making
    std::vector<WorldStructure*> vents;
    for (int i = 0; i < 3; ++i) {
        vents.push_back(MakeWorldStructure(Object(300.0f + 50.0f * float(i), -200.0f), kCategoryLavaVent));
        ASSERT_NE(vents.back(), nullptr);
        // The clock still reads the start time, so the difference is the random delay alone, from
        // 0 to 2999.
        delays.push_back(vents.back()->nextFireTime - kStructuresStart);
        ASSERT_LT(delays.back(), 3000u);
    }
    auto silo = Object(900.0f, 900.0f);
    // Differs from the default of 5000, so the check after the reset shows that the silo's own
    // parameter is used.
    silo->typeParams[0] = 4000.0f;
    WorldStructure* gun = MakeWorldStructure(silo, kCategorySilo);
    ASSERT_NE(gun, nullptr);
    // The clock jumps back from 10000 to 1000. Fire times kept from the old clock would silence
    // the vents for 9 seconds or more, so Reset must count each delay from the new time.
    Now(1000);  // the clock is rebased at the resync
    for (WorldStructure* s : WorldStructures) s->Reset();
    for (size_t i = 0; i < vents.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(vents[i]->reload, 3000u);
        EXPECT_EQ(vents[i]->shotsLeft, -1);
        EXPECT_FLOAT_EQ(vents[i]->rangeSq, 100000.0f);
        EXPECT_EQ(vents[i]->nextFireTime, 1000u + delays[i]);
    }
    EXPECT_FALSE(delays[0] == delays[1] && delays[1] == delays[2]);
    EXPECT_EQ(gun->reload, 4000u);
    // Zero is already past, so the silo may fire at its next update, unlike the vents.
    EXPECT_EQ(gun->nextFireTime, 0u);
}

TEST_F(StructureTest, TheVentAnimatesOnlyWhileTheViewIsNear) {
    auto o = Object(0.0f, 0.0f);
    LavaVent vent(o);
    ASSERT_NE(CurrentPlayerView, nullptr);
    o->animationPhase = 0.5f;
    CurrentPlayerView->eye[0] = 400.0f;  // 400 squared is beyond 100000
    vent.Animate();
    EXPECT_FLOAT_EQ(o->animationPhase, 0.5f);
    CurrentPlayerView->eye[0] = 300.0f;
    vent.Animate();  // one step of the model's unit (1): wraps at 1.0
    // From 0.5 a step of 1 gives 1.5, and the result is 0, not the remainder 0.5: passing the end
    // restarts the cycle.
    EXPECT_FLOAT_EQ(o->animationPhase, 0.0f);
}

// A step of 0.25 allows 0, 0.25, 0.5 and 0.75, and a step of 1 only 0. A step that is zero,
// negative or longer than the whole cycle has no phases to choose from and must give 0.
TEST_F(StructureTest, TheVentStartPhaseIsAWholeNumberOfSteps) {
    struct Case {
        float step;
        float phases;  // 0: always 0
    } cases[] = {{0.25f, 4}, {1.0f, 1}, {0.0f, 0}, {2.0f, 0}, {-0.5f, 0}};
    for (const Case& c : cases) {
        for (int i = 0; i < 40; ++i) {
            const float p = RandomAnimationPhase(c.step);
            if (c.phases == 0) {
                EXPECT_EQ(p, 0.0f) << c.step;
                continue;
            }
            EXPECT_GE(p, 0.0f);
            EXPECT_LT(p, 1.0f);
            EXPECT_FLOAT_EQ(p / c.step, std::round(p / c.step));
        }
    }
}

TEST_F(StructureTest, InANetworkGameTheHostNumbersAnnouncesAndReportsItsStructures) {
    // Opened before any structure is made, because ownership and network ids are settled while a
    // structure is being made.
    FortGameFixture::OpenNetworkGame();
    auto o = Object();
    WorldStructure* a = MakeWorldStructure(o, kCategoryBuilding);
    WorldStructure* b = MakeWorldStructure(o, kCategorySilo);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->local, 1u);
    EXPECT_NE(a->netId, 0u);
    EXPECT_NE(a->netId, b->netId);
    EXPECT_EQ(SentStructureMessages.notices, 2);
    EXPECT_EQ(SentStructureMessages.lastNoticeId, b->netId);
    EXPECT_EQ(NetObjects(TheNetGame)->Lookup(a->netId), a);
    const float point[3] = {};
    a->TakeHit(point, 200.0f);
    EXPECT_EQ(SentStructureMessages.states, 1);
    // The sequence number goes up with each state sent, which lets receivers drop old ones.
    EXPECT_EQ(SentStructureMessages.lastState.sequence, 1u);
    EXPECT_EQ(SentStructureMessages.lastState.state, kStructureDestroyedState);

    // A copy on a machine that does not host.
    TheNetGame->ownRow = 1;
    auto p = Object();
    WorldStructure copy(p);
    EXPECT_EQ(copy.local, 0u);
    EXPECT_EQ(copy.netId, 0u);
    // The copy lands at index 2, after a and b. It lives on the stack, so it has to be popped
    // again before TearDown deletes everything in the list.
    WorldStructures.push_back(&copy);
    EXPECT_TRUE(WorldStructure::OnNetState(2, 77));
    // Index 3 is past the end of the list: the message is refused and the id already given stays.
    EXPECT_FALSE(WorldStructure::OnNetState(3, 78));
    EXPECT_EQ(copy.netId, 77u);
    EXPECT_EQ(NetObjects(TheNetGame)->Lookup(77), &copy);
    WorldStructures.pop_back();

    StructureStateMessage m;
    m.sequence = 4, m.state = 3, m.hitPoints = 0.0f, m.flags = kStructureDestroyedFlag;
    copy.OnNetUpdate(m);
    EXPECT_EQ(p->state, 3);
    EXPECT_EQ(copy.sequence, 4u);
    m.sequence = 4, m.state = 1, m.hitPoints = 60.0f;
    // Sequence 4 has been applied already, so a repeat or late arrival cannot undo the destroyed
    // state. Sequence 5 below is newer and is taken, even though it brings the structure back to
    // 60 hit points.
    copy.OnNetUpdate(m);  // not newer: dropped
    EXPECT_EQ(p->state, 3);
    m.sequence = 5;
    copy.OnNetUpdate(m);
    EXPECT_EQ(p->state, 1);
    EXPECT_FLOAT_EQ(p->hitPoints, 60.0f);
}

TEST_F(StructureTest, DeletingTheStructuresLeavesTheirShapesWithoutThem) {
    auto o = Object();
    auto* shape = new ObjectCollisionShape;
    // The link from object to shape is how deleting a structure finds the shape that points at it.
    o->collider = shape;
    shape->owner = o;
    shape->structure = MakeWorldStructure(o, kCategoryBuilding);
    ASSERT_NE(shape->structure, nullptr);
    DeleteWorldStructures();
    EXPECT_TRUE(WorldStructures.empty());
    // Deleting a shape also deletes the structure it holds, so a pointer left here would be
    // deleted a second time below.
    EXPECT_EQ(shape->structure, nullptr);
    delete shape;  // nothing deleted twice
    // The fixture keeps the object after the shape is gone, so the link must not be left dangling.
    o->collider = nullptr;
    // A shape that goes first takes its structure with it.
    auto* second = new ObjectCollisionShape;
    second->structure = MakeWorldStructure(o, kCategorySilo);
    EXPECT_EQ(WorldStructures.size(), 1u);
    // The other order: the shape's structure is deleted with it and also leaves the global list,
    // so TearDown does not meet it again.
    delete second;
    EXPECT_TRUE(WorldStructures.empty());
}

}  // namespace
}  // namespace velmora
