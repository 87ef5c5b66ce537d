#include "network/fort_motion_smoothing.h"

#include <cmath>

namespace velmora {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

float WrapHeading(float angle) {
    if (!std::isfinite(angle)) return 0.0f;
    double a = std::fmod(double(angle) + kPi, 2.0 * kPi);
    if (a < 0.0) a += 2.0 * kPi;
    a -= kPi;
    if (a >= kPi) a -= 2.0 * kPi;
    return float(a);
}

void FortMotionSmoothing::Offer(const MotionSample& s) {
    if (count < 2 || int32_t(s.time - newer.time) > 0) {
        if (count > 0) older = newer;
        newer = s;
        if (count < 2) ++count;
    }
    if (count >= 2 && older.receiveTime == newer.receiveTime) return;
    const float offset = float(int32_t(s.receiveTime - s.time));
    // One clock jumped against the other (a machine that stalled and caught
    // up, a link back from an outage): the mean of the old offsets would
    // place the copy seconds away along its last line for hundreds of
    // updates, so it starts again from this one.
    if (meanCount > 0 && std::fabs(offset - meanOffset) > float(kClockStepMs)) meanCount = 0;
    meanOffset += (offset - meanOffset) / float(meanCount + 1);
    ++meanCount;
}

bool FortMotionSmoothing::Place(uint32_t gameTime, float* x, float* z, float* heading) const {
    if (count <= 0) return false;
    if (count == 1 || newer.time == older.time) {
        *x = newer.x;
        *z = newer.z;
        *heading = newer.heading;
        return true;
    }
    const double span = double(int32_t(newer.time - older.time));
    double f = (double(gameTime) - double(meanOffset) - double(older.time)) / span;
    // From the older sample to at most kMostAheadMs of the owner's time past
    // the newer: while updates do not come (a link cut, a relay that cannot
    // keep up) the copy waits there instead of flying on along its last
    // line for as long as they stay away.
    const double most = (span + double(kMostAheadMs)) / span;
    if (f < 0.0) f = 0.0;
    if (f > most) f = most;
    *x = float(older.x + f * (newer.x - older.x));
    *z = float(older.z + f * (newer.z - older.z));
    const double turn = WrapHeading(newer.heading - older.heading);
    *heading = WrapHeading(float(older.heading + f * turn));
    return true;
}

}  // namespace velmora
