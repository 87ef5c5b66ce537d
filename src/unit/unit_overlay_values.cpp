/*
 * Gathers plain values from units and unit types for the overlays to draw. The arc values come
 * from a placed unit's ramped values or from a type's first entries, and the link values from the
 * unit's energy group. SupplyOf supplies both the colour number and the link beam, so the two
 * agree on whether a unit has a supply record.
 */
#include "unit/unit_overlay_values.h"

#include "fort/fort.h"
#include "game/cursor_target.h"
#include "game/unit_type.h"
#include "unit/fort_unit.h"
#include "unit/unit_groups.h"

namespace velmora {

namespace {

// The ramped arc words: the two limits (+0x1c8, +0x1d0) and the half-width
// (+0x1d8).
constexpr int kArcLowerValue = 10;
constexpr int kArcUpperValue = 11;
constexpr int kArcHalfWidthValue = 12;

// Shortage grades rise from 0 to 2; the construction number stands apart from supply.
enum ArcColourNumber : int32_t { kSupplied = 0, kShort = 1, kStarved = 2, kBuilding = 3 };

struct SupplyRecord {
    bool present = false;
    float supply = 0.0f;
    float demand = 0.0f;
};

// The supply of the unit's group; present while the unit's slot lies in
// its fortress's group set.
SupplyRecord SupplyOf(const FortUnit& unit) {
    SupplyRecord r;
    const UnitGroupSet* groups = unit.fort ? unit.fort->unitGroups : nullptr;
    // GetUnitSupply returns zeros both for a missing slot and for an idle group, so the slot is
    // tested here to tell them apart.
    if (!groups || unit.energyGroupIndex >= groups->count || unit.energyGroupIndex >= groups->capacity) return r;
    const UnitSupply values = GetUnitSupply(unit);
    r.present = true;
    r.supply = values.supply;
    r.demand = values.demand;
    return r;
}

int32_t ColourNumber(const FortUnit& unit) {
    // Construction comes first, whatever the group's supply.
    if (unit.underConstruction) return kBuilding;
    const SupplyRecord r = SupplyOf(unit);
    // A unit without a record counts as supplied, as does a group with no demand.
    if (!r.present || r.demand <= r.supply) return kSupplied;
    // With a supply of 10, a demand of 15 or exactly 20 is short and 25 is starved.
    return 2.0f * r.supply < r.demand ? kStarved : kShort;
}

int32_t OverlayFlag(const UnitType& type) { return (type.weaponFlags & kWeaponGroundTargets) ? 1 : 0; }

}  // namespace

UnitArcValues GetUnitArcValues(const FortUnit& unit) {
    UnitArcValues v;
    // Without a type the values stay at their zero defaults.
    if (!unit.type) return v;
    const UnitType& type = *unit.type;
    v.innerRange = unit.rampedValues[kRampFiringRange];
    v.strength = unit.GetStrength();
    v.halfWidth = unit.rampedValues[kArcHalfWidthValue];
    v.facing = type.aimAngleOffset;
    v.lowerLimit = unit.rampedValues[kArcLowerValue];
    v.upperLimit = unit.rampedValues[kArcUpperValue];
    v.rangeFactor = type.reachFactor;
    v.colourNumber = ColourNumber(unit);
    v.overlayFlag = OverlayFlag(type);
    return v;
}

UnitArcValues GetUnitTypeArcValues(const UnitType& type) {
    UnitArcValues v;
    // Entry 0 of each range is the healthy value. The rows of arc follow the order of the ramped
    // words: lower limit, upper limit, half-width.
    v.innerRange = type.firingRange[0];
    v.strength = type.strength[0];
    v.halfWidth = type.arc[2][0];
    v.facing = type.aimAngleOffset;
    v.lowerLimit = type.arc[0][0];
    v.upperLimit = type.arc[1][0];
    v.rangeFactor = type.reachFactor;
    v.overlayFlag = OverlayFlag(type);
    return v;
}

Matrix4 UnitWorldMatrix(const FortUnit& unit) {
    // The unit's own fortress matrix pointer takes precedence over the fortress's transform.
    const Matrix4* fort = unit.fortMatrix ? unit.fortMatrix : (unit.fort ? &unit.fort->transform : nullptr);
    // With no fortress to stand on, the local matrix already serves as the world one.
    if (!fort) return unit.localMatrix;
    Matrix4 world;
    // Local matrix first, fortress second; matrix products depend on the order.
    MultiplyMatrix4x4(&unit.localMatrix, fort, &world);
    return world;
}

UnitLinkValues GetUnitLinkValues(const FortUnit& unit) {
    UnitLinkValues v;
    v.skip = unit.removed ? 1 : 0;
    const SupplyRecord r = SupplyOf(unit);
    // Lets the reader tell a missing record from a group whose sums are both 0.
    v.hasSupplyRecord = r.present ? 1 : 0;
    v.supply = r.supply;
    v.demand = r.demand;
    return v;
}

void MarkUnitLinkPlaced(FortUnit& unit) { unit.linkPlaced = 1; }

}  // namespace velmora
