#include "unit/moving_object_draw.h"

namespace velmora {

namespace {
uint64_t g_draws = 0;
}  // namespace

void DrawMovingObject(MovingObject* object, RenderBuckets*) {
    if (object) ++g_draws;
}

uint64_t MovingObjectDrawCount() { return g_draws; }

}  // namespace velmora
