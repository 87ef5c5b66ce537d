// Holds presents to the display's refresh when nothing else does (no vsync
// from the window system, as under a virtual X server): refreshes fall on a
// fixed grid of one period, started by the first picture. A picture asked
// for before the next refresh waits for it; one that comes after it has
// missed it, goes out at once and the grid moves on to the refresh it came
// in, so the next picture waits for the refresh after that.
//
// The clock and the sleep are handed in: the real ones in the program, a
// test's own ones under test.
#pragma once

#include <cstdint>
#include <functional>

namespace velmora {

class FramePacer {
public:
    using NowUs = std::function<int64_t()>;
    using SleepUs = std::function<void(int64_t)>;

    FramePacer(NowUs now, SleepUs sleep, int64_t periodUs);

    // A display refresh rate in Hz; 0 or less (unknown) counts as 60.
    static int64_t PeriodForRate(int rateHz);

    // Waits for the refresh after the last picture. Answers how late the
    // call came after that refresh (0 when it waited).
    int64_t WaitForRefresh();
    // True when a picture shown now would be the first since the last
    // refresh (none was shown yet, or a refresh has passed since).
    bool RefreshDue() const;
    // A picture shown now without waiting (only when RefreshDue).
    void MarkShown();

    // Time since the refresh the last picture was shown at (0 before the
    // first): how much of the refresh the work since has used.
    int64_t SinceRefreshUs() const;

    int64_t PeriodUs() const { return period_; }

private:
    // The start of the refresh that the time falls in.
    int64_t RefreshAtOrBefore(int64_t t) const;

    NowUs now_;
    SleepUs sleep_;
    int64_t period_;
    bool started_ = false;
    int64_t last_ = 0;  // the refresh the last picture was shown at
};

}  // namespace velmora
