// Layout of pools, page descriptors and page headers, shared by the
// allocator's own files (and by its tests, which damage them on purpose).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/heap/heap.h"
#include "platform/heap/heap_lock.h"
#include "platform/heap/heap_poison.h"

namespace velmora::heap_detail {

// v rounded up to a multiple of unit (unit > 0).
inline size_t RoundUp(size_t v, size_t unit) { return (v + unit - 1) / unit * unit; }

inline constexpr uint16_t kPoolSignature = 0xBEAD;
inline constexpr uint16_t kPageSignature = 0xCAD0;  // | kind in the low 3 bits
inline constexpr uintptr_t kPageAddressMask = ~uintptr_t(0xFFFF);

enum PageKind : int {
    kKindVariable = 0,
    kKindFixed = 1,
    kKindVariableSeparate = 2,
    kKindLarge = 3,
    kKindSmall = 4,
    kPageKindCount = 5,
};

inline constexpr uint16_t kDefaultPageSize = 16384;
inline constexpr uint16_t kDefaultFixedBlockSize = 24;
inline constexpr uint16_t kSmallBlockLimit = 256;
inline constexpr int kSmallClassCount = kSmallBlockLimit / 8 + 1;  // classes 0..32
inline constexpr uint32_t kDefaultRetainedMinimum = 0x40000;
inline constexpr uint32_t kDefaultCeiling = 0xFFFFFFFE;
inline constexpr size_t kSmallPageSize = 0x10000;
inline constexpr size_t kDescriptorPageSize = 4096;
inline constexpr size_t kPoolFirstPageSize = 4096;
// A pool of 64 KB units carves its pages from one region of this many units
// (256 MB of address space, committed only where pages are).
inline constexpr size_t kRegionUnits = 4096;

struct PageHeader;
struct HeapPoolImpl;

inline constexpr uint8_t kNoBin = 0xFF;

// One per page, handed out from the pool's free descriptor list; linked into
// a ring per page kind.
struct PageDescriptor {
    uint16_t largestFree;  // hint: largest free block (variable-size pages)
    uint16_t kindWord;     // page kind in bits 12-14
    uint8_t bin = kNoBin;  // variable-size pages: free-space bin, kNoBin when none
    PageHeader* page;
    PageDescriptor* next;
    PageDescriptor* prev;
    // Variable-size pages: the list of their free-space bin; empty large
    // pages: the pool's list of kept pages.
    PageDescriptor* binNext;
    PageDescriptor* binPrev;
};

// Variable-size pages are filed by their largest free block, so that a
// request finds a page with room without walking past full ones: bins of
// 64 bytes up to 4 KB, then of 1 KB, the last one open-ended.
inline constexpr size_t kSpaceBinCount = 80;
constexpr size_t SpaceBinOf(size_t bytes) {
    if (bytes < 4096) return bytes / 64;
    const size_t b = 64 + (bytes - 4096) / 1024;
    return b < kSpaceBinCount - 1 ? b : kSpaceBinCount - 1;
}

// False when the block was refused (reported) and nothing was freed.
using FreeRoutine = bool (*)(HeapPool* pool, PageHeader* page, uint8_t* block);

// At the start of every page; a page starts on a 64 KB boundary.
struct PageHeader {
    HeapPool* pool;
    PageDescriptor* descriptor;
    FreeRoutine freeRoutine;
    uint16_t blocksInUse;
    uint16_t signature;  // kPageSignature | kind
    uint16_t minSplit;   // variable-size pages: smallest remainder worth a free block
    uint16_t freeHead;   // variable-size pages: offset of the free-list head, 0 none
    uint8_t* cursor;     // small pages: carve point; fixed pages: free chain
    uint8_t* end;        // end of the page's space
    size_t reserved;     // bytes of address space of the page's region
    size_t committed;    // bytes committed (counted in the pool)
};
static_assert(sizeof(PageHeader) == 64);
inline constexpr size_t kPageHeaderSize = sizeof(PageHeader);

inline PageHeader* PageOf(const void* block) {
    return reinterpret_cast<PageHeader*>(reinterpret_cast<uintptr_t>(block) & kPageAddressMask);
}
inline int KindOf(const PageHeader* page) { return page->signature & 7; }

// The signature is read without the sanitizer's checks: the address may lie
// in memory that is not ours at all, which is exactly what is being tested.
VELMORA_HEAP_RAW uint16_t RawPageSignature(const PageHeader* page) {
    return RawLoad16(reinterpret_cast<const uint8_t*>(&page->signature));
}

}  // namespace velmora::heap_detail

