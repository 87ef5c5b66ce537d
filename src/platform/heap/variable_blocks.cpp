// Variable-size blocks (above the small-block limit, up to the large-block
// limit). Each block has a 16-bit header: its size (a multiple of 8) with
// bit 0 "in use" and bit 1 "previous block in use". A free block also
// carries its size in its last 16 bits (the boundary tag) and, after its
// header, the page offsets of the next and previous free block of the page's
// circular free list. A zero-size in-use header ends the page.
#include <algorithm>

#include "platform/heap/heap_error.h"
#include "platform/heap/heap_poison.h"
#include "platform/heap/pool_internal.h"
#include "platform/heap/virtual_memory.h"

namespace velmora::heap_detail {
namespace {

constexpr uint16_t kInUse = 1;
constexpr uint16_t kPrevInUse = 2;
constexpr uint16_t kSizeMask = uint16_t(~3u);
constexpr size_t kMinBlock = 16;
// Headers sit 2 bytes before an 8-byte boundary so that blocks are aligned.
constexpr size_t kFirstBlockOffset = kPageHeaderSize + 6;

uint8_t* Base(PageHeader* page) { return reinterpret_cast<uint8_t*>(page); }
uint16_t Header(PageHeader* page, size_t off) { return RawLoadShared16(Base(page) + off); }
void SetHeader(PageHeader* page, size_t off, uint16_t v) { RawStoreShared16(Base(page) + off, v); }
uint16_t NextFree(PageHeader* page, size_t off) { return RawLoad16(Base(page) + off + 2); }
uint16_t PrevFree(PageHeader* page, size_t off) { return RawLoad16(Base(page) + off + 4); }
void SetNextFree(PageHeader* page, size_t off, uint16_t v) { RawStore16(Base(page) + off + 2, v); }
void SetPrevFree(PageHeader* page, size_t off, uint16_t v) { RawStore16(Base(page) + off + 4, v); }
void SetTag(PageHeader* page, size_t off, size_t size) { RawStore16(Base(page) + off + size - 2, uint16_t(size)); }

size_t Needed(size_t size) { return VariableNeeded(size); }

void InsertFree(PageHeader* page, size_t off) {
    if (!page->freeHead) {
        SetNextFree(page, off, uint16_t(off));
        SetPrevFree(page, off, uint16_t(off));
    } else {
        size_t head = page->freeHead;
        size_t tail = PrevFree(page, head);
        SetNextFree(page, off, uint16_t(head));
        SetPrevFree(page, off, uint16_t(tail));
        SetNextFree(page, tail, uint16_t(off));
        SetPrevFree(page, head, uint16_t(off));
    }
    page->freeHead = uint16_t(off);
}

void RemoveFree(PageHeader* page, size_t off) {
    size_t next = NextFree(page, off);
    if (next == off) {
        page->freeHead = 0;
        return;
    }
    size_t prev = PrevFree(page, off);
    SetNextFree(page, prev, uint16_t(next));
    SetPrevFree(page, next, uint16_t(prev));
    if (page->freeHead == off) page->freeHead = uint16_t(next);
}

void MarkPrevInUse(PageHeader* page, size_t off, bool inUse) {
    uint16_t h = Header(page, off);
    SetHeader(page, off, inUse ? uint16_t(h | kPrevInUse) : uint16_t(h & ~kPrevInUse));
}

// Makes [off, off + size) a free block (header, tag, list), merging with a
// free block that follows. The block before it must be in use.
size_t AddFreeBlock(PageHeader* page, size_t off, size_t size) {
    size_t next = off + size;
    uint16_t nh = Header(page, next);
    if (!(nh & kInUse)) {
        RemoveFree(page, next);
        size += nh & kSizeMask;
        next = off + size;
    }
    SetHeader(page, off, uint16_t(size | kPrevInUse));
    SetTag(page, off, size);
    MarkPrevInUse(page, next, false);
    InsertFree(page, off);
    PoisonGranules(Base(page) + off + 2, size - 2);
    return size;
}

void RaiseHint(HeapPool* pool, PageHeader* page, size_t size) {
    PageDescriptor* d = page->descriptor;
    if (size > d->largestFree) SetLargestFree(pool, d, size);
}

// Takes need bytes out of the free block at off (size s).
uint8_t* TakeFromFree(PageHeader* page, size_t off, size_t s, size_t need) {
    uint16_t h = Header(page, off);
    size_t rest = s - need;
    size_t block;
    if (rest < page->minSplit) {
        RemoveFree(page, off);
        SetHeader(page, off, uint16_t(s | kInUse | (h & kPrevInUse)));
        MarkPrevInUse(page, off + s, true);
        block = off;
    } else {
        // Cut from the end: the free block keeps its place in the list.
        SetHeader(page, off, uint16_t(rest | (h & kPrevInUse)));
        SetTag(page, off, rest);
        block = off + rest;
        SetHeader(page, block, uint16_t(need | kInUse));
        MarkPrevInUse(page, block + need, true);
    }
    ++page->blocksInUse;
    return Base(page) + block + 2;
}

// The largest free block of a page, by a walk of its free list.
size_t LargestFree(PageHeader* page) {
    size_t largest = 0;
    if (size_t head = page->freeHead) {
        size_t off = head;
        do {
            largest = std::max<size_t>(largest, Header(page, off) & kSizeMask);
            off = NextFree(page, off);
        } while (off != head);
    }
    return largest;
}

uint8_t* FirstFit(HeapPool* pool, PageHeader* page, size_t need) {
    size_t head = page->freeHead;
    size_t largest = 0;
    if (head) {
        size_t off = head;
        do {
            size_t s = Header(page, off) & kSizeMask;
            if (s >= need) {
                uint8_t* block = TakeFromFree(page, off, s, need);
                // Taking from what may have been the largest free block
                // leaves the hint too high, and a too-high hint sends later
                // searches through this page's list in vain: it is made
                // exact again (free lists of a page are short).
                if (s >= page->descriptor->largestFree) SetLargestFree(pool, page->descriptor, LargestFree(page));
                return block;
            }
            largest = std::max(largest, s);
            off = NextFree(page, off);
        } while (off != head);
    }
    SetLargestFree(pool, page->descriptor, largest);
    return nullptr;
}

PageHeader* NewVariablePage(HeapPool* pool, int kind, AllocContext& ctx) {
    PageHeader* page = NewPage(pool, kind, pool->variablePageBytes ? pool->variablePageBytes : pool->pageSize, ctx);
    if (!page) return nullptr;
    size_t space = std::min<size_t>(size_t(page->end - Base(page)), 0x10000);
    size_t sentinel = kFirstBlockOffset + (space - kFirstBlockOffset - 2) / 8 * 8;
    size_t size = sentinel - kFirstBlockOffset;
    // Remainders below a quarter of the small-block limit could only ever
    // serve small requests, which never come here.
    page->minSplit = uint16_t(std::max<size_t>(16, ((pool->smallBlockLimit / 4) + 7) & ~size_t(7)));
    SetHeader(page, sentinel, kInUse);
    SetHeader(page, kFirstBlockOffset, uint16_t(size | kPrevInUse));
    SetTag(page, kFirstBlockOffset, size);
    InsertFree(page, kFirstBlockOffset);
    SetLargestFree(pool, page->descriptor, size);
    PoisonBytes(Base(page) + kFirstBlockOffset + 2, size_t(page->end - Base(page)) - kFirstBlockOffset - 2);
    return page;
}

}  // namespace



uint8_t* VariableAlloc(HeapPool* pool, size_t size, int kind, AllocContext& ctx) {
    size_t need = Needed(size);
    // A page whose hint was too high fails here and is refiled lower (its
    // hint becomes exact), so the search ends.
    while (PageDescriptor* d = FindPageWithSpace(pool, kind, need)) {
        if (uint8_t* block = FirstFit(pool, d->page, need)) return block;
    }
    if (PageHeader* page = NewVariablePage(pool, kind, ctx)) return FirstFit(pool, page, need);
    // No page can be added: unless the block alone would pass the ceiling,
    // try it as a large block (the large path asks the user to free memory).
    if (WouldExceedCeiling(pool, (size + kVmCommitUnit - 1) & ~(kVmCommitUnit - 1))) return nullptr;
    return LargeAlloc(pool, size, ctx);
}

bool VariableFree(HeapPool* pool, PageHeader* page, uint8_t* block) {
    size_t off = size_t(block - Base(page)) - 2;
    uint16_t h = Header(page, off);
    size_t size = h & kSizeMask;
    if (!(h & kInUse) || size < kMinBlock || off + size > size_t(page->end - Base(page))) {
        ReportHeapError(kMemBadFreeBlock, pool);
        return false;
    }
    size_t start = off;
    size_t merged = size;
    bool joinedPrevious = false;
    if (!(h & kPrevInUse)) {
        size_t prevSize = RawLoad16(Base(page) + off - 2);
        start = off - prevSize;
        merged += prevSize;
        joinedPrevious = true;
        SetHeader(page, off, 0);  // a stale in-use header would let a second free through
    }
    size_t next = off + size;
    uint16_t nh = Header(page, next);
    if (!(nh & kInUse)) {
        RemoveFree(page, next);
        merged += nh & kSizeMask;
    }
    uint16_t startPrevBit = joinedPrevious ? uint16_t(Header(page, start) & kPrevInUse) : uint16_t(h & kPrevInUse);
    SetHeader(page, start, uint16_t(merged | startPrevBit));
    SetTag(page, start, merged);
    MarkPrevInUse(page, start + merged, false);
    if (!joinedPrevious) InsertFree(page, start);
    PoisonGranules(Base(page) + start + 2, merged - 2);
    RaiseHint(pool, page, merged);
    --page->blocksInUse;
    MaybeReleaseEmptyPage(pool, page);
    return true;
}

bool VariableResizeInPlace(HeapPool* pool, PageHeader* page, uint8_t* block, size_t size) {
    if (size > pool->largeBlockLimit) return false;
    size_t off = size_t(block - Base(page)) - 2;
    uint16_t h = Header(page, off);
    size_t cur = h & kSizeMask;
    size_t need = Needed(size);
    if (need <= cur) {
        if (cur - need >= page->minSplit) {
            SetHeader(page, off, uint16_t(need | (h & (kInUse | kPrevInUse))));
            MarkPrevInUse(page, off + need, true);
            RaiseHint(pool, page, AddFreeBlock(page, off + need, cur - need));
        }
        return true;
    }
    size_t next = off + cur;
    uint16_t nh = Header(page, next);
    if (nh & kInUse) return false;
    size_t total = cur + (nh & kSizeMask);
    if (total < need) return false;
    RemoveFree(page, next);
    UnpoisonBytes(Base(page) + next, total - cur);
    if (total - need >= page->minSplit) {
        SetHeader(page, off, uint16_t(need | (h & (kInUse | kPrevInUse))));
        MarkPrevInUse(page, off + need, true);
        AddFreeBlock(page, off + need, total - need);
    } else {
        SetHeader(page, off, uint16_t(total | (h & (kInUse | kPrevInUse))));
        MarkPrevInUse(page, off + total, true);
    }
    return true;
}

}  // namespace velmora::heap_detail
