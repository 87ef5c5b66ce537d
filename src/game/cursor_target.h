// What lies under the cursor on the followed fortress: hex hit tests,
// which units can reach the cursor point, and the per-frame cursor target.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;
struct FortUnit;

// The point in the fortress's frame: position subtracted, turned by the
// heading, height taken relative to the fortress.
void WorldToFortFrame(const Fort& fort, const float world[3], float local[3]);

// 0 no hex, 1 a hex, 2 a hex carrying a unit (returned in unit).
int32_t FortHitTest(const Fort& fort, const float world[3], FortUnit** unit);

// Whether the unit's weapon takes part for the fortress's cursor point;
// sets the unit's in-arc mark when the point lies within its arc.
int32_t UnitCanReachPoint(Fort& fort, FortUnit& unit);

// Once per frame for the fortress the current view follows.
void UpdateCursorTarget();

// The select-all mode of the view input (units count as selected).
extern int32_t SelectAllMode;
// A unit type whose weapon flags carry this bit may fire at the ground.
inline constexpr uint32_t kWeaponGroundTargets = 0x1;

}  // namespace velmora
