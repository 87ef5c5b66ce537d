/*
 * Keeps last_ on a grid of whole periods counted from the first picture, and either sleeps to the
 * next grid point or, once that has passed, moves last_ forward without sleeping.
 */
#include "host/display/frame_pacer.h"

#include <utility>

namespace velmora {

FramePacer::FramePacer(NowUs now, SleepUs sleep, int64_t periodUs)
    : now_(std::move(now)), sleep_(std::move(sleep)), period_(periodUs > 0 ? periodUs : PeriodForRate(0)) {}

int64_t FramePacer::PeriodForRate(int rateHz) { return 1000000 / (rateHz > 0 ? rateHz : 60); }

int64_t FramePacer::RefreshAtOrBefore(int64_t t) const { return last_ + ((t - last_) / period_) * period_; }

int64_t FramePacer::WaitForRefresh() {
    const int64_t now = now_();
    if (!started_) {
        started_ = true;
        last_ = now;
        return 0;
    }
    const int64_t next = last_ + period_;
    if (now < next) {
        sleep_(next - now);
        // Stores the grid time, not the wake-up time, so oversleeping does not shift later
        // refreshes.
        last_ = next;
        return 0;
    }
    // With period 16666 and last_ 0, a call at 40000 sets last_ to 33332 and returns 23334.
    last_ = RefreshAtOrBefore(now);
    return now - next;
}

int64_t FramePacer::SinceRefreshUs() const { return started_ ? now_() - last_ : 0; }

bool FramePacer::RefreshDue() const { return !started_ || now_() >= last_ + period_; }

void FramePacer::MarkShown() {
    const int64_t now = now_();
    if (!started_) {
        started_ = true;
        last_ = now;
        return;
    }
    if (now >= last_ + period_) last_ = RefreshAtOrBefore(now);
}

}  // namespace velmora
