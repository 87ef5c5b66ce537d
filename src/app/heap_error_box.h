// The heap allocator's error box, shown as a message box of the program.
#pragma once

#include "platform/heap/heap_error.h"

namespace velmora {

// Abort/Retry/Ignore when retrying is allowed, else OK/Cancel; Retry retries,
// Ignore and OK give up the allocation, Abort and Cancel end the program.
HeapBoxAnswer ShowHeapErrorBox(const char* caption, const char* text, bool retryAllowed, bool systemModal);

// Makes the heap ask through ShowHeapErrorBox.
void InstallHeapErrorBox();

}  // namespace velmora
