// Block-level entry points of a pool: allocation by size range, free through
// the page's free routine, resize in place or by moving.
#include <algorithm>
#include <cstring>

#include "platform/heap/heap_error.h"
#include "platform/heap/heap_poison.h"
#include "platform/heap/pool_internal.h"
#include "platform/heap/thread_cache.h"
#include "platform/heap/virtual_memory.h"

namespace velmora {
namespace heap_detail {
namespace {

size_t Round4(size_t v) { return (v + 3) & ~size_t(3); }

size_t UsableOf(PageHeader* page, const uint8_t* block, const HeapPool* pool) {
    switch (KindOf(page)) {
        case kKindSmall: return SmallUsable(block);
        case kKindVariable:
        case kKindVariableSeparate: return VariableUsable(block);
        case kKindLarge: return LargeUsable(page);
        default: return pool->fixedBlockSize;
    }
}

// Opens exactly the requested bytes to the sanitizer and closes the rest.
void PrepareBlock(uint8_t* block, size_t request, size_t usable, bool zero) {
    if (zero) {
        UnpoisonBytes(block, usable);
        std::memset(block, 0, usable);
    }
    PoisonGranules(block, usable);
    UnpoisonBytes(block, request);
}

uint8_t* AllocateLocked(HeapPool* pool, size_t request, unsigned flags, AllocContext& ctx) {
    size_t rounded = Round4(request);
    int variableKind = (flags & kMemSeparatePages) ? kKindVariableSeparate : kKindVariable;
    uint8_t* block;
    if (rounded <= pool->smallBlockLimit) {
        block = SmallAlloc(pool, rounded, ctx);
        if (!block) block = VariableAlloc(pool, rounded, variableKind, ctx);
    } else if (rounded > pool->largeBlockLimit) {
        block = LargeAlloc(pool, rounded, ctx);
    } else {
        block = VariableAlloc(pool, rounded, variableKind, ctx);
    }
    if (block) PrepareBlock(block, request, UsableOf(PageOf(block), block, pool), (flags & kMemZeroInit) != 0);
    return block;
}

// The bytes a block of the default pool that grows by realloc is given:
// twice the request, but no more than the largest block of its own range.
size_t GrowthRoom(const HeapPool* pool, size_t rounded) {
    const size_t limit = rounded <= pool->smallBlockLimit ? pool->smallBlockLimit : pool->largeBlockLimit;
    return std::max(rounded, std::min(2 * rounded, limit));
}

}  // namespace

void* AllocFromPool(HeapPool* pool, size_t request, unsigned flags) {
    if (!CheckPool(pool)) return nullptr;
    if (pool->threadFront && request <= kSmallBlockLimit) {
        const size_t c = SmallClassOf(Round4(request));
        if (uint8_t* block = ThreadCacheAlloc(pool, c)) {
            PrepareBlock(block, request, 8 * c + 7, (flags & kMemZeroInit) != 0);
            return block;
        }
    }
    if (request > kMaxHeapRequest) return nullptr;  // would wrap the rounding
    if (pool->threadFront && !(flags & kMemSeparatePages)) {
        const size_t rounded = Round4(request);
        uint8_t* block = nullptr;
        if (rounded > pool->largeBlockLimit) {
            block = ThreadCacheAllocLarge(pool, rounded);
        } else if (rounded > pool->smallBlockLimit) {
            block = ThreadCacheAllocMedium(pool, rounded);
        }
        if (block) {
            // A block needs preparing only to be zeroed or to have its bytes
            // opened to the sanitizer; otherwise its page header (a cache
            // miss more often than not) is left unread.
            const bool zero = (flags & kMemZeroInit) != 0;
            if (zero || VELMORA_HEAP_POISONING) PrepareBlock(block, request, UsableOf(PageOf(block), block, pool), zero);
            return block;
        }
    }
    AllocContext ctx;
    const size_t rounded = Round4(request);
    if (pool->threadFront && !Units64K(pool) && rounded + kPageHeaderSize > kVmRegionAlignment &&
        rounded <= kLargeHeldLimit) {
        // A big block the thread's hands could not serve takes a new page:
        // its region is found (in the region cache, or else from the
        // system) before the pool's lock is taken, so that threads churning
        // big buffers hold the lock only for the page's bookkeeping and do
        // not queue on it behind each other's searches and system calls.
        // The region has room for any block the thread's hands may keep:
        // once freed, the page can grow where it is to serve whatever big
        // request comes next, where a page sized to its first block served
        // only requests up to its size. (Address space only: the bytes
        // beyond the block are not touched. Blocks that fit one 64 KB
        // region keep to a page of that size: they come in numbers, and a
        // thread nearly always holds one that fits the next.)
        ctx.regionObtained = true;
        ctx.region = VmObtainPage(kLargeHeldRoom, &ctx.regionReserved, nullptr, &ctx.regionTouched);
    }
    uint8_t* block;
    {
        HeapLockGuard guard(pool->lock, Serialised(pool));
        block = AllocateLocked(pool, request, flags, ctx);
    }
    // Not taken (a kept page served, or the ceiling refused): back to the
    // cache as it came.
    if (ctx.region) VmReturnPage(ctx.region, ctx.regionReserved, ctx.regionTouched);
    return block;
}

}  // namespace heap_detail

using namespace heap_detail;

void* PoolAlloc(HeapPool* pool, size_t size, unsigned flags) {
    return AllocFromPool(pool, size ? size : 4, flags);
}

void* PoolAllocFixed(HeapPool* pool, unsigned flags) {
    if (!CheckPool(pool)) return nullptr;
    HeapLockGuard guard(pool->lock, Serialised(pool));
    AllocContext ctx;
    uint8_t* block = FixedAlloc(pool, ctx);
    if (block) PrepareBlock(block, pool->fixedBlockSize, pool->fixedBlockSize, (flags & kMemZeroInit) != 0);
    return block;
}

int PoolFree(void* block) {
    if (!block) return 0;
    PageHeader* page = CheckedPageOf(block);
    if (!page) return -1;
    HeapPool* pool = page->pool;
    if (!CheckPool(pool)) return -1;
    // Under the sanitizer a live block always starts unpoisoned: a poisoned
    // start is a block freed twice.
    if (IsPoisoned(block)) {
        ReportHeapError(kMemBadFreeBlock, pool);
        return -1;
    }
    if (pool->threadFront) {
        auto* b = static_cast<uint8_t*>(block);
        switch (KindOf(page)) {
            case kKindSmall: return ThreadCacheFree(pool, page, b) ? 0 : -1;
            case kKindVariable:
                if (ThreadCacheFreeMedium(pool, page, b)) return 0;
                if (HeldByThreadCache(page, b)) {  // freed before, waiting in a thread's list
                    ReportHeapError(kMemBadFreeBlock, pool);
                    return -1;
                }
                break;
            case kKindLarge:
                if (ThreadCacheFreeLarge(pool, page, b)) return 0;
                break;
            default: break;
        }
    }
    HeapLockGuard guard(pool->lock, Serialised(pool));
    return page->freeRoutine(pool, page, static_cast<uint8_t*>(block)) ? 0 : -1;
}

void* PoolRealloc(void* block, size_t size) {
    if (!block) return PoolAlloc(DefaultPool(), size, 0);
    if (size == 0) {
        PoolFree(block);
        return nullptr;
    }
    PageHeader* page = CheckedPageOf(block);
    if (!page) return nullptr;
    HeapPool* pool = page->pool;
    if (!CheckPool(pool)) return nullptr;
    if (IsPoisoned(block) || HeldByThreadCache(page, static_cast<uint8_t*>(block))) {
        ReportHeapError(kMemBadFreeBlock, pool);
        return nullptr;
    }
    if (size > kMaxHeapRequest) return nullptr;
    auto* b = static_cast<uint8_t*>(block);
    size_t rounded = Round4(size);
    int kind = KindOf(page);
    // A small block keeps its place within its class: nothing shared changes.
    if (kind == kKindSmall && rounded <= pool->smallBlockLimit && SmallClassOf(rounded) == RawLoad8(b - 1)) {
        PrepareBlock(b, size, SmallUsable(b), false);
        return b;
    }
    size_t oldUsable = UsableOf(page, b, pool);
    const bool front = pool->threadFront && kind != kKindVariableSeparate;
    // The owner of a large block of the default pool resizes it within its
    // page's reservation without the lock: no other thread touches the page.
    // A block that still fits keeps some room (it is often grown again).
    if (front && kind == kKindLarge && LargeResizeInPlace(pool, page, rounded, kLargeKeptLimit)) {
        PrepareBlock(b, size, LargeUsable(page), false);
        return b;
    }
    if (front && kind != kKindLarge) {
        // A block of the default pool that holds the new size and is not
        // more than about twice as big stays as it is: no lock, nothing
        // shared changes (the room a growing block was given, below).
        if (rounded <= oldUsable && oldUsable <= 2 * rounded + 8) {
            PrepareBlock(b, size, oldUsable, false);
            return b;
        }
        // A variable-size block that shrinks to less than half gives its
        // tail back where it is when the lock is free at once. One that
        // grows, by little or by much, moves through the front end below
        // without asking for the lock at all: its neighbour is seldom free
        // in a pool that many threads share, and every try takes the lock's
        // line from whoever uses it (with eight threads growing buffers,
        // the tries alone took a third of their time; copying a block of a
        // few kilobytes costs far less).
        if (kind == kKindVariable && rounded <= oldUsable) {
            HeapTryLockGuard guard(pool->lock, Serialised(pool));
            if (guard.Held() && VariableResizeInPlace(pool, page, b, rounded)) {
                PrepareBlock(b, size, VariableUsable(b), false);
                return b;
            }
        }
    } else if (front) {
        // A large block of the default pool that outgrew its reservation:
        // a big one moves its pages to a bigger region instead of being
        // copied (that needs the lock), any other moves through the front
        // end below.
        if (oldUsable >= kLargeRemapMinimum && rounded > oldUsable) {
            HeapLockGuard guard(pool->lock, Serialised(pool));
            if (uint8_t* remapped = LargeGrowByRemap(pool, page, rounded)) {
                PrepareBlock(remapped, size, LargeUsable(PageOf(remapped)), false);
                return remapped;
            }
        }
    } else {
        HeapLockGuard guard(pool->lock, Serialised(pool));
        bool inPlace = false;
        switch (kind) {
            case kKindSmall: break;
            case kKindVariable:
            case kKindVariableSeparate: inPlace = VariableResizeInPlace(pool, page, b, rounded); break;
            case kKindLarge:
                inPlace = LargeResizeInPlace(pool, page, rounded);
                if (!inPlace && oldUsable >= kLargeRemapMinimum && rounded > oldUsable) {
                    if (uint8_t* remapped = LargeGrowByRemap(pool, page, rounded)) {
                        PrepareBlock(remapped, size, LargeUsable(PageOf(remapped)), false);
                        return remapped;
                    }
                }
                break;
            default: inPlace = rounded <= pool->fixedBlockSize; break;
        }
        if (inPlace) {
            PrepareBlock(b, size, UsableOf(page, b, pool), false);
            return b;
        }
        AllocContext ctx;
        // A block growing into a page of its own reserves room to go on
        // growing there.
        if (rounded > oldUsable) ctx.reserveAtLeast = 4 * (rounded + kPageHeaderSize);
        uint8_t* moved = AllocateLocked(pool, size, kind == kKindVariableSeparate ? kMemSeparatePages : 0, ctx);
        if (!moved) return nullptr;  // the old block stays as it was
        UnpoisonBytes(b, oldUsable);
        std::memcpy(moved, b, std::min(oldUsable, size));
        page->freeRoutine(pool, page, b);
        return moved;
    }
    // The default pool moves a block through its threads' front end, which
    // mostly needs no lock at all.
    uint8_t* moved;
    if (rounded > pool->largeBlockLimit && rounded > oldUsable) {
        const size_t room = 4 * (rounded + kPageHeaderSize);
        moved = ThreadCacheAllocGrowing(pool, rounded, room);
        if (moved) {
            PrepareBlock(moved, size, LargeUsable(PageOf(moved)), false);
        } else {
            HeapLockGuard guard(pool->lock, Serialised(pool));
            AllocContext ctx;
            ctx.reserveAtLeast = room;
            moved = AllocateLocked(pool, size, 0, ctx);
        }
    } else if (rounded > oldUsable) {
        // A block that grows is likely to grow again: it gets up to twice
        // the bytes asked for within its size range (which the fit above
        // then serves in place), so that a buffer grown step by step moves
        // about half as often.
        moved = static_cast<uint8_t*>(AllocFromPool(pool, GrowthRoom(pool, rounded), 0));
        if (moved) PrepareBlock(moved, size, UsableOf(PageOf(moved), moved, pool), false);
    } else {
        moved = static_cast<uint8_t*>(AllocFromPool(pool, size, 0));
    }
    if (!moved) return nullptr;  // the old block stays as it was
    UnpoisonBytes(b, oldUsable);
    std::memcpy(moved, b, std::min(oldUsable, size));
    PoolFree(b);
    return moved;
}

int HeapBlockPageKind(const void* block) {
    if (!block) return -1;
    PageHeader* page = PageOf(block);
    uint16_t sig = RawLoad16(reinterpret_cast<const uint8_t*>(&page->signature));
    if ((sig & 0xFFF8) != kPageSignature || (sig & 7) >= kPageKindCount) return -1;
    return sig & 7;
}

size_t HeapBlockUsableSize(const void* block) {
    if (HeapBlockPageKind(block) < 0) return 0;
    PageHeader* page = PageOf(block);
    return UsableOf(page, static_cast<const uint8_t*>(block), page->pool);
}

HeapPool* HeapBlockPool(const void* block) {
    if (HeapBlockPageKind(block) < 0) return nullptr;
    return PageOf(block)->pool;
}

}  // namespace velmora
