#include "editor/editor_keys.h"

namespace velmora {

namespace {
int32_t g_frames = 0;
}  // namespace

void EditorFrame() { ++g_frames; }

int32_t EditorFrameCount() { return g_frames; }

}  // namespace velmora
