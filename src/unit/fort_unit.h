// A unit standing on a fortress: the fields the cursor and reach routines
// read.
//
// Least version of the unit record.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;
struct UnitType;

inline constexpr uint32_t kUnitSelected = 0x1;
inline constexpr uint32_t kUnitHovered = 0x2;
inline constexpr uint32_t kUnitInArc = 0x8;

struct FortUnit {
    Fort* fort = nullptr;
    const UnitType* type = nullptr;
    int32_t typeIndex = 0;
    float cellPosition[3] = {0, 0, 0};  // x, y, z on the fortress
    float facing = 0;
    float strength = 1;
    uint32_t selection = 0;
    uint32_t flags = 0;
};

}  // namespace velmora
