/*
 * Keeps untyped pointers in insertion order in one heap block, the live entries at 0 to count - 1.
 * The block is owned but the objects pointed to are not, so an array from Create or Copy ends in
 * Destroy, which leaves those objects alone.
 */
#include "unit/ptr_array.h"

#include <cstddef>
#include <new>

namespace velmora {

PtrArray* PtrArray::Create(int32_t capacity) {
    if (capacity < 0) capacity = 0;
    PtrArray* array = new (std::nothrow) PtrArray;
    if (!array) return nullptr;
    // One element more than the capacity, so a capacity of 0 still allocates one; the trailing ()
    // nulls them all.
    array->data = new (std::nothrow) void*[std::size_t(capacity) + 1]();
    if (!array->data) {
        delete array;
        return nullptr;
    }
    array->capacity = capacity;
    return array;
}

void PtrArray::Destroy(PtrArray* array) {
    if (!array) return;
    delete[] array->data;
    delete array;
}

PtrArray* PtrArray::Copy(const PtrArray& source) {
    PtrArray* copy = Create(source.count);
    if (!copy) return nullptr;
    for (int i = 0; i < source.count; ++i) copy->data[i] = source.data[i];
    copy->count = source.count;
    return copy;
}

int PtrArray::AddUnique(void* item) { return Contains(item) ? 0 : Append(item); }

int PtrArray::Append(void* item) {
    if (count >= capacity) return 0;
    data[count++] = item;
    return 1;
}

int PtrArray::Remove(void* item) {
    int i = IndexOf(item);
    if (i < 0) return 0;
    for (int j = i; j + 1 < count; ++j) data[j] = data[j + 1];
    data[--count] = nullptr;
    return 1;
}

int PtrArray::IndexOf(const void* item) const {
    for (int i = 0; i < count; ++i)
        if (data[i] == item) return i;
    return -1;
}

}  // namespace velmora
