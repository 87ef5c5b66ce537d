// Units standing on fortresses, as far as the script machine reaches them.
//
// First version: the fields scripts touch; building, actions and damage
// come with the units themselves.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;
struct UnitType;

inline constexpr int kUnitTargetListSize = 8;

struct FortUnit {
    Fort* fort = nullptr;       // the fortress it stands on
    Fort* ownerFort = nullptr;  // the fortress that owns it
    float x = 0.0f;             // position on the fortress
    float y = 0.0f;
    float z = 0.0f;
    float facing = 0.0f;
    const UnitType* type = nullptr;
    int32_t typeIndex = 0;
    float hitPoints = 0.0f;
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
