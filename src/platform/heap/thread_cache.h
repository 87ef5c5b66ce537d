// The per-thread front end of the default pool's small blocks: the lists a
// thread keeps, and the lock-free pop and push the entry points inline (see
// thread_cache.cpp for the batches that move between a thread and the pool).
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/heap/heap_poison.h"
#include "platform/heap/pool_internal.h"

namespace velmora::heap_detail {

inline constexpr uint8_t kSmallFreeMark = 0x80;

// Blocks moved between a thread and the pool at a time: about 2 KB, at
// least 8 blocks; a thread holds at most kThreadHoldBatches batches per
// class and gives back half of them when full, so that blocks mostly stay
// with the thread that uses them (blocks of several threads side by side
// in one cache line slow every one of them down).
inline constexpr uint32_t kThreadHoldBatches = 16;
constexpr uint32_t ComputeThreadBatch(size_t c) {
    const uint32_t n = uint32_t(2048 / (8 * c + 8));
    return n < 8 ? 8 : (n > 64 ? 64 : n);
}
// Looked up, not divided: the free of every small block asks for it.
struct ThreadBatchTable {
    uint8_t n[kSmallClassCount];
    constexpr ThreadBatchTable() : n{} {
        for (size_t c = 0; c < size_t(kSmallClassCount); ++c) n[c] = uint8_t(ComputeThreadBatch(c));
    }
};
inline constexpr ThreadBatchTable kThreadBatches{};
constexpr uint32_t ThreadBatchOf(size_t c) { return kThreadBatches.n[c]; }
// A thread's list of a class holds up to half of what it may hold; when it
// is full it is set aside whole as the thread's spare chain (the other
// half), and a spare chain already there goes to the pool. Nothing is cut
// apart, so no block is walked to give blocks back.
constexpr uint32_t ThreadChainOf(size_t c) { return kThreadHoldBatches / 2 * ThreadBatchOf(c); }
// A list that runs dry takes this many batches from the pool at once (at
// most half of what it may hold): the blocks carved for a thread then lie
// together in runs of about 8 KB. In runs of one batch, the threads' blocks
// alternated every 2 KB of a page, each thread's blocks were spread over
// more memory pages (and their translations), and other threads wrote in
// the lines beside them: a churn of small blocks took about half as long
// again per call at 4 threads as at one.
inline constexpr uint32_t kThreadRefillBatches = 4;
static_assert(kThreadRefillBatches <= kThreadHoldBatches / 4);

// Chains of small blocks that threads gave back wait in the pool's transfer
// store, and the next thread short of that class takes one whole: a chain
// moves under the lock in one step instead of block by block (at the end of
// a game every thread frees thousands of blocks at once, and they queued on
// the lock). Up to this many chains per class (about 8 MB).
inline constexpr uint32_t kTransferSlots = 512;

// Variable-size blocks are kept in bands of 64 bytes of block size (a band
// b holds blocks of at least 64b bytes), up to this many per band.
inline constexpr size_t kMediumBandBytes = 64;
inline constexpr size_t kMediumBands = 4160 / kMediumBandBytes + 1;
inline constexpr uint32_t kMediumBandDepth = 64;
inline constexpr size_t kMediumHeldBytes = 2 << 20;  // per thread, all bands together
// A request may take a held block up to this many bands above its own.
inline constexpr size_t kMediumBandReach = 3;
// Blocks of the same band fetched besides the one asked for when a band is
// empty (sizes vary, so a few are enough).
inline constexpr uint32_t kMediumRefillExtra = 3;
// Large blocks: whole pages, a few per thread and bounded in bytes.
inline constexpr size_t kLargeSlots = 32;
inline constexpr size_t kLargeHeldBytes = 8 << 20;
inline constexpr size_t kLargeKeptLimit = 256 << 10;
// The largest page a thread keeps when its block is freed: big buffers
// (up to a megabyte) come and go too, and each trip through the pool costs
// its lock and the region cache's.
inline constexpr size_t kLargeHeldLimit = (1 << 20) + (64 << 10);
// Every page the front end may hold reserves this much address space, so
// that any held page can grow where it is to serve any request it may hold.
inline constexpr size_t kLargeHeldRoom = (kLargeHeldLimit + 0xFFFF) & ~size_t(0xFFFF);
inline constexpr unsigned kLargeUnitShift = 12;
static_assert(((kLargeHeldLimit >> kLargeUnitShift) << 5 | 31) < 0x4000, "a held page's key stays below the miss bit");
inline constexpr uint16_t kLargeRoomUnitsMax = 0x3FFF;

struct ThreadCache {
    HeapPool* pool;  // the pool the blocks belong to (the default pool)
    uint8_t* head[kSmallClassCount];
    uint32_t count[kSmallClassCount];
    uint8_t* spare[kSmallClassCount];  // a full chain (ThreadChainOf blocks) or null
    uint8_t* medium[kMediumBands];
    uint32_t mediumCount[kMediumBands];
    size_t mediumBytes;
    PageHeader* large[kLargeSlots];
    // Each held page's committed bytes in 4 KB units, 0 for an empty slot:
    // a request looks here, not at every page's header (a cache miss each),
    // and the slots' small numbers fit in one cache line and are compared
    // all at once.
    uint16_t largeUnits[kLargeSlots];
    // Each held page's reservation in the same units (at most
    // kLargeRoomUnitsMax): a page that is too small for a request but whose
    // reservation holds it can grow where it is.
    uint16_t largeRoomUnits[kLargeSlots];
    size_t largeBytes;
    size_t largeEvict;  // the slot that makes room next
    bool closed;  // the thread is ending: everything goes to the pool directly
    bool armed;   // the flush at thread exit is registered
};
// Plain data, constant-initialised: reached without any guard.
extern constinit thread_local ThreadCache t_threadCache;

// A small block's header byte and free-list link, as one 8-byte word.
VELMORA_HEAP_RAW uint64_t LoadSmallWord(const uint8_t* header) {
    uint64_t w;
    std::memcpy(&w, header, 8);
    return w;
}
VELMORA_HEAP_RAW void StoreSmallWord(uint8_t* header, uint64_t w) { std::memcpy(header, &w, 8); }

// A cached block of class c of pool, or null (the caller refills).
inline uint8_t* ThreadCachePop(HeapPool* pool, size_t c) {
    ThreadCache& tc = t_threadCache;
    uint8_t* block = tc.head[c];
    if (!block || tc.pool != pool) return nullptr;
    tc.head[c] = reinterpret_cast<uint8_t*>(uintptr_t(LoadSmallWord(block - 1) >> 8));
    --tc.count[c];
    RawStore8(block - 1, uint8_t(c));
    return block;
}

// Takes a freed small block of pool when the thread's cache can (the block
// is sound, in use, and the list has room); false leaves it to the caller.
inline bool ThreadCachePush(HeapPool* pool, uint8_t* block) {
    ThreadCache& tc = t_threadCache;
    const uint8_t header = RawLoad8(block - 1);
    const size_t c = header;  // a free mark or a damaged class fails below
    if (c >= size_t(kSmallClassCount) || tc.pool != pool || tc.count[c] >= ThreadChainOf(c)) return false;
    PoisonGranules(block, 8 * c + 7);
    StoreSmallWord(block - 1, (uint64_t(reinterpret_cast<uintptr_t>(tc.head[c])) << 8) | uint64_t(c | kSmallFreeMark));
    tc.head[c] = block;
    ++tc.count[c];
    return true;
}

}  // namespace velmora::heap_detail
