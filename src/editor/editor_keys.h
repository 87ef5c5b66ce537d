// The world editor's frame, as the game frame sees it, beside the key queue
// the world's key routine fills (world/editor_key_queue.h). Least version
// until the editor is built.
#pragma once

#include <cstdint>

#include "world/editor_key_queue.h"

namespace velmora {

// Draws the whole ground while the editor is open (nothing until the
// editor is built); counts its calls.
void EditorFrame();
int32_t EditorFrameCount();

}  // namespace velmora
