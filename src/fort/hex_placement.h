// Where a hex may be added. Least version until the placement rules are
// built: the neighbour question the unit placement test asks.
#pragma once

#include "fort/hex_geometry.h"

namespace velmora {

struct Fort;

// 1 when any neighbour holds a hex.
int HasPresentNeighbour(const Fort* fort, HexPos pos);

}  // namespace velmora
