// A mission plays the same however long the program's frames: the game
// runs in ticks of 32 ms, and what counts game time (here the script's
// timer that brings an enemy in) keeps step with the ticks, whether a
// frame runs one tick, three, or stalls a whole second on a loaded
// machine (which runs only six ticks of catch-up).
#include <gtest/gtest.h>

#include <string>

#include "career/career_game.h"
#include "demo_career_table.h"
#include "fort/fort.h"
#include "fort/fort_lists.h"
#include "game/app_state.h"
#include "game/game_clock.h"
#include "game/player_view.h"
#include "game/simulation_frame.h"

namespace velmora::test {

class CareerFrameLength : public CareerGameTest {
protected:
    int Enemies() const {
        const Fort* me = CurrentPlayerView ? CurrentPlayerView->followed : nullptr;
        int n = 0;
        for (Fort* f = TheFortList.first; f && me; f = f->next)
            if (f->team != me->team) ++n;
        return n;
    }
    // One frame of `ms` (the keyboard's snapshot, the clock, the ticks due).
    void FrameOf(uint32_t ms) {
        CareerPilot::SnapshotKeys();
        clock_.Advance(ms);
        SimulationFrame(0);
    }
};

// Mission 3's second raider comes half a minute into the mission: after
// about 937 ticks, with frames of 32 ms, of 96 ms and of a whole second.
TEST_F(CareerFrameLength, TheSecondRaiderComesAfterTheSameTicksWhateverTheFrames) {
    constexpr int kMission = 3;
    ASSERT_EQ(demo::CareerMissionOf(kMission).enemies.at(1).arrivesAfterSeconds, 30);
    const uint32_t halfAMinute = 30 * 1000 / 32;
    for (const uint32_t ms : {32u, 96u, 1000u}) {
        SCOPED_TRACE("frames of " + std::to_string(ms) + " ms");
        PlayedMission m;
        ASSERT_TRUE(StartMission(kMission, &m));
        for (int f = 0; f < 10; ++f) FrameOf(32);
        ASSERT_EQ(Enemies(), 1);
        const uint32_t start = TheGameClock.tickCounter;
        while (Enemies() < 2 && !GameOver && TheGameClock.tickCounter - start < 4 * halfAMinute) FrameOf(ms);
        const uint32_t ticks = TheGameClock.tickCounter - start;
        EXPECT_EQ(Enemies(), 2);
        EXPECT_NEAR(double(ticks), double(halfAMinute), 40.0) << ticks << " ticks";
        EndMission(&m);
    }
}

}  // namespace velmora::test