namespace velmora {

// The pool header, at the start of the pool's first page; the rest of that
// page holds page descriptors.
struct HeapPool {
    // Read on every call by every thread, written only when the pool is set
    // up or its settings change: kept on a cache line of their own, apart
    // from what the pool's lock holder writes all the time (a line written
    // by one core must be fetched again by every other that reads it).
    uint16_t signature;
    uint16_t flags;
    uint16_t fixedBlockSize;
    uint16_t smallBlockLimit;
    uint16_t pageSize;
    uint16_t largeBlockLimit;
    uint32_t retainedMinimum;
    uint32_t ceiling;
    // The default pool: small blocks go through a per-thread front end.
    bool threadFront;
    // Bytes of a variable-size page when not the page size: the default
    // pool takes whole 64 KB units, so that its many threads' blocks need a
    // quarter of the pages (and of the regions cycling through the cache).
    uint32_t variablePageBytes;
    uint8_t* region;           // pools of 64 KB units: the reserved region
    HeapPool* nextPool;
    alignas(64) heap_detail::PageDescriptor* rings[heap_detail::kPageKindCount];  // head = rover
    heap_detail::PageDescriptor* freeDescriptors;
    uint64_t committed;
    uint32_t emptyLargePages;  // large-block pages kept empty for reuse
    char mutexName[24];
    alignas(64) HeapLock lock;
    uint8_t* smallFree[heap_detail::kSmallClassCount];
    uint8_t* descriptorPages;  // chain of 4 KB descriptor pages (first word links)
    // Small pages emptied and waiting to be released in one sweep of the
    // class lists (see small_blocks.cpp), and the bytes they hold.
    uint32_t smallPages;
    uint32_t pendingSmallPages;
    uint64_t pendingSmallBytes;
    // Variable-size pages by free space (index 0: ordinary, 1: separate
    // pages), with a bit per non-empty bin; empty large pages kept for reuse.
    heap_detail::PageDescriptor* spaceBins[2][heap_detail::kSpaceBinCount];
    uint64_t spaceBinMap[2][2];
    heap_detail::PageDescriptor* emptyLarge;
    uint64_t regionMap[heap_detail::kRegionUnits / 64];  // units in use
};

}  // namespace velmora

