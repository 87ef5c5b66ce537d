#include "unit/unit_update.h"

#include <algorithm>

#include "game/unit_type.h"
#include "unit/fort_unit.h"

namespace velmora {

void UpdateFortUnit(FortUnit*) {}
void UpdateRemoteFortUnit(FortUnit*) {}

void RepairFortUnit(FortUnit* unit, float amount) {
    if (!unit || !unit->type) return;
    unit->hitPoints = std::min(unit->hitPoints + amount, unit->type->maxHitPoints);
    if (unit->hitPoints >= unit->type->maxHitPoints) unit->flags &= ~kUnitRepairing;
}

void DamageFortUnit(FortUnit* unit, float amount, uint8_t attacker) {
    if (!unit) return;
    unit->hitPoints = std::max(unit->hitPoints - amount, 0.0f);
    unit->NoteAttacker(attacker);
}

void DrainFortUnitEnergy(FortUnit*) {}
bool HasEnergyGroups(const Fort*) { return false; }
void DistributeEnergy(Fort*) {}

}  // namespace velmora
