// The part of a cell without a hex that the mesh covers: the slopes from
// the present neighbours down to the cell's rim vertex. The cell's shape
// entry names two neighbour directions (bits 0-2 and 3-5); the covered
// part is the wedge between the rays from the cell's centre towards those
// neighbours that holds the present neighbours.
#include <cmath>

#include "fort/fort.h"
#include "fort/hex_neighbours.h"
#include "platform/trig/fast_trig.h"

namespace velmora {

namespace {

// The angle of the step from the cell towards neighbour k, in (-pi, pi].
float DirectionAngle(HexPos pos, int k) {
    const HexCentre from = HexCellCentre(pos);
    const HexCentre to = HexCellCentre(StepHexDirection(pos, k));
    return std::atan2(to.z - from.z, to.x - from.x);
}

// The angle from a to b turning counter-clockwise, in [0, 2 pi).
float CounterClockwise(float a, float b) {
    float d = std::fmod(b - a, kTwoPi);
    if (d < 0.0f) d += kTwoPi;
    return d;
}

}  // namespace

bool PartialHexContains(const Fort& fort, int cellX, int cellY, const float local[3]) {
    if (cellX < 0 || cellX > 31 || cellY < 0 || cellY > 31) return false;
    const HexPos pos{uint32_t(cellX), uint32_t(cellY)};
    if (fort.IsHexPresent(pos)) return false;
    const uint32_t shape = fort.hexShape[pos.Index()];
    const uint32_t mask = fort.neighbourMask[pos.Index()] & 63;
    if (!(shape & kHexPartial) || mask == 0) return false;
    const int k1 = int(shape & 7), k2 = int((shape >> 3) & 7);
    if (k1 >= kHexDirectionCount || k2 >= kHexDirectionCount) return false;
    const float a1 = DirectionAngle(pos, k1), a2 = DirectionAngle(pos, k2);
    // The wedge runs counter-clockwise from a1 to a2 when that way passes a
    // present neighbour, else the other way round.
    int present = 0;
    while (!(mask >> present & 1u)) ++present;
    const float span = CounterClockwise(a1, a2);
    const bool forward = CounterClockwise(a1, DirectionAngle(pos, present)) < span;
    const HexCentre c = HexCellCentre(pos);
    const float dx = local[0] - c.x, dz = local[2] - c.z;
    if (dx == 0.0f && dz == 0.0f) return true;  // the rim vertex itself
    const float p = std::atan2(dz, dx);
    return forward ? CounterClockwise(a1, p) <= span : CounterClockwise(a2, p) <= kTwoPi - span;
}

}  // namespace velmora
