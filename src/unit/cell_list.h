// The hexes a unit occupies (its body, outline cells marked with 0x40 on
// x) or covers with its area footprint: {count, capacity, xs, ys}, count
// and capacity equal.
#pragma once

#include <cstdint>

#include "fort/hex_geometry.h"

namespace velmora {

inline constexpr uint32_t kCellListOutline = 0x40;

struct CellList {
    uint32_t count = 0;
    uint32_t capacity = 0;
    uint32_t* xs = nullptr;
    uint32_t* ys = nullptr;

    // A list of the n cells; null when memory runs out.
    static CellList* Create(const uint32_t* xs, const uint32_t* ys, uint32_t n);
    static void Destroy(CellList* list);

    bool IsOutline(uint32_t i) const { return (xs[i] & kCellListOutline) != 0; }
    // The cell's hex (the outline mark taken off).
    HexPos At(uint32_t i) const { return HexPos{xs[i] & 0x3Fu, ys[i]}; }
};

}  // namespace velmora
