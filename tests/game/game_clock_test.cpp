/*
 * Checks how the game clock turns elapsed milliseconds into simulation ticks of 32 ms, with a
 * hand-driven time source in place of the real one. The fixture installs that source and resets
 * the global clock before each test. A test then advances the source, calls Step and reads the
 * ticks, the carried rest and the derived times.
 */
#include "game/game_clock.h"

#include <gtest/gtest.h>

#include "platform/base/clock.h"

namespace velmora {
namespace {

class GameClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The source goes in before the reset, because Reset takes its start time, 5000 here, from
        // it.
        SetClock(&manual_);
        TheGameClock.Reset();
    }
    // manual_ dies with the fixture, so the global pointer to it is dropped first.
    void TearDown() override { SetClock(nullptr); }
    ManualClock manual_{5000};
};

TEST_F(GameClockTest, StartsAtTheProgramTimeWithNothingOwed) {
    EXPECT_EQ(TheGameClock.frameCount, 1u);
    EXPECT_EQ(TheGameClock.now, 5000u);
    EXPECT_EQ(TheGameClock.last, 5000u);
    EXPECT_EQ(TheGameClock.period, 30u);
    EXPECT_EQ(TheGameClock.tickLength, 32u);
    EXPECT_EQ(TheGameClock.tickMask, 31u);
    EXPECT_EQ(TheGameClock.tickSeconds, 0.03125f);
    EXPECT_EQ(TheGameClock.secondsNow, 5.0f);
}

TEST_F(GameClockTest, ThirtyOneMillisecondsCarryAndOneMoreMakesATick) {
    manual_.Advance(31);
    TheGameClock.Step();
    EXPECT_EQ(TheGameClock.ticks, 0u);
    EXPECT_EQ(TheGameClock.rest, 31u);
    EXPECT_EQ(TheGameClock.frameDelta, 31u);
    manual_.Advance(1);
    TheGameClock.Step();
    EXPECT_EQ(TheGameClock.ticks, 1u);
    EXPECT_EQ(TheGameClock.rest, 0u);
    EXPECT_EQ(TheGameClock.tickCounter, 1u);
    EXPECT_EQ(TheGameClock.frameCount, 3u);
    EXPECT_EQ(TheGameClock.last, 5031u);
    // Measured from the Step before (5031), so it is 1 ms although 31 + 1 ms filled the tick.
    EXPECT_NEAR(TheGameClock.secondsDelta, 0.001f, 1e-6f);
}

TEST_F(GameClockTest, MoreThanTwentyTicksRunSixAndKeepOnlyTheRest) {
    struct Case { uint32_t delta, ticks, rest; };
    // 672 ms would be 21 ticks, so only 6 run; 10000 = 312 * 32 + 16 also runs 6, keeps 16 and
    // drops the other 306 ticks.
    for (Case c : {Case{640, 20, 0}, Case{671, 20, 31}, Case{672, 6, 0}, Case{10000, 6, 16}}) {
        TheGameClock.Reset();
        manual_.Advance(c.delta);
        TheGameClock.Step();
        EXPECT_EQ(TheGameClock.ticks, c.ticks) << c.delta;
        EXPECT_EQ(TheGameClock.rest, c.rest) << c.delta;
        EXPECT_EQ(TheGameClock.tickCounter, c.ticks) << c.delta;
    }
}

TEST_F(GameClockTest, ARebaseOwes186Milliseconds) {
    manual_.Advance(20);
    TheGameClock.Step();  // 20 ms carried, dropped by the rebase
    TheGameClock.Rebase(1000);
    EXPECT_EQ(TheGameClock.now, 1000u);
    EXPECT_EQ(TheGameClock.Now(), 1186u);
    EXPECT_EQ(TheGameClock.tickCounter, 1186u >> 5);
    EXPECT_EQ(TheGameClock.secondsNow, 1.0f);
    TheGameClock.Step();
    // 186 = 5 * 32 + 26; with the dropped 20 ms it would have been 206 and six ticks.
    EXPECT_EQ(TheGameClock.ticks, 5u);
    EXPECT_EQ(TheGameClock.rest, 26u);
}

TEST_F(GameClockTest, AFrozenClockOwesNothingAndResumesWhereItStopped) {
    TheGameClock.Rebase(0);
    TheGameClock.Step();
    const uint32_t stopped = TheGameClock.Now();
    TheGameClock.Freeze();
    TheGameClock.Freeze();
    manual_.Advance(5000);
    TheGameClock.Step();
    EXPECT_EQ(TheGameClock.ticks, 0u);
    EXPECT_EQ(TheGameClock.Now(), stopped);
    TheGameClock.Unfreeze();
    EXPECT_EQ(TheGameClock.Now(), stopped);  // still frozen once
    TheGameClock.Unfreeze();
    EXPECT_EQ(TheGameClock.freezeCount, 0u);
    // The last Unfreeze rebases to the stopped time: the 5000 ms spent frozen are lost and 186 are
    // owed.
    EXPECT_EQ(TheGameClock.now, stopped);
    EXPECT_EQ(TheGameClock.Now(), stopped + 186);
    TheGameClock.Unfreeze();  // one too many changes nothing
    EXPECT_EQ(TheGameClock.Now(), stopped + 186);
}

}  // namespace
}  // namespace velmora
