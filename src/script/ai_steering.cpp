#include "script/ai_steering.h"

#include <cmath>

#include "fort/fort.h"
#include "game/unit_data.h"
#include "world/world_model.h"

namespace velmora {

namespace {

constexpr uint32_t kKindFlagNoTenfold = 1u << 21;

float Ground(float ax, float az, float bx, float bz) {
    const float dx = bx - ax, dz = bz - az;
    return std::sqrt(dx * dx + dz * dz);
}

// The distance a Fort measures: along the link graph when its route-distance
// flag is set, else straight.
float Measured(const Fort* measurer, float ax, float az, float bx, float bz) {
    if (!measurer || measurer->ai.routeDistanceFlag == 0) return Ground(ax, az, bx, bz);
    const float h = TheFortTuning().FlightHeight();
    return RouteDistance(ax, h, az, bx, h, bz);
}

}  // namespace

float RouteDistance(float ax, float, float az, float bx, float, float bz) {
    // Without a navigation graph the route is the straight line.
    return Ground(ax, az, bx, bz);
}

float DistanceFortToFort(uint8_t function, const Fort* a, const Fort* b) {
    if (function != 0 || !a || !b) return 0.0f;
    // A Fort that counts ten times as far: the target's kind flags have bit
    // 0 and not bit 1, and the measurer lacks bit 21.
    if (!(a->kindFlags & kKindFlagNoTenfold) && (b->kindFlags & 1u) && !(b->kindFlags & 2u))
        return 10.0f * Ground(a->x, a->z, b->x, b->z);
    return Measured(a, a->x, a->z, b->x, b->z);
}

float DistanceFortToObject(uint8_t function, const Fort* a, const WorldObject* b) {
    if (function != 0 || !a || !b) return 0.0f;
    return Measured(a, a->x, a->z, b->position[0], b->position[2]);
}

float DistanceObjectToFort(uint8_t function, const WorldObject* a, const Fort* b) {
    if (function != 0 || !a || !b) return 0.0f;
    return Measured(b, a->position[0], a->position[2], b->x, b->z);
}

float DistanceObjectToObject(uint8_t function, const WorldObject* a, const WorldObject* b, const Fort* flagFort) {
    if (function != 0 || !a || !b) return 0.0f;
    return Measured(flagFort, a->position[0], a->position[2], b->position[0], b->position[2]);
}

uint32_t SteerTowardFort(Fort*, uint32_t) { return 0; }
uint32_t SteerTowardPoint(Fort*, uint32_t, const float[3], float) { return 0; }
void ChooseTurnAndThrust(Fort*) {}

}  // namespace velmora
