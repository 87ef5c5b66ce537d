// Turret control: the ring and arc of a turret, the lead on a moving
// fortress, target acquisition and the gates on firing.
#include "unit/weapon_turret.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fort/fort.h"
#include "fort/fort_flags.h"
#include "fort/fort_tick.h"
#include "game/cursor_target.h"
#include "game/player_view.h"
#include "game/proj_type.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "platform/base/game_random.h"
#include "platform/trig/fast_trig.h"
#include "unit/fort_unit.h"
#include "unit/ptr_array.h"
#include "unit/unit_actions.h"
#include "unit/unit_signals.h"
#include "unit/unit_update.h"
#include "world/world_model.h"

namespace velmora {
namespace {

// A fortress away from the origin, turned to face +x and travelling along
// +x at 2 a tick: the commands are trusted only while it already follows
// them (same sign, within an eighth of its speed, a commanded turn at most
// four times its own and an arc short enough for a chord).
TEST(PredictPosition, CommandsAreTrustedOnlyWhileTheFortressFollowsThem) {
    struct Case {
        const char* name;
        bool steering;
        float commandedSpeed;
        uint8_t turnControl;
        float maxTurn, turn;
        float expectedX, expectedZ;  // after 10 ticks, from (300, -120)
    };
    const float chord = 2.0f * (2.2f / 0.01f) * std::sin(0.05f);
    const float chordDirection = kHalfPi + 11.0f * 0.005f;
    const Case cases[] = {
        {"not steering: where it is", false, 2.0f, 0, 0.0f, 0.0f, 300.0f, -120.0f},
        {"straight at the commanded speed", true, 2.2f, 0, 0.0f, 0.0f, 322.0f, -120.0f},
        {"commanded too far from its speed: its own", true, 2.4f, 0, 0.0f, 0.0f, 320.0f, -120.0f},
        {"commanded the other way: its own", true, -2.1f, 0, 0.0f, 0.0f, 320.0f, -120.0f},
        {"turning right: along the chord", true, 2.2f, kControlTurnRight, 0.01f, 0.01f,
         300.0f + std::sin(chordDirection) * chord, -120.0f + std::cos(chordDirection) * chord},
        {"commanded turn above four times its own: straight", true, 2.2f, kControlTurnRight, 0.05f, 0.01f, 320.0f,
         -120.0f},
        {"an arc too long for a chord: straight", true, 2.2f, kControlTurnRight, 0.5f, 0.5f, 320.0f, -120.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FortList active, free;
        Fort f(&active, &free);
        f.x = 300.0f;
        f.z = -120.0f;
        f.height = 6.0f;
        f.heading = kHalfPi;
        f.travelHeading = kHalfPi;
        f.speed = 2.0f;
        f.turnRate = c.turn;
        f.maxTurnRate = c.maxTurn;
        f.controlBits[0] = c.turnControl;
        f.ai.desiredSpeed = c.commandedSpeed;
        if (c.steering) f.effectiveFlags |= kFortMayFly;
        float out[3];
        const float heading = f.PredictPosition(out, 10.0f);
        EXPECT_NEAR(out[0], c.expectedX, 1e-3f);
        EXPECT_NEAR(out[2], c.expectedZ, 1e-3f);
        EXPECT_FLOAT_EQ(out[1], 6.0f);
        EXPECT_NEAR(heading, c.steering ? std::remainder(kHalfPi + 10.0f * c.turn, 2.0f * kPi) : kHalfPi, 1e-4f);
    }
}

struct Turret {
    FortList active, free;
    Fort fort{&active, &free};
    UnitType type{};
    FortUnit unit;
    Turret() {
        type.maxHitPoints = 10.0f;
        type.scaleRangeFactor = 1.0f;
        unit.type = &type;
        unit.fort = unit.owner = &fort;
        fort.ownId = 0x10;  // team 0 by owner id
        unit.rampedValues[kRampFiringRange] = 40.0f;  // near = 40 / 4 = 10 (x2 low)
        unit.rampedValues[kRampStrength] = 100.0f;    // far = 100 (x2 low)
        unit.rampedValues[9] = 0.1f;                  // turn rate
        unit.rampedValues[10] = 1.0f;                 // arc half-widths
        unit.rampedValues[11] = 1.0f;
        unit.actionSlot = 0;
        unit.actionState = unit.slotStates[0];
        SetSlotInt(&unit, 0, 4);  // the turning part
        unit.partValues[4] = 0.5f;
    }
};

TEST(TurnTowards, OutsideTheRingIsOneHundred) {
    struct Case {
        float distance, height, result;
    } cases[] = {{20.0f, 0.0f, 100.0f},   // exactly at the near limit (10 x 2)
                 {200.0f, 0.0f, 100.0f},  // at the far limit
                 {15.0f, 60.0f, -1.0f},   // high target: limits not doubled, inside
                 {5.0f, 60.0f, 100.0f}};
    for (const Case& c : cases) {
        Turret t;
        const float origin[3] = {0, 0, 0};
        const float target[3] = {0.0f, c.height, c.distance};
        const float r = t.unit.TurnTowards(target, origin, 1.0f);
        if (c.result < 0.0f) {
            EXPECT_LT(r, 100.0f) << c.distance;
        } else {
            EXPECT_EQ(r, c.result) << c.distance;
        }
    }
    Turret t;
    const float origin[3] = {0, 0, 0};
    const float target[3] = {0, 0, 50};
    EXPECT_EQ(t.unit.TurnTowards(target, origin, 0.0f), 100.0f);  // no reach
}

TEST(TurnTowards, TheArcPartMovesByTheTurnRateAndArcZeroNeverMoves) {
    Turret t;
    const float origin[3] = {0, 0, 0};
    // Straight ahead along +z at facing 0: no error.
    const float ahead[3] = {0.0f, 0.0f, 50.0f};
    EXPECT_NEAR(t.unit.TurnTowards(ahead, origin, 1.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(t.unit.partValues[4], 0.5f, 1e-3f);
    // To the side: the part turns 0.1 a tick toward its wanted value.
    const float side[3] = {50.0f, 0.0f, 50.0f};
    t.unit.TurnTowards(side, origin, 1.0f);
    EXPECT_NEAR(std::fabs(t.unit.partValues[4] - 0.5f), 0.1f, 1e-4f);
    // Arc word 0: the part stays and the error is the bearing's.
    Turret fixed;
    fixed.unit.rampedValues[10] = 0.0f;
    const float e = fixed.unit.TurnTowards(side, origin, 1.0f);
    EXPECT_NEAR(e, kPi / 4.0f, 2e-2f);
    EXPECT_EQ(fixed.unit.partValues[4], 0.5f);
}

TEST(AcquireTarget, WithoutHostilesItSearchesAgainEveryThirtyTicks) {
    Turret t;
    t.unit.targetSearchMode = 1;
    FortList active, free;
    Fort enemy(&active, &free);
    enemy.team = 1;
    enemy.ownId = 0x11;  // team 1 by owner id
    FortUnit victim;
    victim.owner = victim.fort = &enemy;
    enemy.units->AddUnique(&victim);
    int searches = 0;
    for (int tick = 0; tick < 90; ++tick) {
        searches += t.unit.searchCountdown == 0;  // a search runs this tick
        t.unit.AcquireTarget();
        if (tick == 40) {
            // A hostile fortress appears in the scan: the next search finds
            // its unit.
            t.fort.tick.scan.forts[kScanEnemyForts][0] = &enemy;
            t.fort.tick.scan.counts[kScanEnemyForts] = 1;
        }
    }
    EXPECT_EQ(searches, 3);  // ticks 0, 31 and 62
    EXPECT_EQ(t.unit.currentTargetUnit, &victim);
    enemy.units->count = 0;
}

TEST(WeaponTurret, TheKindFlagHalvesTheReloadAndAFriendInTheWayHoldsFire) {
    Turret t;
    t.type.familyAAction = 9;
    t.type.reachFactorOuter = 1.0f;
    t.unit.rampedValues[kRampReloadTime] = 10.0f;
    t.unit.rampedValues[12] = 0.5f;  // aim tolerance
    FortList active, free;
    Fort enemy(&active, &free);
    enemy.team = 1;
    enemy.ownId = 0x11;  // team 1 by owner id
    enemy.z = 60.0f;
    FortUnit victim;
    victim.owner = victim.fort = &enemy;
    t.unit.currentTargetUnit = &victim;
    t.unit.weaponCharge = 6.0f;
    EXPECT_EQ(UpdateWeaponTurret(&t.unit), 0);  // not loaded
    t.fort.kindFlags |= 0x80000;
    EXPECT_EQ(UpdateWeaponTurret(&t.unit), 1);  // 10 x 0.5 <= 6
    EXPECT_EQ(t.unit.actionUpdate[7], FamilyAAction(9).update);
    EXPECT_EQ(t.unit.shotKind, 1);
    EXPECT_EQ(t.unit.primaryTarget.reference, &victim);
    // A friendly fortress on the line of fire (mode 1) holds it.
    t.unit.actionUpdate[7] = nullptr;
    Fort friendFort(&active, &free);
    friendFort.z = 30.0f;
    friendFort.boundingRadius = 10.0f;
    t.fort.tick.scan.forts[kScanFriendlyForts][0] = &friendFort;
    t.fort.tick.scan.counts[kScanFriendlyForts] = 1;
    t.type.spareFriends = 1;
    t.type.friendSafety = 1.0f;
    t.type.lineOfFireDistance = 1.0f;
    EXPECT_EQ(UpdateWeaponTurret(&t.unit), 0);
    EXPECT_EQ(t.unit.actionUpdate[7], nullptr);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST(AcquireTarget, AHostileFortressWithoutUnitsIsSkipped) {
    Turret t;
    t.unit.targetSearchMode = 1;
    FortList active, free;
    Fort empty(&active, &free);
    empty.team = 1;
    empty.ownId = 0x11;  // team 1 by owner id
    Fort full(&active, &free);
    full.team = 1;
    full.ownId = 0x11;  // team 1 by owner id
    FortUnit victim;
    victim.owner = victim.fort = &full;
    full.units->AddUnique(&victim);
    FortScanResults& s = t.fort.tick.scan;
    s.forts[kScanEnemyForts][0] = &empty;
    s.forts[kScanEnemyForts][1] = &full;
    s.counts[kScanEnemyForts] = 2;
    GameSrand(5);
    t.unit.AcquireTarget();
    EXPECT_EQ(t.unit.currentTargetUnit, &victim);
    full.units->count = 0;
}

TEST(TurnTowards, AZeroHalfWidthOnTheNeededSideLeavesThePart) {
    Turret t;
    t.unit.rampedValues[11] = 0.0f;  // the other side of the arc
    const float origin[3] = {0, 0, 0};
    const float left[3] = {-50.0f, 0.0f, 50.0f};
    const float e = t.unit.TurnTowards(left, origin, 1.0f);
    EXPECT_NEAR(e, kPi / 4.0f, 2e-2f);
    EXPECT_EQ(t.unit.partValues[4], 0.5f);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// A loaded turret with a family-A action, aim tolerance 0.5, reach 1.
struct ArmedTurret : Turret {
    ArmedTurret() {
        type.familyAAction = 9;
        type.reachFactorOuter = 1.0f;
        unit.rampedValues[kRampReloadTime] = 10.0f;
        unit.rampedValues[12] = 0.5f;
        unit.weaponCharge = 10.0f;
    }
    bool Fired() const { return unit.actionUpdate[7] != nullptr; }
};

TEST(WeaponTurret, TheCommandedPointIsTheLastPriority) {
    ArmedTurret t;
    t.unit.targetSearchMode = 9;
    t.fort.commandedAimPoint[2] = 60.0f;
    EXPECT_EQ(UpdateWeaponTurret(&t.unit), 1);
    EXPECT_EQ(t.unit.shotKind, 3);
    EXPECT_EQ(t.unit.primaryTarget.kind, kTargetWorldPoint);
    EXPECT_FLOAT_EQ(t.unit.primaryTarget.z, 60.0f);
    // Out of the ring: nothing fired, and no target unit is kept.
    ArmedTurret far;
    far.unit.targetSearchMode = 9;
    far.fort.commandedAimPoint[2] = 500.0f;
    FortUnit stray;
    far.unit.currentTargetUnit = &stray;  // on no fortress: not engaged
    EXPECT_EQ(UpdateWeaponTurret(&far.unit), 0);
    EXPECT_FALSE(far.Fired());
    EXPECT_EQ(far.unit.currentTargetUnit, nullptr);
}

TEST(WeaponTurret, AnObjectHunterPicksAHostileStructureAndFiresAtIt) {
    ArmedTurret t;
    t.type.huntsObjects = 1;
    t.unit.targetSearchMode = 8;
    WorldObject silo;
    silo.position[2] = 60.0f;
    t.fort.tick.scan.structures[0][0] = &silo;  // the hostile list
    t.fort.tick.scan.counts[kScanEnemyStructures] = 1;
    FortUnit stray;
    t.unit.currentTargetUnit = &stray;
    // Nothing hunted yet: the search picks the structure and drops the unit.
    EXPECT_EQ(UpdateWeaponTurret(&t.unit), 0);
    EXPECT_EQ(t.unit.currentTargetObject, &silo);
    EXPECT_EQ(t.unit.currentTargetUnit, nullptr);
    EXPECT_EQ(t.unit.searchCountdown, kSearchTicks);
    EXPECT_EQ(UpdateWeaponTurret(&t.unit), 1);
    EXPECT_EQ(t.unit.shotKind, 2);
    EXPECT_EQ(t.unit.primaryTarget.kind, kTargetWorldPoint);
    EXPECT_FLOAT_EQ(t.unit.primaryTarget.z, 60.0f);
    // A type that does not hunt drops the structure at its next search.
    ArmedTurret plain;
    plain.unit.targetSearchMode = 8;
    plain.unit.currentTargetObject = &silo;
    plain.fort.tick.scan = t.fort.tick.scan;
    EXPECT_EQ(UpdateWeaponTurret(&plain.unit), 0);
    EXPECT_EQ(plain.unit.currentTargetObject, nullptr);
}

// A turret on a fortress away from the origin and turned; the other
// fortress stands 60 ahead of it, in its ring.
struct TurnedTurret : ArmedTurret {
    FortList otherActive, otherFree;
    Fort enemy{&otherActive, &otherFree};
    FortUnit victim;
    TurnedTurret() {
        fort.x = 500.0f;
        fort.z = 300.0f;
        fort.heading = 0.6f;
        enemy.ownId = 0x11;
        enemy.x = fort.x + 60.0f * std::sin(0.6f);
        enemy.z = fort.z + 60.0f * std::cos(0.6f);
        victim.owner = victim.fort = &enemy;
        enemy.units->AddUnique(&victim);
    }
    ~TurnedTurret() { enemy.units->count = 0; }
    // Ticks of turret control until a shot, up to `ticks` (-1: none).
    int TicksToShot(int ticks) {
        for (int tick = 0; tick < ticks; ++tick)
            if (UpdateWeaponTurret(&unit) == 1) return tick;
        return -1;
    }
};

// Priorities 1 (the given target) and 3 (the current target unit) engage a
// fortress others leave alone (kind bit 0 without bit 1) only when the own
// fortress engages every fortress.
TEST(WeaponTurret, TheGivenAndTheCurrentTargetFollowTheEngagementRule) {
    struct Case {
        const char* name;
        int priority;
        uint32_t ownKind, targetKind;
        bool fires;
    };
    const Case cases[] = {
        {"1: an ordinary fortress", 1, 0, 0, true},
        {"1: one left alone", 1, 0, 0x1, false},
        {"1: bits 0 and 1: ordinary", 1, 0, 0x3, true},
        {"1: left alone, engaged by one that engages all", 1, 0x80000, 0x1, true},
        {"3: an ordinary fortress", 3, 0, 0, true},
        {"3: one left alone", 3, 0, 0x1, false},
        {"3: bits 0 and 1: ordinary", 3, 0, 0x3, true},
        {"3: left alone, engaged by one that engages all", 3, 0x80000, 0x1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TurnedTurret t;
        t.unit.targetSearchMode = 1;
        t.fort.kindFlags = c.ownKind;
        t.enemy.kindFlags = c.targetKind;
        if (c.priority == 1) t.unit.targetList[0] = &t.victim;
        else t.unit.currentTargetUnit = &t.victim;
        EXPECT_EQ(t.TicksToShot(20) >= 0, c.fires);
        if (c.fires) {
            EXPECT_EQ(t.unit.shotKind, 1);
            EXPECT_EQ(t.unit.primaryTarget.reference, &t.victim);
        }
    }
}

// The search never settles on a fortress this one may not engage: with one
// left alone and an ordinary enemy in the scan, the turret fires at the
// enemy, whichever the random walk starts at.
TEST(AcquireTarget, AFortressLeftAloneIsNeverPickedAndTheEnemyIsShot) {
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        TurnedTurret t;
        t.unit.targetSearchMode = 1;
        FortList active, free;
        Fort alone(&active, &free);
        alone.ownId = 0x12;
        alone.kindFlags = 0x1;
        alone.x = t.enemy.x;
        alone.z = t.enemy.z;
        FortUnit bystander;
        bystander.owner = bystander.fort = &alone;
        alone.units->AddUnique(&bystander);
        FortScanResults& s = t.fort.tick.scan;
        s.forts[kScanEnemyForts][0] = &alone;
        s.forts[kScanEnemyForts][1] = &t.enemy;
        s.counts[kScanEnemyForts] = 2;
        GameSrand(seed);
        EXPECT_GE(t.TicksToShot(300), 0);
        EXPECT_EQ(t.unit.primaryTarget.reference, &t.victim);
        alone.units->count = 0;
    }
}

// Hostility is the owners' (by owner id), not the fortress's team byte;
// and the walk over the first fortress goes round to the units before its
// random start.
TEST(AcquireTarget, TheWalkGoesRoundTheFirstFortressAndAsksTheOwners) {
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        TurnedTurret t;
        t.unit.targetSearchMode = 1;
        t.enemy.team = t.fort.team;  // the team byte says friend; the owners say enemy
        FortList active, free;
        Fort mate(&active, &free);
        mate.ownId = 0x10;  // the own team
        FortUnit lent[3];
        for (FortUnit& u : lent) {
            u.owner = &mate;
            u.fort = &t.enemy;
            t.enemy.units->AddUnique(&u);
        }
        t.fort.tick.scan.forts[kScanEnemyForts][0] = &t.enemy;
        t.fort.tick.scan.counts[kScanEnemyForts] = 1;
        GameSrand(seed);
        t.unit.AcquireTarget();
        EXPECT_EQ(t.unit.currentTargetUnit, &t.victim);
    }
}

// The fortress the current view follows, its unit selected, with the
// player's cursor point. The unit's in-arc mark comes from the game's own
// cursor pick (UnitCanReachPoint, run for every unit each frame of the view
// input): the pointer's band of this unit is 98 to 200 on the flying
// height and twice that on the ground.
struct DirectedTurret : ArmedTurret {
    PlayerView view;
    PlayerView* saved = CurrentPlayerView;
    FortList otherActive, otherFree;
    Fort enemy{&otherActive, &otherFree};
    DirectedTurret() {
        view.followed = &fort;
        CurrentPlayerView = &view;
        type.reachFactorOuter = 2.0f;
        type.weaponFlags = kWeaponGroundTargets;
        unit.selection = kUnitSelected;
        fort.hasCursorPoint = 1;
        enemy.team = 1;
        enemy.ownId = 0x11;  // team 1 by owner id
        enemy.z = 150.0f;
    }
    ~DirectedTurret() { CurrentPlayerView = saved; }
    // The pointer on a world point.
    void Point(float x, float y, float z) {
        fort.cursorPoint[0] = x;
        fort.cursorPoint[1] = y;
        fort.cursorPoint[2] = z;
        UnitCanReachPoint(fort, unit);
    }
};

TEST(PlayerDirectedFire, OnTheGroundItTurnsAndFiresWhileTheFireControlIsHeld) {
    DirectedTurret t;
    FortUnit victim;
    victim.owner = victim.fort = &t.enemy;
    t.unit.currentTargetUnit = &victim;  // ignored while the player aims
    // Inside the pointer's ground band (from 198) and the turret's ring at
    // the player's reach factor 1 (up to 200 against a point on the ground).
    t.Point(0.0f, 0.0f, 199.0f);
    ASSERT_NE(t.unit.flags & kUnitInArc, 0u);
    EXPECT_EQ(UpdateWeaponTurret(&t.unit), 0);
    EXPECT_FALSE(t.Fired());
    EXPECT_EQ(t.unit.fireReady, 1u);
    t.fort.effectiveFlags |= kFortGroundButton;
    EXPECT_EQ(UpdateWeaponTurret(&t.unit), 1);
    EXPECT_EQ(t.unit.shotKind, 5);
    EXPECT_EQ(t.unit.primaryTarget.kind, kTargetWorldPoint);
    EXPECT_FLOAT_EQ(t.unit.primaryTarget.z, 199.0f);
}

// On the flying height (the pointer over a fortress), also for a type that
// does not fire at the ground.
TEST(PlayerDirectedFire, AboveTheGroundItFiresAtOnceAtThePointUnderTheCursor) {
    DirectedTurret t;
    t.type.weaponFlags = 0;
    t.fort.effectiveFlags |= kFortGroundButton;
    t.Point(0.0f, 50.0f, 150.0f);
    ASSERT_NE(t.unit.flags & kUnitInArc, 0u);
    t.fort.cursorTarget.hitFort = &t.enemy;
    t.fort.cursorTarget.point[0] = 2.5f;
    EXPECT_EQ(UpdateWeaponTurret(&t.unit), 1);
    EXPECT_EQ(t.unit.shotKind, 4);
    EXPECT_EQ(t.unit.primaryTarget.kind, kTargetFortPoint);
    EXPECT_EQ(t.unit.primaryTarget.reference, &t.enemy);
    EXPECT_FLOAT_EQ(t.unit.primaryTarget.x, 2.5f);
}

TEST(PlayerDirectedFire, OnlyForUnitsOfTheFollowedFortressInTheirArc) {
    const struct {
        const char* name;
        bool followed, cursor;
        float x, z;
    } cases[] = {{"another fortress followed", false, true, 0.0f, 150.0f},
                 {"point outside its arc", true, true, 150.0f, 0.0f},
                 {"point beyond its reach", true, true, 0.0f, 250.0f},
                 {"no cursor point", true, false, 0.0f, 150.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DirectedTurret t;
        t.fort.hasCursorPoint = c.cursor ? 1 : 0;
        t.Point(c.x, 50.0f, c.z);
        if (!c.followed) t.view.followed = &t.enemy;
        EXPECT_FALSE(UnderPlayerDirectedFire(&t.unit));
    }
    DirectedTurret t;
    t.Point(0.0f, 50.0f, 150.0f);
    EXPECT_TRUE(UnderPlayerDirectedFire(&t.unit));
}

}  // namespace
}  // namespace velmora
