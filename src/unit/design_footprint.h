// What the design check asks of a unit's footprint: whether a facing is
// allowed for its type and which body cells it covers.
//
// Least version until the footprint tables serve the design check: every
// facing 0..5 is allowed, and the body is the anchor cell, or the anchor
// and its six neighbours for a type whose body footprint index is not 0
// (the same body the unit construction occupies).
#pragma once

#include "fort/hex_geometry.h"

namespace velmora {

struct UnitType;

inline constexpr int kDesignBodyMaxCells = 7;

bool IsUnitFacingAllowed(const UnitType* type, int facing);
// The body cells at the anchor; returns their number (cells may lie
// outside the grid).
int DesignBodyCells(const UnitType* type, HexPos anchor, int facing, HexPos out[kDesignBodyMaxCells]);

}  // namespace velmora
