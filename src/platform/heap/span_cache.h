// A bounded, process-wide cache of page regions given back by the pools.
//
// Asking the system for a 64 KB-aligned region and giving it back costs
// several system calls each time, and a game frees and re-allocates buffers
// of the same sizes every frame. Regions the pools release (readable and
// writable throughout) wait here, still mapped, and the next page request
// takes the best-fitting one without a system call. The cache is bounded in
// entries and bytes, and generous: a game that frees every object at its
// end and builds the next one fetches the same pages again from here. What
// does not fit goes back to the system, the oldest regions first.
// Cached memory belongs to no pool: it counts towards no pool's committed
// bytes and no ceiling.
#pragma once

#include <cstddef>

namespace velmora::heap_detail {

// Bounds: regions held, bytes of them that may be resident (what their
// pages had committed), and address space.
inline constexpr size_t kSpanCacheEntries = 1024;
inline constexpr size_t kSpanCacheBytes = size_t(64) << 20;
inline constexpr size_t kSpanCacheReserved = size_t(1) << 30;

// A cached region of at least size bytes and at most twice that; its real
// size goes to *got, and (if asked) the bytes of it that may be resident to
// *touched. null when none fits.
void* SpanCacheTake(size_t size, size_t* got, size_t* touched = nullptr);
// Keeps a region of which at most touched bytes may be resident, giving the
// oldest ones back to the system to make room; false (nothing kept) for a
// region larger than a quarter of the byte bound.
bool SpanCachePut(void* base, size_t size, size_t touched);
// Gives every cached region back to the system.
void SpanCacheDrain();

// What the cache holds now (tests and diagnostics): regions, and the bytes
// of them that may be resident.
size_t SpanCacheCount();
size_t SpanCacheHeldBytes();

}  // namespace velmora::heap_detail
