#include "unit/design_footprint.h"

#include "game/unit_type.h"

namespace velmora {

bool IsUnitFacingAllowed(const UnitType* type, int facing) { return type && facing >= 0 && facing <= 5; }

int DesignBodyCells(const UnitType* type, HexPos anchor, int, HexPos out[kDesignBodyMaxCells]) {
    int n = 0;
    out[n++] = anchor;
    if (type && type->bodyFootprint != 0)
        for (int k = 0; k < kHexDirectionCount; ++k) out[n++] = StepHexDirection(anchor, k);
    return n;
}

}  // namespace velmora
