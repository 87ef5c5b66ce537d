// The fixed-capacity pointer array of a fortress's units: it never grows,
// and an append to a full array is dropped.
#pragma once

#include <cstdint>

namespace velmora {

struct PtrArray {
    int32_t capacity = 0;
    int32_t count = 0;
    void** data = nullptr;

    // A new array of the capacity (count 0); null when memory runs out.
    static PtrArray* Create(int32_t capacity);
    static void Destroy(PtrArray* array);

    // A copy holding the source's entries, with capacity = count.
    static PtrArray* Copy(const PtrArray& source);

    // 1 when appended, 0 when the array is full.
    int Append(void* item);
    // Appends unless present; 1 when appended, 0 when present or full.
    int AddUnique(void* item);
    bool Contains(const void* item) const { return IndexOf(item) >= 0; }
    // Removes the first entry equal to item; later entries move up. 1 when found.
    int Remove(void* item);
    int IndexOf(const void* item) const;
};

}  // namespace velmora
