// The world editor's key queue and its frame, as the world code sees them.
// Least version until the editor is built.
#pragma once

#include <cstdint>

namespace velmora {

inline constexpr int kEditorKeyQueueSize = 79;

// {count, up to 79 codes}; the world's key routine fills it, the editor
// reads it.
struct EditorKeyQueue {
    int32_t count = 0;
    int32_t codes[kEditorKeyQueueSize] = {};
    // Appends a code; a full queue drops it. 1 when appended.
    int Push(int32_t code);
};
extern EditorKeyQueue TheEditorKeyQueue;

// Draws the whole ground while the editor is open (nothing until the
// editor is built); counts its calls.
void EditorFrame();
int32_t EditorFrameCount();

}  // namespace velmora
