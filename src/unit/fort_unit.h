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

inline constexpr int kUnitTargetListSize = 8;

struct FortUnit {
    Fort* fort = nullptr;
    Fort* owner = nullptr;  // the fortress that owns it
    const UnitType* type = nullptr;
    int32_t typeIndex = 0;
    float cellPosition[3] = {0, 0, 0};  // x, y, z on the fortress
    float facing = 0;
    float strength = 1;
    uint32_t selection = 0;
    uint32_t flags = 0;
    float hitPoints = 0;
    int32_t index = 0;  // its slot in the fortress's unit array, numbered by scripts
    // The most recent targets, entry 0 the one the player or a script gave.
    FortUnit* targets[kUnitTargetListSize] = {};
};

// The unit's 8-entry most-recent target list.
namespace TargetList {
// Removes the entry; later entries move up.
void Remove(FortUnit* unit, FortUnit* entry);
// Pushes the entry at the front; the last entry drops.
void PushFront(FortUnit* unit, FortUnit* entry);
}  // namespace TargetList

}  // namespace velmora
