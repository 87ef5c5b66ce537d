#include "world/ground_projection.h"

namespace velmora {
namespace {

GroundViewport g_viewport{0, 0, 640, 480};
GroundScreenMap g_screen;

}  // namespace

void SetGroundProjection(const GroundViewport& viewport) {
    g_viewport = viewport;
    const float w = float(viewport.width), h = float(viewport.height);
    g_screen.centre[0] = float(viewport.x) + w * 0.5f;
    g_screen.centre[1] = float(viewport.y) + h * 0.5f;
    // The 3D view's viewport maps clip x -1..1 onto its width and clip y
    // 1..-1 onto its height, as the device puts every model on the screen:
    // the ground must land where the mountains standing on it land.
    g_screen.scale[0] = w * 0.5f;
    g_screen.scale[1] = -h * 0.5f;
}

const GroundScreenMap& GroundScreen() { return g_screen; }

const GroundViewport& GroundProjectionViewport() { return g_viewport; }

}  // namespace velmora
