// Free-space bins of variable-size pages, and the list of empty large pages.
//
// A pool with many variable-size pages, most of them full, used to find room
// for a request by walking its ring of pages from the rover, under the pool
// lock that every other thread was waiting for. Each page is now filed in
// the bin of its largest free block (the descriptor's hint), with one bit
// per non-empty bin: a request takes the first page of the first bin above
// its own (every page there fits) after a short look in its own bin, so
// finding a page costs the same however many pages the pool holds.
#include <bit>

#include "platform/heap/pool_internal.h"

namespace velmora::heap_detail {
namespace {

int BinSet(int kind) { return kind == kKindVariableSeparate ? 1 : 0; }
int KindOfDescriptor(const PageDescriptor* d) { return (d->kindWord >> 12) & 7; }

void Link(HeapPool* pool, PageDescriptor* d, size_t b) {
    const int set = BinSet(KindOfDescriptor(d));
    PageDescriptor*& head = pool->spaceBins[set][b];
    d->binPrev = nullptr;
    d->binNext = head;
    if (head) head->binPrev = d;
    head = d;
    d->bin = uint8_t(b);
    pool->spaceBinMap[set][b / 64] |= uint64_t(1) << (b % 64);
}

// Pages looked at in a request's own bin before a bin above it is used
// (pages there may be a little short of the request).
constexpr int kOwnBinLooks = 4;

}  // namespace

void UnbinPage(HeapPool* pool, PageDescriptor* d) {
    if (d->bin == kNoBin) return;
    const int set = BinSet(KindOfDescriptor(d));
    const size_t b = d->bin;
    if (d->binPrev) {
        d->binPrev->binNext = d->binNext;
    } else {
        pool->spaceBins[set][b] = d->binNext;
        if (!d->binNext) pool->spaceBinMap[set][b / 64] &= ~(uint64_t(1) << (b % 64));
    }
    if (d->binNext) d->binNext->binPrev = d->binPrev;
    d->binNext = d->binPrev = nullptr;
    d->bin = kNoBin;
}

void SetLargestFree(HeapPool* pool, PageDescriptor* d, size_t bytes) {
    d->largestFree = uint16_t(bytes);
    const size_t b = SpaceBinOf(bytes);
    if (d->bin == b) return;
    UnbinPage(pool, d);
    Link(pool, d, b);
}

PageDescriptor* FindPageWithSpace(HeapPool* pool, int kind, size_t need) {
    const int set = BinSet(kind);
    const size_t own = SpaceBinOf(need);
    int looks = 0;
    for (PageDescriptor* d = pool->spaceBins[set][own]; d && looks < kOwnBinLooks; d = d->binNext, ++looks) {
        if (d->largestFree >= need) return d;
    }
    // The first non-empty bin above: every page in it has room.
    for (size_t b = own + 1; b < kSpaceBinCount;) {
        const uint64_t bits = pool->spaceBinMap[set][b / 64] >> (b % 64);
        if (bits) return pool->spaceBins[set][b + size_t(std::countr_zero(bits))];
        b = (b / 64 + 1) * 64;
    }
    // Last resort: the rest of the request's own bin.
    PageDescriptor* d = pool->spaceBins[set][own];
    for (int skip = 0; d && skip < kOwnBinLooks; ++skip) d = d->binNext;
    for (; d; d = d->binNext) {
        if (d->largestFree >= need) return d;
    }
    return nullptr;
}

void LinkEmptyLarge(HeapPool* pool, PageDescriptor* d) {
    d->binPrev = nullptr;
    d->binNext = pool->emptyLarge;
    if (pool->emptyLarge) pool->emptyLarge->binPrev = d;
    pool->emptyLarge = d;
}

void UnlinkEmptyLarge(HeapPool* pool, PageDescriptor* d) {
    if (d->binPrev) {
        d->binPrev->binNext = d->binNext;
    } else if (pool->emptyLarge == d) {
        pool->emptyLarge = d->binNext;
    }
    if (d->binNext) d->binNext->binPrev = d->binPrev;
    d->binNext = d->binPrev = nullptr;
}

}  // namespace velmora::heap_detail
