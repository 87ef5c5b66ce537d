// Large blocks (above the large-block limit): each is the only block of a
// page of its own, right after the page header. Freeing it releases the
// page; resizing grows or shrinks the page's committed part in place.
#include "platform/heap/heap_error.h"
#include "platform/heap/heap_poison.h"
#include "platform/heap/pool_internal.h"
#include "platform/heap/virtual_memory.h"

namespace velmora::heap_detail {
namespace {

size_t RoundUp(size_t v, size_t unit) { return (v + unit - 1) / unit * unit; }

}  // namespace

size_t LargeUsable(const PageHeader* page) { return page->committed - kPageHeaderSize; }

uint8_t* LargeAlloc(HeapPool* pool, size_t size, AllocContext& ctx) {
    bool compacted = false;
    for (;;) {
        if (PageHeader* page = NewPage(pool, kKindLarge, size + kPageHeaderSize, ctx)) {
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

void LargeFree(HeapPool* pool, PageHeader* page, uint8_t* block) {
    (void)block;
    page->blocksInUse = 0;
    ReleasePage(pool, page);
}

bool LargeResizeInPlace(HeapPool* pool, PageHeader* page, size_t size) {
    if (size <= pool->largeBlockLimit) return false;
    size_t commitUnit = Units64K(pool) ? kVmRegionAlignment : kVmCommitUnit;
    size_t want = RoundUp(size + kPageHeaderSize, commitUnit);
    auto* base = reinterpret_cast<uint8_t*>(page);
    if (want < page->committed) {
        UnpoisonBytes(base + want, page->committed - want);
        VmDecommit(base + want, page->committed - want);
        pool->committed -= page->committed - want;
        page->committed = want;
        page->end = base + want;
        return true;
    }
    if (want == page->committed) return true;
    size_t grow = want - page->committed;
    AllocContext ctx;
    if (WouldExceedCeiling(pool, grow)) return false;
    if (want > page->reserved) {
        if (pool->region) return false;  // units after it belong to the region's map
        // Extend the region when the addresses after it are free.
        size_t extra = RoundUp(want, kVmRegionAlignment) - page->reserved;
        if (!VmReserveAt(base + page->reserved, extra)) return false;
        UnregisterLeakRoot(base, page->reserved);
        page->reserved += extra;
        RegisterLeakRoot(base, page->reserved);
    }
    if (!VmCommit(base + page->committed, grow)) return false;
    PoisonBytes(base + page->committed, grow);
    pool->committed += grow;
    page->committed = want;
    page->end = base + want;
    return true;
}

}  // namespace velmora::heap_detail
