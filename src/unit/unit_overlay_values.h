// What the overlays read of a unit. Its firing arc is drawn from: its
// inner range, its strength (the outer radius), the arc's half-width,
// facing and two limits, the range factor, the overlay colour number and
// the overlay flag (types drawn while targeting at ground level); and the
// unit's world matrix, refreshed. Its link beam: whether the unit is skipped, the
// supply and demand its fortress's player keeps for the unit's supply slot,
// and the mark that its link is placed.
//
// Least version until the units' aiming values are built: the values are
// read from the unit type's range factors, first and second arc pairs and
// ground-target flag the way the cursor's reach test reads them; the colour
// number is 0. No unit is skipped, no supply record exists (the middle
// variant) and the placed mark is a count of the placements.
#pragma once

#include <cstdint>

#include "render/math/matrix4.h"

namespace velmora {

struct FortUnit;
struct UnitType;

struct UnitArcValues {
    float innerRange = 0.0f;
    float strength = 0.0f;
    float halfWidth = 0.0f;
    float facing = 0.0f;
    float lowerLimit = 0.0f;
    float upperLimit = 0.0f;
    float rangeFactor = 0.0f;
    int32_t colourNumber = 0;
    int32_t overlayFlag = 0;
};

UnitArcValues GetUnitArcValues(const FortUnit& unit);
// The values of a type being placed (strength 1).
UnitArcValues GetUnitTypeArcValues(const UnitType& type);
// FortUnit::UpdateWorldTransform: the unit's matrix on its fortress, in
// the world.
Matrix4 UnitWorldMatrix(const FortUnit& unit);

struct UnitLinkValues {
    int32_t skip = 0;
    int32_t hasSupplyRecord = 0;
    float supply = 0.0f;
    float demand = 0.0f;
};
UnitLinkValues GetUnitLinkValues(const FortUnit& unit);
void MarkUnitLinkPlaced(FortUnit& unit);
int32_t UnitLinksPlacedCount();

// The unit model slot of the link beam.
inline constexpr int32_t kLinkMarkerUnitModel = 125;

}  // namespace velmora
