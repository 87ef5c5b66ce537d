#include "game/cursor_target.h"

#include <cmath>

#include "fort/for_each_fort_unit.h"
#include "fort/fort.h"
#include "game/hex_cells.h"
#include "game/player_view.h"
#include "game/unit_type.h"
#include "platform/trig/fast_trig.h"
#include "unit/fort_unit.h"

namespace velmora {

int32_t SelectAllMode = 0;

void WorldToFortFrame(const Fort& fort, const float world[3], float local[3]) {
    const float c = FastCos(fort.heading);
    const float s = FastCos(fort.heading - kHalfPi);
    const float dx = world[0] - fort.x;
    const float dz = world[2] - fort.z;
    local[0] = dx * c - dz * s;
    local[1] = world[1] - fort.height;
    local[2] = dx * s + dz * c;
}

namespace {

int32_t HitTestLocal(const Fort& fort, const float local[3], HexCellPos cell, FortUnit** unit) {
    *unit = nullptr;
    if (cell.x < 0 || cell.x > 31 || cell.y < 0 || cell.y > 31) return 0;
    const int index = cell.x * 32 + cell.y;
    if (fort.hexGrid[index] & kHexPresent) {
        *unit = fort.occupancy[index];
        return *unit ? 2 : 1;
    }
    // A cell without a hex may still be drawn as part of one: the fortress
    // decides from the cell's shape entry and its edges.
    if (!(fort.hexShape[index] & kHexPartial)) return 0;
    return PartialHexContains(fort, cell.x, cell.y, local) ? 1 : 0;
}

}  // namespace

int32_t FortHitTest(const Fort& fort, const float world[3], FortUnit** unit) {
    float local[3];
    WorldToFortFrame(fort, world, local);
    return HitTestLocal(fort, local, WorldToHexCell(local), unit);
}

Fort* FortAtPoint(Fort& own, const float world[3], FortUnit** unit, int32_t* result) {
    *result = FortHitTest(own, world, unit);
    if (*result) return &own;
    for (Fort* f = TheFortList.first; f; f = f->next) {
        if (f == &own) continue;
        *result = FortHitTest(*f, world, unit);
        if (*result) return f;
    }
    return nullptr;
}

bool CursorPointOnGround(const Fort& fort) { return fort.cursorPoint[1] == 0.0f; }

int32_t UnitCanReachPoint(Fort& fort, FortUnit& unit) {
    unit.flags &= ~kUnitInArc;
    const bool highlighted = (unit.selection & kUnitHovered) != 0;
    const bool selected = (unit.selection & kUnitSelected) != 0 || SelectAllMode;
    if (!(highlighted || selected) || !fort.hasCursorPoint || !unit.type) return 0;
    const UnitType& type = *unit.type;
    // The unit's strength as its damage leaves it (the same the turret
    // turns and reaches by).
    const float strength = unit.GetStrength();
    float inner = strength * type.scaleRangeFactor;
    float outer = strength * type.reachFactorOuter;
    // A point on the flying height (over a fortress) is open to every
    // weapon; one on the ground only to a type that fires at the ground.
    if (CursorPointOnGround(fort)) {
        if (!(type.weaponFlags & kWeaponGroundTargets)) return 0;
        inner *= 2.0f;
        outer *= 2.0f;
    }
    const float c = FastCos(fort.heading);
    const float s = FastCos(fort.heading - kHalfPi);
    // The unit's cell position turned by the heading, onto the fortress.
    const float ux = fort.x + unit.cellPosition[0] * c + unit.cellPosition[2] * s;
    const float uz = fort.z - unit.cellPosition[0] * s + unit.cellPosition[2] * c;
    const float dx = fort.cursorPoint[0] - ux;
    const float dz = fort.cursorPoint[2] - uz;
    const float distance = std::sqrt(dx * dx + dz * dz);
    if (distance >= outer) return 1;
    if (distance < inner - 2.0f) return 0;
    // The type's last arc word (the one the shots' aim clamp tests) at a
    // half turn or more: the weapon covers the full circle.
    if (type.arc[2][0] >= 3.14f) {
        unit.flags |= kUnitInArc;
        return 1;
    }
    float facing = unit.facing + type.modelAngleOffset + type.aimAngleOffset + fort.heading;
    WrapAngle(facing);
    float delta = FastAtan2(dx, dz) - facing;
    WrapAngle(delta);
    if (std::fabs(delta) <= type.arc[0][0] + 0.2f) unit.flags |= kUnitInArc;
    return 1;
}

void UpdateCursorTarget() {
    if (!CurrentPlayerView || !CurrentPlayerView->followed) return;
    Fort& own = *CurrentPlayerView->followed;
    bool anyReach = false;
    ForEachFortUnit(&own, [&](FortUnit* unit) {
        const int32_t reach = UnitCanReachPoint(own, *unit);
        unit->statusWords[0] = reach;
        unit->statusWords[1] = reach && (unit->flags & kUnitInArc) ? 1 : 0;
        if (reach) anyReach = true;
    });
    CursorTarget& target = own.cursorTarget;
    if (!own.hasCursorPoint) {
        own.pickedUnit = nullptr;
        target.hitResult = 0;
        return;
    }
    FortUnit* unit = nullptr;
    int32_t result = 0;
    Fort* hit = FortAtPoint(own, own.cursorPoint, &unit, &result);
    if (!hit) {
        unit = nullptr;
        result = anyReach ? 0 : 1;
    }
    // The target's point and cell are in the frame of the fortress hit (the
    // own one when none is).
    float local[3];
    WorldToFortFrame(hit ? *hit : own, own.cursorPoint, local);
    const HexCellPos cell = WorldToHexCell(local);
    own.pickedUnit = unit;
    target.hitResult = result;
    target.hitFort = hit ? hit : &own;
    for (int k = 0; k < 3; ++k) target.point[k] = local[k];
    target.cell[0] = cell.x;
    target.cell[1] = cell.y;
}

}  // namespace velmora
