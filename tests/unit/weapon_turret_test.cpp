// Turret control: the ring and arc of a turret, the lead on a moving
// fortress, target acquisition and the gates on firing.
#include "unit/weapon_turret.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fort/fort.h"
#include "fort/fort_flags.h"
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

TEST(PredictPosition, StandingStraightAndAlongTheChord) {
    FortList active, free;
    Fort f(&active, &free);
    f.x = 10.0f;
    f.z = 20.0f;
    f.height = 6.0f;
    f.heading = 0.25f;
    f.speed = 2.0f;
    f.tick.referenceHeading = 0.0f;  // travelling along +z
    float out[3];
    // Not steering: where it is.
    EXPECT_FLOAT_EQ(f.PredictPosition(out, 10.0f), 0.25f);
    EXPECT_FLOAT_EQ(out[0], 10.0f);
    EXPECT_FLOAT_EQ(out[2], 20.0f);
    EXPECT_FLOAT_EQ(out[1], 6.0f);
    f.effectiveFlags |= kFortMayFly;
    // Straight: 2 a tick for 10 ticks.
    f.PredictPosition(out, 10.0f);
    EXPECT_NEAR(out[0], 10.0f, 1e-4f);
    EXPECT_NEAR(out[2], 40.0f, 1e-4f);
    // Turning 0.01 a tick: along the chord of its circle.
    f.turnRate = 0.01f;
    const float heading = f.PredictPosition(out, 10.0f);
    EXPECT_NEAR(heading, 0.35f, 1e-5f);
    const float chord = 2.0f * (2.0f / 0.01f) * std::sin(0.05f);
    EXPECT_NEAR(out[0], 10.0f + std::sin(11.0f * 0.005f) * chord, 1e-3f);
    EXPECT_NEAR(out[2], 20.0f + std::cos(11.0f * 0.005f) * chord, 1e-3f);
    // An arc too long for a chord (t |w| / 2 > 1.5) is taken straight.
    f.turnRate = 0.5f;
    f.PredictPosition(out, 10.0f);
    EXPECT_NEAR(out[2], 40.0f, 1e-4f);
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
    Fort full(&active, &free);
    full.team = 1;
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

// The fortress the current view follows, with the player's cursor point.
struct DirectedTurret : ArmedTurret {
    PlayerView view;
    PlayerView* saved = CurrentPlayerView;
    FortList otherActive, otherFree;
    Fort enemy{&otherActive, &otherFree};
    DirectedTurret() {
        view.followed = &fort;
        CurrentPlayerView = &view;
        fort.hasCursorPoint = 1;
        unit.flags |= kUnitInArc;
        enemy.team = 1;
        enemy.z = 60.0f;
    }
    ~DirectedTurret() { CurrentPlayerView = saved; }
};

TEST(PlayerDirectedFire, OnTheGroundItTurnsAndFiresWhileTheFireControlIsHeld) {
    DirectedTurret t;
    FortUnit victim;
    victim.owner = victim.fort = &t.enemy;
    t.unit.currentTargetUnit = &victim;  // ignored while the player aims
    t.fort.cursorPoint[0] = 0.0f;
    t.fort.cursorPoint[1] = 0.0f;
    t.fort.cursorPoint[2] = 60.0f;
    EXPECT_EQ(UpdateWeaponTurret(&t.unit), 0);
    EXPECT_FALSE(t.Fired());
    EXPECT_EQ(t.unit.fireReady, 1u);
    t.fort.effectiveFlags |= kFortGroundButton;
    EXPECT_EQ(UpdateWeaponTurret(&t.unit), 1);
    EXPECT_EQ(t.unit.shotKind, 5);
    EXPECT_EQ(t.unit.primaryTarget.kind, kTargetWorldPoint);
    EXPECT_FLOAT_EQ(t.unit.primaryTarget.z, 60.0f);
}

TEST(PlayerDirectedFire, AboveTheGroundItFiresAtOnceAtThePointUnderTheCursor) {
    DirectedTurret t;
    t.fort.effectiveFlags |= kFortGroundButton;
    t.fort.cursorPoint[1] = 6.0f;
    t.fort.cursorPoint[2] = 5000.0f;  // far outside the ring: no turn needed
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
        bool followed, inArc, cursor;
    } cases[] = {{"another fortress followed", false, true, true},
                 {"point outside its arc", true, false, true},
                 {"no cursor point", true, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DirectedTurret t;
        if (!c.followed) t.view.followed = &t.enemy;
        if (!c.inArc) t.unit.flags &= ~kUnitInArc;
        t.fort.hasCursorPoint = c.cursor ? 1 : 0;
        EXPECT_FALSE(UnderPlayerDirectedFire(&t.unit));
    }
    DirectedTurret t;
    EXPECT_TRUE(UnderPlayerDirectedFire(&t.unit));
}

}  // namespace
}  // namespace velmora
