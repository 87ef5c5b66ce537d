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

// The fortress whose hexes the world point falls on: the own fortress
// first, then the others in the fortress list's order; null for none. The
// hit test's result (1 a hex, 2 a hex carrying a unit) and the unit go to
// `result` and `unit`.
Fort* FortAtPoint(Fort& own, const float world[3], FortUnit** unit, int32_t* result);

// Whether the fortress's cursor point lies on the ground (the plane of
// height 0 the pointer takes while the target level is set), not on the
// flying height where the fortresses are.
bool CursorPointOnGround(const Fort& fort);

// Whether the unit's weapon takes part for the fortress's cursor point;
// sets the unit's in-arc mark when the point lies within its arc.
int32_t UnitCanReachPoint(Fort& fort, FortUnit& unit);

// Once per frame for the fortress the current view follows: every unit's
// reach and arc for the cursor point, kept in its two status words (the
// pointer's shape counts them: units that take part, and of those the
// ones that can fire at the point), and what lies under the point.
void UpdateCursorTarget();

// The select-all mode of the view input (units count as selected).
extern int32_t SelectAllMode;
// A unit type whose weapon flags carry this bit may fire at the ground.
inline constexpr uint32_t kWeaponGroundTargets = 0x1;

}  // namespace velmora
