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

#include <algorithm>
#include <cstring>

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

uint8_t* LinkOfSmall(const uint8_t* block) {
    return reinterpret_cast<uint8_t*>(uintptr_t(LoadSmallWord(block - 1) >> 8));
}

// The transfer store of the default pool (the only pool with a thread front
// end), guarded by that pool's lock: per class, a stack of batches, each a
// chain of exactly ThreadBatchOf(c) free-marked blocks ending in a null link.
// The blocks still count as in use in their pages, as blocks a thread holds
// do, until a drain puts them on the class lists.
struct TransferStore {
    HeapPool* pool;
    uint32_t count[kSmallClassCount];
    uint8_t* batches[kSmallClassCount][kTransferSlots];
};
constinit TransferStore g_transfer{};

// Gives one batch's blocks to the pool's class lists (lock held).
void ReturnBatch(HeapPool* pool, size_t c, uint8_t* block) {
    while (block) {
        uint8_t* next = LinkOfSmall(block);
        SmallReturn(pool, PageOf(block), c, block);
        block = next;
    }
}

// Files n batches of class c (lock held); what does not fit goes back block
// by block.
void TransferPut(HeapPool* pool, size_t c, uint8_t* const* heads, uint32_t n) {
    if (g_transfer.pool != pool) {
        if (g_transfer.pool) {
            for (uint32_t i = 0; i < n; ++i) ReturnBatch(pool, c, heads[i]);
            return;
        }
        g_transfer.pool = pool;
    }
    for (uint32_t i = 0; i < n; ++i) {
        if (g_transfer.count[c] < kTransferSlots) {
            g_transfer.batches[c][g_transfer.count[c]++] = heads[i];
        } else {
            ReturnBatch(pool, c, heads[i]);
        }
    }
}

// A whole batch of class c, or null (lock held).
uint8_t* TransferTake(HeapPool* pool, size_t c) {
    if (g_transfer.pool != pool || g_transfer.count[c] == 0) return nullptr;
    return g_transfer.batches[c][--g_transfer.count[c]];
}

// A variable-size block's header, and the link of a held one (its first
// 8 bytes), through the raw accessors.
uint16_t MediumHeader(const uint8_t* block) { return RawLoadShared16(block - 2); }
uint8_t* MediumLink(const uint8_t* block) { return RawLoadLink(block); }
size_t MediumSize(const uint8_t* block) { return MediumHeader(block) & ~size_t(7); }

// A held variable-size block is marked in its own body, which only its
// holder may touch: the header word is shared with the pool, which updates
// its previous-in-use bit under the lock when the block before it changes.
// The mark is tied to the block's address, so no data a caller leaves in a
// live block is mistaken for it.
uint64_t HeldMark(const uint8_t* block) {
    return 0x6865'6C64'2D62'6C6Bull ^ uint64_t(reinterpret_cast<uintptr_t>(block));
}
VELMORA_HEAP_RAW bool MediumHeld(const uint8_t* block) {
    uint64_t w;
    std::memcpy(&w, block + 8, 8);
    return w == HeldMark(block);
}
VELMORA_HEAP_RAW void SetMediumHeld(uint8_t* block, bool held) {
    const uint64_t w = held ? HeldMark(block) : 0;
    std::memcpy(block + 8, &w, 8);
}

// Gives n blocks of band b back to the pool (lock held).
void ReturnMedium(HeapPool* pool, ThreadCache& tc, size_t b, uint32_t n) {
    for (; n > 0 && tc.medium[b]; --n) {
        uint8_t* block = tc.medium[b];
        tc.medium[b] = MediumLink(block);
        --tc.mediumCount[b];
        tc.mediumBytes -= MediumSize(block);
        SetMediumHeld(block, false);
        VariableFree(pool, PageOf(block), block);
    }
}

void ReturnLarge(HeapPool* pool, ThreadCache& tc, size_t slot) {
    PageHeader* page = tc.large[slot];
    tc.large[slot] = nullptr;
    tc.largeSize[slot] = 0;
    tc.largeBytes -= page->committed;
    page->freeHead = 0;
    LargeFree(pool, page, reinterpret_cast<uint8_t*>(page) + kPageHeaderSize);
}