namespace velmora::heap_detail {

static_assert(sizeof(HeapPool) + 16 * sizeof(PageDescriptor) <= kPoolFirstPageSize, "pool header leaves room for descriptors");

// The pool's committed bytes change under its lock, except when the owner
// of a large block resizes it within its page's reservation (no other
// thread touches such a page): all changes are atomic, and a charge checks
// the ceiling and counts in one step.
inline uint64_t Committed(const HeapPool* pool) { return __atomic_load_n(&pool->committed, __ATOMIC_RELAXED); }
inline void AddCommitted(HeapPool* pool, uint64_t bytes) { __atomic_fetch_add(&pool->committed, bytes, __ATOMIC_RELAXED); }
inline void SubCommitted(HeapPool* pool, uint64_t bytes) { __atomic_fetch_sub(&pool->committed, bytes, __ATOMIC_RELAXED); }
inline uint32_t Ceiling(const HeapPool* pool) { return __atomic_load_n(&pool->ceiling, __ATOMIC_RELAXED); }
// Counts bytes unless that would pass the ceiling (false: nothing counted).
inline bool ChargeCommitted(HeapPool* pool, uint64_t bytes) {
    uint64_t cur = Committed(pool);
    do {
        if (bytes > Ceiling(pool) || cur > Ceiling(pool) - bytes) return false;
    } while (!__atomic_compare_exchange_n(&pool->committed, &cur, cur + bytes, true, __ATOMIC_RELAXED, __ATOMIC_RELAXED));
    return true;
}

inline bool Units64K(const HeapPool* pool) { return (pool->flags & (kPoolShared | kPoolUnits64K)) != 0; }
inline bool Serialised(const HeapPool* pool) { return (pool->flags & (kPoolShared | kPoolSerialize)) != 0; }

// Signature check of a pool at an entry point: reports MEM_BAD_MEM_POOL.
// (Inline: every free and realloc asks; the report is out of line.)
bool ReportBadPool();
inline bool CheckPool(HeapPool* pool) { return (pool && pool->signature == kPoolSignature) || ReportBadPool(); }
// Reads a block's page header when its signature is valid, else reports
// MEM_BAD_POINTER and returns null.
PageHeader* ReportBadPointer();
inline FreeRoutine FreeRoutineOf(int kind);  // below
inline PageHeader* CheckedPageOf(const void* block) {
    PageHeader* page = PageOf(block);
    const uint16_t sig = RawPageSignature(page);
    if ((sig & 0xFFF8) != kPageSignature || (sig & 7) >= kPageKindCount || page->freeRoutine != FreeRoutineOf(sig & 7) ||
        reinterpret_cast<const uint8_t*>(block) < reinterpret_cast<const uint8_t*>(page) + kPageHeaderSize) {
        return ReportBadPointer();
    }
    return page;
}

// Per-allocation state: the ceiling is reported once per request even when
// the request falls back from one page kind to another.
struct AllocContext {
    bool ceilingHit = false;
    // A new large page reserves at least this many bytes of address space
    // (a block being grown by realloc leaves itself room to grow in place).
    size_t reserveAtLeast = 0;
    // A region of an ordinary pool obtained before the pool's lock was
    // taken (see AllocFromPool): the request's first new large page takes
    // it (or, when it is null, fails as the system did) instead of asking
    // the region cache, or the system, under the lock. Still set afterwards
    // when no new page took it.
    bool regionObtained = false;
    void* region = nullptr;
    size_t regionReserved = 0;
    size_t regionTouched = 0;
};

// Pages (pool lock held).
PageHeader* NewPage(HeapPool* pool, int kind, size_t bytes, AllocContext& ctx);
void ReleasePage(HeapPool* pool, PageHeader* page);
// Releases an empty page unless the pool would drop below its retained minimum.
void MaybeReleaseEmptyPage(HeapPool* pool, PageHeader* page);
int CompactLocked(HeapPool* pool);
bool WouldExceedCeiling(const HeapPool* pool, size_t bytes);

// Block kinds (pool lock held). Each alloc returns the block or null.
uint8_t* SmallAlloc(HeapPool* pool, size_t size, AllocContext& ctx);
bool SmallFree(HeapPool* pool, PageHeader* page, uint8_t* block);
// Small blocks going back to their class lists (already marked free and
// poisoned); an emptied page is queued for release.
void SmallReturn(HeapPool* pool, PageHeader* page, size_t c, uint8_t* block);
// Releases every queued (or, with all, every empty) small page after one
// pass over the class lists that takes their blocks off.
void SweepSmallPages(HeapPool* pool, bool all);
// Committed bytes once the queued small pages are released.
inline uint64_t SettledCommitted(const HeapPool* pool) { return Committed(pool) - pool->pendingSmallBytes; }
inline size_t SmallUsable(const uint8_t* block) { return 8 * size_t(RawLoad8(block - 1) & 0x7F) + 7; }
// True for a small block waiting on a free list (freed, not in use).
bool SmallBlockIsFree(const uint8_t* block);
inline size_t SmallClassOf(size_t size) { return (size < 4 ? 4 : size) / 8; }

// Free-space bins of variable-size pages (free_space_bins.cpp): the hint
// of a page is changed only through SetLargestFree, which refiles it.
void SetLargestFree(HeapPool* pool, PageDescriptor* d, size_t bytes);
void UnbinPage(HeapPool* pool, PageDescriptor* d);
// A page of the kind whose hint promises need bytes, or null.
PageDescriptor* FindPageWithSpace(HeapPool* pool, int kind, size_t need);
// The pool's list of empty large pages.
void LinkEmptyLarge(HeapPool* pool, PageDescriptor* d);
void UnlinkEmptyLarge(HeapPool* pool, PageDescriptor* d);

uint8_t* VariableAlloc(HeapPool* pool, size_t size, int kind, AllocContext& ctx);
bool VariableFree(HeapPool* pool, PageHeader* page, uint8_t* block);
bool VariableResizeInPlace(HeapPool* pool, PageHeader* page, uint8_t* block, size_t size);
inline size_t VariableUsable(const uint8_t* block) { return (RawLoadShared16(block - 2) & ~size_t(3)) - 2u; }
// The block size a variable-size request of size bytes takes.
inline size_t VariableNeeded(size_t size) { return size_t(16) > ((size + 2 + 7) & ~size_t(7)) ? 16 : (size + 2 + 7) & ~size_t(7); }
// A large page's free-list word (unused by large pages): its block is held
// by a thread's front end.
inline constexpr uint16_t kLargeHeldMark = 1;

uint8_t* LargeAlloc(HeapPool* pool, size_t size, AllocContext& ctx);
bool LargeFree(HeapPool* pool, PageHeader* page, uint8_t* block);
bool LargeResizeInPlace(HeapPool* pool, PageHeader* page, size_t size, size_t keepSlack = 0);
// Grows a large block of an ordinary pool by moving its page's memory to a
// bigger region without copying it (worth it from kLargeRemapMinimum up);
// the block's new address, or null when nothing changed.
inline constexpr size_t kLargeRemapMinimum = size_t(256) << 10;
uint8_t* LargeGrowByRemap(HeapPool* pool, PageHeader* page, size_t size);
inline size_t LargeUsable(const PageHeader* page) { return page->committed - kPageHeaderSize; }

uint8_t* FixedAlloc(HeapPool* pool, AllocContext& ctx);

// The per-thread front end of the default pool's small blocks (no lock).
// ThreadCacheAlloc: a block of class c, or null when the pool could not
// supply one (the caller takes the ordinary road). ThreadCacheFree: false
// when the block was refused (reported).
uint8_t* ThreadCacheAlloc(HeapPool* pool, size_t c);
bool ThreadCacheFree(HeapPool* pool, PageHeader* page, uint8_t* block);
// The same for variable-size and large blocks (size already rounded to 4);
// the front end keeps a few of each size band.
uint8_t* ThreadCacheAllocMedium(HeapPool* pool, size_t size);
uint8_t* ThreadCacheAllocLarge(HeapPool* pool, size_t size);
// A held large page for a block that realloc is growing: one with at least
// size bytes already and reserveAtLeast bytes of reservation, or null.
uint8_t* ThreadCacheAllocGrowing(HeapPool* pool, size_t size, size_t reserveAtLeast);
// True when the block was taken (false: the caller frees it the usual way).
bool ThreadCacheFreeMedium(HeapPool* pool, PageHeader* page, uint8_t* block);
bool ThreadCacheFreeLarge(HeapPool* pool, PageHeader* page, uint8_t* block);
// True for a block a thread's front end holds as free (freed by its owner).
bool HeldByThreadCache(const PageHeader* page, const uint8_t* block);
// Gives the calling thread's cached blocks back to their pool.
void ThreadCacheFlush();
// Puts the batches of small blocks waiting in the pool's transfer store back
// on its class lists (lock held): done before any query or compaction, so
// that what the pool reports is exact. ThreadTransferDrop forgets them (the
// pool is being destroyed).
void ThreadTransferDrain(HeapPool* pool);
void ThreadTransferDrop(HeapPool* pool);
bool FixedFree(HeapPool* pool, PageHeader* page, uint8_t* block);

// The free routine of each page kind, as stored in page headers: looked up
// in a table (every check of a block's page compares against it, and a
// jump per kind was a guess the processor often got wrong).
inline FreeRoutine FreeRoutineOf(int kind) {
    static constexpr FreeRoutine kRoutines[kPageKindCount] = {&VariableFree, &FixedFree, &VariableFree, &LargeFree,
                                                             &SmallFree};
    return unsigned(kind) < unsigned(kPageKindCount) ? kRoutines[kind] : nullptr;
}

// Reports an error through the handler, releasing the pool's and the global
// lock around the call. Returns the handler's answer (non-zero = retry).
int ReportHeapError(int code, HeapPool* pool);

// The name of a shared pool's mutex (see shared_pool_name.cpp).
void FormatSharedPoolMutexName(HeapPool* pool, char* out, size_t outSize);
void ReleaseSharedPoolMutexName(const char* name);

}  // namespace velmora::heap_detail

namespace velmora::heap_detail {

// Allocates request bytes (already at least 1) from a pool: the common path
// of PoolAlloc, MemAlloc and OperatorNew.
void* AllocFromPool(HeapPool* pool, size_t request, unsigned flags);

}  // namespace velmora::heap_detail
