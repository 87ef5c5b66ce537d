#include "platform/heap/span_cache.h"

#include <sys/mman.h>

#include <mutex>

namespace velmora::heap_detail {
namespace {

struct Span {
    void* base;
    size_t size;
};

// One cache for the process: regions are interchangeable between pools, and
// pools come and go. Constant-initialised so that pages can be returned
// during static destruction. The lock is taken under a pool's lock and
// takes no other.
struct SpanCache {
    std::mutex lock;
    Span spans[kSpanCacheEntries] = {};
    size_t count = 0;
    size_t bytes = 0;
};
constinit SpanCache g_cache;

}  // namespace

void* SpanCacheTake(size_t size, size_t* got) {
    std::lock_guard guard(g_cache.lock);
    // Best fit, newest first among equals (the most recently touched memory
    // is the likeliest to be resident and in cache).
    size_t best = kSpanCacheEntries;
    for (size_t i = g_cache.count; i-- > 0;) {
        const size_t s = g_cache.spans[i].size;
        if (s < size || s / 2 > size) continue;
        if (best == kSpanCacheEntries || s < g_cache.spans[best].size) best = i;
        if (s == size) break;
    }
    if (best == kSpanCacheEntries) return nullptr;
    Span taken = g_cache.spans[best];
    for (size_t i = best + 1; i < g_cache.count; ++i) g_cache.spans[i - 1] = g_cache.spans[i];
    --g_cache.count;
    g_cache.bytes -= taken.size;
    *got = taken.size;
    return taken.base;
}

bool SpanCachePut(void* base, size_t size) {
    if (size > kSpanCacheBytes / 4) return false;  // too big to be worth holding
    std::lock_guard guard(g_cache.lock);
    // Full: the oldest regions make room, so that what the program uses now
    // is what the cache holds.
    size_t evict = 0;
    while (evict < g_cache.count &&
           (g_cache.count - evict == kSpanCacheEntries || size > kSpanCacheBytes - g_cache.bytes)) {
        munmap(g_cache.spans[evict].base, g_cache.spans[evict].size);
        g_cache.bytes -= g_cache.spans[evict].size;
        ++evict;
    }
    if (evict) {
        for (size_t i = evict; i < g_cache.count; ++i) g_cache.spans[i - evict] = g_cache.spans[i];
        g_cache.count -= evict;
    }
    g_cache.spans[g_cache.count++] = Span{base, size};
    g_cache.bytes += size;
    return true;
}

void SpanCacheDrain() {
    std::lock_guard guard(g_cache.lock);
    for (size_t i = 0; i < g_cache.count; ++i) munmap(g_cache.spans[i].base, g_cache.spans[i].size);
    g_cache.count = 0;
    g_cache.bytes = 0;
}

size_t SpanCacheCount() {
    std::lock_guard guard(g_cache.lock);
    return g_cache.count;
}

size_t SpanCacheHeldBytes() {
    std::lock_guard guard(g_cache.lock);
    return g_cache.bytes;
}

}  // namespace velmora::heap_detail
