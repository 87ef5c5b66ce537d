// The energy shields of units and the fortress-wide shield taking hits.
#include "fort/cell_unit_entries.h"
#include "fort/fort.h"
#include "fort/fort_alerts.h"
#include "fort/hex_damage.h"
#include "fort/shield_effect_table.h"
#include "game/unit_data.h"
#include "network/fort_net.h"
#include "network/fort_replicator.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"
#include "unit/ptr_array.h"

namespace velmora {

namespace {

constexpr int kShieldTypeRow = 6;
constexpr int kShieldUnitClass = 6;
constexpr int kShieldAlertKind = 0;

}  // namespace

// Pools the energy of the cell's shields at or above the level, takes the damage from the pool and
// returns what is left over. The code tells whether the shields held or were drained.
float AbsorbHexHit(Fort* fort, HexPos cell, float damage, float level, MovingObject* projectile, int* code) {
    int result = kHexHitNone;
    if (!fort) {
        if (code) *code = result;
        return damage;
    }
    // 1.
    if (fort->damageFlags & kFortNoHexDamage) damage = 0.0f;
    // Raised even when the flag has just cleared the damage; the shields below are then marked as
    // absorbing but keep their energy.
    RaiseFortAlert(fort, kShieldAlertKind);
    // 2.
    CellUnitEntry entries[kMaxCellUnitEntries];
    const int count = CellUnitEntries(*fort, cell, entries);
    FortUnit* shielding[kMaxCellUnitEntries];
    int n = 0;
    float total = 0.0f;
    // Stops at the first entry below the level, so the entries must come highest first.
    for (int i = 0; i < count && entries[i].height >= level; ++i) {
        FortUnit* unit = entries[i].unit;
        if (!unit || !unit->shield.hit) continue;
        shielding[n++] = unit;
        total += unit->shield.factor * unit->energyLevel;
    }
    // Shields with no energy between them absorb nothing (and divide by
    // nothing).
    if (n > 0 && total > 0.0f) {
        const bool holds = total >= damage;
        for (int i = 0; i < n; ++i) {
            FortUnit* unit = shielding[i];
            unit->shield.absorbed = 1;
            // A type with flag 1 adds to the pool but keeps its energy. If the pool fails, one
            // drained unit is enough to make the code the drained one.
            if (ShieldEffectRowOf(unit->type).flag == 1) {
                if (holds || result == kHexHitNone) result = kHexHitShieldHeld;
                continue;
            }
            // Each shield loses the same share. Energies 20 and 15 with factors 1 and 2 pool 50;
            // damage 10 leaves four fifths, 16 and 12. Damage 60 empties both and 10 passes on.
            unit->energyLevel = holds ? unit->energyLevel * ((total - damage) / total) : 0.0f;
            result = kHexHitShieldDrained;
        }
        damage = holds ? 0.0f : damage - total;
    }
    // 5.
    if (FortSimulatedElsewhere(fort) && fort->replicator)
        fort->replicator->SendFortUnitList(cell, damage, level, projectile, damage <= 0.0f ? 1 : 0);
    // 6.
    if (damage <= 0.0f) CountHexHit(projectile);
    if (code) *code = result;
    return damage;
}

void AbsorbFortHit(Fort* fort, float damage, MovingObject* projectile, int* code) {
    if (code) *code = kHexHitShieldHeld;
    if (!fort) return;
    // A copy without authority only reports the hit and leaves energy, countdown and alert alone.
    if (!fort->authoritative) {
        if (IsNetworkGame() && fort->replicator)
            fort->replicator->SendFortNotice17(damage, projectile ? int(projectile->networkId) : 0);
        return;
    }
    const UnitType* shieldType = UnitTypeAt(kShieldTypeRow);
    int k = 0;
    PtrArray* units = fort->units;
    for (int i = 0; units && i < units->count; ++i) {
        const FortUnit* unit = static_cast<const FortUnit*>(units->data[i]);
        if (unit && unit->type && unit->type->unitClass == kShieldUnitClass) ++k;
    }
    if (k > 0 && shieldType) {
        // Damage 30 on three shield units with a parameter of 2 drains 20 from each. A count above
        // zero also proves that the unit array exists for the loop below.
        const float drain = (damage / float(k)) * shieldType->typeParams[0];
        for (int i = 0; i < units->count; ++i) {
            FortUnit* unit = static_cast<FortUnit*>(units->data[i]);
            if (unit && unit->type && unit->type->unitClass == kShieldUnitClass) unit->energyLevel -= drain;
        }
    }
    // Set even when no shield unit shared the drain; the cast drops any fraction.
    if (shieldType) fort->absorbedHitCountdown = int32_t(shieldType->typeParams[1]);
    RaiseFortAlert(fort, kShieldAlertKind);
    CountHexHit(projectile);
}

}  // namespace velmora
