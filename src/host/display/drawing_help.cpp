#include "host/display/drawing_help.h"

#include <atomic>

namespace velmora {

namespace {
std::atomic<int> g_drawingHelperCap{kAnyDrawingHelpers};
constexpr int kLastStep = int(sizeof DrawingHelpGovernor::kSteps / sizeof DrawingHelpGovernor::kSteps[0]) - 1;
}  // namespace

int DrawingHelperCap() { return g_drawingHelperCap.load(std::memory_order_relaxed); }

void SetDrawingHelperCap(int cap) { g_drawingHelperCap.store(cap < 0 ? 0 : cap, std::memory_order_relaxed); }

void DrawingHelpGovernor::Observe(int64_t usedUs, int64_t periodUs, int64_t lateUs) {
    if (lateUs > 0) {
        // A missed refresh: every helper at once, to catch up.
        step_ = 0;
        calm_ = 0;
        return;
    }
    if (usedUs * 4 > periodUs * 3) {
        // Near the refresh: one more step of help before it is missed.
        if (step_ > 0) --step_;
        calm_ = 0;
        return;
    }
    if (usedUs * 2 >= periodUs) {
        calm_ = 0;
        return;
    }
    if (++calm_ >= kCalmPasses && step_ < kLastStep) {
        ++step_;
        calm_ = 0;
    }
}

}  // namespace velmora
