// The units whose footprint covers a cell and the height each reaches, the
// highest first, as the hit tests read them: a bounded copy of the cell's
// shared list.
#pragma once

#include "fort/footprint_grid.h"
#include "fort/hex_geometry.h"

namespace velmora {

struct Fort;

inline constexpr int kMaxCellUnitEntries = 16;

// Fills out (room for kMaxCellUnitEntries); the number of entries.
int CellUnitEntries(const Fort& fort, HexPos pos, CellUnitEntry* out);

}  // namespace velmora
