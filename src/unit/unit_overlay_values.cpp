#include "unit/unit_overlay_values.h"

#include "fort/fort.h"
#include "game/cursor_target.h"
#include "game/unit_type.h"
#include "unit/fort_unit.h"

namespace velmora {

namespace {
UnitArcValues FromType(const UnitType& type, float strength) {
    UnitArcValues v;
    v.innerRange = strength * type.scaleRangeFactor;
    v.strength = strength * type.reachFactorOuter;
    v.halfWidth = type.arc[0][0];
    v.facing = type.aimAngleOffset;
    v.lowerLimit = type.arc[1][0];
    v.upperLimit = type.arc[1][1];
    v.rangeFactor = type.reachFactor;
    v.overlayFlag = (type.weaponFlags & kWeaponGroundTargets) ? 1 : 0;
    return v;
}
}  // namespace

UnitArcValues GetUnitArcValues(const FortUnit& unit) {
    return unit.type ? FromType(*unit.type, unit.strength) : UnitArcValues{};
}

UnitArcValues GetUnitTypeArcValues(const UnitType& type) { return FromType(type, 1.0f); }

Matrix4 UnitWorldMatrix(const FortUnit& unit) {
    const Matrix4* fort = unit.fortMatrix ? unit.fortMatrix : (unit.fort ? &unit.fort->transform : nullptr);
    if (!fort) return unit.localMatrix;
    Matrix4 world;
    MultiplyMatrix4x4(&unit.localMatrix, fort, &world);
    return world;
}

namespace {
int32_t g_linksPlaced = 0;
}  // namespace

UnitLinkValues GetUnitLinkValues(const FortUnit&) { return UnitLinkValues{}; }
void MarkUnitLinkPlaced(FortUnit&) { ++g_linksPlaced; }
int32_t UnitLinksPlacedCount() { return g_linksPlaced; }

}  // namespace velmora
