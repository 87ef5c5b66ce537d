// Error reporting of the heap allocator.
//
// The allocator calls one global error handler with the error code and the
// pool; a non-zero answer means "retry". The default handler shows
// HeapErrorBox, which asks through a replaceable box hook: the window layer
// installs the real message box, tests install scripted answers, and until
// then the default hook prints to stderr and counts as a box that could not
// be shown (the failing call returns null).
#pragma once

namespace velmora {

struct HeapPool;

enum HeapErrorCode : int {
    kMemInternalError = 1,
    kMemOutOfMemory = 2,
    kMemBlockTooBig = 3,
    kMemAllocZero = 4,
    kMemResizeFailed = 5,
    kMemLockError = 6,
    kMemExceededCeiling = 7,
    kMemTooManyPages = 8,
    kMemTooManyTasks = 9,
    kMemBadMemPool = 10,
    kMemBadBlock = 11,
    kMemBadFreeBlock = 12,
    kMemBadHandle = 13,
    kMemBadPointer = 14,
    kMemWrongTask = 15,
};

struct HeapErrorInfo {
    int code;
    HeapPool* pool;
};

using HeapErrorHandler = int (*)(const HeapErrorInfo& error);

// Installs a handler and returns the previous one; null restores the default.
HeapErrorHandler SetHeapErrorHandler(HeapErrorHandler handler);
// Shows HeapErrorBox with the code's text; retry is offered for error 2.
int DefaultHeapErrorHandler(const HeapErrorInfo& error);
// The default handler's text for a code ("MEM_INTERNAL_ERROR" outside 2..14).
const char* HeapErrorText(int code);

inline constexpr const char* kHeapErrorCaption = "Heap Library";

enum class HeapBoxAnswer {
    kRetry,     // Retry
    kIgnore,    // Ignore or OK: the failing call returns null
    kAbort,     // Abort or Cancel: the program ends
    kNotShown,  // the box could not be shown
};

// Asked first for a task-modal box, then, when that could not be shown, once
// more for a system-modal one. retryAllowed selects Abort/Retry/Ignore,
// otherwise OK/Cancel.
using HeapErrorBoxHook = HeapBoxAnswer (*)(const char* caption, const char* text, bool retryAllowed,
                                           bool systemModal);

// Installs a hook and returns the previous one; null restores the default.
HeapErrorBoxHook SetHeapErrorBoxHook(HeapErrorBoxHook hook);

// 1 for retry, 0 otherwise; Abort/Cancel ends the program like the runtime's
// abort ("abnormal program termination", SIGABRT).
int HeapErrorBox(const char* text, bool retryAllowed);

}  // namespace velmora
