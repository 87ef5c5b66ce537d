#include "fort/cell_unit_entries.h"

#include <limits>

#include "fort/fort.h"

namespace velmora {

int CellUnitEntries(const Fort& fort, HexPos pos, CellUnitEntry* out) {
    if (!pos.InGrid() || !out) return 0;
    FortUnit* unit = fort.footprints.cells[pos.Index()];
    if (!unit) return 0;
    out[0] = CellUnitEntry{unit, std::numeric_limits<float>::max()};
    return 1;
}

}  // namespace velmora
