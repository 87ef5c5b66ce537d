#include "world/ground_projection.h"

namespace velmora {
namespace {

GroundViewport g_viewport;
int32_t g_updates = 0;

}  // namespace

void SetGroundProjection(const GroundViewport& viewport) {
    g_viewport = viewport;
    ++g_updates;
}

const GroundViewport& GroundProjectionViewport() { return g_viewport; }
int32_t GroundProjectionUpdates() { return g_updates; }

}  // namespace velmora
