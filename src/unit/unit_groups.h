// The energy groups of a fortress: the sets of units that touch one another
// (through their neighbour arrays). Thrown away and rebuilt whenever a unit
// is added or removed.
#pragma once

#include <cstdint>

namespace velmora {

struct FortUnit;
struct PtrArray;

inline constexpr uint32_t kUnitGroupCapacity = 64;

struct UnitGroupSet {
    uint32_t capacity = kUnitGroupCapacity;
    uint32_t count = 0;
    PtrArray** groups = nullptr;       // capacity entries, each a group of capacity 64
    float* groupValues[4] = {};        // per group: generation, output limit, charge and demand rates

    // A new empty set; null when memory runs out.
    static UnitGroupSet* Create();
    // Each group, then the arrays, then the set.
    static void Destroy(UnitGroupSet* set);

    // Groups every unit of the array with the units it touches.
    void Build(PtrArray* units);
    // Adds the unit's neighbours to its group, and theirs, recursively.
    void Flood(PtrArray* group, FortUnit* unit);
};

// What a unit's energy group (its supply slot) produces and takes in per
// tick, as the last energy distribution summed them: supply the nominal
// generation, demand the nominal charge and demand rates. 0 and 0 without
// a fortress, a group set or a slot inside it.
struct UnitSupply {
    float supply = 0.0f;
    float demand = 0.0f;
};
UnitSupply GetUnitSupply(const FortUnit& unit);

// Throws the fortress's set away and builds a fresh one over its units.
struct Fort;
void RebuildUnitGroups(Fort* fort);
// Frees the fortress's set (the fortress is released).
void FreeUnitGroups(Fort* fort);

}  // namespace velmora
