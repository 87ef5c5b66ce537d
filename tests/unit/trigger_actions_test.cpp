// The triggers that arm a unit's family-A action from its fortress's scans.
#include <gtest/gtest.h>

#include <vector>

#include "fort/fort.h"
#include "fort/fort_flags.h"
#include "game/player_view.h"
#include "game/proj_type.h"
#include "game/session_pools.h"
#include "game/unit_type.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"
#include "unit/unit_actions.h"
#include "unit/unit_signals.h"
#include "unit/unit_update.h"
#include "unit/world_structures.h"

namespace velmora {
namespace {

// Checks that family-B actions 5, 10, 11 and 16, running in slot 0, arm the type's family-A action
// in slot 7 under the right conditions. The fixture writes the fortress's scan results by hand
// instead of running a scan, so a test decides exactly what the unit sees. A test sets positions,
// flags and scan rows, calls Start, then calls Update once per tick and asks Armed. The unit
// points at the type and fortress inside the same fixture, so a fixture must stay where it was
// built.
struct TriggerFixture {
    FortList active, free;
    Fort fort{&active, &free};
    Fort enemy{&active, &free};
    Fort friendFort{&active, &free};
    UnitType type{};
    FortUnit unit;
    TriggerFixture() {
        type.maxHitPoints = 10.0f;
        type.scaleRangeFactor = 2.0f;
        type.familyAAction = 9;  // the brake: any armed routine will do
        unit.type = &type;
        unit.hitPoints = 10.0f;
        unit.fort = unit.owner = &fort;
        unit.energyCapacity = 10.0f;
        unit.energyLevel = 10.0f;
        unit.rampedValues[kRampStrength] = 50.0f;  // reach 100
        enemy.x = 150.0f;
        enemy.boundingRadius = 40.0f;
        SeeEnemy(110.0f);
    }
    // Fills the nearest-enemy entry and the first list row together, so that a trigger reading
    // either one gets the same distance. It does not move the enemy: code that measures from
    // positions still sees enemy.x less the bounding radius, 150 - 40 = 110 by default.
    void SeeEnemy(float distance) {
        FortScanResults& s = fort.tick.scan;
        s.forts[kScanEnemyForts][0] = &enemy;
        s.distances[kScanEnemyForts][0] = distance;
        s.counts[kScanEnemyForts] = 1;
        s.nearest[kScanEnemyForts] = distance;
    }
    // Does by hand what the family-B starter does for a slot: it makes slot 0 current before the
    // start routine runs, since that routine works on the current slot. Parameters are padded with
    // zeros to four, so short lists can be passed. The final 1 only declares the action, which is
    // enough to install a family-B routine.
    void Start(int action, std::vector<float> params) {
        params.resize(4);
        unit.actionSlot = 0;
        unit.actionState = unit.slotStates[0];
        FamilyBAction(action).start(&unit, 0, params.data(), 1);
    }
    // Slot 7 belongs to the family-A action, so a routine there means that the trigger has fired.
    bool Armed() const { return unit.actionUpdate[7] != nullptr; }
};

// The enemy is 110 away, so a reach of 120 takes it in and a reach of 100 does not. Kind bit 0x1
// hides it, and 0x2 on top of that shows it again.
TEST(ProximityTrigger, ArmsAtAVisibleHostileInReachUnlessAFriendIsNear) {
    struct Case {
        const char* what;
        float reach;
        uint32_t enemyKind;
        bool spareFriends;
        bool armed;
    } cases[] = {
        {"in reach", 120.0f, 0, false, true},
        {"out of reach", 100.0f, 0, false, false},
        {"hidden", 120.0f, 0x1, false, false},
        {"hidden but shown", 120.0f, 0x3, false, true},
        {"a friend near", 120.0f, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TriggerFixture t;
        t.enemy.kindFlags = c.enemyKind;
        t.type.spareFriends = c.spareFriends ? 1 : 0;
        t.type.friendSafety = 1.0f;
        // The friend stands near in every case, so the spareFriends flag alone separates the last
        // case from the first.
        t.friendFort.x = -20.0f;
        t.fort.tick.scan.forts[kScanFriendlyForts][0] = &t.friendFort;
        t.fort.tick.scan.counts[kScanFriendlyForts] = 1;
        t.Start(10, {200.0f, c.reach});
        t.unit.Update();
        EXPECT_EQ(t.Armed(), c.armed);
        if (c.armed) {
            EXPECT_GE(t.fort.AlertLevel(), 150u);
        }
    }
}

// The enemy at 110 keeps the condition true on every tick, so the ticks that arm show the
// trigger's timing alone.
TEST(InterceptTrigger, PeriodZeroTestsEveryTick) {
    TriggerFixture t;
    t.Start(16, {200.0f, 0.0f, 0.0f, 0.0f});
    std::vector<int> armedAt;
    for (int tick = 1; tick <= 3; ++tick) {
        t.unit.Update();
        if (t.Armed()) armedAt.push_back(tick);
        // Disarms slot 7 and marks the action idle again, as arming leaves neither that way;
        // without this the next tick would still read as armed.
        t.unit.actionUpdate[7] = nullptr;
        t.unit.actionFlags |= kActionIdle;
    }
    EXPECT_EQ(armedAt, (std::vector<int>{1, 2, 3}));
    // A period of 4 with a countdown of 2 tests on ticks 2 and 6.
    TriggerFixture p;
    p.Start(16, {200.0f, 0.0f, 4.0f, 2.0f});
    armedAt.clear();
    for (int tick = 1; tick <= 7; ++tick) {
        p.unit.Update();
        if (p.Armed()) armedAt.push_back(tick);
        p.unit.actionUpdate[7] = nullptr;
        p.unit.actionFlags |= kActionIdle;
    }
    EXPECT_EQ(armedAt, (std::vector<int>{2, 6}));
}

// A missile near the fortress sets the trigger off when its shooter is hostile by owner id,
// whoever launched it: a world structure's shot has no firing fortress.
TEST(InterceptTrigger, FiresAtAHostileMissileOfAStructureOrAFortress) {
    // The launches below take their objects from the free list, which has to be filled first.
    CreateMovingObjectPools();
    struct Case {
        const char* what;
        uint8_t category;
        int launcher;  // 0 structure, 1 the trigger's own fortress, 2 another fortress
        uint8_t structureCode;
        uint8_t otherOwner;
        float distance;
        bool armed;
    } cases[] = {
        {"a structure's missile of another team", 5, 0, 4, 0, 30.0f, true},
        {"a structure's category 12 missile", 12, 0, 4, 0, 30.0f, true},
        {"a structure's missile out of range", 5, 0, 4, 0, 60.0f, false},
        {"a structure's shell, not a missile", 4, 0, 4, 0, 30.0f, false},
        {"a structure of the fortress's own team", 5, 0, 2, 0, 30.0f, false},
        {"the fortress's own missile", 5, 1, 0, 0, 30.0f, false},
        {"a hostile fortress's missile", 5, 2, 0, 3, 30.0f, true},
        {"a friendly fortress's missile", 5, 2, 0, 2, 30.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TriggerFixture t;
        t.fort.ownId = 2;
        t.fort.x = -700.0f;
        t.fort.z = 350.0f;
        t.SeeEnemy(1000.0f);  // no fortress within the hostile distance
        t.enemy.ownId = c.otherOwner;
        ProjType type{};
        type.category = c.category;
        type.launchSound = 65535;
        // The offsets 0.6 and 0.8 make a 3-4-5 triangle, so the missile is exactly c.distance away
        // on the ground. For 30 that is 18 along x and -24 along z, inside the range of 50 given
        // to Start; 60 lies outside it.
        const float at[3] = {t.fort.x + c.distance * 0.6f, 5.0f, t.fort.z - c.distance * 0.8f};
        WorldStructure structure(nullptr);
        MovingObjectList* free = &FreeObjects[kProjectilePool];
        MovingObject* o = c.launcher == 0 ? MovingObject::LaunchFromStructure(free, &type, at, &structure, c.structureCode)
                          : MovingObject::LaunchFromFort(free, &type, c.launcher == 1 ? &t.fort : &t.enemy, at);
        ASSERT_NE(o, nullptr);
        t.Start(16, {200.0f, 50.0f, 0.0f, 0.0f});
        t.unit.Update();
        EXPECT_EQ(t.Armed(), c.armed);
        // Gives the object back before the next case, whose trigger would otherwise find this
        // missile too.
        o->Release();
    }
    // The pools are global, so they are freed and both lists emptied to leave nothing behind for
    // later tests.
    for (int n = 0; n < kMovingObjectListCount; ++n) {
        FreeMovingObjectPool(MovingObjectRegistries[n]);
        DestroyGrowArrayHolder(&MovingObjectRegistries[n]);
        ActiveObjects[n] = FreeObjects[n] = MovingObjectList{};
    }
}

// The flag is set before Start because the start routine itself declines: slot 0 stays empty and
// no Update is needed to see it.
TEST(ConditionTrigger, NeverRunsOnAFortressWithoutAutomaticFire) {
    TriggerFixture t;
    t.fort.effectiveFlags |= 0x800000;
    t.Start(11, {0.9f});
    EXPECT_EQ(t.unit.actionUpdate[0], nullptr);
}

TEST(ConditionTrigger, ModeOneFiresOnLowFortressHealth) {
    TriggerFixture t;
    // Fortress health is taken from its units, so the unit has to be in the list for its hit
    // points to count.
    t.fort.units->AddUnique(&t.unit);
    t.unit.actionFlags = kActionIdle;
    t.unit.weaponCharge = 2.5f;
    t.Start(11, {0.5f});  // mode = variant 0... set below
    // Has to follow Start, which writes the slot's state; word 0 holds the mode.
    SetSlotInt(&t.unit, 0, 1);
    t.unit.Update();
    EXPECT_FALSE(t.Armed());  // full health
    // 5 of 10 hit points is a share of 0.5, equal to the 0.5 passed to Start.
    t.unit.hitPoints = 5.0f;
    t.unit.Update();
    EXPECT_TRUE(t.Armed());
    EXPECT_FLOAT_EQ(t.unit.weaponCharge, 0.5f);  // 3.5 this tick: only the fraction is kept
    // The unit is a member of the fixture and not the fortress's to dispose of, so it leaves the
    // list before teardown.
    t.fort.units->count = 0;
}

TEST(AutoFire, ArmsAtAHostileWithinTheUnitsReach) {
    TriggerFixture t;
    t.Start(5, {});
    t.unit.Update();
    EXPECT_FALSE(t.Armed());  // reach 100 against a gap of 110
    // The scanned distance stays at 110, so arming now shows that the reach is tested against the
    // enemy's position and radius.
    t.enemy.x = 130.0f;       // a gap of 90
    t.unit.Update();
    EXPECT_TRUE(t.Armed());
    EXPECT_EQ(t.unit.fireLatch, 1);
    // No automatic fire on the fortress: nothing.
    TriggerFixture off;
    off.fort.effectiveFlags |= 0x800000;
    off.Start(5, {});
    off.unit.Update();
    EXPECT_FALSE(off.Armed());
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// With the player's view following this fortress, the turret's answer replaces the range search,
// although the enemy's gap of 90 is within the reach of 100.
TEST(AutoFire, APlayerAimedUnitIsAimedByTheTurretEvenWithoutAProjectileType) {
    TriggerFixture t;
    t.enemy.x = 130.0f;  // in reach of the range search: it would arm by itself
    PlayerView view;
    PlayerView* saved = CurrentPlayerView;
    view.followed = &t.fort;
    CurrentPlayerView = &view;
    t.fort.hasCursorPoint = 1;
    t.unit.flags |= kUnitInArc;
    t.fort.cursorPoint[1] = 6.0f;  // above the ground: the point under the cursor
    t.fort.cursorTarget.hitFort = &t.enemy;
    t.Start(5, {});
    // The player holds fire: the turret decides, and it does not fire.
    t.unit.Update();
    EXPECT_FALSE(t.Armed());
    t.fort.effectiveFlags |= kFortGroundButton;
    t.unit.Update();
    EXPECT_TRUE(t.Armed());
    EXPECT_EQ(t.unit.shotKind, 4);
    EXPECT_EQ(t.unit.primaryTarget.reference, &t.enemy);
    // The view is a local of this test, so the global pointer must not outlive it.
    CurrentPlayerView = saved;
}

}  // namespace
}  // namespace velmora
