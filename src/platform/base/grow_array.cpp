/*
 * Holds elements as raw bytes in one heap block that a separately allocated header points to.
 * Insert enlarges the block by a fixed step when it is full; removal closes the gap but keeps the
 * capacity. Both can move elements, so a pointer from ArrayAt holds only until the next change.
 */
#include "platform/base/grow_array.h"

#include <cstdlib>
#include <cstring>

namespace velmora {

namespace {
// Allocations still to refuse (tests of the failure paths).
int g_failAllocations = 0;

// The block of an array is addressed by 32-bit sizes: larger ones are
// refused rather than wrapped.
constexpr uint64_t kMaxBlockBytes = 0xFFFFFFFFu;

// Checking capacity first keeps the 64-bit product from overflowing, as both factors are then
// below 2^32.
bool BlockFits(uint64_t capacity, uint32_t elementSize) {
    return capacity <= 0xFFFFFFFFu && capacity * elementSize <= kMaxBlockBytes;
}

void* AllocateBlock(void* old, size_t bytes) {
    if (g_failAllocations > 0) {
        --g_failAllocations;
        return nullptr;
    }
    // A zero-size request still gives a block, as the heap's do.
    return std::realloc(old, bytes ? bytes : 1);
}
}  // namespace

void FailNextGrowArrayAllocations(int n) { g_failAllocations = n; }

GrowArray* GrowArray::Create(uint32_t elementSize, uint32_t capacity, uint32_t growBy, uint32_t zeroFill) {
    if (!BlockFits(capacity, elementSize)) return nullptr;
    auto* a = static_cast<GrowArray*>(std::malloc(sizeof(GrowArray)));
    if (!a) return nullptr;
    const size_t bytes = size_t(capacity) * elementSize;
    a->data = static_cast<uint8_t*>(AllocateBlock(nullptr, bytes));
    if (!a->data) {
        std::free(a);
        return nullptr;
    }
    a->count = 0;
    a->elementSize = elementSize;
    a->capacity = capacity;
    a->growBy = growBy;
    a->zeroFill = zeroFill;
    if (zeroFill && bytes) std::memset(a->data, 0, bytes);
    return a;
}

// The element must lie outside this array, since growth can free the old block and the shift can
// overwrite it before the copy.
int GrowArray::Insert(GrowArray* a, const void* element, int32_t index) {
    if (!a) return 0;
    if (index < 0 || index > a->count) index = a->count;
    if (uint32_t(a->count) == a->capacity) {
        if (a->growBy == 0) return 0;
        const uint64_t newCapacity = uint64_t(a->capacity) + a->growBy;
        if (!BlockFits(newCapacity, a->elementSize)) return 0;
        // A failed realloc leaves the old block valid, so data is replaced only after success.
        auto* grown = static_cast<uint8_t*>(AllocateBlock(a->data, size_t(newCapacity) * a->elementSize));
        if (!grown) return 0;
        a->data = grown;
        // Needs the old capacity: with 4 slots of 8 bytes growing by 2, bytes 32 to 47 are
        // cleared.
        if (a->zeroFill)
            std::memset(a->data + size_t(a->capacity) * a->elementSize, 0, size_t(a->growBy) * a->elementSize);
        a->capacity = uint32_t(newCapacity);
    }
    uint8_t* at = a->data + size_t(index) * a->elementSize;
    // With count 5 and index 2, elements 2 to 4 move to 3 to 5; the ranges overlap, hence memmove.
    std::memmove(at + a->elementSize, at, size_t(a->count - index) * a->elementSize);
    std::memcpy(at, element, a->elementSize);
    a->count += 1;
    return 1;
}

void GrowArray::Destroy(GrowArray* a) {
    if (!a) return;
    std::free(a->data);
    std::free(a);
}

void* ArrayAt(GrowArray* a, int32_t index) {
    if (!a || a->count == 0) return nullptr;
    if (index < 0) index = a->count - 1;
    if (index >= a->count) return nullptr;
    return a->data + size_t(index) * a->elementSize;
}

int ArrayRemoveAt(GrowArray* a, int32_t index) {
    if (!a || a->count == 0) return 0;
    if (index < 0) index = a->count - 1;
    if (index >= a->count) return 0;
    uint8_t* at = a->data + size_t(index) * a->elementSize;
    // With count 5 and index 1, elements 2 to 4 move down one.
    std::memmove(at, at + a->elementSize, size_t(a->count - index - 1) * a->elementSize);
    a->count -= 1;
    if (a->zeroFill) std::memset(a->data + size_t(a->count) * a->elementSize, 0, a->elementSize);
    return 1;
}

}  // namespace velmora
