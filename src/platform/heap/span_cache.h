// A bounded, process-wide cache of page regions given back by the pools.
//
// Asking the system for a 64 KB-aligned region and giving it back costs
// several system calls each time, and a game frees and re-allocates buffers
// of the same sizes every frame. Regions the pools release (readable and
// writable throughout) wait here, still mapped, and the next page request
// takes the best-fitting one without a system call. The cache is bounded in
// entries and bytes; what does not fit goes back to the system at once.
// Cached memory belongs to no pool: it counts towards no pool's committed
// bytes and no ceiling.
#pragma once

#include <cstddef>

namespace velmora::heap_detail {

inline constexpr size_t kSpanCacheEntries = 64;
inline constexpr size_t kSpanCacheBytes = size_t(32) << 20;

// A cached region of at least size bytes and at most twice that; its real
// size goes to *got. null when none fits.
void* SpanCacheTake(size_t size, size_t* got);
// Keeps a region, giving the oldest ones back to the system to make room;
// false (nothing kept) for a region larger than a quarter of the bound.
bool SpanCachePut(void* base, size_t size);
// Gives every cached region back to the system.
void SpanCacheDrain();

// What the cache holds now (tests and diagnostics).
size_t SpanCacheCount();
size_t SpanCacheHeldBytes();

}  // namespace velmora::heap_detail
