#include "app/heap_error_box.h"

#include "host/system/message_box.h"

namespace velmora {

HeapBoxAnswer ShowHeapErrorBox(const char* caption, const char* text, bool retryAllowed, bool systemModal) {
    // The host's boxes are always shown (or answered), so the system-modal
    // second try never comes. Hand icon, second button the default: Retry
    // for an exhausted heap, Cancel otherwise.
    uint32_t flags = (retryAllowed ? kMbAbortRetryIgnore : kMbOkCancel) | kMbIconStop | kMbDefButton2 |
                     (systemModal ? kMbSystemModal : kMbTaskModal);
    int answer = HostMessageBox(text, caption, flags);
    switch (answer) {
        case kIdRetry: return HeapBoxAnswer::kRetry;
        case kIdIgnore:
        case kIdOk: return HeapBoxAnswer::kIgnore;
        case kIdAbort:
        case kIdCancel: return HeapBoxAnswer::kAbort;
        default: return HeapBoxAnswer::kNotShown;
    }
}

void InstallHeapErrorBox() { SetHeapErrorBoxHook(ShowHeapErrorBox); }

}  // namespace velmora
