#include "script/ai_steering.h"

#include <cmath>

#include "fort/fort.h"
#include "world/world_object.h"

namespace velmora {

namespace {
float Ground(float ax, float az, float bx, float bz) {
    const float dx = bx - ax, dz = bz - az;
    return std::sqrt(dx * dx + dz * dz);
}
}  // namespace

float DistanceFortToFort(uint8_t function, const Fort* a, const Fort* b) {
    if (function != 0 || !a || !b) return 0.0f;
    return Ground(a->x, a->z, b->x, b->z);
}

float DistanceFortToObject(uint8_t function, const Fort* a, const WorldObject* b) {
    if (function != 0 || !a || !b) return 0.0f;
    return Ground(a->x, a->z, b->x, b->z);
}

float DistanceObjectToFort(uint8_t function, const WorldObject* a, const Fort* b) {
    if (function != 0 || !a || !b) return 0.0f;
    return Ground(a->x, a->z, b->x, b->z);
}

float DistanceObjectToObject(uint8_t function, const WorldObject* a, const WorldObject* b, const Fort*) {
    if (function != 0 || !a || !b) return 0.0f;
    return Ground(a->x, a->z, b->x, b->z);
}

uint32_t SteerTowardFort(Fort*, uint32_t) { return 0; }
uint32_t SteerTowardPoint(Fort*, uint32_t, const float[3], float) { return 0; }
void ChooseTurnAndThrust(Fort*) {}

}  // namespace velmora
