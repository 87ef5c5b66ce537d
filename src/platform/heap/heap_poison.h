// AddressSanitizer support of the allocator.
//
// Under ASan, free and unused heap memory is poisoned and a block is
// unpoisoned for exactly the bytes its caller asked for, so overruns and
// use-after-free in game code are still caught although all memory comes
// from the pools. The allocator's own bookkeeping inside poisoned memory
// (block headers, boundary tags, free-list links) goes through the raw
// accessors below, which are exempt from the checks. The heap's pages are
// also registered as leak-checker roots, since pointers to C-library memory
// may live only in heap blocks.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__) || defined(VELMORA_ASAN)
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#define VELMORA_HEAP_POISONING 1
#define VELMORA_HEAP_RAW inline __attribute__((no_sanitize_address, noinline))
#else
#define VELMORA_HEAP_POISONING 0
#define VELMORA_HEAP_RAW inline
#endif

namespace velmora::heap_detail {

#if VELMORA_HEAP_POISONING
inline void PoisonBytes(const void* p, size_t n) {
    if (n) ASAN_POISON_MEMORY_REGION(p, n);
}
inline void UnpoisonBytes(const void* p, size_t n) {
    if (n) ASAN_UNPOISON_MEMORY_REGION(p, n);
}
inline bool IsPoisoned(const void* p) { return __asan_address_is_poisoned(p) != 0; }
inline void RegisterLeakRoot(const void* p, size_t n) { __lsan_register_root_region(p, n); }
inline void UnregisterLeakRoot(const void* p, size_t n) { __lsan_unregister_root_region(p, n); }
#else
inline void PoisonBytes(const void*, size_t) {}
inline void UnpoisonBytes(const void*, size_t) {}
inline bool IsPoisoned(const void*) { return false; }
inline void RegisterLeakRoot(const void*, size_t) {}
inline void UnregisterLeakRoot(const void*, size_t) {}
#endif

// Poisons whole 8-byte granules from an aligned start: the sanitizer cannot
// poison the head of a granule whose tail stays addressable, so a block's
// last granule (shared with the next block's header bytes) is closed whole;
// the allocator reaches those header bytes through the raw accessors.
inline void PoisonGranules(const void* p, size_t n) { PoisonBytes(p, (n + 7) & ~size_t(7)); }

// Raw accessors for bookkeeping stored inside (possibly poisoned) blocks.
VELMORA_HEAP_RAW uint8_t RawLoad8(const uint8_t* p) { return *p; }
VELMORA_HEAP_RAW void RawStore8(uint8_t* p, uint8_t v) { *p = v; }
VELMORA_HEAP_RAW uint16_t RawLoad16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
VELMORA_HEAP_RAW void RawStore16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
// A variable-size block's header word: the owner of a block reads its size
// without the pool lock while the pool, under the lock, updates the
// previous-in-use bit of the same word, so both sides use single atomic
// 16-bit accesses (headers are 2-byte aligned).
VELMORA_HEAP_RAW uint16_t RawLoadShared16(const uint8_t* p) {
    return __atomic_load_n(reinterpret_cast<const uint16_t*>(p), __ATOMIC_RELAXED);
}
VELMORA_HEAP_RAW void RawStoreShared16(uint8_t* p, uint16_t v) {
    __atomic_store_n(reinterpret_cast<uint16_t*>(p), v, __ATOMIC_RELAXED);
}
// A free-list link in 7 bytes: a class-0 small block has only 7 usable
// bytes, and user-space addresses fit in 56 bits.
VELMORA_HEAP_RAW uint8_t* RawLoadLink(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 6; i >= 0; --i) v = (v << 8) | p[i];
    return reinterpret_cast<uint8_t*>(uintptr_t(v));
}
VELMORA_HEAP_RAW void RawStoreLink(uint8_t* p, const uint8_t* link) {
    uint64_t v = uint64_t(reinterpret_cast<uintptr_t>(link));
    for (int i = 0; i < 7; ++i) {
        p[i] = uint8_t(v);
        v >>= 8;
    }
}

}  // namespace velmora::heap_detail
