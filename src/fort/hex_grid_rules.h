// What a fortress's hex grid holds while the game runs it, as rules a grid
// that comes from outside (a saved game) is held to before a fortress is
// built from it; and the flood walk the fortress and these rules share.
#pragma once

#include <cstdint>

#include "fort/hex_geometry.h"

namespace velmora {

// Every bit a HexCell word may carry.
inline constexpr uint32_t kHexCellKnownBits = kHexHitPointsMask | kHexPresent | kHexFloodMark | kHexContactMark |
                                              kHexFortified | kHexCrater | kHexLost | kHexLostFortified |
                                              kHexPlacementBlocked | kHexBuildQueueMark;

// Sets the flood mark on pos and on every cell joined to it through cells
// of the same kind: mode 0 present cells, mode 1 empty ones. Cells already
// marked stop the walk.
void FloodMarkHexGrid(HexCell grid[kFortCellCount], HexPos pos, int mode);

// Marks in joined the cells of every hex joined to the core through hexes
// (the core's own among them); none when the core has no hex.
void HexesJoinedToCore(const HexCell grid[kFortCellCount], bool joined[kFortCellCount]);

// Whether the game can draw and run a fortress on this grid: no word
// carries a bit the cells do not have; hexes stand only inside the ring
// the outline and the mesh need around them (rows and columns 1 to 30); a
// cell without a hex keeps no hit points and is not fortified (losing a
// hex clears both); and every hex hangs together with the core (a piece
// cut off falls away at once), the core standing whenever any hex does.
// An empty grid is taken: a fortress whose design could not be read has one.
bool HexGridRunnable(const HexCell grid[kFortCellCount]);

// Whether a hex may be set at pos on a grid the game runs, leaving it one
// the game runs: inside the ring (rows and columns 1 to 30), and a hex
// there already (built again, or fortified), a hex beside it (every hex is
// joined to the core), or the core of a grid without hexes.
bool HexMayBeSet(const HexCell grid[kFortCellCount], HexPos pos);

}  // namespace velmora
