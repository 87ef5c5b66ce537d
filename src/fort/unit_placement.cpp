#include "fort/unit_placement.h"

namespace velmora {

int TryPlaceUnitFootprint(Fort*, HexPos, int, const UnitType*, int) { return 1; }

}  // namespace velmora
