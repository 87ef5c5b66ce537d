// The units whose footprint covers a cell and the level each reaches, the
// highest first, as the hit tests read them.
//
// Least version until the per-cell unit lists keep their levels: the one
// unit the footprint grid records for the cell, reaching every level.
#pragma once

#include "fort/hex_geometry.h"

namespace velmora {

struct Fort;
struct FortUnit;

struct CellUnitEntry {
    FortUnit* unit;
    float level;
};
inline constexpr int kMaxCellUnitEntries = 16;

// Fills out (room for kMaxCellUnitEntries); the number of entries.
int CellUnitEntries(const Fort& fort, HexPos pos, CellUnitEntry* out);

}  // namespace velmora
