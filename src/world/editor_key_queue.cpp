/*
 * Holds the one shared key queue; appending checks only the room left, not enabled, so callers
 * check that.
 */
#include "world/editor_key_queue.h"

namespace velmora {

EditorKeyQueue TheEditorKeyQueue;

int EditorKeyQueue::Push(int32_t code) {
    if (count < 0 || count >= kEditorKeyQueueSize) return 0;
    codes[count++] = code;
    return 1;
}

}  // namespace velmora

namespace velmora {

int PushEditorKey(int32_t code) { return TheEditorKeyQueue.Push(code); }

}  // namespace velmora
