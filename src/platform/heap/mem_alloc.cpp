// The program's allocation entry points, all on the default pool.
#include <atomic>

#include "platform/heap/heap_poison.h"
#include "platform/heap/pool_internal.h"
#include "platform/heap/thread_cache.h"

namespace velmora {
namespace {

// Created on the first allocation, which may come from a static constructor
// before main: constant-initialised, published with release/acquire.
constinit std::atomic<HeapPool*> g_defaultPool{nullptr};

}  // namespace

HeapPool* DefaultPool() {
    HeapPool* pool = g_defaultPool.load(std::memory_order_acquire);
    if (pool) return pool;
    HeapLockGuard global(GlobalHeapLock(), true);
    pool = g_defaultPool.load(std::memory_order_relaxed);
    if (!pool) {
        pool = PoolCreate(kPoolSerialize, 0, 0);
        if (pool) {
            pool->threadFront = true;
            pool->variablePageBytes = 0x10000;
        }
        g_defaultPool.store(pool, std::memory_order_release);
    }
    return pool;
}

namespace {

// The common case inline: a small block from the calling thread's cache.
inline uint8_t* CachedSmallBlock(HeapPool* pool, size_t size) {
    if (!pool || size > heap_detail::kSmallBlockLimit || pool->signature != heap_detail::kPoolSignature) {
        return nullptr;
    }
    const size_t c = heap_detail::SmallClassOf((size + 3) & ~size_t(3));
    uint8_t* block = heap_detail::ThreadCachePop(pool, c);
    if (block) {
        heap_detail::PoisonGranules(block, 8 * c + 7);
        heap_detail::UnpoisonBytes(block, size);
    }
    return block;
}

}  // namespace

void* MemAlloc(size_t size) {
    HeapPool* pool = g_defaultPool.load(std::memory_order_acquire);
    if (uint8_t* block = CachedSmallBlock(pool, size ? size : 4)) return block;
    if (!pool) pool = DefaultPool();
    return pool ? heap_detail::AllocFromPool(pool, size ? size : 4, 0) : nullptr;
}

void* MemCalloc(size_t count, size_t size) {
    // The product is checked: a wrapped count * size would hand out a block
    // far smaller than the caller is about to fill.
    if (size != 0 && count > kMaxHeapRequest / size) return nullptr;
    HeapPool* pool = DefaultPool();
    size_t bytes = count * size;
    return pool ? heap_detail::AllocFromPool(pool, bytes ? bytes : 4, kMemZeroInit) : nullptr;
}

void* MemRealloc(void* block, size_t size) {
    if (!block) return MemAlloc(size);
    if (size == 0) {
        MemFree(block);
        return nullptr;
    }
    return PoolRealloc(block, size);
}

void MemFree(void* block) {
    using namespace heap_detail;
    // The common case inline: a sound small block of the default pool onto
    // the calling thread's list; everything else (and every check that
    // fails) takes PoolFree's road.
    if (block) {
        PageHeader* page = PageOf(block);
        HeapPool* pool = g_defaultPool.load(std::memory_order_relaxed);
        if (pool && reinterpret_cast<uint8_t*>(block) >= reinterpret_cast<uint8_t*>(page) + kPageHeaderSize &&
            RawPageSignature(page) == (kPageSignature | kKindSmall) && page->pool == pool &&
            page->freeRoutine == &SmallFree && pool->signature == kPoolSignature && !IsPoisoned(block) &&
            ThreadCachePush(pool, static_cast<uint8_t*>(block))) {
            return;
        }
    }
    PoolFree(block);
}

void* OperatorNew(size_t size) {
    HeapPool* pool = g_defaultPool.load(std::memory_order_acquire);
    if (uint8_t* block = CachedSmallBlock(pool, size ? size : 1)) return block;
    if (!pool) pool = DefaultPool();
    return pool ? heap_detail::AllocFromPool(pool, size ? size : 1, 0) : nullptr;
}

}  // namespace velmora
