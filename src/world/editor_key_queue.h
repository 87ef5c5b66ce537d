// The world editor's key queue as the world code sees it: the window's key
// filter fills it while a dialog of the editor has it enabled, the editor
// reads and empties it each frame.
#pragma once

#include <cstdint>

namespace velmora {

inline constexpr int kEditorKeyQueueSize = 79;

// {enabled, count, up to 79 codes}: a key is its virtual-key code + 256, a
// typed character its code 32..127.
struct EditorKeyQueue {
    int32_t enabled = 0;
    int32_t count = 0;
    int32_t codes[kEditorKeyQueueSize] = {};
    // Appends a code; a full queue drops it. 1 when appended.
    int Push(int32_t code);
    // Empties the queue and sets whether it takes keys.
    void Reset(int32_t enable) {
        count = 0;
        enabled = enable;
    }
};

// The one editor's queue.
extern EditorKeyQueue TheEditorKeyQueue;

// Appends a code to the editor's queue (the window's key filter calls it
// while the queue is enabled). 1 when appended.
int PushEditorKey(int32_t code);

}  // namespace velmora
