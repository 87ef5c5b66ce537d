// Which units stand over each hex cell of a fortress, and how high each
// reaches. Cells with equal contents share one reference-counted list
// (copied before it changes); the registry holds every distinct list in
// use. A list is sorted by height, highest first.
#pragma once

#include <cstdint>

#include "fort/hex_geometry.h"

namespace velmora {

struct FortUnit;
struct GrowArray;

inline constexpr uint32_t kCellListGrowth = 8;

struct CellUnitEntry {
    FortUnit* unit;
    float height;
};

struct CellUnitList {
    GrowArray* entries = nullptr;  // CellUnitEntry elements
    uint32_t refCount = 0;
    // Used only while FootprintGrid::RemoveUnit runs.
    CellUnitList* mergeTarget = nullptr;
    uint32_t mergeFlag = 0;

    int32_t Count() const;
    const CellUnitEntry& At(int32_t i) const;
};

struct FootprintGrid {
    GrowArray* registry = nullptr;  // CellUnitList* elements: the distinct lists in use
    int32_t ownerFlag = 0;
    CellUnitList* cells[kFortCellCount] = {};

    // Makes the empty registry (fortress construction); false when memory
    // runs out.
    bool Create();
    // Frees every list and empties the cells; the registry stays.
    void Clear();
    // Clear, then the registry itself.
    void Destroy();

    // A unit covers cell (x, y) at the height: among equal heights the
    // newest comes first; a list equal to one in use is shared.
    void AddUnit(FortUnit* unit, float height, uint32_t x, uint32_t y);
    // The unit leaves every list; lists that became equal merge into the
    // first in registry order; emptied lists leave their cells.
    void RemoveUnit(FortUnit* unit);

    const CellUnitList* ListAt(HexPos pos) const { return pos.InGrid() ? cells[pos.Index()] : nullptr; }
    int32_t ListCount() const;
    CellUnitList* RegisteredList(int32_t i) const;
};

// Index of the unit's entry in the list, or -1.
int FindUnitInCellList(const CellUnitList* list, const FortUnit* unit);
// Same count, and every entry of one has an entry of the other with the
// same unit and an equal height.
bool CellListsEqual(const CellUnitList* a, const CellUnitList* b);

}  // namespace velmora
