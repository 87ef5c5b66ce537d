// Pools: creation and destruction, page descriptors, pages, compaction and
// the pool settings.
#include <cstring>
#include <new>

#include "platform/heap/heap_error.h"
#include "platform/heap/heap_poison.h"
#include "platform/heap/pool_internal.h"
#include "platform/heap/virtual_memory.h"

namespace velmora {

namespace {
// The process-wide lock and the list of live pools. Constant-initialised so
// that the first allocation of a static constructor can already use them.
constinit HeapLock g_globalLock;
constinit HeapPool* g_poolList = nullptr;
}  // namespace

HeapLock& GlobalHeapLock() { return g_globalLock; }

namespace heap_detail {
namespace {


bool UnitUsed(const HeapPool* pool, size_t unit) { return (pool->regionMap[unit / 64] >> (unit % 64)) & 1; }
void MarkUnits(HeapPool* pool, size_t first, size_t count, bool used) {
    for (size_t u = first; u < first + count; ++u) {
        uint64_t bit = uint64_t(1) << (u % 64);
        if (used) {
            pool->regionMap[u / 64] |= bit;
        } else {
            pool->regionMap[u / 64] &= ~bit;
        }
    }
}

// First fit over the region's units; null when no run is free.
uint8_t* TakeRegionUnits(HeapPool* pool, size_t bytes) {
    size_t count = bytes / kVmRegionAlignment;
    size_t run = 0;
    for (size_t u = 0; u < kRegionUnits; ++u) {
        run = UnitUsed(pool, u) ? 0 : run + 1;
        if (run == count) {
            size_t first = u + 1 - count;
            MarkUnits(pool, first, count, true);
            return pool->region + first * kVmRegionAlignment;
        }
    }
    return nullptr;
}

void PushDescriptors(HeapPool* pool, uint8_t* from, uint8_t* to) {
    for (uint8_t* p = from; p + sizeof(PageDescriptor) <= to; p += sizeof(PageDescriptor)) {
        auto* d = new (p) PageDescriptor{};
        d->next = pool->freeDescriptors;
        pool->freeDescriptors = d;
    }
}

PageDescriptor* TakeDescriptor(HeapPool* pool) {
    if (!pool->freeDescriptors) {
        auto* page = static_cast<uint8_t*>(VmAllocateSmall(kDescriptorPageSize));
        if (!page) return nullptr;
        std::memcpy(page, &pool->descriptorPages, sizeof pool->descriptorPages);
        pool->descriptorPages = page;
        AddCommitted(pool, kDescriptorPageSize);
        PushDescriptors(pool, page + 32, page + kDescriptorPageSize);
    }
    PageDescriptor* d = pool->freeDescriptors;
    pool->freeDescriptors = d->next;
    *d = PageDescriptor{};
    return d;
}

void LinkAsHead(HeapPool* pool, int kind, PageDescriptor* d) {
    PageDescriptor*& head = pool->rings[kind];
    if (!head) {
        d->next = d->prev = d;
    } else {
        d->next = head;
        d->prev = head->prev;
        head->prev->next = d;
        head->prev = d;
    }
    head = d;
}

void Unlink(HeapPool* pool, int kind, PageDescriptor* d) {
    PageDescriptor*& head = pool->rings[kind];
    if (d->next == d) {
        head = nullptr;
    } else {
        d->prev->next = d->next;
        d->next->prev = d->prev;
        if (head == d) head = d->next;
    }
}

void UnlinkPool(HeapPool* pool) {
    for (HeapPool** link = &g_poolList; *link; link = &(*link)->nextPool) {
        if (*link == pool) {
            *link = pool->nextPool;
            return;
        }
    }
}

int ApplyPageSize(HeapPool* pool, uint32_t request) {
    uint32_t size = 65535;
    if (!Units64K(pool)) {
        for (uint32_t candidate : {4096u, 8192u, 16384u, 32768u}) {
            if (candidate >= request) {
                size = candidate;
                break;
            }
        }
    }
    // A page must hold its header and at least one fixed-size block.
    if (size >= uint32_t(pool->fixedBlockSize) + kPageHeaderSize) {
        pool->pageSize = uint16_t(size);
        pool->largeBlockLimit = uint16_t(size / 4);
    }
    return pool->pageSize;
}

int ApplyFixedSize(HeapPool* pool, uint32_t request) {
    if (pool->rings[kKindFixed]) return -1;  // live blocks have the old size
    uint64_t size = (uint64_t(request) + 7) & ~uint64_t(7);
    if (size < 8) size = 8;
    if (size + kPageHeaderSize > pool->pageSize) return -1;
    pool->fixedBlockSize = uint16_t(size);
    return pool->fixedBlockSize;
}

}  // namespace

bool ReportBadPool() {
    ReportHeapError(kMemBadMemPool, nullptr);
    return false;
}

PageHeader* ReportBadPointer() {
    ReportHeapError(kMemBadPointer, nullptr);
    return nullptr;
}

bool WouldExceedCeiling(const HeapPool* pool, size_t bytes) {
    return bytes > Ceiling(pool) || Committed(pool) > uint64_t(Ceiling(pool)) - bytes;
}

PageHeader* NewPage(HeapPool* pool, int kind, size_t bytes, AllocContext& ctx) {
    size_t commitUnit = Units64K(pool) ? kVmRegionAlignment : kVmCommitUnit;
    size_t commit = RoundUp(bytes, commitUnit);
    size_t reserve = RoundUp(bytes, kVmRegionAlignment);
    if (kind == kKindLarge && !pool->region && ctx.reserveAtLeast > reserve) {
        reserve = RoundUp(ctx.reserveAtLeast, kVmRegionAlignment);
    }
    if (WouldExceedCeiling(pool, commit)) {
        if (!ctx.ceilingHit) ReportHeapError(kMemExceededCeiling, pool);
        ctx.ceilingHit = true;
        return nullptr;
    }
    PageDescriptor* d = TakeDescriptor(pool);
    if (!d) return nullptr;
    void* base;
    if (pool->region) {
        base = TakeRegionUnits(pool, reserve);
        if (base && !VmCommit(base, commit)) {
            MarkUnits(pool, size_t(static_cast<uint8_t*>(base) - pool->region) / kVmRegionAlignment,
                      reserve / kVmRegionAlignment, false);
            base = nullptr;
        }
    } else {
        // Readable and writable throughout, often straight from the cache of
        // released regions; only the committed part counts.
        bool fresh = false;
        if (kind == kKindLarge && ctx.regionObtained && (!ctx.region || ctx.regionReserved >= reserve)) {
            ctx.regionObtained = false;
            base = ctx.region;
            reserve = ctx.regionReserved;
            ctx.region = nullptr;
        } else {
            base = VmObtainPage(reserve, &reserve, &fresh);
        }
        // A page of small or variable blocks is filled block by block, and
        // each first touch of one of its memory pages would be a fault of
        // its own taken while the pool is locked (other threads wait behind
        // it): its committed bytes are made resident in one call instead.
        // That is a fresh region, or a cached one whose last page used less
        // of it (a large block leaves the room it kept to grow untouched);
        // a region that held a page of small or variable blocks is resident.
        if (fresh && kind != kKindLarge) VmPrefault(base, commit);
    }
    if (!base) {
        d->next = pool->freeDescriptors;
        pool->freeDescriptors = d;
        return nullptr;
    }
    RegisterLeakRoot(base, reserve);
    auto* page = new (base) PageHeader{};
    page->pool = pool;
    page->descriptor = d;
    page->freeRoutine = FreeRoutineOf(kind);
    page->signature = uint16_t(kPageSignature | kind);
    page->end = static_cast<uint8_t*>(base) + commit;
    page->reserved = reserve;
    page->committed = commit;
    d->page = page;
    d->kindWord = uint16_t(kind << 12);
    LinkAsHead(pool, kind, d);
    AddCommitted(pool, commit);
    if (kind == kKindSmall) ++pool->smallPages;
    return page;
}

void ReleasePage(HeapPool* pool, PageHeader* page) {
    int kind = KindOf(page);
    if (kind == kKindSmall) --pool->smallPages;
    PageDescriptor* d = page->descriptor;
    if (kind == kKindLarge && page->blocksInUse == 0) {
        --pool->emptyLargePages;
        UnlinkEmptyLarge(pool, d);
    }
    if (kind == kKindVariable || kind == kKindVariableSeparate) UnbinPage(pool, d);
    Unlink(pool, kind, d);
    d->page = nullptr;
    d->next = pool->freeDescriptors;
    pool->freeDescriptors = d;
    SubCommitted(pool, page->committed);
    const size_t committed = page->committed;
    size_t reserved = page->reserved;
    page->signature = 0;
    UnpoisonBytes(page, reserved);
    UnregisterLeakRoot(page, reserved);
    if (pool->region) {
        // Back to the region: decommitted, its units free for the next page.
        auto* base = reinterpret_cast<uint8_t*>(page);
        VmDecommit(base, reserved);
        MarkUnits(pool, size_t(base - pool->region) / kVmRegionAlignment, reserved / kVmRegionAlignment, false);
    } else if (pool->lock.HeldByCurrentThread() && t_deferredReturns.count < kDeferredReturnSlots) {
        DeferredReturns& later = t_deferredReturns;
        later.base[later.count] = page;
        later.size[later.count] = reserved;
        later.touched[later.count] = committed;
        ++later.count;
    } else {
        VmReturnPage(page, reserved, committed);
    }
}

constinit thread_local DeferredReturns t_deferredReturns{};

void FlushDeferredReturns() {
    DeferredReturns& later = t_deferredReturns;
    // Taken off the list first: a return may take a lock of its own.
    while (later.count > 0) {
        const uint32_t i = --later.count;
        VmReturnPage(later.base[i], later.size[i], later.touched[i]);
    }
}

void MaybeReleaseEmptyPage(HeapPool* pool, PageHeader* page) {
    if (page->blocksInUse != 0) return;
    if (SettledCommitted(pool) - page->committed < pool->retainedMinimum) return;
    ReleasePage(pool, page);
}

int CompactLocked(HeapPool* pool) {
    ThreadTransferDrain(pool);
    int released = int(pool->smallPages);
    SweepSmallPages(pool, true);
    released -= int(pool->smallPages);
    for (int kind : {kKindVariable, kKindFixed, kKindVariableSeparate, kKindLarge}) {
        // Collect first: releasing changes the ring being walked.
        for (bool again = true; again;) {
            again = false;
            PageDescriptor* start = pool->rings[kind];
            if (!start) break;
            PageDescriptor* d = start;
            do {
                if (d->page->blocksInUse == 0) {
                    ReleasePage(pool, d->page);
                    ++released;
                    again = true;
                    break;
                }
                d = d->next;
            } while (d != start);
        }
    }
    return released;
}

}  // namespace heap_detail

using namespace heap_detail;

HeapPool* PoolCreate(uint16_t flags, uint32_t pageSize, uint32_t fixedBlockSize) {
    HeapLockGuard global(g_globalLock, true);
    auto* first = static_cast<uint8_t*>(VmAllocateSmall(kPoolFirstPageSize));
    if (!first) return nullptr;
    auto* pool = new (first) HeapPool{};
    pool->signature = kPoolSignature;
    // A pool shared between processes is always serialised.
    pool->flags = (flags & kPoolShared) ? uint16_t(flags | kPoolSerialize) : flags;
    pool->fixedBlockSize = kDefaultFixedBlockSize;
    pool->smallBlockLimit = kSmallBlockLimit;
    pool->pageSize = Units64K(pool) ? 65535 : kDefaultPageSize;
    pool->largeBlockLimit = uint16_t(pool->pageSize / 4);
    pool->committed = kPoolFirstPageSize;
    pool->retainedMinimum = kDefaultRetainedMinimum;
    pool->ceiling = kDefaultCeiling;
    if (Units64K(pool)) {
        pool->region = static_cast<uint8_t*>(VmReserve(kRegionUnits * kVmRegionAlignment));
        if (!pool->region) {
            pool->~HeapPool();
            VmRelease(first, kPoolFirstPageSize);
            return nullptr;
        }
    }
    size_t headerEnd = (sizeof(HeapPool) + 31) & ~size_t(31);
    PushDescriptors(pool, first + headerEnd, first + kPoolFirstPageSize);
    if (pageSize) ApplyPageSize(pool, pageSize);
    if (fixedBlockSize) ApplyFixedSize(pool, fixedBlockSize);
    if (pool->flags & kPoolShared) FormatSharedPoolMutexName(pool, pool->mutexName, sizeof pool->mutexName);
    pool->nextPool = g_poolList;
    g_poolList = pool;
    return pool;
}

int PoolDestroy(HeapPool* pool) {
    if (!CheckPool(pool)) return -1;
    {
        // Pool lock first, then the global one: the order every other path
        // takes (an error report holds its pool and takes the global lock).
        HeapLockGuard guard(pool->lock, Serialised(pool));
        HeapLockGuard global(g_globalLock, true);
        UnlinkPool(pool);
        pool->signature = 0;
        // Every page goes, so the class lists are simply dropped: teardown
        // costs one step per page, not per block.
        for (uint8_t*& head : pool->smallFree) head = nullptr;
        ThreadTransferDrop(pool);
        pool->pendingSmallPages = 0;
        pool->pendingSmallBytes = 0;
        for (int kind = 0; kind < kPageKindCount; ++kind) {
            while (pool->rings[kind]) ReleasePage(pool, pool->rings[kind]->page);
        }
        uint8_t* page = pool->descriptorPages;
        while (page) {
            uint8_t* next;
            std::memcpy(&next, page, sizeof next);
            VmRelease(page, kDescriptorPageSize);
            page = next;
        }
        if (pool->flags & kPoolShared) ReleaseSharedPoolMutexName(pool->mutexName);
        if (pool->region) VmRelease(pool->region, kRegionUnits * kVmRegionAlignment);
    }
    pool->~HeapPool();
    VmRelease(pool, kPoolFirstPageSize);
    return 0;
}

int PoolSetPageSize(HeapPool* pool, uint32_t pageSize) {
    if (!CheckPool(pool)) return -1;
    HeapLockGuard guard(pool->lock, Serialised(pool));
    return ApplyPageSize(pool, pageSize);
}

int PoolSetFixedSize(HeapPool* pool, uint32_t fixedBlockSize) {
    if (!CheckPool(pool)) return -1;
    HeapLockGuard guard(pool->lock, Serialised(pool));
    return ApplyFixedSize(pool, fixedBlockSize);
}

int PoolCompact(HeapPool* pool) {
    if (!CheckPool(pool)) return -1;
    // The calling thread's cached blocks are the ones it can vouch for.
    if (pool->threadFront) ThreadCacheFlush();
    HeapLockGuard guard(pool->lock, Serialised(pool));
    return CompactLocked(pool);
}

int PoolSetCeiling(HeapPool* pool, uint32_t ceiling) {
    if (!CheckPool(pool)) return -1;
    HeapLockGuard guard(pool->lock, Serialised(pool));
    __atomic_store_n(&pool->ceiling, ceiling, __ATOMIC_RELAXED);
    return 0;
}

int PoolSetRetainedMinimum(HeapPool* pool, uint32_t bytes) {
    if (!CheckPool(pool)) return -1;
    HeapLockGuard guard(pool->lock, Serialised(pool));
    pool->retainedMinimum = bytes;
    return 0;
}

size_t PoolCommittedBytes(const HeapPool* pool) {
    // Exact: small pages waiting for their release sweep are released first.
    auto* p = const_cast<HeapPool*>(pool);
    if (p->signature != kPoolSignature) return size_t(Committed(p));
    HeapLockGuard guard(p->lock, Serialised(p));
    ThreadTransferDrain(p);
    SweepSmallPages(p, false);
    return size_t(Committed(p));
}

int PoolPageCount(HeapPool* pool, int kind) {
    if (!CheckPool(pool) || kind < 0 || kind >= kPageKindCount) return -1;
    HeapLockGuard guard(pool->lock, Serialised(pool));
    ThreadTransferDrain(pool);
    SweepSmallPages(pool, false);
    int count = 0;
    if (PageDescriptor* start = pool->rings[kind]) {
        PageDescriptor* d = start;
        do {
            ++count;
            d = d->next;
        } while (d != start);
    }
    return count;
}

}  // namespace velmora
