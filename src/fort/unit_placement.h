// Whether a unit's footprint fits on the fortress, the hexes to build
// under it first, and the price of placing it with those hexes.
#pragma once

#include "fort/hex_geometry.h"

namespace velmora {

struct Fort;
struct UnitType;

// 1 when the type is affordable and every footprint cell at this facing
// fits: outline cells empty and unblocked; body cells empty, unblocked and
// in range (only when not strict), or holding a hex without a unit.
int CanPlaceUnitFootprint(Fort* fort, HexPos pos, int facing, const UnitType* type, int strict);
// Sets builder commands for the body cells still to build or heal (the
// last one set wins). 6 when every body cell holds a whole hex, else 8;
// 8 also while the builder is busy.
int QueueFootprintHexes(Fort* fort, HexPos pos, int facing, const UnitType* type);
// 1 when the unit can be placed with the hexes it still needs and their
// links; the pending cost is the total. The fortress is left as it was.
// A cell that makes the attempt fail gets status 2 in the body preview.
int TryPlaceUnitFootprint(Fort* fort, HexPos pos, int facing, const UnitType* type, int priceUnitOnly);

}  // namespace velmora
