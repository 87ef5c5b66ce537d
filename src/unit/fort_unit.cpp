#include "unit/fort_unit.h"

#include "fort/fort.h"
#include "fort/fort_resources.h"
#include "frontend/front_end_state.h"
#include "game/game_clock.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "platform/trig/fast_trig.h"
#include "script/script_vm.h"
#include "unit/footprint.h"

namespace velmora {

namespace {
constexpr uint32_t kSameSideRefreshMs = 30000;

void OccupyCell(FortUnit* unit, Fort* fort, HexPos cell) {
    if (!cell.InGrid() || unit->bodyCellCount >= kUnitMaxBodyCells) return;
    // A cell that already carries a unit stays with that unit.
    if (fort->UnitAt(cell) != nullptr) return;
    fort->UnitAt(cell) = unit;
    unit->bodyCells[unit->bodyCellCount++] = cell;
}
}  // namespace

void FortUnit::RequestRemoval(int loss, int crater, int rebuild) {
    lossFlag = uint32_t(loss);
    craterFlag = uint32_t(crater);
    rebuildFlag = uint32_t(rebuild);
    removalRequested = 1;
}

int FortUnit::TakeDamage(float damage, uint8_t source) {
    NoteAttacker(source);
    hitPoints -= damage;
    if (hitPoints > 0.0f) return 1;
    hitPoints = 0.0f;
    return 0;
}

void FortUnit::Repair(float amount, int) {
    if (!type || amount <= 0.0f) return;
    const float room = type->maxHitPoints - hitPoints;
    const float repaired = amount < room ? amount : room;
    if (repaired <= 0.0f) return;
    hitPoints += repaired;
    if (fort && type->maxHitPoints > 0.0f) {
        const float share = repaired / type->maxHitPoints;
        ChargeFortCost(fort, type->cost[0] * share, type->cost[1] * share, type->cost[2] * share);
    }
}

int FamilyAActionStarts = 0;

void StartFamilyAAction(FortUnit*, int, int, const float*, int) { ++FamilyAActionStarts; }

void FortUnit::NoteAttacker(uint8_t attacker) {
    const uint32_t now = GameClockNow();
    if (attacker != ownerSlot) {
        lastAttacker = attacker;
        lastAttackTime = now;
    } else if (now - lastAttackTime > kSameSideRefreshMs) {
        lastAttacker = attacker;
    }
}

int BuildFortUnit(FortUnit* unit, Fort* fort, Fort* owner, const HexPos* at, int facing, const UnitType* type,
                  int, const TargetRef*) {
    if (!unit || !fort || !at || !at->InGrid() || !fort->units) return 0;
    if (!fort->units->Append(unit)) return 0;
    unit->fort = fort;
    unit->owner = owner ? owner : fort;
    unit->type = type;
    unit->typeIndex = -1;
    if (type && UnitTypeAt(0) && type >= UnitTypeAt(0) && type < UnitTypeAt(0) + kUnitTypeCount)
        unit->typeIndex = int32_t(type - UnitTypeAt(0));
    unit->at = *at;
    unit->facing = float(facing);
    unit->facingIndex = uint32_t(facing);
    const HexCentre c = HexCellCentre(*at);
    unit->cellPosition[0] = c.x;
    unit->cellPosition[2] = c.z;
    unit->hitPoints = type ? type->maxHitPoints : 0.0f;
    unit->lastAttacker = fort->lastAttacker;
    unit->ownerSlot = unit->owner->ownId;
    FootprintCell cells[kFootprintMaxCells];
    const int n = WalkFootprint(type ? type->bodyFootprint : 0, facing, *at, cells, kFootprintMaxCells);
    for (int i = 0; i < n; ++i)
        if (!(cells[i].flags & kFootprintOutline)) OccupyCell(unit, fort, cells[i].pos);
    if (IsCommandUnitType(type)) {
        unit->buildRadius = type->typeParams[0];
        fort->commandUnit = unit;
        fort->buildRadiusSource = &unit->buildRadius;
    }
    return 1;
}

void DestroyFortUnit(FortUnit* unit) {
    if (!unit || unit->destroyed) return;
    unit->destroyed = 1;
    Fort* fort = unit->fort;
    if (!fort) return;
    if (unit->lossFlag && Score) {
        fort->lastAttacker = unit->lastAttacker;
        if (fort->commandUnit == unit)
            ScoreScreen::RecordUnitKill(Score, unit->ownerSlot, unit->lastAttacker,
                                        float(unit->type ? unit->type->unitClass - 7 : 0));
        else
            ScoreScreen::RecordUnitLoss(Score, unit->ownerSlot, unit->lastAttacker,
                                        float(int32_t(unit->type ? unit->type->maxHitPoints : 0.0f)));
    }
    for (int i = 0; i < unit->bodyCellCount; ++i)
        if (fort->UnitAt(unit->bodyCells[i]) == unit) fort->UnitAt(unit->bodyCells[i]) = nullptr;
    if (fort->units) fort->units->Remove(unit);
    if (fort->commandUnit == unit) {
        fort->commandUnit = nullptr;
        fort->buildRadiusSource = &fort->defaultBuildRadius;
    }
    if (fort->scriptMachine) fort->scriptMachine->ForgetUnit(unit);
    if (MissionMachine) MissionMachine->ForgetUnit(unit);
    // Hexes under a unit lost in play are cratered (only drawn fortresses
    // simulated here).
    if (unit->lossFlag && unit->craterFlag && fort->authoritative && (fort->effectiveFlags & kFortDrawn)) {
        for (int i = 0; i < unit->bodyCellCount; ++i)
            fort->CraterFortHex(unit->bodyCells[i], 1, 1, 1, 0, unit->lastAttacker, 0);
    }
}

bool IsCommandUnitType(const UnitType* type) { return type && type->unitClass >= 8 && type->unitClass <= 12; }

void DiscardFortUnit(FortUnit* unit) {
    if (!unit) return;
    Fort* fort = unit->fort;
    DestroyFortUnit(unit);
    if (fort && fort->unitWalkDepth > 0) {
        if (fort->deferredUnitFreeCount < kFortUnitCapacity)
            fort->deferredUnitFrees[fort->deferredUnitFreeCount++] = unit;
        return;
    }
    delete unit;
}

void BeginFortUnitWalk(Fort* fort) {
    if (fort) ++fort->unitWalkDepth;
}

void EndFortUnitWalk(Fort* fort) {
    if (!fort || fort->unitWalkDepth <= 0) return;
    if (--fort->unitWalkDepth > 0) return;
    for (int i = 0; i < fort->deferredUnitFreeCount; ++i) {
        delete fort->deferredUnitFrees[i];
        fort->deferredUnitFrees[i] = nullptr;
    }
    fort->deferredUnitFreeCount = 0;
}

void FortUnitWorldPosition(const FortUnit* unit, float* x, float* z) {
    const Fort* fort = unit->fort;
    const float h = fort->heading;
    const float c = FastCos(h);
    const float s = FastCos(h - kHalfPi);
    const float ux = unit->cellPosition[0];
    const float uz = unit->cellPosition[2];
    *x = c * ux + s * uz + fort->x;
    *z = c * uz - s * ux + fort->z;
}

}  // namespace velmora

namespace velmora::TargetList {

void Remove(FortUnit* unit, FortUnit* entry) {
    if (!unit) return;
    int out = 0;
    for (int i = 0; i < kUnitTargetListSize; ++i) {
        if (unit->targets[i] != entry) unit->targets[out++] = unit->targets[i];
    }
    while (out < kUnitTargetListSize) unit->targets[out++] = nullptr;
}

void PushFront(FortUnit* unit, FortUnit* entry) {
    if (!unit) return;
    for (int i = kUnitTargetListSize - 1; i > 0; --i) unit->targets[i] = unit->targets[i - 1];
    unit->targets[0] = entry;
}

}  // namespace velmora::TargetList
