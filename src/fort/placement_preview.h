// The placement preview of a unit type at a hex and facing of a fortress:
// the overlay drawn over the 3D view (the arc of the type and the arrow
// ahead of its footprint, through the placement's frame), and the link
// beams to the units the new unit would stand next to.
#pragma once

#include <cstdint>

#include "fort/hex_geometry.h"
#include "render/math/matrix4.h"

namespace velmora {

struct Fort;
struct UnitType;

// What the link preview publishes for the interface: the units found next
// to the footprint, and the sums of their supply and demand (each x 10,
// rounded to the nearest integer).
struct UnitLinkPreview {
    int32_t unitCount = 0;
    int32_t supply = 0;
    int32_t demand = 0;
    float variant = 0.0f;  // the beam variant the sums chose
};
extern UnitLinkPreview TheUnitLinkPreview;

// The placement's frame in the world: the hex centre at height 0.1, turned
// by the type's model angle offset + pi + the facing's angle, then the
// fortress's transform.
Matrix4 PlacementOverlayMatrix(const Fort& fort, HexPos pos, int facing, const UnitType& type);

// Flag of DrawPlacementOverlay: the footprint's arrow alone, without the
// arc (a placement that is not allowed shows no reach).
inline constexpr uint32_t kPlacementOverlayArrowOnly = 0x1;

// Draws the type's arc (the fortress's hex overlay) and the arrow ahead of
// its footprint (its footprint cells) through the placement's frame.
void DrawPlacementOverlay(const Fort* fort, HexPos pos, int facing, const UnitType* type, uint32_t flags);

// Gathers through the occupancy grid the units on the six neighbours of
// each body (not outline) cell of the type's footprint at the hex and
// facing, other than units standing on the footprint itself, each once;
// sums their link supply and demand into TheUnitLinkPreview, and places a
// link beam from the hex centre to each of them in the variant the sums
// give (the link rule: supply >= demand 0, twice the supply >= demand 3,
// else 5). Returns the number of units found.
int32_t PreviewUnitLinks(const Fort* fort, HexPos pos, int facing, const UnitType* type);

}  // namespace velmora
