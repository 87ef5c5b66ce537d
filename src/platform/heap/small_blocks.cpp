// Small blocks (up to the small-block limit): one header byte holding the
// size class before each block; a block of class c takes 8c + 8 bytes of a
// 64 KB page and offers 8c + 7. Free blocks wait on per-class lists of the
// pool, so most requests cost one pop.
//
// A free block's link to the next one lives in its 7 bytes after the header
// byte; header and link are read and written as one 8-byte word.
//
// An emptied page is not released at once: taking its free blocks off the
// class lists means walking them, and doing that per page made freeing many
// blocks quadratic. Emptied pages are queued instead (their committed bytes
// still counted, but no longer relied on for the retained minimum) and
// released together by one pass over the lists once the queue holds an
// eighth of the small pages; a queued page that serves a block again simply
// leaves the queue. Every query of the pool's pages or bytes settles the
// queue first, so what a caller sees is exact.
#include <algorithm>

#include "platform/heap/heap_error.h"
#include "platform/heap/heap_poison.h"
#include "platform/heap/pool_internal.h"
#include "platform/heap/thread_cache.h"

namespace velmora::heap_detail {
namespace {

// The first header byte sits just before an 8-byte boundary, so every block
// starts 8-byte aligned.
constexpr size_t kFirstHeaderOffset = kPageHeaderSize + 7;
constexpr int kMaxSmallClass = kSmallClassCount - 1;
// Set in the header byte while a block waits on a free list (classes need
// 6 bits), so that a block freed twice is refused instead of being handed
// out twice later.
constexpr uint8_t kFreeMark = kSmallFreeMark;
// A small page's descriptor hint (unused for small blocks) marks a page
// queued for release.
constexpr uint16_t kQueuedForRelease = 1;
constexpr uint32_t kMinSweepBatch = 8;
constexpr uint64_t kKeptSmallBytes = uint64_t(64) << 20;

size_t ClassBytes(size_t c) { return 8 * c + 8; }

constexpr auto LoadWord = LoadSmallWord;
constexpr auto StoreWord = StoreSmallWord;

inline uint8_t* LinkOf(uint64_t word) { return reinterpret_cast<uint8_t*>(uintptr_t(word >> 8)); }
inline uint64_t FreeWord(size_t c, const uint8_t* next) {
    return (uint64_t(reinterpret_cast<uintptr_t>(next)) << 8) | uint64_t(c | kFreeMark);
}

void PushFree(HeapPool* pool, size_t c, uint8_t* block) {
    StoreWord(block - 1, FreeWord(c, pool->smallFree[c]));
    pool->smallFree[c] = block;
}

// The rest of a page too small for the next request becomes one free block
// of the largest class it holds, unless it is tiny.
void RetireRemainder(HeapPool* pool, PageHeader* page) {
    size_t rest = size_t(page->end - page->cursor);
    if (rest >= 12) {
        size_t c = std::min<size_t>(rest / 8 - 1, kMaxSmallClass);
        PushFree(pool, c, page->cursor + 1);
    }
    page->cursor = page->end;
}

bool Queued(const PageHeader* page) { return page->descriptor->largestFree == kQueuedForRelease; }

void Unqueue(HeapPool* pool, PageHeader* page) {
    page->descriptor->largestFree = 0;
    --pool->pendingSmallPages;
    pool->pendingSmallBytes -= page->committed;
}

void Queue(HeapPool* pool, PageHeader* page) {
    page->descriptor->largestFree = kQueuedForRelease;
    ++pool->pendingSmallPages;
    pool->pendingSmallBytes += page->committed;
}

}  // namespace

bool SmallBlockIsFree(const uint8_t* block) { return (RawLoad8(block - 1) & kFreeMark) != 0; }


uint8_t* SmallAlloc(HeapPool* pool, size_t size, AllocContext& ctx) {
    size_t c = SmallClassOf(size);
    if (uint8_t* block = pool->smallFree[c]) {
        pool->smallFree[c] = LinkOf(LoadWord(block - 1));
        RawStore8(block - 1, uint8_t(c));
        PageHeader* page = PageOf(block);
        if (page->blocksInUse++ == 0 && Queued(page)) Unqueue(pool, page);
        return block;
    }
    size_t need = ClassBytes(c);
    PageDescriptor* current = pool->rings[kKindSmall];
    PageHeader* page = current ? current->page : nullptr;
    if (!page || size_t(page->end - page->cursor) < need) {
        if (page) RetireRemainder(pool, page);
        // Emptied pages waiting for release must not make a new page pass
        // the ceiling: they go first.
        if (WouldExceedCeiling(pool, kSmallPageSize)) {
            ThreadTransferDrain(pool);
            if (pool->pendingSmallPages) SweepSmallPages(pool, false);
        }
        page = NewPage(pool, kKindSmall, kSmallPageSize, ctx);
        if (!page) return nullptr;  // the caller tries a variable-size page
        page->cursor = reinterpret_cast<uint8_t*>(page) + kFirstHeaderOffset;
        PoisonBytes(page->cursor, size_t(page->end - page->cursor));
    }
    uint8_t* header = page->cursor;
    page->cursor += need;
    RawStore8(header, uint8_t(c));
    if (page->blocksInUse++ == 0 && Queued(page)) Unqueue(pool, page);
    return header + 1;
}

void SmallReturn(HeapPool* pool, PageHeader* page, size_t c, uint8_t* block) {
    PushFree(pool, c, block);
    if (--page->blocksInUse != 0 || Queued(page)) return;
    // Empty: kept while releasing it would leave the pool below its retained
    // minimum, otherwise queued for the next sweep.
    if (SettledCommitted(pool) - page->committed < pool->retainedMinimum) return;
    Queue(pool, page);
    if (pool->pendingSmallPages < std::max(kMinSweepBatch, pool->smallPages / 8)) return;
    // The default pool keeps emptied pages up to a bound: a game that frees
    // all its objects at its end builds the next one on the same pages, and
    // the sweep (a walk of every free block) is not repeated all through
    // the teardown. Every query of the pool still settles the queue.
    if (pool->threadFront && pool->pendingSmallBytes < kKeptSmallBytes) return;
    SweepSmallPages(pool, false);
}

bool SmallFree(HeapPool* pool, PageHeader* page, uint8_t* block) {
    uint8_t header = RawLoad8(block - 1);
    size_t c = header & ~kFreeMark;
    if (c > kMaxSmallClass) {
        ReportHeapError(kMemBadBlock, pool);
        return false;
    }
    if (header & kFreeMark) {
        ReportHeapError(kMemBadFreeBlock, pool);
        return false;
    }
    PoisonGranules(block, ClassBytes(c) - 1);
    SmallReturn(pool, page, c, block);
    return true;
}

void SweepSmallPages(HeapPool* pool, bool all) {
    if (all) {
        // Compaction: every empty page goes, whatever the retained minimum.
        if (PageDescriptor* start = pool->rings[kKindSmall]) {
            PageDescriptor* d = start;
            do {
                if (d->page->blocksInUse == 0 && !Queued(d->page)) Queue(pool, d->page);
                d = d->next;
            } while (d != start);
        }
    }
    if (pool->pendingSmallPages == 0) return;
    // One pass over the class lists takes off every block of a queued page
    // (all of its blocks are free, so each is on a list).
    for (uint8_t*& head : pool->smallFree) {
        uint8_t** link = &head;
        uint8_t* prevHeader = nullptr;
        for (uint8_t* block = head; block;) {
            uint64_t w = LoadWord(block - 1);
            uint8_t* next = LinkOf(w);
            if (Queued(PageOf(block))) {
                if (prevHeader) {
                    StoreWord(prevHeader, (uint64_t(reinterpret_cast<uintptr_t>(next)) << 8) | RawLoad8(prevHeader));
                } else {
                    *link = next;
                }
            } else {
                prevHeader = block - 1;
            }
            block = next;
        }
    }
    // Then the pages go, in one walk of the ring (a released page's
    // descriptor still leads to the next one).
    PageDescriptor* d = pool->rings[kKindSmall];
    for (uint32_t n = pool->smallPages; n > 0 && pool->pendingSmallPages > 0; --n) {
        PageDescriptor* next = d->next;
        if (Queued(d->page)) {
            PageHeader* page = d->page;
            Unqueue(pool, page);
            ReleasePage(pool, page);
        }
        d = next;
    }
}

}  // namespace velmora::heap_detail
