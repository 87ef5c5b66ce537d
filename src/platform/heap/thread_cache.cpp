// The per-thread front end of the default pool's small blocks.
//
// Every thread of the program allocates from the default pool, and with one
// lock per pool they all queued on it. Each thread now keeps, per size
// class, a short list of free blocks of its own: a request pops from it and
// a free pushes onto it without any lock. A full list is set aside whole as
// the thread's spare chain, and the spare it replaces goes to the pool's
// transfer store in one step; an empty list takes the spare back, or a
// chain from the store, or else a batch from the pool's lists under its
// lock.
// Blocks a thread holds count as in use in their pages (the pool's page
// counts and committed bytes stay exact about what the pool holds); they go
// back when the thread ends, and when it compacts the pool. A cached block
// carries the free mark in its header byte like any free block, so a double
// free is refused as it is in the pool.
#include "platform/heap/thread_cache.h"

#include <algorithm>
#include <atomic>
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
// end): per class, a stack of chains, each of exactly ThreadChainOf(c)
// free-marked blocks ending in a null link.
// The blocks still count as in use in their pages, as blocks a thread holds
// do, until a drain puts them on the class lists.
// It has a lock of its own, taken for a few loads and stores: a thread whose
// list fills files a chain without waiting for the pool's lock, which a
// thread carving blocks out of fresh pages may hold for microseconds (at the
// end of a game, when every thread frees at once while another allocates,
// threads spent most of their frees waiting on it). Taken after the pool's
// lock when both are held, never the other way round.
struct TransferStore {
    HeapLock lock;
    HeapPool* pool;
    // Changed under the lock; read without it only as a hint (see
    // TransferTake).
    std::atomic<uint32_t> count[kSmallClassCount];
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

// Files a chain of class c (no lock held); when the store is full it goes
// back block by block under the pool's lock.
void TransferPut(HeapPool* pool, size_t c, uint8_t* chain) {
    {
        HeapLockGuard guard(g_transfer.lock, true);
        if (!g_transfer.pool) g_transfer.pool = pool;
        const uint32_t n = g_transfer.count[c].load(std::memory_order_relaxed);
        if (g_transfer.pool == pool && n < kTransferSlots) {
            g_transfer.batches[c][n] = chain;
            g_transfer.count[c].store(n + 1, std::memory_order_relaxed);
            return;
        }
    }
    HeapLockGuard guard(pool->lock, Serialised(pool));
    ReturnBatch(pool, c, chain);
}

// A whole chain of class c, or null (the pool's lock not held).
// A class with no chain is seen without the lock: a thread that must carve
// blocks then takes one lock, not two. (A chain filed at that moment waits
// for the next thread short of the class.)
uint8_t* TransferTake(HeapPool* pool, size_t c) {
    if (g_transfer.count[c].load(std::memory_order_relaxed) == 0) return nullptr;
    HeapLockGuard guard(g_transfer.lock, true);
    const uint32_t n = g_transfer.count[c].load(std::memory_order_relaxed);
    if (g_transfer.pool != pool || n == 0) return nullptr;
    g_transfer.count[c].store(n - 1, std::memory_order_relaxed);
    return g_transfer.batches[c][n - 1];
}

// A chain of ThreadChainOf(c) blocks becomes the thread's (empty) list of
// class c; its first block is handed out.
uint8_t* AdoptChain(ThreadCache& tc, size_t c, uint8_t* chain) {
    tc.head[c] = LinkOfSmall(chain);
    tc.count[c] = ThreadChainOf(c) - 1;
    RawStore8(chain - 1, uint8_t(c));
    return chain;
}

// A variable-size block's header, and the link of a held one (its first
// 8 bytes), through the raw accessors.
uint16_t MediumHeader(const uint8_t* block) { return RawLoadShared16(block - 2); }
// The link of a held block: its first 8 bytes as one word (a variable-size
// block has at least 14), of which the top byte is zero.
VELMORA_HEAP_RAW uint8_t* MediumLink(const uint8_t* block) {
    uint64_t w;
    std::memcpy(&w, block, 8);
    return reinterpret_cast<uint8_t*>(uintptr_t(w));
}
VELMORA_HEAP_RAW void SetMediumLink(uint8_t* block, const uint8_t* next) {
    const uint64_t w = uint64_t(reinterpret_cast<uintptr_t>(next));
    std::memcpy(block, &w, 8);
}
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
    tc.largeBytes -= size_t(tc.largeUnits[slot]) << kLargeUnitShift;
    tc.largeUnits[slot] = 0;
    page->freeHead = 0;
    LargeFree(pool, page, reinterpret_cast<uint8_t*>(page) + kPageHeaderSize);
}