void FlushAll(ThreadCache& tc) {
    HeapPool* pool = tc.pool;
    if (!pool || pool->signature != kPoolSignature) return;
    HeapLockGuard guard(pool->lock, Serialised(pool));
    for (size_t c = 0; c < kSmallClassCount; ++c) ReturnBlocks(pool, tc, c, tc.count[c]);
    for (size_t b = 0; b < kMediumBands; ++b) ReturnMedium(pool, tc, b, tc.mediumCount[b]);
    for (size_t s = 0; s < kLargeSlots; ++s) {
        if (tc.large[s]) ReturnLarge(pool, tc, s);
    }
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
    if (uint8_t* batch = TransferTake(pool, c)) {
        // Whole, as a thread gave it back; the thread's list is empty here.
        tc.head[c] = LinkOfSmall(batch);
        tc.count[c] = ThreadBatchOf(c) - 1;
        RawStore8(batch - 1, uint8_t(c));
        return batch;
    }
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
    if (c >= size_t(kSmallClassCount) || (header & kSmallFreeMark) || !Open(tc, pool)) {
        // Refused blocks, and a thread that is ending, take the pool's own
        // road (which reports what it refuses).
        HeapLockGuard guard(pool->lock, Serialised(pool));
        return SmallFree(pool, page, block);
    }
    if (tc.count[c] >= kThreadHoldBatches * ThreadBatchOf(c)) {
        // The thread's list is full: half of it goes back to the pool as
        // whole batches, cut apart before the lock is taken.
        const uint32_t batch = ThreadBatchOf(c);
        uint8_t* heads[kThreadHoldBatches / 2];
        uint32_t n = 0;
        for (; n < kThreadHoldBatches / 2 && tc.count[c] >= batch; ++n) {
            uint8_t* first = tc.head[c];
            uint8_t* last = first;
            for (uint32_t k = 1; k < batch; ++k) last = LinkOfSmall(last);
            tc.head[c] = LinkOfSmall(last);
            StoreSmallWord(last - 1, uint64_t(c | kSmallFreeMark));  // ends the batch
            tc.count[c] -= batch;
            heads[n] = first;
        }
        HeapLockGuard guard(pool->lock, Serialised(pool));
        TransferPut(pool, c, heads, n);
    }
    if (ThreadCachePush(pool, block)) return true;
    HeapLockGuard guard(pool->lock, Serialised(pool));
    return SmallFree(pool, page, block);
}

uint8_t* ThreadCacheAllocMedium(HeapPool* pool, size_t size) {
    const size_t band = (VariableNeeded(size) + kMediumBandBytes - 1) / kMediumBandBytes;
    if (band >= kMediumBands) return nullptr;
    ThreadCache& tc = t_threadCache;
    if (tc.pool != pool && !Open(tc, pool)) return nullptr;
    // This band, or failing that one a little above (at most 192 bytes more).
    for (size_t b = band; b < std::min(band + 1 + kMediumBandReach, kMediumBands); ++b) {
        if (uint8_t* block = tc.medium[b]) {
            tc.medium[b] = MediumLink(block);
            --tc.mediumCount[b];
            tc.mediumBytes -= MediumSize(block);
            SetMediumHeld(block, false);
            return block;
        }
    }
    // Refill: blocks of exactly the band's size, a few under one lock.
    HeapLockGuard guard(pool->lock, Serialised(pool));
    AllocContext ctx;
    const size_t request = band * kMediumBandBytes - 2;
    uint8_t* first = VariableAlloc(pool, request, kKindVariable, ctx);
    if (!first || KindOf(PageOf(first)) != kKindVariable) return first;
    for (uint32_t n = kMediumRefillExtra; n > 0; --n) {
        uint8_t* block = pool->rings[kKindVariable] ? VariableAlloc(pool, request, kKindVariable, ctx) : nullptr;
        if (!block) break;
        if (KindOf(PageOf(block)) != kKindVariable) {  // the pool could only serve a large block
            LargeFree(pool, PageOf(block), block);
            break;
        }
        const size_t b = MediumSize(block) / kMediumBandBytes;
        SetMediumHeld(block, true);
        PoisonGranules(block, MediumSize(block) - 2);
        RawStoreLink(block, tc.medium[b]);
        tc.medium[b] = block;
        ++tc.mediumCount[b];
        tc.mediumBytes += MediumSize(block);
    }
    return first;
}

bool ThreadCacheFreeMedium(HeapPool* pool, PageHeader*, uint8_t* block) {
    ThreadCache& tc = t_threadCache;
    const uint16_t h = MediumHeader(block);
    const size_t size = h & ~size_t(7);
    const size_t b = size / kMediumBandBytes;
    if (!(h & 1) || size < kMediumBandBytes || b >= kMediumBands || MediumHeld(block)) return false;
    if (tc.pool != pool && !Open(tc, pool)) return false;
    if (tc.mediumCount[b] >= kMediumBandDepth) {
        HeapLockGuard guard(pool->lock, Serialised(pool));
        ReturnMedium(pool, tc, b, tc.mediumCount[b] / 2);
    } else if (tc.mediumBytes + size > kMediumHeldBytes) {
        // Over the bytes bound: a quarter of what the thread holds goes back
        // under one lock, taken from every band alike, so that the lock is
        // not taken again at the next free.
        HeapLockGuard guard(pool->lock, Serialised(pool));
        for (size_t i = 0; i < kMediumBands && tc.mediumBytes + size > kMediumHeldBytes * 3 / 4; ++i) {
            const size_t r = (b + 1 + i) % kMediumBands;
            ReturnMedium(pool, tc, r, (tc.mediumCount[r] + 1) / 2);
        }
    }
    SetMediumHeld(block, true);
    PoisonGranules(block, size - 2);
    RawStoreLink(block, tc.medium[b]);
    tc.medium[b] = block;
    ++tc.mediumCount[b];
    tc.mediumBytes += size;
    return true;
}

