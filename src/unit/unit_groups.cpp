/*
 * Splits a fortress's units into connected groups by walking their neighbour arrays, and answers
 * what a unit's group supplies and demands. RebuildUnitGroups frees the old set, creates an empty
 * one and has Build flood outward from each unit not yet grouped. Build then writes each member's
 * group index, which GetUnitSupply uses to find the group's sums in groupValues. Those sums start
 * at zero and are filled in elsewhere.
 */
#include "unit/unit_groups.h"

#include <cstddef>
#include <cstdint>
#include <new>

#include "fort/fort.h"
#include "unit/fort_unit.h"
#include "unit/ptr_array.h"

namespace velmora {

UnitGroupSet* UnitGroupSet::Create() {
    UnitGroupSet* set = new (std::nothrow) UnitGroupSet;
    if (!set) return nullptr;
    // The trailing parentheses zero the array, as they do for the values below.
    set->groups = new (std::nothrow) PtrArray*[kUnitGroupCapacity]();
    bool whole = set->groups != nullptr;
    for (float*& values : set->groupValues) {
        values = new (std::nothrow) float[kUnitGroupCapacity]();
        whole = whole && values;
    }
    // Destroy copes with a half-made set: the count is still 0 and deleting a null array does
    // nothing.
    if (!whole) {
        Destroy(set);
        return nullptr;
    }
    return set;
}

void UnitGroupSet::Destroy(UnitGroupSet* set) {
    if (!set) return;
    if (set->groups)
        for (uint32_t i = 0; i < set->count; ++i) PtrArray::Destroy(set->groups[i]);
    delete[] set->groups;
    for (float* values : set->groupValues) delete[] values;
    delete set;
}

void UnitGroupSet::Build(PtrArray* units) {
    if (!units) return;
    // A set energyGroup means "already grouped" in the next loop, so pointers from the previous
    // set must go first or their units would be skipped.
    for (int i = 0; i < units->count; ++i) static_cast<FortUnit*>(units->data[i])->energyGroup = nullptr;
    for (int i = 0; i < units->count; ++i) {
        FortUnit* unit = static_cast<FortUnit*>(units->data[i]);
        // Skips units that an earlier flood reached, and starts no further group once the slots
        // are used up.
        if (unit->energyGroup || count >= capacity) continue;
        PtrArray* group = PtrArray::Create(int32_t(kUnitGroupCapacity));
        if (!group) continue;
        groups[count++] = group;
        // The first unit goes in before the flood, which adds only neighbours; otherwise a
        // neighbour would lead back to it as a new member.
        group->AddUnique(unit);
        unit->energyGroup = group;
        Flood(group, unit);
    }
    for (uint32_t g = 0; g < count; ++g)
        for (int i = 0; i < groups[g]->count; ++i) static_cast<FortUnit*>(groups[g]->data[i])->energyGroupIndex = g;
}

namespace {

// The members of one group being flooded, for a membership test without a
// scan of the group (a group holds at most kUnitGroupCapacity units).
class GroupMembers {
public:
    explicit GroupMembers(const PtrArray* group) {
        for (int i = 0; i < group->count; ++i) Insert(group->data[i]);
    }
    // True when the item was not there (and is now).
    bool Insert(const void* item) {
        // Linear probing from the hashed slot. At most 64 members share 256 slots, so a free one
        // is always found and the loop ends.
        size_t at = Hash(item);
        while (slots_[at]) {
            if (slots_[at] == item) return false;
            at = (at + 1) % kSlots;
        }
        slots_[at] = item;
        return true;
    }

private:
    static constexpr size_t kSlots = 4 * kUnitGroupCapacity;
    static size_t Hash(const void* item) {
        const auto bits = reinterpret_cast<uintptr_t>(item);
        // Drops the lowest four bits, which aligned addresses tend to share, and mixes in higher
        // ones to spread the units.
        return size_t((bits >> 4) ^ (bits >> 12)) % kSlots;
    }
    const void* slots_[kSlots] = {};
};

// Depth-first walk. It goes deeper only after adding a unit, so loops among neighbours end.
void FloodFrom(PtrArray* group, GroupMembers& members, FortUnit* unit) {
    if (!unit->neighbours) return;
    for (int i = 0; i < unit->neighbours->count; ++i) {
        FortUnit* next = static_cast<FortUnit*>(unit->neighbours->data[i]);
        // A unit already in the group (or a full group) stops the walk there.
        if (!next || group->count >= group->capacity) {
            if (!group->AddUnique(next)) continue;
        } else {
            if (!members.Insert(next)) continue;
            // The table has just shown the unit to be new, so it is appended without a search of
            // the group.
            group->Append(next);
        }
        next->energyGroup = group;
        FloodFrom(group, members, next);
    }
}

}  // namespace

void UnitGroupSet::Flood(PtrArray* group, FortUnit* unit) {
    // A null group also comes this way and adds nothing.
    if (!group || group->capacity > int(kUnitGroupCapacity)) {
        // A group larger than the table can hold walks with the plain test.
        if (!unit->neighbours) return;
        for (int i = 0; i < unit->neighbours->count; ++i) {
            FortUnit* next = static_cast<FortUnit*>(unit->neighbours->data[i]);
            if (!group || !group->AddUnique(next)) continue;
            next->energyGroup = group;
            Flood(group, next);
        }
        return;
    }
    // Built once per flood and passed by reference, so the whole recursion shares one table.
    GroupMembers members(group);
    FloodFrom(group, members, unit);
}

void RebuildUnitGroups(Fort* fort) {
    if (!fort) return;
    FreeUnitGroups(fort);
    fort->unitGroups = UnitGroupSet::Create();
    // If memory ran out the fortress is left without a set, and GetUnitSupply reports zeros.
    if (fort->unitGroups) fort->unitGroups->Build(fort->units);
}

void FreeUnitGroups(Fort* fort) {
    if (!fort) return;
    UnitGroupSet::Destroy(fort->unitGroups);
    // Cleared so that a second call finds null, which Destroy ignores.
    fort->unitGroups = nullptr;
}

UnitSupply GetUnitSupply(const FortUnit& unit) {
    UnitSupply out;
    const UnitGroupSet* set = unit.fort ? unit.fort->unitGroups : nullptr;
    const uint32_t slot = unit.energyGroupIndex;
    if (!set || slot >= set->count || slot >= set->capacity) return out;
    // A missing value array reads as 0.
    auto value = [&](int k) { return set->groupValues[k] ? set->groupValues[k][slot] : 0.0f; };
    out.supply = value(0);
    out.demand = value(2) + value(3);
    return out;
}

}  // namespace velmora
