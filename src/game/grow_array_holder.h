// A holder of a growable array of element pointers: {array, owner word}.
// Only a holder whose owner word is set deletes its elements.
#pragma once

#include <cstdint>

#include "platform/base/grow_array.h"

namespace velmora {

struct GrowArrayHolder {
    GrowArray* array = nullptr;
    int32_t owner = 1;

    int32_t Count() const { return array ? array->count : 0; }
    // The element pointer at index, or null.
    template <typename T>
    T* At(int32_t index) const {
        void* slot = index >= 0 ? ArrayAt(array, index) : nullptr;
        T* item = nullptr;
        if (slot) __builtin_memcpy(&item, slot, sizeof item);
        return item;
    }
};

}  // namespace velmora
