// The world editor's key queue as the world code sees it: the world's key
// routine fills it, the editor reads it.
#pragma once

#include <cstdint>

namespace velmora {

inline constexpr int kEditorKeyQueueSize = 79;

// {count, up to 79 codes}.
struct EditorKeyQueue {
    int32_t count = 0;
    int32_t codes[kEditorKeyQueueSize] = {};
    // Appends a code; a full queue drops it. 1 when appended.
    int Push(int32_t code);
};

// The one editor's queue.
extern EditorKeyQueue TheEditorKeyQueue;

}  // namespace velmora
