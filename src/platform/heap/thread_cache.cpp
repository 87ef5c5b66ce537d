// The per-thread front end of the default pool's small blocks.
//
// Every thread of the program allocates from the default pool, and with one
// lock per pool they all queued on it. Each thread now keeps, per size
// class, a short list of free blocks of its own: a request pops from it and
// a free pushes onto it without any lock. An empty list is refilled with a
// batch taken from the pool under its lock, a full one gives a batch back.
// Blocks a thread holds count as in use in their pages (the pool's page
// counts and committed bytes stay exact about what the pool holds); they go
// back when the thread ends, and when it compacts the pool. A cached block
// carries the free mark in its header byte like any free block, so a double
// free is refused as it is in the pool.
#include "platform/heap/thread_cache.h"

#include "platform/heap/heap_error.h"

namespace velmora::heap_detail {

constinit thread_local ThreadCache t_threadCache{};

namespace {

// Gives n blocks of class c back to the pool (lock held).
void ReturnBlocks(HeapPool* pool, ThreadCache& tc, size_t c, uint32_t n) {
    for (; n > 0 && tc.head[c]; --n) {
        uint8_t* block = tc.head[c];
        tc.head[c] = reinterpret_cast<uint8_t*>(uintptr_t(LoadSmallWord(block - 1) >> 8));
        --tc.count[c];
        SmallReturn(pool, PageOf(block), c, block);
    }
}

void FlushAll(ThreadCache& tc) {
    HeapPool* pool = tc.pool;
    if (!pool || pool->signature != kPoolSignature) return;
    HeapLockGuard guard(pool->lock, Serialised(pool));
    for (size_t c = 0; c < kSmallClassCount; ++c) ReturnBlocks(pool, tc, c, tc.count[c]);
}

// Flushes the thread's blocks when the thread ends.
struct ExitFlush {
    ~ExitFlush() {
        t_threadCache.closed = true;
        FlushAll(t_threadCache);
    }
};
thread_local ExitFlush t_exitFlush;

// Makes this thread's cache serve pool; false when it cannot.
bool Open(ThreadCache& tc, HeapPool* pool) {
    if (tc.closed || (tc.pool && tc.pool != pool)) return false;
    if (!tc.armed) {
        tc.armed = true;
        (void)&t_exitFlush;  // registers the flush at thread exit
    }
    tc.pool = pool;
    return true;
}

}  // namespace

uint8_t* ThreadCacheAlloc(HeapPool* pool, size_t c) {
    if (uint8_t* block = ThreadCachePop(pool, c)) return block;
    ThreadCache& tc = t_threadCache;
    if (!Open(tc, pool)) return nullptr;
    // Refill: a batch from the pool under one lock; one block is handed out.
    HeapLockGuard guard(pool->lock, Serialised(pool));
    AllocContext ctx;
    const size_t size = c == 0 ? 4 : 8 * c;
    uint8_t* first = SmallAlloc(pool, size, ctx);
    if (!first) return nullptr;
    for (uint32_t n = ThreadBatchOf(c) - 1; n > 0; --n) {
        uint8_t* block = SmallAlloc(pool, size, ctx);
        if (!block) break;
        PoisonGranules(block, 8 * c + 7);
        StoreSmallWord(block - 1,
                       (uint64_t(reinterpret_cast<uintptr_t>(tc.head[c])) << 8) | uint64_t(c | kSmallFreeMark));
        tc.head[c] = block;
        ++tc.count[c];
    }
    return first;
}

bool ThreadCacheFree(HeapPool* pool, PageHeader* page, uint8_t* block) {
    if (ThreadCachePush(pool, block)) return true;
    ThreadCache& tc = t_threadCache;
    const uint8_t header = RawLoad8(block - 1);
    const size_t c = header & ~kSmallFreeMark;
    HeapLockGuard guard(pool->lock, Serialised(pool));
    if (c >= size_t(kSmallClassCount) || (header & kSmallFreeMark) || !Open(tc, pool)) {
        // Refused blocks, and a thread that is ending, take the pool's own
        // road (which reports what it refuses).
        return SmallFree(pool, page, block);
    }
    // The thread's list is full (or the cache was not open yet): a batch
    // goes back to the pool, then the block joins the list.
    ReturnBlocks(pool, tc, c, ThreadBatchOf(c));
    return ThreadCachePush(pool, block) || SmallFree(pool, page, block);
}

void ThreadCacheFlush() { FlushAll(t_threadCache); }

}  // namespace velmora::heap_detail
