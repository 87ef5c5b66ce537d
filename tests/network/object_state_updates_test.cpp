#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "fort/fort.h"
#include "game/game_clock.h"
#include "game/game_limits.h"
#include "game/proj_type.h"
#include "game/unit_data.h"
#include "network/fort_motion_smoothing.h"
#include "network/fort_net.h"
#include "network/net_game.h"
#include "network/net_update_timer.h"
#include "network/object_state_handler.h"
#include "network/object_state_message.h"
#include "network/object_state_store.h"
#include "platform/base/byte_io.h"
#include "platform/base/game_random.h"
#include "support/net_message_writer.h"
#include "support/scoped_flight_tuning.h"

namespace velmora {
namespace {

using testing::Bytes;

// A focus table with only row 1 active, `d` units east of (x, z).
struct OneFocus {
    OneFocus(float x, float z, float d) { rows[1] = CameraFocusSlot{1, x + d, z}; }
    CameraFocusSlot rows[kCameraFocusRows];
};

TEST(NetUpdateTimerTest, DistanceAndFullUpdateGiveTheLevelOfTheRow) {
    struct Case {
        int32_t kind;
        float distance;
        uint32_t normal;  // level of row 1 on a normal update
        uint32_t full;
    };
    const Case cases[] = {
        {kFortTimer, 200, 3, 3},  {kFortTimer, 400, 2, 3},  {kFortTimer, 900, 1, 2},
        {kFortUnitTimer, 40, 3, 3}, {kFortUnitTimer, 100, 2, 3}, {kFortUnitTimer, 200, 1, 2},
        {kFortUnitTimer, 300, 0, 1}, {kMovingObjectTimer, 100, 2, 3}, {kMovingObjectTimer, 300, 0, 1},
    };
    for (const Case& c : cases) {
        const OneFocus focus(1000.0f, -2000.0f, c.distance);
        for (bool full : {false, true}) {
            const PlayerMask mask =
                NetTieredMask(kNetPeriodRows[c.kind], full, 1000.0f, -2000.0f, focus.rows, kCameraFocusRows);
            EXPECT_EQ(mask, RowLevelMask(1, full ? c.full : c.normal)) << c.kind << " at " << c.distance;
        }
    }
}

TEST(NetUpdateTimerTest, AFortressFourHundredAwayGoesAtLevelTwoWithEveryTenthAtThree) {
    GameSrand(7);
    NetUpdateTimer timer;
    timer.Start(kFortTimer, 50000);
    const OneFocus focus(0, 0, 400);
    std::vector<uint32_t> levels;
    for (uint32_t now = 50000; now < 52000; now += 10) {
        bool full = false;
        if (!timer.Step(now, false, &full)) continue;
        levels.push_back(RowLevel(NetTieredMask(*timer.Row(), full, 0, 0, focus.rows, kCameraFocusRows), 1));
    }
    // One every 100 ms (the first falls due within the period begun).
    ASSERT_GE(levels.size(), 20u);
    ASSERT_LE(levels.size(), 21u);
    for (size_t i = 0; i < levels.size(); ++i) EXPECT_EQ(levels[i], i % 10 == 0 ? 3u : 2u) << i;
}

TEST(NetUpdateTimerTest, AUnitBeyondItsFarDistanceGoesOnlyOnFullUpdatesAtLevelOne) {
    NetUpdateTimer timer;
    timer.Start(kFortUnitTimer, 1000);
    const OneFocus focus(0, 0, 300);
    std::vector<uint32_t> levels;
    for (uint32_t now = 1000; now < 4000; now += 250) {
        bool full = false;
        if (timer.Step(now, false, &full))
            levels.push_back(RowLevel(NetTieredMask(*timer.Row(), full, 0, 0, focus.rows, kCameraFocusRows), 1));
    }
    ASSERT_EQ(levels.size(), 12u);
    for (size_t i = 0; i < levels.size(); ++i) EXPECT_EQ(levels[i], i % 4 == 0 ? 1u : 0u) << i;
}

TEST(NetUpdateTimerTest, ATimerFarBehindCatchesUpInOneStep) {
    NetUpdateTimer timer;
    timer.periodRow = kFortTimer;
    timer.next = 1000;
    bool full = false;
    EXPECT_FALSE(timer.Step(999, false, &full));
    EXPECT_TRUE(timer.Step(1350, false, &full));
    EXPECT_EQ(timer.next, 1400u);
    EXPECT_FALSE(timer.Step(1399, false, &full));
    timer.Stop();
    EXPECT_FALSE(timer.Step(5000, false, &full));
}

TEST(FortMotionSmoothingTest, PlacesOnTheLineBetweenTwoSamplesWithTheHeadingWrapped) {
    FortMotionSmoothing s;
    s.Offer({0.0f, 0.0f, 3.0f, 1000, 1010});
    s.Offer({10.0f, 20.0f, -3.0f, 1100, 1110});
    EXPECT_FLOAT_EQ(s.meanOffset, 10.0f);
    float x, z, h;
    ASSERT_TRUE(s.Place(1035, &x, &z, &h));  // owner time 1025: a quarter
    EXPECT_NEAR(x, 2.5f, 1e-4);
    EXPECT_NEAR(z, 5.0f, 1e-4);
    // The short way round: from 3.0 across pi, not back through 0.
    EXPECT_NEAR(h, 3.0f + 0.25f * (2.0f * 3.14159265f - 6.0f), 1e-4);
    ASSERT_TRUE(s.Place(1085, &x, &z, &h));  // three quarters: past pi, wrapped
    EXPECT_NEAR(h, 3.0f + 0.75f * (2.0f * 3.14159265f - 6.0f) - 2.0f * 3.14159265f, 1e-4);
    EXPECT_GE(h, -3.14159266f);

    // A sample older than the newest is not kept; the mean still takes it.
    s.Offer({99.0f, 99.0f, 0.0f, 1050, 1090});
    EXPECT_EQ(s.newer.time, 1100u);
    EXPECT_FLOAT_EQ(s.meanOffset, 20.0f);
}

// The owner flies on at one unit every 100 ms of its clock; then its
// clock falls 8 s behind this machine's (it stalled and caught up, or its
// link came back from an outage). The copy is placed where the owner is
// from the first update after the step, not along its line by the old
// offsets' mean; and while updates do not come, the copy waits at most a
// second of the owner's flight past the newest instead of flying on.
TEST(FortMotionSmoothingTest, AClockThatJumpsOrUpdatesThatStopDoNotSendTheCopyAway) {
    FortMotionSmoothing s;
    for (uint32_t i = 0; i < 50; ++i) s.Offer({float(i), 0.0f, 0.0f, 1000 + 100 * i, 1010 + 100 * i});
    EXPECT_FLOAT_EQ(s.meanOffset, 10.0f);
    s.Offer({50.0f, 0.0f, 0.0f, 6000, 14010});
    s.Offer({51.0f, 0.0f, 0.0f, 6100, 14110});
    float x, z, h;
    ASSERT_TRUE(s.Place(14110, &x, &z, &h));
    EXPECT_NEAR(x, 51.0f, 0.01f) << "mean offset " << s.meanOffset;
    ASSERT_TRUE(s.Place(14160, &x, &z, &h));
    EXPECT_NEAR(x, 51.5f, 0.01f);

    // Nothing more comes for ten seconds: a second past the newest at most.
    ASSERT_TRUE(s.Place(24110, &x, &z, &h));
    EXPECT_NEAR(x, 61.0f, 0.01f);
    // A game time before the older sample shows the older one.
    ASSERT_TRUE(s.Place(13000, &x, &z, &h));
    EXPECT_NEAR(x, 50.0f, 0.01f);
}

class RemoteFortTest : public ::testing::Test {
protected:
    void SetUp() override {
        TheObjectStateStore = &store;
        fort.authoritative = 0;
        fort.networkId = 0x10000003;
        TheGameClock.tickLength = 32;
    }
    void TearDown() override { TheObjectStateStore = nullptr; }
    // Its fortresses fly at up to 30 a tick.
    test::ScopedFlightTuning tuning{20.0f};
    void Receive(uint32_t time, float x, float motion0, uint8_t packed) {
        const float motion[8] = {motion0, 0, 0, 0, 0, 0, 0, 0};
        testing::NetObjectStateFields f;
        f.time = time;
        f.receiveTime = time;
        f.netId = fort.networkId;
        const Bytes m = testing::NetObjectState(f, testing::NetFortStateData(x, 500.0f, 0.5f, motion, packed));
        ASSERT_EQ(FileObjectState(m.data(), m.size()), 1);
    }
    ObjectStateStore store{&TheGameClock};
    FortList active, free;
    Fort fort{&active, &free};
};

TEST_F(RemoteFortTest, AnOlderUpdateNeverMovesTheFortressBack) {
    Receive(3200, 100.0f, 7.0f, (0x5 << 5) | 9);
    Receive(3232, 110.0f, 8.0f, 0);
    TheGameClock.tickCounter = 101;  // 3232 ms
    SmoothRemoteFortMotion(&fort, 0);
    EXPECT_FLOAT_EQ(fort.velocityX, 8.0f);
    EXPECT_NEAR(fort.x, 110.0f, 1e-3);
    EXPECT_EQ(fort.lastAppliedStateTime, 3232u);
    EXPECT_EQ(store.EntriesInUse(), 0u);
    EXPECT_EQ(store.Find(fort.networkId)->lastUseTick, 101u);

    Receive(3100, 20.0f, 1.0f, 0);  // late and older than both samples
    SmoothRemoteFortMotion(&fort, 0);
    EXPECT_FLOAT_EQ(fort.velocityX, 8.0f);
    EXPECT_EQ(fort.lastAppliedStateTime, 3232u);
    EXPECT_NEAR(fort.x, 110.0f, 1e-3);
}

TEST_F(RemoteFortTest, ThePackedByteSetsTheRequestedFlagsAndTheMode) {
    fort.requestedFlags = 0xF0;
    Receive(64, 1.0f, 0.0f, (0x5 << 5) | 9);
    SmoothRemoteFortMotion(&fort, 0);
    EXPECT_EQ(fort.requestedFlags, 0xF5u);
    EXPECT_EQ(fort.targetMode, 9);
}

TEST(ObjectStateMessageTest, LengthsMustMatchTheKindAndThePayload) {
    testing::NetObjectStateFields fort, unit, removal, object;
    unit.kind = kStateOfFortUnit;
    removal.kind = kStateOfMovingObject;
    removal.subKind = kStateRemoval;
    object.kind = kStateOfMovingObject;
    object.typeWord = 113;
    testing::NetObjectStateFields bad = fort;
    bad.kind = 3;
    testing::NetObjectStateFields badRemoval = removal;
    badRemoval.kind = 3;
    testing::NetObjectStateFields badSub = unit;
    badSub.subKind = 2;
    testing::NetObjectStateFields badType = object;
    badType.typeWord = 114;
    struct Case {
        Bytes message;
        bool accepted;
    };
    const Case cases[] = {
        {testing::NetObjectState(fort, Bytes(45)), true},
        {testing::NetObjectState(fort, Bytes(44)), false},
        {testing::NetObjectState(fort, Bytes(45), 46), false},  // claims more than arrived
        {testing::NetObjectState(unit, Bytes(96)), true},
        {testing::NetObjectState(unit, Bytes(97)), false},
        {testing::NetObjectState(unit, Bytes(0)), true},
        {testing::NetObjectState(removal, Bytes()), true},
        {testing::NetObjectState(removal, Bytes(1)), false},
        {testing::NetObjectState(object, Bytes(MovingObjectStateSize(113))), true},
        {testing::NetObjectState(object, Bytes(96)), false},
        {testing::NetObjectState(badType, Bytes(33)), false},
        {testing::NetObjectState(bad, Bytes(45)), false},
        {testing::NetObjectState(badRemoval, Bytes()), false},  // the removal of no kind the game has
        {testing::NetObjectState(badSub, Bytes(4)), false},
        {Bytes(16), false},
    };
    ObjectStateHeader h;
    const uint8_t* data = nullptr;
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ReadObjectState(cases[i].message.data(), cases[i].message.size(), &h, &data), cases[i].accepted)
            << i;
}

// A state whose values no game holds is refused by the reader and never
// reaches the store: a fortress outside the world or faster than the
// game's fastest, an angle that is not a number; a shell outside the world,
// faster than the fastest, older than the clock counts, aiming beyond any
// aim. The same values within the bounds are taken.
TEST(ObjectStateMessageTest, ValuesNoGameHoldsAreRefusedAndNeverFiled) {
    ProjType* longForm = ProjTypeAt(112);
    ASSERT_NE(longForm, nullptr);
    const ProjType saved = *longForm;
    longForm->kind = 8;  // the form with a target and an aim point
    testing::NetObjectStateFields fortFields, shellFields, aimFields;
    fortFields.netId = 0x10000003;
    shellFields.netId = aimFields.netId = 0x10000004;
    shellFields.kind = aimFields.kind = kStateOfMovingObject;
    shellFields.typeWord = 113;
    aimFields.typeWord = 112;
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    auto fort = [&](float x, float heading, int field, float value) {
        float motion[8] = {1, 2, 0.01f, 3, 0, 0, 0, 0};
        if (field >= 0) motion[field] = value;
        return testing::NetObjectState(fortFields, testing::NetFortStateData(x, 500.0f, heading, motion, 0));
    };
    auto bits = [](float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        return u;
    };
    auto shell = [&](float y, float vx, uint32_t age) {
        const float at[3] = {100.0f, y, -200.0f};
        const uint32_t motion[3] = {bits(vx), 0, 0};
        return testing::NetObjectState(shellFields, testing::NetMovingObjectStateData(at, motion, age, 0, 1));
    };
    auto aimed = [&](float aimX) {
        const float at[3] = {100.0f, 50.0f, -200.0f};
        const uint32_t motion[3] = {0, 0, 0};
        Bytes extra(20, 0);
        StoreF32LE(extra.data() + 8, aimX);
        return testing::NetObjectState(aimFields, testing::NetMovingObjectStateData(at, motion, 3, 0, 1, extra));
    };
    struct Case {
        const char* what;
        Bytes message;
        bool accepted;
    } cases[] = {
        {"a fortress in play", fort(-3100.0f, 2.2f, -1, 0), true},
        {"a fortress at the world's edge", fort(kWorldHalfExtent, 2.2f, -1, 0), true},
        {"a fortress turned by many turns", fort(10.0f, 1e6f, -1, 0), true},
        {"a fortress at x 3e38", fort(3e38f, 2.2f, -1, 0), false},
        {"a fortress past the world's edge", fort(-1.01f * kWorldHalfExtent, 2.2f, -1, 0), false},
        {"a fortress heading not a number", fort(10.0f, nan, -1, 0), false},
        {"a fortress at speed +Inf", fort(10.0f, 0.0f, 3, inf), false},
        {"a fortress velocity past the fastest", fort(10.0f, 0.0f, 0, 1.01f * kMostSpeed), false},
        {"a fortress roll rate not a number", fort(10.0f, 0.0f, 7, nan), false},
        {"a shell in flight", shell(50.0f, 12.0f, 40), true},
        {"a shell at the top of the world", shell(kWorldHalfExtent, 12.0f, 40), true},
        {"a shell the oldest the clock counts", shell(50.0f, 12.0f, uint32_t(kMostObjectAge)), true},
        {"a shell at y 1e7", shell(1e7f, 12.0f, 40), false},
        {"a shell at y 1e30", shell(1e30f, 12.0f, 40), false},
        {"a shell at 3e38 a tick", shell(50.0f, 3e38f, 40), false},
        {"a shell age 0x7FFFFFFF", shell(50.0f, 12.0f, 0x7FFFFFFFu), false},
        {"a shell age -1", shell(50.0f, 12.0f, 0xFFFFFFFFu), false},
        {"a shell aiming in the world", aimed(-4000.0f), true},
        {"a shell aiming at 1e30", aimed(1e30f), false},
    };
    ObjectStateStore store{&TheGameClock};
    TheObjectStateStore = &store;
    for (const Case& c : cases) {
        ObjectStateHeader h;
        const uint8_t* data = nullptr;
        EXPECT_EQ(ReadObjectState(c.message.data(), c.message.size(), &h, &data), c.accepted) << c.what;
        const uint32_t before = store.EntriesInUse();
        EXPECT_EQ(FileObjectState(c.message.data(), c.message.size()), c.accepted ? 1 : 0) << c.what;
        EXPECT_EQ(store.EntriesInUse(), before + (c.accepted ? 1u : 0u)) << c.what;
    }
    TheObjectStateStore = nullptr;
    *longForm = saved;
}

}  // namespace
}  // namespace velmora
