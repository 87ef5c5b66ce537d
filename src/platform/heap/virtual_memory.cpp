#include "platform/heap/virtual_memory.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <mutex>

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

namespace {

// Fresh address space for pages: mapped a few megabytes at a time and
// carved in order, so that a new page costs no system call of its own (and
// no trimming of an unaligned mapping). What is never carved is never
// touched, and costs nothing but addresses.
constexpr size_t kFreshChunk = size_t(4) << 20;
struct FreshSpace {
    std::mutex lock;
    uint8_t* next = nullptr;
    uint8_t* end = nullptr;
};
constinit FreshSpace g_fresh;

void* CarveFresh(size_t size) {
    if (size > kFreshChunk / 4) return MapAligned(size, PROT_READ | PROT_WRITE);
    std::lock_guard guard(g_fresh.lock);
    if (size_t(g_fresh.end - g_fresh.next) < size) {
        auto* chunk = static_cast<uint8_t*>(MapAligned(kFreshChunk, PROT_READ | PROT_WRITE));
        if (!chunk) return nullptr;
        // The rest of the old chunk (never written) goes back.
        if (g_fresh.next != g_fresh.end) munmap(g_fresh.next, size_t(g_fresh.end - g_fresh.next));
        g_fresh.next = chunk;
        g_fresh.end = chunk + kFreshChunk;
    }
    void* p = g_fresh.next;
    g_fresh.next += size;
    return p;
}

}  // namespace

void* VmObtainPage(size_t size, size_t* reserved, bool* fresh, size_t* touched) {
    if (fresh) *fresh = false;
    if (touched) *touched = 0;
    if (TakeInjectedFailure()) return nullptr;
    size_t had = 0;
    if (void* cached = heap_detail::SpanCacheTake(size, reserved, &had)) {
        if (fresh) *fresh = had < size;
        if (touched) *touched = had;
        return cached;
    }
    void* p = CarveFresh(size);
    if (p) *reserved = size;
    if (fresh) *fresh = p != nullptr;
    return p;
}

void VmReturnPage(void* p, size_t size, size_t touched) {
    if (!p || !size) return;
    if (!heap_detail::SpanCachePut(p, size, touched)) munmap(p, size);
}

void VmDiscard(void* p, size_t size) {
    if (size) madvise(p, size, MADV_DONTNEED);
}

void VmPrefault(void* p, size_t size) {
#ifdef MADV_POPULATE_WRITE
    if (size) madvise(p, size, MADV_POPULATE_WRITE);
#else
    (void)p, (void)size;
#endif
}

bool VmExtendAt(void* p, size_t size) {
    {
        // A region carved last grows into the fresh space right after it.
        std::lock_guard guard(g_fresh.lock);
        if (static_cast<uint8_t*>(p) == g_fresh.next && size <= size_t(g_fresh.end - g_fresh.next)) {
            g_fresh.next += size;
            return true;
        }
    }
    return MapAt(p, size, PROT_READ | PROT_WRITE);
}

void* VmMoveRegion(void* p, size_t size, size_t newSize) {
    if (TakeInjectedFailure()) return nullptr;
    void* target = MapAligned(newSize, PROT_READ | PROT_WRITE);
    if (!target) return nullptr;
    void* moved = mremap(p, size, newSize, MREMAP_MAYMOVE | MREMAP_FIXED, target);
    if (moved == MAP_FAILED) {
        munmap(target, newSize);
        return nullptr;
    }
    return moved;
}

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

void* VmAllocateSmall(size_t size) {
    if (TakeInjectedFailure()) return nullptr;
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

}  // namespace velmora
