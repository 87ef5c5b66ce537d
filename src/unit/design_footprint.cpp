#include "unit/design_footprint.h"

#include "game/unit_type.h"

namespace velmora {

bool IsUnitFacingAllowed(const UnitType* type, int facing) { return type && facing >= 0 && facing < kFacingCount; }

int DesignBodyCells(const UnitType* type, HexPos anchor, int facing, HexPos out[kDesignBodyMaxCells]) {
    if (!type) return 0;
    FootprintCell walked[kFootprintMaxCells];
    const int n = WalkFootprint(type->bodyFootprint, facing, anchor, walked, kFootprintMaxCells);
    int body = 0;
    for (int i = 0; i < n; ++i)
        if (!(walked[i].flags & kFootprintOutline)) out[body++] = walked[i].pos;
    return body;
}

}  // namespace velmora
