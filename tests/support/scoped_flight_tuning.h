// The fortress tuning a test's fortresses fly with, and the one before it
// put back when the test ends: a copy's velocity from another machine is
// held to the fastest a fortress of the tuning flies (fort/flight_bounds.h),
// which a tuning of zeros makes no speed at all.
#pragma once

#include "game/fort_tuning.h"
#include "game/unit_data.h"

namespace velmora::test {

class ScopedFlightTuning {
public:
    // A tuning whose fortresses fly at up to 1.5 x speedBase a tick on their
    // engines (its only flight value).
    explicit ScopedFlightTuning(float speedBase) : saved_(TheFortTuning()) { TheFortTuning().At(0x94) = speedBase; }
    ~ScopedFlightTuning() { TheFortTuning() = saved_; }
    ScopedFlightTuning(const ScopedFlightTuning&) = delete;
    ScopedFlightTuning& operator=(const ScopedFlightTuning&) = delete;

private:
    FortTuning saved_;
};

}  // namespace velmora::test
