// The program's growable array: a contiguous block of fixed-size elements
// copied in and out by bytes, growing linearly by a fixed step.
//
// The array never constructs or destroys what it holds: owners of arrays of
// pointers free each pointer themselves before destroying the array.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

struct GrowArray {
    uint8_t* data;
    int32_t count;
    uint32_t elementSize;
    uint32_t capacity;
    uint32_t growBy;
    uint32_t zeroFill;

    // The array, or null when its block cannot be allocated or would pass
    // 4 GiB.
    static GrowArray* Create(uint32_t elementSize, uint32_t capacity, uint32_t growBy, uint32_t zeroFill);
    // Copies elementSize bytes from element to index (below 0 or above
    // count: append), moving the tail up. 1, or 0 (array unchanged) when
    // the array is null or cannot grow (no grow-by, no memory, or a block
    // that would pass 4 GiB).
    static int Insert(GrowArray* array, const void* element, int32_t index);
    static void Destroy(GrowArray* array);
};

// The element at index (negative: the last), or null.
void* ArrayAt(GrowArray* array, int32_t index);
// Removes the element at index (negative: the last), moving later elements
// down and zeroing the freed slot when the array zero-fills. 1, or 0 when
// the index is out of range.
int ArrayRemoveAt(GrowArray* array, int32_t index);

// Test seam: makes the next n block allocations of the arrays fail.
void FailNextGrowArrayAllocations(int n);

}  // namespace velmora
