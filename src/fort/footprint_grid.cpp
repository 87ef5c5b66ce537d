/*
 * Keeps for each grid cell the units above it, tallest first, and lets cells with equal contents
 * share one reference-counted list. The registry owns the lists; the cells only point to them.
 * Adding a unit concerns one cell, so AddUnit works on a private copy and then looks for an equal
 * list to share. Removing a unit concerns all its cells, so RemoveUnit edits the lists in place
 * and merges those that have become equal.
 */
#include "fort/footprint_grid.h"

#include "platform/base/grow_array.h"

namespace velmora {

namespace {

CellUnitList* NewList(uint32_t capacity) {
    GrowArray* entries = GrowArray::Create(sizeof(CellUnitEntry), capacity, kCellListGrowth, 0);
    if (!entries) return nullptr;
    CellUnitList* list = new CellUnitList;
    list->entries = entries;
    // Counts the one cell the list is made for.
    list->refCount = 1;
    return list;
}

void FreeList(CellUnitList* list) {
    if (!list) return;
    GrowArray::Destroy(list->entries);
    delete list;
}

CellUnitList*& RegistrySlot(GrowArray* registry, int32_t i) {
    return *static_cast<CellUnitList**>(ArrayAt(registry, i));
}

// Takes out only the pointer; the caller still has to free the list.
void Unregister(GrowArray* registry, const CellUnitList* list) {
    for (int32_t i = 0; i < registry->count; ++i)
        if (RegistrySlot(registry, i) == list) {
            ArrayRemoveAt(registry, i);
            return;
        }
}

// Inserts before the first entry whose height is lower or equal.
bool InsertSorted(CellUnitList* list, FortUnit* unit, float height) {
    // A new unit goes ahead of its equals: height 5 into 9, 5, 5 lands at index 1.
    int32_t at = 0;
    while (at < list->Count() && list->At(at).height > height) ++at;
    const CellUnitEntry entry{unit, height};
    return GrowArray::Insert(list->entries, &entry, at) != 0;
}

}  // namespace

int32_t CellUnitList::Count() const { return entries ? entries->count : 0; }

const CellUnitEntry& CellUnitList::At(int32_t i) const {
    return *static_cast<const CellUnitEntry*>(ArrayAt(entries, i));
}

int FindUnitInCellList(const CellUnitList* list, const FortUnit* unit) {
    if (!list) return -1;
    for (int32_t i = 0; i < list->Count(); ++i)
        if (list->At(i).unit == unit) return i;
    return -1;
}

// Order is ignored, because units of equal height stand in the reverse order of their adding,
// which may differ from cell to cell. Heights must match exactly.
bool CellListsEqual(const CellUnitList* a, const CellUnitList* b) {
    if (a->Count() != b->Count()) return false;
    for (int32_t i = 0; i < a->Count(); ++i) {
        const CellUnitEntry& e = a->At(i);
        bool found = false;
        for (int32_t j = 0; j < b->Count() && !found; ++j)
            found = b->At(j).unit == e.unit && b->At(j).height == e.height;
        if (!found) return false;
    }
    return true;
}

bool FootprintGrid::Create() {
    if (!registry) registry = GrowArray::Create(sizeof(CellUnitList*), kCellListGrowth, kCellListGrowth, 1);
    return registry != nullptr;
}

void FootprintGrid::Clear() {
    if (registry) {
        for (int32_t i = 0; i < registry->count; ++i) FreeList(RegistrySlot(registry, i));
        // The registry stays allocated for reuse, but the cells must be emptied with it, as their
        // lists are freed.
        registry->count = 0;
    }
    for (CellUnitList*& cell : cells) cell = nullptr;
}

void FootprintGrid::Destroy() {
    Clear();
    GrowArray::Destroy(registry);
    registry = nullptr;
}

int32_t FootprintGrid::ListCount() const { return registry ? registry->count : 0; }

CellUnitList* FootprintGrid::RegisteredList(int32_t i) const {
    return (registry && i >= 0 && i < registry->count) ? RegistrySlot(registry, i) : nullptr;
}

void FootprintGrid::AddUnit(FortUnit* unit, float height, uint32_t x, uint32_t y) {
    const HexPos pos{x, y};
    if (!pos.InGrid() || !Create()) return;
    CellUnitList*& cell = cells[pos.Index()];
    CellUnitList* old = cell;
    // 1. A private copy (made before the old list is let go, so that a
    // failed allocation changes nothing).
    CellUnitList* fresh = NewList(old ? uint32_t(old->Count()) : kCellListGrowth);
    if (!fresh) return;
    if (old) {
        for (int32_t i = 0; i < old->Count(); ++i) GrowArray::Insert(fresh->entries, &old->At(i), -1);
        // Other cells may still use the old list; it goes only when this cell was its last holder.
        if (--old->refCount == 0) {
            Unregister(registry, old);
            FreeList(old);
        }
    }
    // 2.
    InsertSorted(fresh, unit, height);
    // 3.
    for (int32_t i = 0; i < registry->count; ++i) {
        CellUnitList* candidate = RegistrySlot(registry, i);
        if (CellListsEqual(candidate, fresh)) {
            // The equal list gains this cell as a holder, and the copy, not yet registered, is
            // freed.
            cell = candidate;
            ++candidate->refCount;
            FreeList(fresh);
            return;
        }
    }
    if (!GrowArray::Insert(registry, &fresh, -1)) {
        // Out of memory: the cell keeps no list rather than an unlisted one.
        FreeList(fresh);
        cell = nullptr;
        return;
    }
    cell = fresh;
}

void FootprintGrid::RemoveUnit(FortUnit* unit) {
    if (!registry) return;
    const int32_t n = registry->count;
    // 1.
    for (int32_t i = 0; i < n; ++i) {
        CellUnitList* list = RegistrySlot(registry, i);
        const int at = FindUnitInCellList(list, unit);
        if (at >= 0) ArrayRemoveAt(list->entries, at);
        list->mergeTarget = nullptr;
        // A set flag means the list is to go. An emptied one has no merge target, so its cells end
        // up with null.
        list->mergeFlag = list->Count() == 0 ? 1u : 0u;
    }
    // 2.
    for (int32_t i = 0; i < n; ++i) {
        CellUnitList* first = RegistrySlot(registry, i);
        // A flagged list is passed over and only later ones get flagged, so a merge target itself
        // survives and one step leads each cell to its final list.
        if (first->mergeFlag) continue;
        for (int32_t j = i + 1; j < n; ++j) {
            CellUnitList* other = RegistrySlot(registry, j);
            if (!other->mergeFlag && CellListsEqual(first, other)) {
                other->mergeFlag = 1;
                other->mergeTarget = first;
            }
        }
    }
    // 3.
    for (CellUnitList*& cell : cells)
        if (cell && cell->mergeFlag) cell = cell->mergeTarget;
    // 4.
    for (int32_t i = registry->count - 1; i >= 0; --i) {
        // Going down from the end keeps the lower indices valid as entries are removed. The cells
        // were redirected before this, so none points to a freed list.
        CellUnitList* list = RegistrySlot(registry, i);
        if (!list->mergeFlag) continue;
        // Taking u from lists {u,v}, {v} and {u} held by 3, 2 and 4 cells leaves one {v} with a
        // count of 5, and 4 cells without a list.
        if (list->mergeTarget) list->mergeTarget->refCount += list->refCount;
        ArrayRemoveAt(registry, i);
        FreeList(list);
    }
}

}  // namespace velmora
