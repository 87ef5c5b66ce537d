#include "editor/editor_keys.h"

namespace velmora {

// The one editor of the program.
EditorKeyQueue TheEditorKeyQueue;

namespace {
int32_t g_frames = 0;
}  // namespace

int EditorKeyQueue::Push(int32_t code) {
    if (count < 0 || count >= kEditorKeyQueueSize) return 0;
    codes[count++] = code;
    return 1;
}

void EditorFrame() { ++g_frames; }

int32_t EditorFrameCount() { return g_frames; }

}  // namespace velmora
