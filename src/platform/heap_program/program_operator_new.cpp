// The program's global operator new and delete, routed to its heap.
//
// Objects are created with OperatorNew and deleted with MemFree, so object
// memory comes from the same pools as every other allocation. The platform
// promises 16-byte alignment for plain new (and more for over-aligned
// types), while heap blocks are 8-byte aligned: every block is therefore
// over-allocated by the alignment, the object placed on the next aligned
// address at least 8 bytes in, and its distance from the block start kept
// in the 4 bytes before it so that delete finds the block again.
//
// The first allocation may come from a static constructor before main; the
// default pool is created lazily and safely by the heap itself.
#include <cstdint>
#include <cstring>
#include <new>

#include "platform/heap/heap.h"
#include "platform/heap/heap_poison.h"

namespace {

constexpr size_t kPlainAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

void* AllocateAligned(size_t size, size_t alignment) {
    if (alignment < kPlainAlignment) alignment = kPlainAlignment;
    if (size > SIZE_MAX - alignment) return nullptr;
    auto* raw = static_cast<uint8_t*>(velmora::OperatorNew(size + alignment));
    if (!raw) return nullptr;
    uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    uintptr_t object = (start + 8 + alignment - 1) & ~uintptr_t(alignment - 1);
    uint32_t offset = uint32_t(object - start);
    auto* p = reinterpret_cast<uint8_t*>(object);
    std::memcpy(p - 4, &offset, sizeof offset);
    // The slack after the object stays closed to the sanitizer, so an
    // overrun of the object is caught whatever the padding.
    velmora::heap_detail::PoisonBytes(p + size, size_t(raw + size + alignment - (p + size)));
    return p;
}

void Release(void* p) {
    if (!p) return;
    auto* object = static_cast<uint8_t*>(p);
    uint32_t offset;
    std::memcpy(&offset, object - 4, sizeof offset);
    velmora::MemFree(object - offset);
}

// Throwing forms: the standard's loop over the new handler, then bad_alloc.
// The program installs no handler, so a failure after the heap's own error
// box ends in bad_alloc.
void* AllocateOrThrow(size_t size, size_t alignment) {
    for (;;) {
        if (void* p = AllocateAligned(size, alignment)) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

// Non-throwing forms answer null, as the game's code expects of a failed
// object creation.
void* AllocateOrNull(size_t size, size_t alignment) noexcept {
    try {
        return AllocateOrThrow(size, alignment);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

void* operator new(size_t size) { return AllocateOrThrow(size, kPlainAlignment); }
void* operator new[](size_t size) { return AllocateOrThrow(size, kPlainAlignment); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size, kPlainAlignment); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size, kPlainAlignment); }
void* operator new(size_t size, std::align_val_t al) { return AllocateOrThrow(size, size_t(al)); }
void* operator new[](size_t size, std::align_val_t al) { return AllocateOrThrow(size, size_t(al)); }
void* operator new(size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
    return AllocateOrNull(size, size_t(al));
}
void* operator new[](size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
    return AllocateOrNull(size, size_t(al));
}

void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
