// Whether a unit's footprint can be placed with the hexes it still needs.
// Least version until the placement rules are built: it always can, at the
// price of the unit alone (the pending cost is left as the caller set it).
#pragma once

#include "fort/hex_geometry.h"

namespace velmora {

struct Fort;
struct UnitType;

// 1 when the unit can be placed with the hexes it still needs and their
// links; the pending cost is the total. The fortress is left as it was.
int TryPlaceUnitFootprint(Fort* fort, HexPos pos, int facing, const UnitType* type, int priceUnitOnly);

}  // namespace velmora
