/*
 * Checks facings against bit masks and extracts body cells from a walked footprint, both answering
 * a null type with false or 0.
 */
#include "unit/design_footprint.h"

#include <iterator>

#include "game/player_view.h"
#include "game/unit_type.h"

namespace velmora {

bool IsUnitFacingAllowed(const UnitType* type, int facing) {
    if (!type || facing < 0 || facing >= kFacingCount) return false;
    // A facing class outside the table allows every facing (class 0).
    const size_t facingClass = size_t(type->facingClass) < std::size(FacingMasks) ? size_t(type->facingClass) : 0;
    // Bit number facing of the mask decides: facing 2 tests the bit worth 4.
    return (FacingMasks[facingClass] >> facing & 1u) != 0;
}

int DesignBodyCells(const UnitType* type, HexPos anchor, int facing, HexPos out[kDesignBodyMaxCells]) {
    if (!type) return 0;
    FootprintCell walked[kFootprintMaxCells];
    const int n = WalkFootprint(type->bodyFootprint, facing, anchor, walked, kFootprintMaxCells);
    int body = 0;
    // Walk order is kept and outline cells leave no gaps in out.
    for (int i = 0; i < n; ++i)
        if (!(walked[i].flags & kFootprintOutline)) out[body++] = walked[i].pos;
    return body;
}

}  // namespace velmora
