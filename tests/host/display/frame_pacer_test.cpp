#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/display/frame_pacer.h"

namespace velmora {
namespace {

// A clock that moves only when the pacer sleeps or the test says so.
struct ManualTime {
    int64_t now = 1000;
    std::vector<int64_t> sleeps;
};

FramePacer MakePacer(ManualTime& time, int64_t period) {
    return FramePacer([&time] { return time.now; },
                      [&time](int64_t us) {
                          time.sleeps.push_back(us);
                          time.now += us;
                      },
                      period);
}

TEST(FramePacer, PicturesComeOneARefreshOnTheGridOfTheFirst) {
    ManualTime time;
    FramePacer pacer = MakePacer(time, 16000);
    EXPECT_EQ(pacer.WaitForRefresh(), 0);  // the first goes out at once
    EXPECT_TRUE(time.sleeps.empty());
    // Frames that take 5 ms and 15 ms to draw each wait for the next refresh.
    time.now += 5000;
    EXPECT_EQ(pacer.WaitForRefresh(), 0);
    time.now += 15000;
    EXPECT_EQ(pacer.WaitForRefresh(), 0);
    EXPECT_EQ(time.sleeps, (std::vector<int64_t>{11000, 1000}));
    EXPECT_EQ(time.now, 1000 + 2 * 16000);
}

TEST(FramePacer, ALateFrameGoesOutAtOnceAndTheNextWaitsForTheFollowingRefresh) {
    struct Case {
        int64_t drawUs;        // time from the last refresh to the late frame
        int64_t lateUs;        // answered lateness
        int64_t nextSleepUs;   // the sleep of a frame asked at once after it
    };
    const Case cases[] = {
        {16000, 0, 16000},      // exactly on the refresh: not late, waits a whole period
        {20000, 4000, 12000},   // missed one refresh by 4 ms
        {40000, 24000, 8000},   // late by more than one refresh: the grid moves two on
    };
    for (const Case& c : cases) {
        ManualTime time;
        FramePacer pacer = MakePacer(time, 16000);
        pacer.WaitForRefresh();
        time.now += c.drawUs;
        EXPECT_EQ(pacer.WaitForRefresh(), c.lateUs) << c.drawUs;
        EXPECT_TRUE(time.sleeps.empty()) << c.drawUs;
        EXPECT_EQ(pacer.WaitForRefresh(), 0) << c.drawUs;
        EXPECT_EQ(time.sleeps, (std::vector<int64_t>{c.nextSleepUs})) << c.drawUs;
        EXPECT_EQ((time.now - 1000) % 16000, 0) << c.drawUs;  // still on the grid
    }
}

TEST(FramePacer, CopiesWithinARefreshMakeOnePicture) {
    ManualTime time;
    FramePacer pacer = MakePacer(time, 16000);
    EXPECT_TRUE(pacer.RefreshDue());  // nothing shown yet
    pacer.MarkShown();
    time.now += 3000;
    EXPECT_FALSE(pacer.RefreshDue());  // a second copy in the same refresh waits
    time.now += 13000;
    EXPECT_TRUE(pacer.RefreshDue());
    time.now += 9000;  // shown 9 ms into the next refresh: the grid stays
    pacer.MarkShown();
    EXPECT_FALSE(pacer.RefreshDue());
    EXPECT_EQ(pacer.WaitForRefresh(), 0);
    EXPECT_EQ(time.sleeps, (std::vector<int64_t>{7000}));
    EXPECT_EQ(time.now, 1000 + 2 * 16000);
}

TEST(FramePacer, PeriodFollowsTheDisplayRate) {
    EXPECT_EQ(FramePacer::PeriodForRate(60), 16666);
    EXPECT_EQ(FramePacer::PeriodForRate(75), 13333);
    EXPECT_EQ(FramePacer::PeriodForRate(0), 16666);  // unknown rate
    EXPECT_EQ(FramePacer::PeriodForRate(-1), 16666);
}

}  // namespace
}  // namespace velmora
