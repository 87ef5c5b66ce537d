// The fortress tick: scans, appear scale, controls, flight values, motion
// and the unit pass.
#include <gtest/gtest.h>

#include <cmath>

#include "fort/fort.h"
#include "fort/fort_mesh.h"
#include "fort/fort_tick.h"
#include "game/game_clock.h"
#include "game/game_session_state.h"
#include "game/player_view.h"
#include "game/unit_data.h"
#include "platform/input/game_keys.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/fort_tuning_fixture.h"
#include "unit/fort_unit.h"

namespace velmora {
namespace {

using test::FortGameFixture;

constexpr uint32_t kFlying = kFortPresent | kFortDrawn | kFortMayFly;

// Round-number flight constants (mass factor 0 for the small test forts).
void SetFlightTuning() {
    FortTuning& t = TheFortTuning();
    t.At(0xA4) = 1.0f;   // turn base
    t.At(0xB4) = 1.0f;
    t.At(0xBC) = 0.1f;   // turn rate base
    t.At(0xB0) = 1.0f;
    t.At(0xC0) = 20.0f;
    t.At(0x78) = 1.0f;   // thrust base
    t.At(0x8C) = 1.0f;
    t.At(0x7C) = 0.5f;   // reverse factor
    t.At(0x94) = 2.0f;   // speed base
    t.At(0x88) = 1.0f;
    t.At(0x98) = 4.0f;
    t.At(0x9C) = 2.0f;
    t.At(0xA0) = 1.0f;
}

struct TickGame : FortGameFixture {
    TickGame() {
        SetFlightTuning();
        TickIndex = 0;
    }
    ~TickGame() {
        ScriptedInput.enabled = 0;
        ScriptedInput.keys = {};
    }
    Fort* Add(float x, float z, uint32_t team, uint32_t flags = kFortPresent) {
        Fort* f = BringIntoPlay({"o"}, 16, 16, flags, uint8_t(team));
        if (f) {
            f->x = x;
            f->z = z;
            f->team = team;
        }
        return f;
    }
};

TEST(FortTick, AScanFarBehindRunsOnceAndMovesToTheNextBoundary) {
    TickGame game;
    Fort* fort = game.Add(0, 0, 0);
    ASSERT_NE(fort, nullptr);
    struct Case {
        uint32_t next;
        uint32_t after;
    } cases[] = {
        {1024, (test::kTestGameStartMs / 512 + 1) * 512},   // far behind: the first boundary past t
        {test::kTestGameStartMs - 200, test::kTestGameStartMs - 200 + 512},
        {test::kTestGameStartMs + 300, test::kTestGameStartMs + 300},  // not yet due
    };
    for (const Case& c : cases) {
        fort->nextScanTime = c.next;
        fort->tick.scan.nearest[kScanEnemyForts] = -1.0f;
        UpdateFort(fort);
        EXPECT_EQ(fort->nextScanTime, c.after);
        // Only a due scan rewrites the results.
        EXPECT_EQ(fort->tick.scan.nearest[kScanEnemyForts] == -1.0f, c.next == c.after);
    }
}

TEST(FortTick, TheScanTimeOfALaterTickInTheFrameIsLater) {
    TickGame game;
    Fort* fort = game.Add(0, 0, 0);
    fort->nextScanTime = test::kTestGameStartMs + 40;
    UpdateFort(fort);
    EXPECT_EQ(fort->nextScanTime, test::kTestGameStartMs + 40);
    TickIndex = 2;  // 62 ms later than the first tick
    UpdateFort(fort);
    EXPECT_EQ(fort->nextScanTime, test::kTestGameStartMs + 40 + 512);
}

TEST(FortTick, SevenEnemiesAreListedButTheNearestIsOverAll) {
    TickGame game;
    Fort* self = game.Add(0, 0, 0);
    for (int i = 0; i < 8; ++i) game.Add(0, 0, 1);
    Fort* ally = game.Add(0, 30, 0);
    // Enemies in list order at 100, 110, ...; the last at 50.
    int i = 0;
    Fort* last = nullptr;
    for (Fort* f = TheFortList.first; f; f = f->next)
        if (f->team == 1) {
            f->x = 100.0f + 10.0f * float(i++);
            last = f;
        }
    last->x = 50.0f;
    ScanNearbyForts(self);
    const FortScanResults& s = self->tick.scan;
    ASSERT_EQ(s.counts[kScanEnemyForts], 7);
    for (int k = 0; k < 7; ++k) EXPECT_FLOAT_EQ(s.distances[kScanEnemyForts][k], 100.0f + 10.0f * float(k));
    EXPECT_FLOAT_EQ(s.nearest[kScanEnemyForts], 50.0f);
    ASSERT_EQ(s.counts[kScanFriendlyForts], 1);
    EXPECT_EQ(s.forts[kScanFriendlyForts][0], ally);
    EXPECT_FLOAT_EQ(s.nearest[kScanFriendlyForts], 30.0f);
    // Beyond the radius (200 without weapons): nearest, but not listed.
    ally->z = 250.0f;
    ScanNearbyForts(self);
    EXPECT_EQ(self->tick.scan.counts[kScanFriendlyForts], 0);
    EXPECT_FLOAT_EQ(self->tick.scan.nearest[kScanFriendlyForts], 250.0f);
}

TEST(FortTick, AloneEveryNearestDistanceIs100000) {
    TickGame game;
    Fort* self = game.Add(0, 0, 0);
    ScanNearbyForts(self);
    ScanNearbyStructures(self);
    for (int list = 0; list < 4; ++list) {
        EXPECT_FLOAT_EQ(self->tick.scan.nearest[list], 100000.0f);
        EXPECT_EQ(self->tick.scan.counts[list], 0);
    }
}

TEST(FortTick, APathIsBlockedByAFriendInItsCone) {
    TickGame game;
    Fort* self = game.Add(0, 0, 0);
    Fort* ally = game.Add(0, 50, 0);
    ScanNearbyForts(self);
    // Mode 1: the friend lies before a target at 100 straight ahead.
    EXPECT_EQ(IsPathClearOfFriends(self, 0, 0, 0, 100, 1, 1.0f, 1.0f), 0);
    EXPECT_EQ(IsPathClearOfFriends(self, 0, 0, 0, 40, 1, 1.0f, 1.0f), 1);   // the friend is beyond
    EXPECT_EQ(IsPathClearOfFriends(self, 0, 0, 100, 0, 1, 1.0f, 1.0f), 1);  // another direction
    // Mode 2: the target lies within the friend's radius of its distance.
    EXPECT_EQ(IsPathClearOfFriends(self, 0, 0, 0, 60, 2, 1.0f, 1.0f), 0);
    EXPECT_EQ(IsPathClearOfFriends(self, 0, 0, 0, 100, 2, 1.0f, 1.0f), 1);
    EXPECT_EQ(IsPathClearOfFriends(self, 0, 0, 0, 100, 0, 1.0f, 1.0f), 1);  // other modes never block
    (void)ally;
}

struct FlightCase {
    const char* what;
    FortPowerSums power;
    float turnMultiplier, speedMultiplier;
    float turnAcceleration, baseTurn, maxTurnRate, turnDamping;
    float forwardThrust, boostThrust, reverseThrust, brakeFactor, baseThrust, speedLimit, boostLimit;
    float forwardDamping, lateralDamping;
};

TEST(FortTick, GoldenFlightValues) {
    TickGame game;
    Fort* fort = game.Add(0, 0, 0, kFlying);
    ASSERT_FLOAT_EQ(fort->massFactor, 0.0f);
    // D = 3. No power: h = 0, every value from the bases, F = 0 quarters.
    // T = F = 3 with one thrust unit (e = 0.8): h = 1 - 1/1.512, f = 1 - 1/1.64.
    const float h = 1.0f - 1.0f / 1.512f, f = 1.0f - 1.0f / 1.64f;
    const FlightCase cases[] = {
        {"no power", {}, 1, 1, 1, 0, 0.1f, 0.5f, 0.25f, 5, 0.125f, 0.25f, 0, 0.5f, 3, 0.125f, 0.25f},
        {"turn and forward power", {3, 0, 3, 0, 0, 0, 1}, 1, 1, h + 1, 0, 0.1f * h + 0.1f, 0.5f, f + 1, 5,
         0.5f * (f + 1), 1, 0, 2 * f + 2, 1.1f * (2 * f + 2), 0.125f, 0.25f * (h + 1)},
        {"bias and drift", {0, 3, 0, 0, 0, -3, 0}, 1, 1, 1, 1.5f, 0.1f, 0.5f, 0.25f, 5, 0.125f, 0.25f, -0.375f,
         0.5f, 3, 0.125f, 0.25f},
        // A script multiplier of 0: limits 0, dampings 1 (motion stops).
        {"multipliers 0", {}, 0, 0, 1, 0, 0, 1, 0.25f, 5, 0.125f, 0.25f, 0, 0, 0, 1, 1},
    };
    for (const FlightCase& c : cases) {
        SCOPED_TRACE(c.what);
        fort->tick.power = c.power;
        fort->tick.turnMultiplier = c.turnMultiplier;
        fort->tick.speedMultiplier = c.speedMultiplier;
        ComputeFlightValues(fort);
        const FortFlightValues& v = fort->tick.flight;
        EXPECT_FLOAT_EQ(fort->turnAcceleration, c.turnAcceleration);
        EXPECT_FLOAT_EQ(fort->baseTurnTorque, c.baseTurn);
        EXPECT_FLOAT_EQ(fort->maxTurnRate, c.maxTurnRate);
        EXPECT_FLOAT_EQ(fort->turnDamping, c.turnDamping);
        EXPECT_FLOAT_EQ(v.forwardThrust, c.forwardThrust);
        EXPECT_FLOAT_EQ(v.boostThrust, c.boostThrust);
        EXPECT_FLOAT_EQ(v.reverseThrust, c.reverseThrust);
        EXPECT_FLOAT_EQ(v.brakeFactor, c.brakeFactor);
        EXPECT_FLOAT_EQ(v.baseThrust, c.baseThrust);
        EXPECT_FLOAT_EQ(v.speedLimit, c.speedLimit);
        EXPECT_FLOAT_EQ(v.boostLimit, c.boostLimit);
        EXPECT_FLOAT_EQ(v.forwardDamping, c.forwardDamping);
        EXPECT_FLOAT_EQ(v.lateralDamping, c.lateralDamping);
        // The AI's thrust choice and the avoidance sweeps read the same
        // accelerations (nothing else sets them).
        EXPECT_FLOAT_EQ(fort->thrustAcceleration, c.forwardThrust);
        EXPECT_FLOAT_EQ(fort->thrustDeceleration, c.reverseThrust);
    }
}

TEST(FortTick, KeysAndTransmittedBitsMakeTheControlWords) {
    TickGame game;
    Fort* local = game.Add(0, 0, 0, kFlying | kFortPlayerSteered);
    Fort* remote = game.Add(100, 0, 1, kFlying | kFortPlayerSteered);
    CurrentPlayerView->Attach(local, true);
    struct Case {
        std::array<uint8_t, 4> keys;  // the local player's keys
        uint8_t sent;                 // the remote player's bits
        float speed;
        uint8_t turn, thrust;
    } cases[] = {
        {{37, 0, 0, 0}, 0x4, 0, kControlTurnLeft, 0},
        {{39, 0, 0, 0}, 0x8, 0, kControlTurnRight, 0},
        {{38, 0, 0, 0}, 0x1, 0, 0, kControlForward},
        {{38, 16, 0, 0}, 0x21, 0, 0, kControlForward | kControlBoost},
        {{38, 16, 0, 0}, 0x21, -1, 0, kControlForward | kControlBoost | kControlBrake},
        {{40, 0, 0, 0}, 0x2, 1, 0, kControlBack},
        {{40, 16, 0, 0}, 0x22, 1, 0, kControlBack | kControlBrake},
        {{40, 16, 0, 0}, 0x22, -1, 0, kControlBack},
        {{37, 38, 0, 0}, 0x5, 0, kControlTurnLeft, kControlForward},
        {{0, 0, 0, 0}, 0, 0, 0, 0},
    };
    ScriptedInput.enabled = 1;
    for (const Case& c : cases) {
        ScriptedInput.keys = c.keys;
        remote->tick.transmittedKeys = c.sent;
        for (Fort* f : {local, remote}) {
            SCOPED_TRACE(f == local ? "local" : "remote");
            f->speed = c.speed;
            UpdateFortControls(f);
            EXPECT_EQ(f->controlBits[0], c.turn);
            EXPECT_EQ(f->controlBits[1], c.thrust);
        }
    }
    // The local fortress reads no keys while a reset is pending.
    ScriptedInput.keys = {38, 0, 0, 0};
    TheGameSessionState.fortResetPending = 1;
    UpdateFortControls(local);
    EXPECT_EQ(local->controlBits[1], 0);
    TheGameSessionState.fortResetPending = 0;
}

TEST(FortTick, AppearingAndVanishingTakeThirtyTicks) {
    TickGame game;
    Fort* fort = game.Add(0, 0, 0, kFortPresent | kFortAppearing);
    fort->appearScale = 0.0f;
    for (int i = 0; i < 29; ++i) UpdateAppearScale(fort);
    EXPECT_LT(fort->appearScale, 1.0f);
    EXPECT_NE(fort->requestedFlags & kFortAppearing, 0u);
    UpdateAppearScale(fort);
    UpdateAppearScale(fort);
    EXPECT_FLOAT_EQ(fort->appearScale, 1.0f);
    EXPECT_EQ(fort->requestedFlags & kFortAppearing, 0u);

    fort->requestedFlags |= kFortVanishing;
    fort->UpdateFlags();
    for (int i = 0; i < 29; ++i) UpdateAppearScale(fort);
    EXPECT_GT(fort->appearScale, 0.0f);
    UpdateAppearScale(fort);
    UpdateAppearScale(fort);
    EXPECT_FLOAT_EQ(fort->appearScale, 0.0f);
    EXPECT_EQ(fort->requestedFlags & (kFortPresent | kFortVanishing), 0u);
    EXPECT_EQ(fort->effectiveFlags & kFortPresent, 0u);
}

TEST(FortTick, ARemoteFortressNeverAppearsByItselfButRebuildsWhenMarked) {
    TickGame game;
    Fort* fort = game.Add(0, 0, 0, kFortPresent | kFortDrawn | kFortAppearing);
    fort->authoritative = 0;
    fort->appearScale = 0.5f;
    const uint32_t builds = FortMeshBuildCount();
    UpdateFort(fort);
    EXPECT_FLOAT_EQ(fort->appearScale, 0.5f);
    EXPECT_EQ(FortMeshBuildCount(), builds);
    fort->rebuildPending = 1;
    UpdateFort(fort);
    EXPECT_EQ(FortMeshBuildCount(), builds + 1);
    EXPECT_EQ(fort->rebuildPending, 0u);
    fort->authoritative = 1;
}

TEST(FortTick, ACoreWithItsCommandUnitAloneLosesTheUnit) {
    TickGame game;
    Fort* fort = game.BringIntoPlay({"o"}, 16, 16, kFortPresent | kFortUnitsRun);
    auto* command = new FortUnit;
    ASSERT_EQ(BuildFortUnit(command, fort, fort, &kCoreHex, 0, UnitTypeAt(test::kTestUnitCommand8), 1, nullptr), 1);
    fort->commandUnit = command;
    fort->lastAttacker = 3;
    UpdateFort(fort);
    EXPECT_EQ(fort->units->count, 0);
    EXPECT_EQ(fort->commandUnit, nullptr);

    // With a neighbour hex the command unit stays.
    Fort* other = game.BringIntoPlay({"o o"}, 16, 16, kFortPresent | kFortUnitsRun, 1);
    auto* kept = new FortUnit;
    ASSERT_EQ(BuildFortUnit(kept, other, other, &kCoreHex, 0, UnitTypeAt(test::kTestUnitCommand8), 1, nullptr), 1);
    other->commandUnit = kept;
    UpdateFort(other);
    EXPECT_EQ(other->units->count, 1);
}

TEST(FortTick, TimersGiveKindFlagsAndTheAuraComesAndGoes) {
    TickGame game;
    Fort* fort = game.Add(0, 0, 0);
    fort->timers[3] = 2;  // 0x8: the aura
    fort->timers[8] = 1;  // 0x400000: boost
    UpdateFortUnits(fort);
    EXPECT_EQ(fort->kindFlags & (kFortKindAura | kFortKindBoost), kFortKindAura | kFortKindBoost);
    EXPECT_EQ(fort->timers[3], 1u);
    EXPECT_EQ(fort->tick.aura, nullptr);  // taken the tick after the flag is seen
    UpdateFortUnits(fort);
    ASSERT_NE(fort->tick.aura, nullptr);
    EXPECT_EQ(fort->tick.aura->effectType, kAuraProjType);
    EXPECT_EQ(fort->kindFlags & kFortKindBoost, 0u);
    UpdateFortUnits(fort);   // timer 3 has run out
    MovingObject* aura = fort->tick.aura;
    UpdateFortUnits(fort);
    EXPECT_EQ(fort->tick.aura, nullptr);
    (void)aura;
    // With no free object the aura is simply not there.
    while (ActivateFrom(&fort->freeObjects)) {}
    fort->timers[3] = 5;
    UpdateFortUnits(fort);
    UpdateFortUnits(fort);
    EXPECT_EQ(fort->tick.aura, nullptr);
}

TEST(FortTick, ForwardKeysMoveAndTurnKeysTurnAsTheFlightValuesSay) {
    TickGame game;
    Fort* fort = game.Add(0, 0, 0, kFlying | kFortPlayerSteered);
    CurrentPlayerView->Attach(fort, true);
    ScriptedInput.enabled = 1;
    ScriptedInput.keys = {38, 0, 0, 0};
    UpdateFort(fort);
    // Forward thrust 0.25 from rest along heading 0 (+z): v = 0.25, moved by half.
    EXPECT_FLOAT_EQ(fort->velocityZ, 0.25f);
    EXPECT_NEAR(fort->velocityX, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(fort->z, 0.125f);
    EXPECT_FLOAT_EQ(fort->speed, 0.25f);
    // The speed settles below the limit of 0.5.
    for (int i = 0; i < 200; ++i) UpdateFort(fort);
    EXPECT_LE(fort->speed, 0.5f + 0.25f);
    EXPECT_GT(fort->speed, 0.25f);
    // Turning right raises the heading by half the turn acceleration first.
    ScriptedInput.keys = {39, 0, 0, 0};
    const float before = fort->heading;
    UpdateFort(fort);
    EXPECT_FLOAT_EQ(fort->heading - before, 0.5f);
    EXPECT_FLOAT_EQ(fort->turnRate, 1.0f);
}

TEST(FortTick, AFortressThatMayNotFlyStands) {
    TickGame game;
    Fort* fort = game.Add(0, 0, 0, kFortPresent | kFortDrawn | kFortPlayerSteered);
    CurrentPlayerView->Attach(fort, true);
    ScriptedInput.enabled = 1;
    ScriptedInput.keys = {38, 37, 0, 0};
    for (int i = 0; i < 5; ++i) UpdateFort(fort);
    EXPECT_FLOAT_EQ(fort->z, 0.0f);
    EXPECT_FLOAT_EQ(fort->heading, 0.0f);
    EXPECT_FLOAT_EQ(fort->speed, 0.0f);
}

TEST(FortTick, ThePositionHistoryKeepsTheLastEightTicks) {
    TickGame game;
    Fort* fort = game.Add(0, 0, 0);
    for (int i = 0; i < 10; ++i) {
        fort->x = float(i);
        UpdateFort(fort);
    }
    EXPECT_EQ(fort->historyIndex, 10 % 8);
    EXPECT_FLOAT_EQ(fort->positionHistory[1][0], 9.0f);
    EXPECT_FLOAT_EQ(fort->positionHistory[2][0], 2.0f);
    EXPECT_FLOAT_EQ(fort->previousX, 9.0f);
}

}  // namespace
}  // namespace velmora
