// The number of drawing helpers the display's pacing allows: passes that
// leave most of the refresh idle step it down, a pass near or past its
// refresh steps it back up.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/display/drawing_help.h"
#include "host/display/frame_pacer.h"

namespace velmora {
namespace {

constexpr int64_t kPeriod = 16000;

// Paced passes as the presenter makes them: the pass works drawUs, then
// what it used of its refresh goes to the governor and it waits.
struct PacedLoop {
    int64_t now = 1000;
    FramePacer pacer{[this] { return now; }, [this](int64_t us) { now += us; }, kPeriod};
    DrawingHelpGovernor governor;

    PacedLoop() { pacer.WaitForRefresh(); }
    int Pass(int64_t drawUs) {
        now += drawUs;
        const int64_t used = pacer.SinceRefreshUs();
        governor.Observe(used, pacer.PeriodUs(), pacer.WaitForRefresh());
        return governor.Cap();
    }
    // Passes until the cap is the wanted one (at most limit passes).
    int PassesUntil(int64_t drawUs, int cap, int limit = 1000) {
        for (int n = 1; n <= limit; ++n)
            if (Pass(drawUs) == cap) return n;
        return -1;
    }
};

TEST(DrawingHelpTest, TheTimeSinceTheRefreshIsWhatThePassUsed) {
    int64_t now = 5000;
    FramePacer pacer([&now] { return now; }, [&now](int64_t us) { now += us; }, kPeriod);
    EXPECT_EQ(pacer.SinceRefreshUs(), 0);  // nothing shown yet
    pacer.WaitForRefresh();
    now += 3000;
    EXPECT_EQ(pacer.SinceRefreshUs(), 3000);
    pacer.WaitForRefresh();  // sleeps to the refresh
    EXPECT_EQ(pacer.SinceRefreshUs(), 0);
    now += 20000;  // a late pass: more than the whole refresh
    EXPECT_EQ(pacer.SinceRefreshUs(), 20000);
}

TEST(DrawingHelpTest, QuietPassesStepTheHelpersDownHalfASecondAtATime) {
    PacedLoop loop;
    const int calm = DrawingHelpGovernor::kCalmPasses;
    // 2 ms of a 16 ms refresh: every helper for the first passes, then 3, 1, none.
    EXPECT_EQ(loop.PassesUntil(2000, 3), calm);
    EXPECT_EQ(loop.PassesUntil(2000, 1), calm);
    EXPECT_EQ(loop.PassesUntil(2000, 0), calm);
    for (int n = 0; n < 3 * calm; ++n) ASSERT_EQ(loop.Pass(2000), 0);
}

TEST(DrawingHelpTest, BusyOrLatePassesCallTheHelpersBack) {
    struct Case {
        const char* what;
        std::vector<int64_t> passes;  // after the helpers came down to none
        std::vector<int> caps;        // the cap after each
    };
    const Case cases[] = {
        {"a pass past three quarters of the refresh steps up one at a time", {13000, 13000, 13000}, {1, 3, kAnyDrawingHelpers}},
        {"a late pass calls every helper at once", {21000}, {kAnyDrawingHelpers}},
        {"passes between half and three quarters hold the cap", {9000, 11000, 8000}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        PacedLoop loop;
        ASSERT_GT(loop.PassesUntil(2000, 0), 0) << c.what;
        for (size_t i = 0; i < c.passes.size(); ++i) EXPECT_EQ(loop.Pass(c.passes[i]), c.caps[i]) << c.what << " #" << i;
    }
    // A middling pass resets the count of quiet ones: a full half second
    // of quiet passes is needed again before the next step down.
    PacedLoop loop;
    ASSERT_GT(loop.PassesUntil(2000, 3), 0);
    for (int n = 0; n < DrawingHelpGovernor::kCalmPasses - 1; ++n) ASSERT_EQ(loop.Pass(2000), 3);
    EXPECT_EQ(loop.Pass(10000), 3);
    EXPECT_EQ(loop.PassesUntil(2000, 1), DrawingHelpGovernor::kCalmPasses);
}

TEST(DrawingHelpTest, TheCapIsNeverBelowNone) {
    SetDrawingHelperCap(-4);
    EXPECT_EQ(DrawingHelperCap(), 0);
    SetDrawingHelperCap(kAnyDrawingHelpers);
    EXPECT_EQ(DrawingHelperCap(), kAnyDrawingHelpers);
}

}  // namespace
}  // namespace velmora
