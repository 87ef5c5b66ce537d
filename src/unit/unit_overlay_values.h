// What the overlays read of a unit.
//
// Its firing arc: the inner radius is its firing range, the outer one its
// strength (FortUnit::GetStrength); the sector is the turret's arc (its
// half-width, the two limits around the type's facing); the type's range
// factor above 1 marks a reach beyond the strength; the overlay flag
// (types that fire at the ground) lets the arc show at ground level. A
// placed unit reads its ramped values, a type being placed the healthy
// values of its type.
//
// Its colour number and its link beam read the supply record of the unit's
// supply slot, its energy group: the supply is the group's generation, the
// demand the sum of its charge and demand rates (the sums the energy
// distribution keeps). The colour number is 0 while the supply covers the
// demand, 2 while the demand exceeds twice the supply, else 1, and 3 while
// the unit is under construction.
//
// A unit that the fortress builder's budget took off (its removal mark) is
// skipped by the link beams; a placed beam is marked on the unit.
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
// The values of a type being placed (its healthy values, colour 0).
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
// Marks the unit's beam placed.
void MarkUnitLinkPlaced(FortUnit& unit);

// The unit model slot of the link beam.
inline constexpr int32_t kLinkMarkerUnitModel = 125;

}  // namespace velmora
