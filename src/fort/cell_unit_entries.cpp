/*
 * Copies a cell's shared list into the caller's array in list order; past kMaxCellUnitEntries the
 * last, lowest entries are dropped.
 */
#include "fort/cell_unit_entries.h"

#include "fort/fort.h"

namespace velmora {

int CellUnitEntries(const Fort& fort, HexPos pos, CellUnitEntry* out) {
    if (!out) return 0;
    const CellUnitList* list = fort.footprints.ListAt(pos);
    if (!list) return 0;
    int n = 0;
    for (int32_t i = 0; i < list->Count() && n < kMaxCellUnitEntries; ++i) out[n++] = list->At(i);
    return n;
}

}  // namespace velmora