uint8_t* ThreadCacheAllocLarge(HeapPool* pool, size_t size) {
    ThreadCache& tc = t_threadCache;
    if (tc.pool != pool || Units64K(pool)) return nullptr;
    const size_t want = (size + kPageHeaderSize + 4095) & ~size_t(4095);
    // The smallest held page that fits without wasting more than half of
    // itself (the bigger ones stay for the bigger requests).
    size_t best = kLargeSlots;
    size_t bestSize = ~size_t(0);
    for (size_t s = 0; s < kLargeSlots; ++s) {
        const size_t have = tc.largeSize[s];  // 0: empty
        if (have >= want && have - want <= have / 2 && have < bestSize) {
            best = s;
            bestSize = have;
        }
    }
    if (best == kLargeSlots) return nullptr;
    PageHeader* page = tc.large[best];
    tc.large[best] = nullptr;
    tc.largeSize[best] = 0;
    tc.largeBytes -= bestSize;
    page->freeHead = 0;
    return reinterpret_cast<uint8_t*>(page) + kPageHeaderSize;
}

uint8_t* ThreadCacheAllocGrowing(HeapPool* pool, size_t size, size_t reserveAtLeast) {
    ThreadCache& tc = t_threadCache;
    if (tc.pool != pool || Units64K(pool)) return nullptr;
    const size_t want = size + kPageHeaderSize;
    // Any held page that already has the bytes and room to grow: a block
    // being grown would take the rest soon anyway.
    for (size_t s = 0; s < kLargeSlots; ++s) {
        PageHeader* page = tc.large[s];
        if (page && tc.largeSize[s] >= want && page->reserved >= reserveAtLeast) {
            tc.large[s] = nullptr;
            tc.largeSize[s] = 0;
            tc.largeBytes -= page->committed;
            page->freeHead = 0;
            return reinterpret_cast<uint8_t*>(page) + kPageHeaderSize;
        }
    }
    return nullptr;
}

bool ThreadCacheFreeLarge(HeapPool* pool, PageHeader* page, uint8_t* block) {
    ThreadCache& tc = t_threadCache;
    if (page->blocksInUse != 1 || page->freeHead == kLargeHeldMark || block != reinterpret_cast<uint8_t*>(page) + kPageHeaderSize ||
        page->committed > kLargeHeldLimit || Units64K(pool)) {
        return false;
    }
    if (tc.pool != pool && !Open(tc, pool)) return false;
    size_t slot = kLargeSlots;
    for (size_t s = 0; s < kLargeSlots; ++s) {
        if (!tc.large[s]) slot = s;
    }
    if (slot == kLargeSlots || tc.largeBytes + page->committed > kLargeHeldBytes) {
        // Full: held pages make room in turn, each slot's after the last
        // one's, so that no page is kept for ever while others come and go.
        HeapLockGuard guard(pool->lock, Serialised(pool));
        for (size_t n = 0; n < kLargeSlots && (slot == kLargeSlots || tc.largeBytes + page->committed > kLargeHeldBytes); ++n) {
            const size_t s = tc.largeEvict;
            tc.largeEvict = (s + 1) % kLargeSlots;
            if (tc.large[s]) {
                ReturnLarge(pool, tc, s);
                slot = s;
            }
        }
    }
    page->freeHead = kLargeHeldMark;
    PoisonBytes(block, LargeUsable(page));
    tc.large[slot] = page;
    tc.largeSize[slot] = page->committed;
    tc.largeBytes += page->committed;
    return true;
}

bool HeldByThreadCache(const PageHeader* page, const uint8_t* block) {
    switch (KindOf(page)) {
        case kKindSmall: return SmallBlockIsFree(block);
        case kKindVariable: return page->pool->threadFront && MediumHeld(block);
        case kKindLarge: return page->freeHead == kLargeHeldMark;
        default: return false;
    }
}

void ThreadCacheFlush() { FlushAll(t_threadCache); }

void ThreadTransferDrain(HeapPool* pool) {
    if (g_transfer.pool != pool) return;
    for (size_t c = 0; c < kSmallClassCount; ++c) {
        while (g_transfer.count[c] > 0) ReturnBatch(pool, c, g_transfer.batches[c][--g_transfer.count[c]]);
    }
}

void ThreadTransferDrop(HeapPool* pool) {
    if (g_transfer.pool != pool) return;
    for (uint32_t& n : g_transfer.count) n = 0;
    g_transfer.pool = nullptr;
}

}  // namespace velmora::heap_detail
