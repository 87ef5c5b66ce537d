#include "gameui/overlay/world_overlays.h"

namespace velmora {

namespace {
// Counted so that tests can see the scene call them.
uint64_t g_frames = 0;
}  // namespace

void DrawWorldOverlays() { ++g_frames; }
void DrawBackBufferOverlays() {}
uint64_t WorldOverlayFrames() { return g_frames; }

}  // namespace velmora
