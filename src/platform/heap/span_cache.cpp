#include "platform/heap/span_cache.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <mutex>

namespace velmora::heap_detail {
namespace {

constexpr size_t kUnit = 0x10000;
// Regions are filed by size in 64 KB units; the largest kept one is a
// quarter of the bound.
constexpr size_t kBuckets = kSpanCacheBytes / 4 / kUnit + 1;

// Kept at the start of a cached region itself (its memory is ours and
// readable): the bucket of its size and the cache's age order.
struct SpanLinks {
    SpanLinks* bucketNext;
    SpanLinks* bucketPrev;
    SpanLinks* newer;
    SpanLinks* older;
    size_t size;
    size_t touched;
};

// The cache's lock is held for a few list operations. Threads that churn
// big buffers all come here at once: a waiter that went to sleep at once
// was woken through the scheduler on every release, which cost more than
// the work it waited for. It watches the lock a little first.
class SpanLock {
public:
    void lock() {
        for (int spin = 0; spin < 200; ++spin) {
            // Tried only when it looks free: a try writes the lock's line.
            if (!held_.load(std::memory_order_relaxed) && mutex_.try_lock()) {
                held_.store(true, std::memory_order_relaxed);
                return;
            }
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
        mutex_.lock();
        held_.store(true, std::memory_order_relaxed);
    }
    void unlock() {
        held_.store(false, std::memory_order_relaxed);
        mutex_.unlock();
    }

private:
    std::mutex mutex_;
    std::atomic<bool> held_{false};
};

// One cache for the process: regions are interchangeable between pools, and
// pools come and go. Constant-initialised so that pages can be returned
// during static destruction. The lock is taken under a pool's lock and
// takes no other.
struct SpanCache {
    SpanLock lock;
    SpanLinks* buckets[kBuckets] = {};
    uint64_t bucketMap[(kBuckets + 63) / 64] = {};
    SpanLinks* oldest = nullptr;
    SpanLinks* newest = nullptr;
    size_t count = 0;
    size_t bytes = 0;     // may be resident
    size_t reserved = 0;  // address space
};
constinit SpanCache g_cache;

void Remove(SpanLinks* s) {
    const size_t b = s->size / kUnit;
    if (s->bucketPrev) {
        s->bucketPrev->bucketNext = s->bucketNext;
    } else {
        g_cache.buckets[b] = s->bucketNext;
        if (!s->bucketNext) g_cache.bucketMap[b / 64] &= ~(uint64_t(1) << (b % 64));
    }
    if (s->bucketNext) s->bucketNext->bucketPrev = s->bucketPrev;
    (s->newer ? s->newer->older : g_cache.newest) = s->older;
    (s->older ? s->older->newer : g_cache.oldest) = s->newer;
    --g_cache.count;
    g_cache.bytes -= s->touched;
    g_cache.reserved -= s->size;
}

void Add(void* base, size_t size, size_t touched) {
    auto* s = static_cast<SpanLinks*>(base);
    const size_t b = size / kUnit;
    *s = SpanLinks{g_cache.buckets[b], nullptr, nullptr, g_cache.newest, size, touched};
    if (s->bucketNext) s->bucketNext->bucketPrev = s;
    g_cache.buckets[b] = s;
    g_cache.bucketMap[b / 64] |= uint64_t(1) << (b % 64);
    (g_cache.newest ? g_cache.newest->newer : g_cache.oldest) = s;
    g_cache.newest = s;
    ++g_cache.count;
    g_cache.bytes += touched;
    g_cache.reserved += size;
}

}  // namespace

void* SpanCacheTake(size_t size, size_t* got, size_t* touched) {
    const size_t first = (size + kUnit - 1) / kUnit;
    if (first == 0 || first >= kBuckets) return nullptr;
    const size_t last = std::min(kBuckets - 1, 2 * first);
    std::lock_guard guard(g_cache.lock);
    // Best fit: the smallest size that holds the request, within twice it;
    // the newest of a size (the likeliest to be resident and in cache).
    for (size_t b = first; b <= last;) {
        const uint64_t bits = g_cache.bucketMap[b / 64] >> (b % 64);
        if (!bits) {
            b = (b / 64 + 1) * 64;
            continue;
        }
        b += size_t(std::countr_zero(bits));
        if (b > last) break;
        SpanLinks* s = g_cache.buckets[b];
        Remove(s);
        *got = s->size;
        if (touched) *touched = s->touched;
        return s;
    }
    return nullptr;
}

namespace {

// Gives evicted regions back to the system, outside the cache lock. Giving
// memory back makes the system stop every thread of the process to forget
// the addresses, at a cost far above that of the call itself, so regions
// that lie next to each other (pages carved one after another) go back in
// one call.
void ReleaseRegions(SpanLinks** regions, size_t n) {
    std::sort(regions, regions + n);
    for (size_t i = 0; i < n;) {
        auto* start = reinterpret_cast<uint8_t*>(regions[i]);
        uint8_t* end = start + regions[i]->size;
        size_t j = i + 1;
        for (; j < n && reinterpret_cast<uint8_t*>(regions[j]) == end; ++j) end += regions[j]->size;
        munmap(start, size_t(end - start));
        i = j;
    }
}

// Regions evicted at once when the cache is full: an eighth of what it may
// hold, so that the next puts find room without a system call.
constexpr size_t kEvictBatch = kSpanCacheEntries / 8;

}  // namespace

bool SpanCachePut(void* base, size_t size, size_t touched) {
    if (size > kSpanCacheBytes / 4 || size % kUnit != 0) return false;  // too big to be worth holding
    touched = std::clamp<size_t>(touched, sizeof(SpanLinks), size);
    SpanLinks* evicted[kEvictBatch];
    size_t n = 0;
    {
        std::lock_guard guard(g_cache.lock);
        // Full: the oldest regions make room, so that what the program uses
        // now is what the cache holds.
        auto full = [&] {
            return g_cache.count == kSpanCacheEntries || touched > kSpanCacheBytes - g_cache.bytes ||
                   size > kSpanCacheReserved - g_cache.reserved;
        };
        if (full()) {
            const size_t wantBytes = std::min(kSpanCacheBytes / 8, kSpanCacheBytes - touched);
            while (g_cache.oldest && n < kEvictBatch && (full() || g_cache.bytes > kSpanCacheBytes - wantBytes)) {
                SpanLinks* s = g_cache.oldest;
                Remove(s);
                evicted[n++] = s;
            }
        }
        if (!full()) {
            Add(base, size, touched);
            base = nullptr;
        }
    }
    if (n) ReleaseRegions(evicted, n);
    return base == nullptr;
}

void SpanCacheDrain() {
    for (;;) {
        SpanLinks* evicted[kEvictBatch];
        size_t n = 0;
        {
            std::lock_guard guard(g_cache.lock);
            while (g_cache.oldest && n < kEvictBatch) {
                SpanLinks* s = g_cache.oldest;
                Remove(s);
                evicted[n++] = s;
            }
        }
        if (n == 0) return;
        ReleaseRegions(evicted, n);
    }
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
