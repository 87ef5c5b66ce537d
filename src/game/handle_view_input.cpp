#include "game/handle_view_input.h"

namespace velmora {

namespace {
// Counted so that tests can see the scene call it.
uint64_t g_frames = 0;
}  // namespace

void HandleViewInput() { ++g_frames; }
uint64_t ViewInputFrames() { return g_frames; }

}  // namespace velmora
