#include "platform/heap/heap_error.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/base/link_registry.h"
#include "platform/heap/heap_lock.h"
#include "platform/heap/pool_internal.h"

namespace velmora {
namespace {

HeapBoxAnswer PrintingBoxHook(const char* caption, const char* text, bool retryAllowed, bool systemModal) {
    (void)retryAllowed;
    // Until the window layer installs the real box there is none to show:
    // print once (not again for the system-modal attempt) and let the caller
    // take the no-box answer.
    if (!systemModal) std::fprintf(stderr, "%s: %s\n", caption, text);
    return HeapBoxAnswer::kNotShown;
}

// The one error handler and box hook of the process, replaceable at run time
// (the window layer and tests install their own); atomic because every
// thread allocates.
std::atomic<HeapErrorHandler> g_handler{&DefaultHeapErrorHandler};
std::atomic<HeapErrorBoxHook> g_boxHook{&PrintingBoxHook};

const LinkTableRegistration kHeapErrorHandlerLinkTable("HeapErrorHandler", [] {
    return LinkSlotList{{"handler", SameLink(g_handler.load(), HeapErrorHandler(&DefaultHeapErrorHandler))}};
});
const LinkTableRegistration kHeapErrorBoxLinkTable("HeapErrorBoxHook", [] {
    return LinkSlotList{{"hook", SameLink(g_boxHook.load(), HeapErrorBoxHook(&PrintingBoxHook))}};
});

// Per-thread nesting of the error handler: at most this many threads may be
// inside it at once.
constexpr int kMaxHandlerThreads = 25;
struct HandlerNesting {
    uintptr_t thread;
    int depth;
    bool recursionShown;
};
// Guarded by the global heap lock; shared by all threads by design.
HandlerNesting g_nesting[kMaxHandlerThreads];

constexpr const char* kTooManyThreadsText = "\n\rMemory errors in too many threads concurrently.\n\r";
constexpr const char* kRecursionText = "\n\rHeap error handler recursively re-entered.\n\r";

[[noreturn]] void AbortProgram() {
    std::fputs("\nabnormal program termination\n", stderr);
    std::abort();
}

}  // namespace

HeapErrorHandler SetHeapErrorHandler(HeapErrorHandler handler) {
    return g_handler.exchange(handler ? handler : &DefaultHeapErrorHandler);
}

HeapErrorBoxHook SetHeapErrorBoxHook(HeapErrorBoxHook hook) {
    return g_boxHook.exchange(hook ? hook : &PrintingBoxHook);
}

const char* HeapErrorText(int code) {
    switch (code) {
        case kMemOutOfMemory: return "Out of memory.  Please free some memory, then choose retry.";
        case kMemBlockTooBig: return "MEM_BLOCK_TOO_BIG";
        case kMemAllocZero: return "MEM_ALLOC_ZERO";
        case kMemResizeFailed: return "MEM_RESIZE_FAILED";
        case kMemLockError: return "MEM_LOCK_ERROR";
        case kMemExceededCeiling: return "MEM_EXCEEDED_CEILING";
        case kMemTooManyPages: return "MEM_TOO_MANY_PAGES";
        case kMemTooManyTasks: return "MEM_TOO_MANY_TASKS";
        case kMemBadMemPool: return "MEM_BAD_MEM_POOL";
        case kMemBadBlock: return "MEM_BAD_BLOCK";
        case kMemBadFreeBlock: return "MEM_BAD_FREE_BLOCK";
        case kMemBadHandle: return "MEM_BAD_HANDLE";
        case kMemBadPointer: return "MEM_BAD_POINTER";
        default: return "MEM_INTERNAL_ERROR";  // 1, 15 and anything unknown
    }
}

int HeapErrorBox(const char* text, bool retryAllowed) {
    HeapErrorBoxHook hook = g_boxHook.load();
    HeapBoxAnswer answer = hook(kHeapErrorCaption, text, retryAllowed, false);
    if (answer == HeapBoxAnswer::kNotShown) answer = hook(kHeapErrorCaption, text, retryAllowed, true);
    switch (answer) {
        case HeapBoxAnswer::kRetry: return retryAllowed ? 1 : 0;
        case HeapBoxAnswer::kAbort: AbortProgram();
        case HeapBoxAnswer::kIgnore:
        case HeapBoxAnswer::kNotShown: break;
    }
    return 0;
}

int DefaultHeapErrorHandler(const HeapErrorInfo& error) {
    return HeapErrorBox(HeapErrorText(error.code), error.code == kMemOutOfMemory);
}

namespace heap_detail {

int ReportHeapError(int code, HeapPool* pool) {
    HeapLock& global = GlobalHeapLock();
    uintptr_t self = HeapThreadToken();
    const char* refusal = nullptr;
    HandlerNesting* entry = nullptr;

    global.Lock();
    for (HandlerNesting& n : g_nesting) {
        if (n.thread == self) entry = &n;
    }
    if (!entry) {
        for (HandlerNesting& n : g_nesting) {
            if (n.thread == 0) {
                entry = &n;
                *entry = {self, 0, false};
                break;
            }
        }
    }
    if (!entry) {
        refusal = kTooManyThreadsText;
    } else {
        // One nested entry is allowed for out-of-memory (the box itself may
        // run short), none for anything else.
        int allowed = code == kMemOutOfMemory ? 2 : 1;
        if (entry->depth >= allowed) {
            if (!entry->recursionShown) {
                entry->recursionShown = true;
                refusal = kRecursionText;
            }
            entry = nullptr;  // not called; the failing operation gets 0
            if (!refusal) {
                global.Unlock();
                return 0;
            }
        } else {
            ++entry->depth;
        }
    }
    global.Unlock();

    // Nobody may wait on this pool or on pool creation while a box is up.
    uint32_t poolLevels = (pool && pool->signature == kPoolSignature) ? pool->lock.ReleaseAll() : 0;
    uint32_t globalLevels = global.ReleaseAll();

    int result = 0;
    if (refusal) {
        HeapErrorBox(refusal, false);
    } else {
        HeapErrorInfo info{code, pool};
        result = g_handler.load()(info);
    }

    if (pool && poolLevels) pool->lock.Reacquire(poolLevels);
    global.Reacquire(globalLevels);

    if (entry) {
        global.Lock();
        if (--entry->depth == 0) *entry = {0, 0, false};
        global.Unlock();
    }
    return result;
}

}  // namespace heap_detail
}  // namespace velmora
