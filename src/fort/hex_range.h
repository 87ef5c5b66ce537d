// How far the hull may grow: a cell is in range when the fortress's build
// radius reaches the cell's distance from the core hex.
//
// Least version until the command unit and build radius are built: the
// distance table of the game start and the fortress's radius source.
#pragma once

#include "fort/hex_geometry.h"

namespace velmora {

struct Fort;

// The distance of the cell's centre from the core hex's centre, from the
// table built at game start; 0 outside the grid.
float HexCellDistance(HexPos pos);
// The fortress's build radius: its command unit's, or its own default.
float FortBuildRadius(const Fort* fort);
// radius >= distance; false outside the grid.
bool IsHexInRange(const Fort* fort, HexPos pos);

}  // namespace velmora
