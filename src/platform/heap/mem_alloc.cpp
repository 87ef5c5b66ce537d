// The program's allocation entry points, all on the default pool.
#include <atomic>

#include "platform/heap/pool_internal.h"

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
        g_defaultPool.store(pool, std::memory_order_release);
    }
    return pool;
}

void* MemAlloc(size_t size) {
    HeapPool* pool = DefaultPool();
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

void MemFree(void* block) { PoolFree(block); }

void* OperatorNew(size_t size) {
    HeapPool* pool = DefaultPool();
    return pool ? heap_detail::AllocFromPool(pool, size ? size : 1, 0) : nullptr;
}

}  // namespace velmora
