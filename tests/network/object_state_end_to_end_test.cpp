// End to end: two machines on the in-process provider with loss and
// reordering. The owner's fortress flies a scripted curve and its unit's
// state changes; the owner's real senders run each tick, the copy's real
// appliers place its fortress and unpack its unit.
#include <gtest/gtest.h>

#include <cmath>

#include "fort/fort.h"
#include "game/game_clock.h"
#include "game/unit_type.h"
#include "network/fort_net.h"
#include "network/object_state_updates.h"
#include "network/unit_channel.h"
#include "platform/base/game_random.h"
#include "replication_machines.h"
#include "support/scoped_flight_tuning.h"
#include "unit/fort_unit.h"

namespace velmora {
namespace {

constexpr float kRadius = 600.0f;
constexpr float kCentreX = 4000.0f;
constexpr float kCentreZ = -2500.0f;
constexpr double kTurnPerMs = 0.0005;  // about 29 degrees a second

void PathAt(double ms, float* x, float* z, float* heading) {
    const double a = ms * kTurnPerMs + 0.7;
    *x = float(kCentreX + kRadius * std::cos(a));
    *z = float(kCentreZ + kRadius * std::sin(a));
    *heading = WrapHeading(float(a + 1.5707963));
}

TEST(ObjectStateEndToEndTest, ACopyFollowsTheOwnersFortressAndUnitUnderLossAndReordering) {
    GameSrand(11);
    FaultSettings faults;
    faults.seed = 5;
    faults.lossPercent = 20;
    faults.reorderPercent = 20;
    testing::ReplicationMachines net(2, faults);
    ASSERT_TRUE(net.Complete(2));
    testing::ReplicationMachine& owner = net[0];
    testing::ReplicationMachine& copy = net[1];
    TheGameClock.tickLength = 32;
    TheGameClock.tickCounter = 300;
    // Its fortresses fly at up to 30 a tick.
    test::ScopedFlightTuning tuning(20.0f);

    FortList activeA, freeA, activeB, freeB;
    Fort ownerFort(&activeA, &freeA), copyFort(&activeB, &freeB);
    ownerFort.authoritative = 1;
    copyFort.authoritative = 0;
    // Far from the ids the unit counters hand out.
    ownerFort.networkId = copyFort.networkId = 0x00FFFF02;
    // The copy's player looks at the middle of the curve.
    NetGameFocus(owner.game)[copy.Row()] = CameraFocusSlot{1, kCentreX, kCentreZ};

    UnitType type{};
    type.maxHitPoints = 120.0f;
    FortUnit ownerUnit, copyUnit;
    ownerUnit.type = copyUnit.type = &type;
    ownerUnit.fort = &ownerFort;
    copyUnit.fort = &copyFort;
    owner.Use();
    UnitChannel::Create(&ownerUnit);
    RegisterFortUnitNet(&ownerUnit);
    ASSERT_NE(ownerUnit.netId, 0u);
    copy.Use();
    UnitChannel::Create(&copyUnit);
    copyUnit.local = 0;
    copyUnit.netId = ownerUnit.netId;  // as the unit-built event binds it
    for (FortUnit* u : {&ownerUnit, &copyUnit}) {
        UnitChannel::SetInt(u, 0, kChannelFloats, 1);   // (8, 0)
        UnitChannel::SetInt(u, 2, kChannelEvents, 0);
    }

    double worst = 0.0, sum = 0.0;
    int measured = 0;
    int events = 0;
    for (int tick = 0; tick < 400; ++tick) {
        ++TheGameClock.tickCounter;
        const uint32_t now = TheGameClock.tickCounter * 32;
        owner.Use();
        PathAt(now, &ownerFort.x, &ownerFort.z, &ownerFort.heading);
        ownerFort.velocityX = float(tick) * 0.05f;
        SendFortMotion(&ownerFort);
        if (tick < 300) {
            ownerUnit.hitPoints = 120.0f - float(tick % 120);
            const float level[2] = {float(tick % 50) / 49.0f, 0.0f};
            UnitChannel::SetFloats(&ownerUnit, 0, level);
            if (tick % 37 == 0) {
                const float one[1] = {1.0f};
                UnitChannel::SetFloats(&ownerUnit, 2, one);
            }
        }
        SendFortUnitState(&ownerUnit);
        net.Pump(32);
        copy.Use();
        SmoothRemoteFortMotion(&copyFort, 0);
        TakeFortUnitNetState(&copyUnit);
        float got[2];
        UnitChannel::Get(&copyUnit, 2, got);
        events += got[0] == 1.0f;
        if (tick < 20) continue;
        // Where the owner was at the owner's time the copy shows now.
        float x, z, h;
        PathAt(double(now) - copyFort.netSmoothing.meanOffset, &x, &z, &h);
        const double error = std::hypot(copyFort.x - x, copyFort.z - z);
        worst = std::max(worst, error);
        sum += error;
        ++measured;
        EXPECT_LT(std::fabs(WrapHeading(copyFort.heading - h)), 0.05f) << tick;
    }
    // The curve bends 3 degrees per 100 ms update: placed on the line
    // through the last two samples, the copy stays within a unit or two of
    // it, and within the sagitta of a 0.4 s gap (600 x 0.2² / 2 = 12) when
    // three updates in a row are lost.
    EXPECT_LT(sum / measured, 2.0);
    EXPECT_LT(worst, 13.0);
    EXPECT_LT(copyFort.netSmoothing.meanOffset, 100.0f);
    EXPECT_GT(copyFort.velocityX, 17.5f);  // the motion fields came across too
    // After the owner's unit stopped changing, its repeats brought the last
    // state across: hit points in twelfths, the level in 8 bits, every event.
    EXPECT_FLOAT_EQ(copyUnit.hitPoints, float(HitPointCode(ownerUnit.hitPoints, 120.0f)) * 10.0f);
    float ownerLevel[2], copyLevel[2];
    UnitChannel::Get(&ownerUnit, 0, ownerLevel);
    UnitChannel::Get(&copyUnit, 0, copyLevel);
    EXPECT_NEAR(copyLevel[0], ownerLevel[0], 0.5f / 255.0f);
    EXPECT_EQ(events, 9);  // ticks 0, 37, ..., 296
}

}  // namespace
}  // namespace velmora
