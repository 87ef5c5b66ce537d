// How a copy of a fortress moves between the owner's state updates: the
// two newest samples of its ground position and heading, and a running mean
// of the offset between the owner's clock and this machine's (receive time
// less state time). The fortress is placed on the line through the two
// samples at the owner's time that corresponds to this machine's now.
#pragma once

#include <cstdint>

namespace velmora {

struct MotionSample {
    float x = 0.0f;
    float z = 0.0f;
    float heading = 0.0f;
    uint32_t time = 0;
    uint32_t receiveTime = 0;
};

struct FortMotionSmoothing {
    // An offset this far from the mean is a clock that jumped: the mean
    // starts again from it.
    static constexpr uint32_t kClockStepMs = 1000;
    // The farthest the placement goes past the newer sample, in the owner's
    // time.
    static constexpr uint32_t kMostAheadMs = 1000;

    MotionSample older;
    MotionSample newer;
    int32_t count = 0;       // samples held, 0..2
    float meanOffset = 0.0f;
    uint32_t meanCount = 0;  // updates taken into the mean

    // Offers a received sample: kept as the newest when fewer than two are
    // held or it is newer than the newest; then taken into the mean unless
    // the two held samples arrived at the same time (the mean starts again
    // from a sample whose offset jumped by more than kClockStepMs).
    void Offer(const MotionSample& sample);
    // The placement at this machine's game time, on the line through the
    // samples from the older to kMostAheadMs past the newer; false without
    // a sample.
    bool Place(uint32_t gameTime, float* x, float* z, float* heading) const;
};

// An angle wrapped into [-pi, pi).
float WrapHeading(float angle);

}  // namespace velmora
