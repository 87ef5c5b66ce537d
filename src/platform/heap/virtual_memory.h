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
// Tries to reserve [p, p + size) right after an existing region, so that a
// large block can grow in place; false when the addresses are taken.
bool VmReserveAt(void* p, size_t size);
// A small read-write region (descriptor pages, pool headers); null on failure.
void* VmAllocateSmall(size_t size);

// Test support: the next count reservations and small allocations fail as
// if the system were out of memory.
void InjectVmFailuresForTesting(int count);

}  // namespace velmora
