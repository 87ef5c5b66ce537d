#include "app/heap_error_box.h"

#include "host/system/message_box.h"

namespace velmora {

HeapBoxAnswer ShowHeapErrorBox(const char* caption, const char* text, bool retryAllowed, bool) {
    // The host's boxes are always shown (or answered), so the system-modal
    // second try never comes.
    int answer = HostMessageBox(text, caption, retryAllowed ? kMbAbortRetryIgnore | kMbIconStop : kMbOkCancel | kMbIconStop);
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
