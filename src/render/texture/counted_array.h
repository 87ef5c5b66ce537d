// Heap arrays that carry their element count in front of the first element.
//
// Model records, part arrays and texture frame arrays are released by code
// that holds only the array pointer (the teardown walks them without any
// other count at hand), so the count travels with the array itself. The
// elements are value-initialised; allocation failure gives null instead of
// throwing, because running out of memory while loading a model is an
// ordinary, reported failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace velmora {

namespace counted_array_detail {
// The header keeps the strictest alignment so every element type fits.
constexpr size_t kHeader = alignof(std::max_align_t);
}  // namespace counted_array_detail

template <typename T>
T* NewCountedArray(uint32_t count) {
    static_assert(alignof(T) <= counted_array_detail::kHeader);
    const uint64_t bytes = uint64_t(counted_array_detail::kHeader) + uint64_t(count) * sizeof(T);
    if (bytes > SIZE_MAX / 2) return nullptr;
    void* block = ::operator new(size_t(bytes), std::nothrow);
    if (!block) return nullptr;
    *static_cast<uint32_t*>(block) = count;
    T* items = reinterpret_cast<T*>(static_cast<uint8_t*>(block) + counted_array_detail::kHeader);
    for (uint32_t i = 0; i < count; ++i) new (items + i) T();
    return items;
}

// The element count given at allocation; 0 for null.
template <typename T>
uint32_t CountedArrayCount(const T* items) {
    if (!items) return 0;
    return *reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(items) -
                                               counted_array_detail::kHeader);
}

// Destroys the elements (last first) and frees the block; null is ignored.
template <typename T>
void DeleteCountedArray(T* items) {
    if (!items) return;
    const uint32_t count = CountedArrayCount(items);
    for (uint32_t i = count; i > 0; --i) items[i - 1].~T();
    ::operator delete(reinterpret_cast<uint8_t*>(items) - counted_array_detail::kHeader);
}

}  // namespace velmora
