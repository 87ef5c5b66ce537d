// Fixed-size blocks of the pool's fixed block size, chained through their
// first word while free. The program's own entry points never use them.
#include "platform/heap/heap_poison.h"
#include "platform/heap/pool_internal.h"

namespace velmora::heap_detail {
namespace {

// Links are read from and written to blocks that are already poisoned, hence the raw helpers
// instead of plain access.
uint8_t* LoadChain(const uint8_t* block) { return RawLoadLink(block); }
void StoreChain(uint8_t* block, uint8_t* next) { RawStoreLink(block, next); }

}  // namespace

uint8_t* FixedAlloc(HeapPool* pool, AllocContext& ctx) {
    PageDescriptor* start = pool->rings[kKindFixed];
    PageHeader* page = nullptr;
    if (start) {
        PageDescriptor* d = start;
        do {
            if (d->page->cursor) {
                page = d->page;
                // The ring now starts at the page that had room, so the next call looks there
                // first and skips the full pages just passed.
                pool->rings[kKindFixed] = d;
                break;
            }
            d = d->next;
        } while (d != start);
    }
    if (!page) {
        page = NewPage(pool, kKindFixed, pool->pageSize, ctx);
        if (!page) return nullptr;
        size_t size = pool->fixedBlockSize;
        uint8_t* first = reinterpret_cast<uint8_t*>(page) + kPageHeaderSize;
        uint8_t* chain = nullptr;
        // Rounds down: 100 bytes of room and 24-byte blocks give 4 blocks, with 4 bytes left
        // unused.
        size_t count = size_t(page->end - first) / size;
        // Built from the last block back, so the chain ends in null and hands out blocks in rising
        // address order.
        for (size_t i = count; i-- > 0;) {
            StoreChain(first + i * size, chain);
            chain = first + i * size;
        }
        page->cursor = chain;
        PoisonBytes(first, size_t(page->end - first));
    }
    uint8_t* block = page->cursor;
    page->cursor = LoadChain(block);
    ++page->blocksInUse;
    return block;
}

bool FixedFree(HeapPool* pool, PageHeader* page, uint8_t* block) {
    PoisonGranules(block, pool->fixedBlockSize);
    // The freed block becomes the head of the chain and is the next one this page serves.
    StoreChain(block, page->cursor);
    page->cursor = block;
    --page->blocksInUse;
    // Comes last because the page may be gone afterwards.
    MaybeReleaseEmptyPage(pool, page);
    return true;
}

}  // namespace velmora::heap_detail
