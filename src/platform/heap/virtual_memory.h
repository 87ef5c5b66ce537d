// The allocator's view of the system's virtual memory: regions reserved on
// 64 KB boundaries, committed and decommitted in 4 KB units, released whole.
#pragma once

#include <cstddef>

namespace velmora {

inline constexpr size_t kVmRegionAlignment = 0x10000;
inline constexpr size_t kVmCommitUnit = 0x1000;

// Reserves size bytes (a multiple of 64 KB) of inaccessible address space
// starting on a 64 KB boundary; null on failure.
void* VmReserve(size_t size);
// Makes [p, p + size) readable and writable (zero-filled when first touched).
bool VmCommit(void* p, size_t size);
// Gives the memory of [p, p + size) back; the range stays reserved.
void VmDecommit(void* p, size_t size);
// Releases a whole reserved region.
void VmRelease(void* p, size_t size);
// Pages of ordinary pools: a region of at least size bytes (a multiple of
// 64 KB) starting on a 64 KB boundary, readable and writable throughout.
// Regions given back are kept in a bounded cache (span_cache.h) and handed
// out again before the system is asked, so a program that frees and
// re-allocates pages makes no system call. *reserved receives the region's
// real size, which may exceed the request; *fresh (if given) whether part
// of the first size bytes may not be resident yet (new address space, or a
// cached region of which its last user touched less); *touched (if given)
// how many bytes of it may be resident. null on failure.
void* VmObtainPage(size_t size, size_t* reserved, bool* fresh = nullptr, size_t* touched = nullptr);
// Gives a region of VmObtainPage back, of which at most touched bytes were
// used: into the cache when it has room, to the system otherwise.
void VmReturnPage(void* p, size_t size, size_t touched);
// Gives the memory of [p, p + size) back to the system; the range stays
// readable and writable (and reads as zeros).
void VmDiscard(void* p, size_t size);
// Makes the pages of [p, p + size) resident and writable in one system call,
// where the system offers it (a hint: nothing changes for the caller if not).
void VmPrefault(void* p, size_t size);
// Tries to map [p, p + size) right after a region of VmObtainPage,
// readable and writable at once, so that a large block can grow in place;
// false when the addresses are taken.
bool VmExtendAt(void* p, size_t size);
// Moves a region of VmObtainPage (size bytes) to a new place of newSize
// bytes on a 64 KB boundary without copying its memory (the system moves
// the pages); the old addresses are gone. null (nothing changed) on failure.
void* VmMoveRegion(void* p, size_t size, size_t newSize);
// A small read-write region (descriptor pages, pool headers); null on failure.
void* VmAllocateSmall(size_t size);

// Test support: the next count reservations and small allocations fail as
// if the system were out of memory.
void InjectVmFailuresForTesting(int count);

}  // namespace velmora
