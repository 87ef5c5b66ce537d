// Large blocks (above the large-block limit): each is the only block of a
// page of its own, right after the page header. Freeing it releases the page
// unless the pool would drop below its retained minimum; such a kept page
// serves the next large request its reservation can hold, so a program that
// frees and re-allocates big buffers does not ask the system every time.
// Resizing grows or shrinks the page's committed part in place.
#include <algorithm>

#include "platform/heap/heap_error.h"
#include "platform/heap/heap_poison.h"
#include "platform/heap/pool_internal.h"
#include "platform/heap/virtual_memory.h"

namespace velmora::heap_detail {
namespace {


size_t CommitUnitOf(const HeapPool* pool) { return Units64K(pool) ? kVmRegionAlignment : kVmCommitUnit; }

// Sets the committed part of a page to want bytes within its reservation.
// False (nothing changed) when growing would pass the ceiling or the system
// refuses the memory.
bool SetCommitted(HeapPool* pool, PageHeader* page, size_t want) {
    auto* base = reinterpret_cast<uint8_t*>(page);
    // Pages of ordinary pools are readable and writable throughout their
    // region: growing only counts, shrinking gives the memory back.
    if (want < page->committed) {
        UnpoisonBytes(base + want, page->committed - want);
        if (pool->region) {
            VmDecommit(base + want, page->committed - want);
        } else {
            VmDiscard(base + want, page->committed - want);
        }
        SubCommitted(pool, page->committed - want);
    } else if (want > page->committed) {
        size_t grow = want - page->committed;
        if (!ChargeCommitted(pool, grow)) return false;
        if (pool->region && !VmCommit(base + page->committed, grow)) {
            SubCommitted(pool, grow);
            return false;
        }
    }
    page->committed = want;
    page->end = base + want;
    return true;
}

// An empty page kept below the retained minimum whose reservation holds want
// bytes; null when none. Its committed part becomes at least want, and keeps
// what it already has up to want's 64 KB boundary: memory the system has
// already given is not handed back and asked for again on every reuse (the
// slack is the same a new page leaves unused in its 64 KB region, and it
// stays counted against the ceiling).
PageHeader* TakeKeptPage(HeapPool* pool, size_t want, size_t reserveAtLeast) {
    for (PageDescriptor* d = pool->emptyLarge; d; d = d->binNext) {
        PageHeader* page = d->page;
        size_t keep = std::clamp(page->committed, want, RoundUp(want, kVmRegionAlignment));
        if (page->reserved >= std::max(want, reserveAtLeast) && SetCommitted(pool, page, keep)) {
            UnlinkEmptyLarge(pool, d);
            --pool->emptyLargePages;
            return page;
        }
    }
    return nullptr;
}

}  // namespace

uint8_t* LargeAlloc(HeapPool* pool, size_t size, AllocContext& ctx) {
    const size_t want = RoundUp(size + kPageHeaderSize, CommitUnitOf(pool));
    bool compacted = false;
    for (;;) {
        PageHeader* page = TakeKeptPage(pool, want, pool->region ? 0 : ctx.reserveAtLeast);
        if (!page && !compacted && WouldExceedCeiling(pool, want)) {
            // Empty pages kept for reuse must not make this request fail
            // against the ceiling: they go back first.
            compacted = true;
            CompactLocked(pool);
        }
        if (!page) page = NewPage(pool, kKindLarge, size + kPageHeaderSize, ctx);
        if (page) {
            page->blocksInUse = 1;
            uint8_t* block = reinterpret_cast<uint8_t*>(page) + kPageHeaderSize;
            PoisonBytes(block, LargeUsable(page));
            return block;
        }
        if (ctx.ceilingHit) return nullptr;
        // Out of memory: first give empty pages back, then ask the user.
        if (!compacted) {
            compacted = true;
            if (CompactLocked(pool) > 0) continue;
        }
        if (!ReportHeapError(kMemOutOfMemory, pool)) return nullptr;
        compacted = false;
    }
}

bool LargeFree(HeapPool* pool, PageHeader* page, uint8_t* block) {
    if (page->blocksInUse == 0 || page->freeHead == kLargeHeldMark) {  // freed again
        ReportHeapError(kMemBadFreeBlock, pool);
        return false;
    }
    page->blocksInUse = 0;
    ++pool->emptyLargePages;
    LinkEmptyLarge(pool, page->descriptor);
    PoisonBytes(block, LargeUsable(page));
    MaybeReleaseEmptyPage(pool, page);
    return true;
}

bool LargeResizeInPlace(HeapPool* pool, PageHeader* page, size_t size, size_t keepSlack) {
    if (size <= pool->largeBlockLimit) return false;
    size_t want = RoundUp(size + kPageHeaderSize, CommitUnitOf(pool));
    auto* base = reinterpret_cast<uint8_t*>(page);
    // Giving memory back and asking for it again costs far more than
    // keeping a little: a block that still fits keeps up to keepSlack
    // bytes beyond its need.
    if (want <= page->committed && page->committed - want <= keepSlack) return true;
    if (want <= page->committed) return SetCommitted(pool, page, want);
    size_t oldCommitted = page->committed;
    if (WouldExceedCeiling(pool, want - oldCommitted)) return false;
    if (want > page->reserved) {
        if (pool->region) return false;  // units after it belong to the region's map
        // Extend the region when the addresses after it are free.
        size_t extra = RoundUp(want, kVmRegionAlignment) - page->reserved;
        if (!VmExtendAt(base + page->reserved, extra)) return false;
        UnregisterLeakRoot(base, page->reserved);
        page->reserved += extra;
        RegisterLeakRoot(base, page->reserved);
    }
    if (!SetCommitted(pool, page, want)) return false;
    PoisonBytes(base + oldCommitted, want - oldCommitted);
    return true;
}

}  // namespace velmora::heap_detail

namespace velmora::heap_detail {

uint8_t* LargeGrowByRemap(HeapPool* pool, PageHeader* page, size_t size) {
    if (pool->region || size <= pool->largeBlockLimit) return nullptr;
    const size_t want = RoundUp(size + kPageHeaderSize, kVmCommitUnit);
    if (want <= page->reserved || WouldExceedCeiling(pool, want - page->committed)) return nullptr;
    // Room to grow again in place, as a growing buffer usually does.
    const size_t newReserve = RoundUp(2 * want, kVmRegionAlignment);
    auto* oldBase = reinterpret_cast<uint8_t*>(page);
    const size_t oldReserve = page->reserved;
    auto* base = static_cast<uint8_t*>(VmMoveRegion(oldBase, oldReserve, newReserve));
    if (!base) return nullptr;
    // The old addresses are gone: nothing of them stays poisoned or rooted.
    UnpoisonBytes(oldBase, oldReserve);
    UnregisterLeakRoot(oldBase, oldReserve);
    UnpoisonBytes(base, newReserve);
    RegisterLeakRoot(base, newReserve);
    auto* moved = reinterpret_cast<PageHeader*>(base);
    moved->descriptor->page = moved;
    moved->reserved = newReserve;
    moved->end = base + moved->committed;
    SetCommitted(pool, moved, want);  // within the ceiling: checked above
    return base + kPageHeaderSize;
}

}  // namespace velmora::heap_detail