void FlushAll(ThreadCache& tc) {
    HeapPool* pool = tc.pool;
    if (!pool || pool->signature != kPoolSignature) return;
    HeapLockGuard guard(pool->lock, Serialised(pool));
    for (size_t c = 0; c < kSmallClassCount; ++c) {
        ReturnBlocks(pool, tc, c, tc.count[c]);
        ReturnBatch(pool, c, tc.spare[c]);
        tc.spare[c] = nullptr;
    }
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
    // The list is empty: the spare chain becomes the list, or else a chain
    // a thread gave back, or else a few batches from the pool's own lists
    // (under one lock). One block is handed out.
    uint8_t* chain = tc.spare[c];
    tc.spare[c] = nullptr;
    if (chain) return AdoptChain(tc, c, chain);
    if ((chain = TransferTake(pool, c))) return AdoptChain(tc, c, chain);
    HeapLockGuard guard(pool->lock, Serialised(pool));
    AllocContext ctx;
    const size_t size = c == 0 ? 4 : 8 * c;
    uint8_t* first = SmallAlloc(pool, size, ctx);
    if (!first) return nullptr;
    for (uint32_t n = kThreadRefillBatches * ThreadBatchOf(c) - 1; n > 0; --n) {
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
    if (tc.count[c] >= ThreadChainOf(c)) {
        // The list is full: it becomes the spare chain, and a spare chain
        // already there goes to the pool whole.
        uint8_t* give = tc.spare[c];
        tc.spare[c] = tc.head[c];
        tc.head[c] = nullptr;
        tc.count[c] = 0;
        if (give) TransferPut(pool, c, give);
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
        SetMediumLink(block, tc.medium[b]);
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
    SetMediumLink(block, tc.medium[b]);
    tc.medium[b] = block;
    ++tc.mediumCount[b];
    tc.mediumBytes += size;
    return true;
}

namespace {

// Takes the page of a slot out of the thread's hands; its block is handed out.
uint8_t* TakeHeldLarge(ThreadCache& tc, size_t slot) {
    PageHeader* page = tc.large[slot];
    tc.large[slot] = nullptr;
    tc.largeBytes -= size_t(tc.largeUnits[slot]) << kLargeUnitShift;
    tc.largeUnits[slot] = 0;
    page->freeHead = 0;
    return reinterpret_cast<uint8_t*>(page) + kPageHeaderSize;
}

}  // namespace

uint8_t* ThreadCacheAllocLarge(HeapPool* pool, size_t size) {
    ThreadCache& tc = t_threadCache;
    if (tc.pool != pool || Units64K(pool)) return nullptr;
    const size_t want = (size + kPageHeaderSize + 4095) & ~size_t(4095);
    if (want > kLargeHeldLimit) return nullptr;  // no held page is that big
    // The smallest held page that fits without wasting more than half of
    // itself (the bigger ones stay for the bigger requests), the first of
    // equal ones: each fitting slot's key is its size, then its slot, and
    // the least key wins. The slots are compared all at once, without a
    // branch per slot (which slots fit is no pattern the processor could
    // learn).
    // (A slot that does not fit has the bit above every fitting key set.)
    constexpr int16_t kMiss = 0x4000;
    const int16_t wantUnits = int16_t(want >> kLargeUnitShift);
    const int16_t twiceWant = int16_t(2 * wantUnits);
    int16_t best = 0x7FFF;
    for (size_t s = 0; s < kLargeSlots; ++s) {
        const int16_t have = int16_t(tc.largeUnits[s]);  // 0: empty
        const int16_t miss = int16_t((have < wantUnits) | (twiceWant < have));
        const int16_t key = int16_t((have << 5) | int16_t(s) | int16_t(miss * kMiss));
        best = key < best ? key : best;
    }
    if (best < kMiss) return TakeHeldLarge(tc, size_t(best & 31));
    // None fits as it is: the fullest page that is smaller than the request
    // but whose reservation holds it grows where it is. The default pool's
    // regions are readable and writable throughout, so growing only counts
    // the bytes (no system call, no lock), where going to the pool would
    // take its lock for a page and give one back at the next free.
    constexpr int16_t kFullest = 0x1FF;
    static_assert((kLargeHeldLimit >> kLargeUnitShift) < size_t(kFullest) && (kFullest << 5 | 31) < kMiss);
    best = 0x7FFF;
    for (size_t s = 0; s < kLargeSlots; ++s) {
        const int16_t have = int16_t(tc.largeUnits[s]);  // 0: empty
        const int16_t room = int16_t(tc.largeRoomUnits[s]);
        const int16_t miss = int16_t((have == 0) | (have >= wantUnits) | (room < wantUnits));
        const int16_t key = int16_t(((kFullest - have) << 5) | int16_t(s) | int16_t(miss * kMiss));
        best = key < best ? key : best;
    }
    if (best >= kMiss) return nullptr;
    const size_t slot = size_t(best & 31);
    // Within the reservation this fails only at the pool's ceiling: the page
    // then stays held, and the pool's own road reports the request.
    if (!LargeResizeInPlace(pool, tc.large[slot], size)) return nullptr;
    return TakeHeldLarge(tc, slot);
}

uint8_t* ThreadCacheAllocGrowing(HeapPool* pool, size_t size, size_t reserveAtLeast) {
    ThreadCache& tc = t_threadCache;
    if (tc.pool != pool || Units64K(pool)) return nullptr;
    const size_t want = size + kPageHeaderSize;
    // Any held page that already has the bytes and room to grow: a block
    // being grown would take the rest soon anyway.
    for (size_t s = 0; s < kLargeSlots; ++s) {
        PageHeader* page = tc.large[s];
        if (page && size_t(tc.largeUnits[s]) << kLargeUnitShift >= want && page->reserved >= reserveAtLeast) {
            tc.large[s] = nullptr;
            tc.largeBytes -= size_t(tc.largeUnits[s]) << kLargeUnitShift;
            tc.largeUnits[s] = 0;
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
    // The last empty slot, all slots compared at once.
    int16_t last = -1;
    for (size_t s = 0; s < kLargeSlots; ++s) {
        const int16_t empty = tc.largeUnits[s] == 0 ? int16_t(s) : int16_t(-1);
        last = empty > last ? empty : last;
    }
    size_t slot = last < 0 ? kLargeSlots : size_t(last);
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
    tc.largeUnits[slot] = uint16_t(page->committed >> kLargeUnitShift);
    tc.largeRoomUnits[slot] = uint16_t(std::min<size_t>(page->reserved >> kLargeUnitShift, kLargeRoomUnitsMax));
    tc.largeBytes += size_t(tc.largeUnits[slot]) << kLargeUnitShift;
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
    HeapLockGuard guard(g_transfer.lock, true);
    if (g_transfer.pool != pool) return;
    for (size_t c = 0; c < kSmallClassCount; ++c) {
        for (uint32_t n = g_transfer.count[c].load(std::memory_order_relaxed); n > 0; --n) {
            ReturnBatch(pool, c, g_transfer.batches[c][n - 1]);
        }
        g_transfer.count[c].store(0, std::memory_order_relaxed);
    }
}

void ThreadTransferDrop(HeapPool* pool) {
    HeapLockGuard guard(g_transfer.lock, true);
    if (g_transfer.pool != pool) return;
    for (std::atomic<uint32_t>& n : g_transfer.count) n.store(0, std::memory_order_relaxed);
    g_transfer.pool = nullptr;
}

}  // namespace velmora::heap_detail
