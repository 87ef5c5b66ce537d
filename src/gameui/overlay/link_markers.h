// Link beams from the followed fortress to its units: one shared model
// instance of the link marker model, stretched from a point to another in
// the fortress's frame, its animation showing one of three variants.
#pragma once

#include <cstdint>

namespace velmora {

struct FortUnit;

// The variant of a unit's beam from its fortress's supply a and demand b
// (each x 10): a >= b gives 0, 2a >= b 3, else 5; without a record 3.
float LinkVariant(int hasRecord, float supply, float demand);
// The unit's beam from its fortress's origin to the unit (nothing for a
// skipped unit); flag non-zero takes the given variant.
void PlaceFortUnitLinks(FortUnit* unit, int32_t flag, float variant);
// One beam from `from` to `to` (positions in the followed fortress's frame).
void PlaceLinkMarker(const float from[3], const float to[3], float variant);
// Frees the shared instance (game end).
void ReleaseLinkMarker();

}  // namespace velmora
