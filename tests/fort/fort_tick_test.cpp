// The fortress tick: scans, appear scale, controls, flight values, motion
// and the unit pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "fort/fort.h"
#include "fort/fort_mesh.h"
#include "fort/fort_tick.h"
#include "game/game_clock.h"
#include "game/fort_parking.h"
#include "game/game_session_state.h"
#include "game/player_view.h"
#include "game/unit_data.h"
#include "network/object_state_updates.h"
#include "platform/input/game_keys.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/fort_tuning_fixture.h"
#include "unit/fort_unit.h"

namespace velmora {
namespace {

using test::FortGameFixture;

constexpr uint32_t kFlying = kFortPresent | kFortDrawn | kFortMayFly;

struct TickGame : FortGameFixture {
    TickGame() {
        test::SetRoundFlightTuning();
        TickIndex = 0;
        // The frame's clock time the ticks stamp their scans from.
        TheGameClock.now = test::kTestGameStartMs;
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

// Every tick of a frame stamps its scan time from the frame's clock time,
// not from the live clock, which runs on while the frame's ticks run.
TEST(FortTick, TheScanTimeIsTheFramesClockTimeNotTheLiveClock) {
    TickGame game;
    Fort* fort = game.Add(1000.0f, 2000.0f, 0);
    ASSERT_NE(fort, nullptr);
    const uint32_t frame = test::kTestGameStartMs;
    fort->nextScanTime = frame + 600;
    game.SetTime(frame + 2000);  // the live clock is well past the scan time
    TheGameClock.now = frame;    // the frame's time, stepped before that
    UpdateFort(fort);
    EXPECT_EQ(fort->nextScanTime, frame + 600);
    TheGameClock.now = frame + 600;
    UpdateFort(fort);
    EXPECT_EQ(fort->nextScanTime, frame + 600 + 512);
}

// IntegrateFortMotion against hand values, on a fortress away from the
// origin and turned (heading 1.0): forward is (sin 1, cos 1) in the world.
struct MotionSetup {
    float velocity[2];       // world x, z before the tick
    uint8_t thrustBits;
    uint32_t timer0;
    float push[2];
    bool vanishing;
    float baseThrust, forwardThrust, reverseThrust;
    float forwardDamping, lateralDamping, brakeFactor, speedLimit;
};

Fort* MotionFort(TickGame& game, const MotionSetup& m) {
    Fort* fort = game.Add(1000.0f, 2000.0f, 0, kFlying | (m.vanishing ? kFortVanishing : 0u));
    if (!fort) return nullptr;
    fort->heading = 1.0f;
    fort->turnRate = 0.0f;
    fort->baseTurnTorque = 0.0f;
    fort->velocityX = m.velocity[0];
    fort->velocityZ = m.velocity[1];
    fort->controlBits[0] = 0;
    fort->controlBits[1] = m.thrustBits;
    fort->timers[0] = m.timer0;
    fort->tick.push[0] = m.push[0];
    fort->tick.push[1] = m.push[1];
    FortFlightValues& v = fort->tick.flight;
    v.baseThrust = m.baseThrust;
    v.forwardThrust = m.forwardThrust;
    v.reverseThrust = m.reverseThrust;
    v.forwardDamping = m.forwardDamping;
    v.lateralDamping = m.lateralDamping;
    v.brakeFactor = m.brakeFactor;
    v.speedLimit = m.speedLimit;
    v.boostLimit = 1.1f * m.speedLimit;
    return fort;
}

// The parts of a world velocity along and across the heading 1.0.
float Along(float vx, float vz) { return vx * std::sin(1.0f) + vz * std::cos(1.0f); }
float Across(float vx, float vz) { return vx * std::cos(1.0f) - vz * std::sin(1.0f); }

TEST(FortMotion, DriftPushCapAndFadeThenThrustLimitsAndBrake) {
    const float fx = std::sin(1.0f), fz = std::cos(1.0f);
    const struct {
        const char* name;
        MotionSetup m;
        float along, across;  // expected after the tick
        uint32_t timer0;
    } cases[] = {
        {"the push is added while timer 0 runs", {{0, 0}, 0, 3, {1, 2}, false, 0, 0, 0, 0, 0, 1, 2},
         Along(1, 2), Across(1, 2), 2},
        {"above 5 the push waits and the velocity is cut to 5", {{6 * fx, 6 * fz}, 0, 3, {1, 2}, false, 0, 0, 0, 0,
         0, 1, 2}, 5.0f, 0.0f, 2},
        {"a vanishing fortress fades by 0.9", {{2 * fx, 2 * fz}, 0, 0, {0, 0}, true, 0, 0, 0, 0, 0, 1, 2}, 1.8f,
         0.0f, 0},
        {"reverse thrust below the reverse limit is cancelled", {{-1.5f * fx, -1.5f * fz}, kControlBack, 0, {0, 0},
         false, 0, 0, 0.3f, 0, 0, 1, 2}, -1.5f, 0.0f, 0},
        {"reverse thrust above it applies", {{-0.5f * fx, -0.5f * fz}, kControlBack, 0, {0, 0}, false, 0, 0, 0.3f,
         0, 0, 1, 2}, -0.8f, 0.0f, 0},
        {"forward thrust beyond the speed limit is cancelled", {{2.5f * fx, 2.5f * fz}, kControlForward, 0, {0, 0},
         false, 0, 0.4f, 0, 0, 0, 1, 2}, 2.5f, 0.0f, 0},
        {"the brake multiplies both dampings", {{2 * fx + 1 * fz, 2 * fz - 1 * fx}, kControlBrake, 0, {0, 0}, false,
         0, 0, 0, 0.1f, 0.2f, 3, 2}, 2.0f - 0.6f, Across(2 * fx + 1 * fz, 2 * fz - 1 * fx) * (1.0f - 0.6f), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TickGame game;
        TheFortTuning().At(0x90) = 0.0f;  // no dead band
        Fort* fort = MotionFort(game, c.m);
        ASSERT_NE(fort, nullptr);
        const float x0 = fort->x, z0 = fort->z;
        // The drifted velocity: pushed, or cut to 5, then faded.
        float dx = c.m.velocity[0], dz = c.m.velocity[1];
        if (c.m.timer0) {
            const float len = std::hypot(dx, dz);
            if (len <= 5.0f) dx += c.m.push[0], dz += c.m.push[1];
            else dx *= 5.0f / len, dz *= 5.0f / len;
        }
        if (c.m.vanishing) dx *= 0.9f, dz *= 0.9f;
        IntegrateFortMotion(fort);
        EXPECT_NEAR(Along(fort->velocityX, fort->velocityZ), c.along, 2e-3f);
        EXPECT_NEAR(Across(fort->velocityX, fort->velocityZ), c.across, 2e-3f);
        EXPECT_EQ(fort->timers[0], c.timer0);
        // The position moves by the mean of the drifted and the new velocity.
        EXPECT_NEAR(fort->x - x0, (dx + fort->velocityX) * 0.5f, 1e-3f);
        EXPECT_NEAR(fort->z - z0, (dz + fort->velocityZ) * 0.5f, 1e-3f);
        EXPECT_EQ(fort->heading, 1.0f);
    }
}

TEST(FortMotion, TheRunningMeansCoverTheLast32Ticks) {
    TickGame game;
    TheFortTuning().At(0x90) = 0.0f;
    const float fx = std::sin(1.0f), fz = std::cos(1.0f);
    Fort* fort = MotionFort(game, {{3 * fx, 3 * fz}, 0, 0, {0, 0}, false, 0, 0, 0, 0, 0, 1, 2});
    ASSERT_NE(fort, nullptr);
    // A constant speed of 3: the mean grows by 3/32 a tick up to 3.
    for (int tick = 1; tick <= 40; ++tick) {
        fort->velocityX = 3 * fx, fort->velocityZ = 3 * fz;
        IntegrateFortMotion(fort);
        EXPECT_NEAR(fort->tick.meanSpeed, 3.0f * float(std::min(tick, 32)) / 32.0f, 5e-3f) << tick;
    }
    // Stopped: the mean falls back by 3/32 a tick as the old speeds leave.
    fort->velocityX = fort->velocityZ = 0.0f;
    for (int tick = 1; tick <= 8; ++tick) {
        IntegrateFortMotion(fort);
        EXPECT_NEAR(fort->tick.meanSpeed, 3.0f * float(32 - tick) / 32.0f, 5e-3f) << tick;
    }
    // Turning 0.01 a tick: the mean turn after 16 ticks is 16 x 0.01 / 32.
    fort->turnRate = 0.01f;
    fort->turnDamping = 0.0f;
    for (int tick = 0; tick < 16; ++tick) IntegrateFortMotion(fort);
    EXPECT_NEAR(fort->tick.meanTurn, 16 * 0.01f / 32.0f, 1e-4f);
}

TEST(FortMotion, TiltFollowsTheChangeOfSpeedWithGainsDampingSpringsAndLimits) {
    TickGame game;
    FortTuning& t = TheFortTuning();
    t.At(0x90) = 0.0f;
    t.At(0xC8) = 0.5f;   // pitch gain
    t.At(0xCC) = 0.1f;   // pitch rate damping
    t.At(0xD0) = 0.01f;  // pitch spring
    t.At(0xD4) = 0.05f;  // pitch limit
    t.At(0xD8) = 0.5f;   // roll gain
    t.At(0xDC) = 0.1f;
    t.At(0xE0) = 0.01f;
    t.At(0xE4) = 0.05f;
    const float fx = std::sin(1.0f), fz = std::cos(1.0f);
    // Braking from 2 to 1.6 (forward damping 0.2): pitch rate += 0.4 x 0.5,
    // damped by 0.1: 0.18; the pitch 0.18 is beyond 2 x spring: the rate
    // loses the spring (0.17) and the pitch is clamped to the limit.
    Fort* fort = MotionFort(game, {{2 * fx, 2 * fz}, 0, 0, {0, 0}, false, 0, 0, 0, 0.2f, 0, 1, 2});
    ASSERT_NE(fort, nullptr);
    IntegrateFortMotion(fort);
    EXPECT_NEAR(fort->pitchRate, 0.17f, 1e-4f);
    EXPECT_NEAR(fort->pitch, 0.05f, 1e-6f);
    // A small change leaves a pitch within twice the spring, which becomes 0.
    fort->pitch = fort->pitchRate = 0.0f;
    fort->velocityX = 0.02f * fx, fort->velocityZ = 0.02f * fz;
    IntegrateFortMotion(fort);  // 0.02 -> 0.016: rate 0.0018, pitch 0.0018 < 0.02
    EXPECT_EQ(fort->pitch, 0.0f);
    // Sideways drift damped (lateral 0.2 of 1): roll rate -= (0.8 - 1) x 0.5.
    Fort* side = MotionFort(game, {{std::cos(1.0f), -std::sin(1.0f)}, 0, 0, {0, 0}, false, 0, 0, 0, 0, 0.2f, 1, 2});
    ASSERT_NE(side, nullptr);
    IntegrateFortMotion(side);
    EXPECT_NEAR(side->rollRate, 0.09f - 0.01f, 1e-4f);
    EXPECT_NEAR(side->roll, 0.05f, 1e-6f);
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
        fort->turningFactors[0] = c.turnMultiplier;
        fort->turningFactors[1] = c.speedMultiplier;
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
    ParkedFort.pending = 1;
    UpdateFortControls(local);
    EXPECT_EQ(local->controlBits[1], 0);
    ParkedFort.pending = 0;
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

// A copy of another machine's fortress shows the speed its owner's state
// carries (the information panel reads it), not a mean this machine never
// keeps for a fortress it does not fly.
TEST(FortTick, ARemoteFortressKeepsTheSpeedItsOwnersStateCarries) {
    TickGame game;
    // A tuning its fortresses fly with (a copy's speed is held to the
    // fastest a fortress flies).
    test::SetRoundFlightTuning();
    TheFortTuning().At(0x90) = 0.0f;
    const float fx = std::sin(1.0f), fz = std::cos(1.0f);
    Fort* owner = MotionFort(game, {{3 * fx, 3 * fz}, 0, 0, {0, 0}, false, 0, 0, 0, 0, 0, 1, 2});
    ASSERT_NE(owner, nullptr);
    Fort* copy = game.Add(-2400.0f, 1700.0f, 1, kFlying);
    ASSERT_NE(copy, nullptr);
    copy->authoritative = 0;
    copy->heading = 2.3f;
    for (int tick = 0; tick < 6; ++tick) {
        owner->velocityX = 3 * fx, owner->velocityZ = 3 * fz;
        IntegrateFortMotion(owner);
        uint8_t state[45];
        WriteFortState(owner, state);
        ApplyFortState(copy, state);
        UpdateFort(copy);
        EXPECT_NEAR(copy->speed, 3.0f, 1e-3f) << tick;
        EXPECT_FLOAT_EQ(copy->speed, owner->speed) << tick;
    }
    // The panel's "SPEED-" value of the copy, trunc(speed x 30): about 90.
    EXPECT_NEAR(int32_t(copy->speed * 30.0f), 90, 1);
    copy->authoritative = 1;
}

// A copy's unit runs the unit's own update after taking the owner's
// states: a unit its owner built growing grows to full size on the copy
// too (the owner's state carries no size).
TEST(FortTick, AUnitBuiltGrowingOnACopyGrowsToFullSize) {
    TickGame game;
    Fort* copy = game.BringIntoPlay({"o"}, 16, 16, kFortPresent | kFortUnitsRun);
    ASSERT_NE(copy, nullptr);
    copy->authoritative = 0;
    UnitType* type = UnitTypeAt(test::kTestUnitSmall);
    const UnitType saved = *type;
    type->buildTime = 3.0f;
    type->scaleRangeFactor = 2.0f;
    auto* unit = new FortUnit;
    ASSERT_EQ(BuildFortUnit(unit, copy, copy, &kCoreHex, 0, type, 1, nullptr), 1);
    ASSERT_EQ(unit->underConstruction, 1u);
    EXPECT_EQ(unit->scale[0], 0.0f);
    for (int tick = 0; tick < 4; ++tick) UpdateFort(copy);
    EXPECT_EQ(unit->underConstruction, 0u);
    EXPECT_FLOAT_EQ(unit->scale[0], 2.0f);
    *type = saved;
    copy->authoritative = 1;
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
