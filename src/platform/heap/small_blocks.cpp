// Small blocks (up to the small-block limit): one header byte holding the
// size class before each block; a block of class c takes 8c + 8 bytes of a
// 64 KB page and offers 8c + 7. Free blocks wait on per-class lists of the
// pool, so most requests cost one pop.
#include <algorithm>

#include "platform/heap/heap_error.h"
#include "platform/heap/heap_poison.h"
#include "platform/heap/pool_internal.h"

namespace velmora::heap_detail {
namespace {

// The first header byte sits just before an 8-byte boundary, so every block
// starts 8-byte aligned.
constexpr size_t kFirstHeaderOffset = kPageHeaderSize + 7;
constexpr int kMaxSmallClass = kSmallClassCount - 1;
// Set in the header byte while a block waits on a free list (classes need
// 6 bits), so that a block freed twice is refused instead of being handed
// out twice later.
constexpr uint8_t kFreeMark = 0x80;

size_t ClassBytes(size_t c) { return 8 * c + 8; }

void PushFree(HeapPool* pool, size_t c, uint8_t* block) {
    RawStoreLink(block, pool->smallFree[c]);
    pool->smallFree[c] = block;
}

// The rest of a page too small for the next request becomes one free block
// of the largest class it holds, unless it is tiny.
void RetireRemainder(HeapPool* pool, PageHeader* page) {
    size_t rest = size_t(page->end - page->cursor);
    if (rest >= 12) {
        size_t c = std::min<size_t>(rest / 8 - 1, kMaxSmallClass);
        RawStore8(page->cursor, uint8_t(c | kFreeMark));
        PushFree(pool, c, page->cursor + 1);
    }
    page->cursor = page->end;
}

}  // namespace

size_t SmallClassOf(size_t size) { return (size < 4 ? 4 : size) / 8; }

bool SmallBlockIsFree(const uint8_t* block) { return (RawLoad8(block - 1) & kFreeMark) != 0; }

size_t SmallUsable(const uint8_t* block) { return ClassBytes(RawLoad8(block - 1) & ~kFreeMark) - 1; }

uint8_t* SmallAlloc(HeapPool* pool, size_t size, AllocContext& ctx) {
    size_t c = SmallClassOf(size);
    if (uint8_t* block = pool->smallFree[c]) {
        pool->smallFree[c] = RawLoadLink(block);
        RawStore8(block - 1, uint8_t(c));
        ++PageOf(block)->blocksInUse;
        return block;
    }
    size_t need = ClassBytes(c);
    PageDescriptor* current = pool->rings[kKindSmall];
    PageHeader* page = current ? current->page : nullptr;
    if (!page || size_t(page->end - page->cursor) < need) {
        if (page) RetireRemainder(pool, page);
        page = NewPage(pool, kKindSmall, kSmallPageSize, ctx);
        if (!page) return nullptr;  // the caller tries a variable-size page
        page->cursor = reinterpret_cast<uint8_t*>(page) + kFirstHeaderOffset;
        PoisonBytes(page->cursor, size_t(page->end - page->cursor));
    }
    uint8_t* header = page->cursor;
    page->cursor += need;
    RawStore8(header, uint8_t(c));
    ++page->blocksInUse;
    return header + 1;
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
    RawStore8(block - 1, uint8_t(header | kFreeMark));
    PoisonGranules(block, ClassBytes(c) - 1);
    PushFree(pool, c, block);
    --page->blocksInUse;
    MaybeReleaseEmptyPage(pool, page);
    return true;
}

// Before a small page goes back to the system, its free blocks leave the
// pool's class lists, which would otherwise point into released memory.
void ForgetSmallPageBlocks(HeapPool* pool, PageHeader* page) {
    for (uint8_t*& head : pool->smallFree) {
        uint8_t* prev = nullptr;
        uint8_t* block = head;
        while (block) {
            uint8_t* next = RawLoadLink(block);
            if (PageOf(block) == page) {
                if (prev) {
                    RawStoreLink(prev, next);
                } else {
                    head = next;
                }
            } else {
                prev = block;
            }
            block = next;
        }
    }
}

}  // namespace velmora::heap_detail
