#include "platform/heap/virtual_memory.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>

#include "platform/heap/span_cache.h"

namespace velmora {
namespace {

// Failures the tests asked for; global because every pool shares the one
// system underneath.
std::atomic<int> g_injectedFailures{0};

bool TakeInjectedFailure() {
    int n = g_injectedFailures.load(std::memory_order_relaxed);
    while (n > 0) {
        if (g_injectedFailures.compare_exchange_weak(n, n - 1)) return true;
    }
    return false;
}

}  // namespace

void InjectVmFailuresForTesting(int count) { g_injectedFailures.store(count < 0 ? 0 : count); }

namespace {

// size bytes on a 64 KB boundary with the given protection.
void* MapAligned(size_t size, int prot) {
    if (size == 0 || size > SIZE_MAX - kVmRegionAlignment) return nullptr;
    // Regions are multiples of 64 KB and the system tends to place a new
    // mapping right next to the previous one, so the plain request is often
    // aligned already.
    void* first = mmap(nullptr, size, prot, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (first == MAP_FAILED) return nullptr;
    if ((reinterpret_cast<uintptr_t>(first) & (kVmRegionAlignment - 1)) == 0) return first;
    munmap(first, size);
    // Otherwise over-reserve by one alignment unit, then trim both ends so
    // that the region starts on a 64 KB boundary.
    size_t span = size + kVmRegionAlignment;
    void* raw = mmap(nullptr, span, prot, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    uintptr_t aligned = (start + kVmRegionAlignment - 1) & ~uintptr_t(kVmRegionAlignment - 1);
    if (aligned > start) munmap(raw, aligned - start);
    uintptr_t end = start + span;
    if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
    return reinterpret_cast<void*>(aligned);
}

bool MapAt(void* p, size_t size, int prot) {
    void* got = mmap(p, size, prot, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
    if (got == MAP_FAILED) return false;
    if (got != p) {  // a kernel without MAP_FIXED_NOREPLACE treats it as a hint
        munmap(got, size);
        return false;
    }
    return true;
}

}  // namespace

void* VmReserve(size_t size) {
    if (TakeInjectedFailure()) return nullptr;
    return MapAligned(size, PROT_NONE);
}

void* VmObtainPage(size_t size, size_t* reserved) {
    if (TakeInjectedFailure()) return nullptr;
    if (void* cached = heap_detail::SpanCacheTake(size, reserved)) return cached;
    void* p = MapAligned(size, PROT_READ | PROT_WRITE);
    if (p) *reserved = size;
    return p;
}

void VmReturnPage(void* p, size_t size) {
    if (!p || !size) return;
    if (!heap_detail::SpanCachePut(p, size)) munmap(p, size);
}

void VmDiscard(void* p, size_t size) {
    if (size) madvise(p, size, MADV_DONTNEED);
}

bool VmExtendAt(void* p, size_t size) { return MapAt(p, size, PROT_READ | PROT_WRITE); }

bool VmCommit(void* p, size_t size) {
    if (size == 0) return true;
    return mprotect(p, size, PROT_READ | PROT_WRITE) == 0;
}

void VmDecommit(void* p, size_t size) {
    if (size == 0) return;
    // Replacing the pages gives their memory back and leaves the range
    // reserved and inaccessible.
    mmap(p, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0);
}

void VmRelease(void* p, size_t size) {
    if (p && size) munmap(p, size);
}

bool VmReserveAt(void* p, size_t size) { return MapAt(p, size, PROT_NONE); }

void* VmAllocateSmall(size_t size) {
    if (TakeInjectedFailure()) return nullptr;
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

}  // namespace velmora
