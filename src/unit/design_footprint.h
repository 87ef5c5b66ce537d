// What the design check asks of a unit's footprint: whether a facing is
// allowed for its type and which body cells it covers.
#pragma once

#include "fort/hex_geometry.h"
#include "unit/footprint.h"

namespace velmora {

struct UnitType;

inline constexpr int kDesignBodyMaxCells = kFootprintMaxCells;

// A facing is one of the six turns of the footprint tables.
bool IsUnitFacingAllowed(const UnitType* type, int facing);
// The body cells (outline cells left out) of the type's body footprint
// turned to the facing at the anchor; returns their number (cells may lie
// outside the grid, 0 for a footprint outside the table).
int DesignBodyCells(const UnitType* type, HexPos anchor, int facing, HexPos out[kDesignBodyMaxCells]);

}  // namespace velmora
