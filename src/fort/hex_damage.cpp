/*
 * Turns hits on a fortress's hex grid into tilt, lost hit points, craters and destroyed units. A
 * hit enters either on one cell or divided among a cell's linked neighbours; it is scored, then
 * sent away if another machine simulates the fortress, or else applied here. A cell with a unit
 * passes the damage to the unit through its armour, while a bare hex takes it itself and spreads
 * what is left over to its neighbours recursively. LastHexHit is shared by all these paths and
 * records the latest cell struck. Destroyed units are only marked, and the fortress's unit pass
 * discards them later.
 */
#include "fort/hex_damage.h"

#include <cmath>
#include <limits>

#include "fort/fort.h"
#include "game/game_clock.h"
#include "fort/fort_alerts.h"
#include "fort/last_hex_hit.h"
#include "frontend/front_end_state.h"
#include "game/proj_type.h"
#include "game/unit_data.h"
#include "gameui/tree/menu_tree_item.h"
#include "network/fort_net.h"
#include "network/fort_replicator.h"
#include "platform/sound/game_sound.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"

namespace velmora {

namespace {

constexpr float kKnockThreshold = 200.0f;
constexpr float kMaxKnockTilt = 3.14159265f * 0.044444446f;  // 8 degrees
constexpr uint8_t kNoShooter = 255;
// Message indexes of hits sent to the owner of the fortress.
constexpr int kSendHexDamageNeighbours = 38;
constexpr int kSendHexDamageCell = 37;
constexpr int kSendHexDamageUnit = 36;
// The selection-tree alert of a fortress under attack.
constexpr int32_t kAttackAlertPriority = 10;
constexpr int32_t kAttackAlertType = 2;
constexpr uint8_t kAttackAlertColourA = 0xF9;
constexpr uint8_t kAttackAlertColourB = 0xFB;

void SendHexDamage(Fort* fort, int message, HexPos cell, float damage, const MovingObject* projectile) {
    if (fort->replicator) fort->replicator->SendHexDamage(message, cell, damage, projectile);
}

// Leaves the hit kind alone; ApplyHexDamage fills that in once it knows whether a unit or a bare
// hex was struck.
void NoteHit(Fort* fort, HexPos cell) {
    LastHexHit.fort = fort;
    LastHexHit.unit = cell.InGrid() ? fort->UnitAt(cell) : nullptr;
    LastHexHit.x = int32_t(cell.x);
    LastHexHit.y = int32_t(cell.y);
}

// The unit's hit points reached 0: the loss sound, and the unit marked to
// be removed at the end of its fortress's tick with the excess as its blast.
void MarkUnitDestroyed(Fort* fort, FortUnit* unit, HexPos cell, float excess) {
    const float size = unit->type ? unit->type->techLevel : 0.0f;
    // A tech level of 5 gives sound 1; a unit without a type counts as 0 and gives sound 2.
    const int sound = size > 6.0f ? 0 : size > 3.0f ? 1 : 2;
    float at[3] = {0.0f, 0.0f, 0.0f};
    const HexCentre c = HexCellCentre(cell);
    at[0] = c.x;
    at[2] = c.z;
    fort->LocalToWorld(at);
    // Positional sounds only on the first tick of a frame.
    if (TickIndex == 0) GameSound().PlaySoundAt(sound, at[0], at[1], at[2], 0);
    unit->RequestRemoval(1, 1, 1);
    unit->blastDamage = excess;
    // The unit is about to leave the fortress, so the shared record must not keep pointing at it.
    if (LastHexHit.unit == unit) LastHexHit.unit = nullptr;
}

// A destroyed unit stays in its cell until the unit pass discards it; this test keeps later hits
// of the same tick from destroying it twice.
bool IsLiving(const FortUnit* unit) { return unit && !unit->removalRequested; }

// Kinds 2 to 4 read armour entries 1 to 3 and every other kind reads entry 0. The result
// multiplies the damage, so a smaller factor protects more.
float ArmourFactor(const FortUnit* unit, int kind) {
    if (!unit->type) return 1.0f;
    return (kind >= 2 && kind <= 4) ? unit->type->armour[kind - 1] : unit->type->armour[0];
}

}  // namespace

int32_t WholeDamagePoints(float damage) {
    // Written as a negation so that NaN also gives 0, along with zero and negative damage.
    // Fractions are cut off: 12.9 gives 12.
    if (!(damage > 0.0f)) return 0;
    // This is the largest float below 2^31; converting anything larger to int32_t would be
    // undefined.
    if (damage >= 2147483520.0f) return std::numeric_limits<int32_t>::max();
    return int32_t(damage);
}

void CountHexHit(const MovingObject* projectile) {
    if (!projectile || !Score) return;
    if (projectile->shooterId & 0x10) return;
    // In a network game only the machine on which the projectile is local counts the hit.
    if (IsNetworkGame() && !projectile->local) return;
    ScoreScreen::AddPlayerStat9(Score, projectile->shooterId, 1);
}

// Divides the damage equally among the neighbours set in the cell's mask; the struck cell itself
// takes none. With three neighbours, 120 damage becomes 40 each.
void DamageHexCell(Fort* fort, HexPos cell, float damage, MovingObject* projectile) {
    if (!fort || !cell.InGrid()) return;
    CountHexHit(projectile);
    if (projectile && FortSimulatedElsewhere(fort)) {
        SendHexDamage(fort, kSendHexDamageNeighbours, cell, damage, projectile);
        NoteHit(fort, cell);
        return;
    }
    KnockFortFromHit(fort, cell, damage, projectile);
    const uint32_t mask = fort->neighbourMask[cell.Index()] & 63u;
    int n = 0;
    for (int k = 0; k < kHexDirectionCount; ++k) n += int(mask >> k & 1u);
    // The fortress has already been tilted by now; without neighbours the damage is dropped, which
    // also avoids dividing by zero.
    if (n == 0) return;
    for (int k = 0; k < kHexDirectionCount; ++k) {
        if (!(mask >> k & 1u)) continue;
        const HexPos next = StepHexDirection(cell, k);
        if (next.InGrid()) ApplyHexDamage(fort, next, damage / float(n), projectile);
    }
}

void DamageHexCellAt(Fort* fort, HexPos cell, float damage, MovingObject* projectile) {
    if (!fort || !cell.InGrid()) return;
    CountHexHit(projectile);
    if (FortSimulatedElsewhere(fort)) {
        SendHexDamage(fort, kSendHexDamageCell, cell, damage, projectile);
        NoteHit(fort, cell);
        return;
    }
    KnockFortFromHit(fort, cell, damage, projectile);
    ApplyHexDamage(fort, cell, damage, projectile);
}

// Tilts the fortress towards the struck side, more for hits far from the centre. Damage below the
// threshold, or a projectile without the knock flag, leaves it still.
void KnockFortFromHit(Fort* fort, HexPos cell, float damage, const MovingObject* projectile) {
    if (!fort || damage < kKnockThreshold || !(fort->effectiveFlags & kFortDrawn)) return;
    if (projectile && !(projectile->flags & kObjectKnocks)) return;
    const float pitch = HexRowPitch;
    // The cell's offset from the grid's centre, with odd rows shifted by half a hex; column 16 of
    // row 16 comes out at 0, 0.
    const float lx = HexSize * float(int(cell.x)) + ((cell.y & 1u) ? HexHalfSize : 0.0f) - HexHalfSize * 32.0f;
    const float lz = (pitch / 2.0f) * 32.0f - float(int(cell.y)) * pitch;
    const float d = std::sqrt(lx * lx + lz * lz);
    const float ux = d != 0.0f ? lx / d : 0.0f;
    const float uz = d != 0.0f ? lz / d : 0.0f;
    const float m = fort->massFactor * d * damage * 0.005f;
    // Rises with m but stays below 0.48: m = 1 gives 0.24 and m = 3 gives 0.432. A hit at the
    // exact centre has d = 0 and adds no tilt.
    const float t = (1.0f - 1.0f / (m * m + 1.0f)) * 0.48f;
    fort->pitch += t * uz;
    fort->roll += t * ux;
    float a = fort->pitch - fort->referenceTilt[0];
    float b = fort->roll - fort->referenceTilt[1];
    const float length = std::sqrt(a * a + b * b);
    if (length >= kMaxKnockTilt) {
        a *= kMaxKnockTilt / length;
        b *= kMaxKnockTilt / length;
        fort->pitch = fort->referenceTilt[0] + a;
        fort->roll = fort->referenceTilt[1] + b;
    }
}

void ApplyHexDamage(Fort* fort, HexPos cell, float damage, MovingObject* projectile) {
    if (!fort || !cell.InGrid()) return;
    // The hit still runs its course with no damage, so it is recorded and the attacker noted.
    if (fort->damageFlags & kFortNoDamage) damage = 0.0f;
    FortUnit* unit = fort->UnitAt(cell);
    NoteHit(fort, cell);
    if (projectile && FortSimulatedElsewhere(fort)) {
        SendHexDamage(fort, kSendHexDamageUnit, cell, damage, projectile);
        return;
    }
    const uint8_t shooter = projectile ? projectile->shooterId : kNoShooter;
    const int kind = projectile && projectile->type ? int(projectile->type->damageKind) : 1;
    if (!unit) {
        LastHexHit.kind = kHitHex;
        const bool own = projectile && projectile->firingFort == fort;
        // Separate projectile flags decide whether it craters the fortress that fired it or
        // others; damage without a projectile needs neither flag.
        const uint32_t craters = own ? kObjectCratersOwnHexes : kObjectCratersOtherHexes;
        if (!projectile || ((projectile->flags & craters) && (fort->effectiveFlags & kFortDrawn)))
            ApplyHexDamageSpread(fort, int32_t(cell.x), int32_t(cell.y), WholeDamagePoints(damage), 1, shooter);
    } else if (IsLiving(unit)) {
        LastHexHit.kind = kHitUnit;
        const bool hit = !projectile ||
                         ((projectile->flags & kObjectDamagesOtherUnits) && unit->fort != projectile->firingFort) ||
                         ((projectile->flags & kObjectDamagesOwnUnits) && unit->fort == projectile->firingFort);
        if (hit) {
            const float taken = ArmourFactor(unit, kind) * damage;
            // Read before TakeDamage changes it. A unit with 50 points, hit for 100 at armour
            // factor 0.8, takes 80 and leaves 30 as its blast.
            const float before = unit->hitPoints;
            if (!unit->TakeDamage(taken, shooter) || unit->hitPoints <= 0.0f)
                MarkUnitDestroyed(fort, unit, cell, taken > before ? taken - before : 0.0f);
        }
    }
    fort->damageInProgress = 0;
}

// Returns the damage nobody absorbed: all of it for a cell outside the grid, an absent hex or a
// unit already marked for removal. Kinds 2 and 3 mean contact with a fortress or the world here,
// unlike a projectile's damage kind.
int32_t ApplyHexDamageSpread(Fort* fort, int32_t x, int32_t y, int32_t damage, int kind, uint8_t attacker) {
    if (!fort) return damage;
    // 1.
    fort->NoteAttacker(attacker);
    RaiseContactAlert(fort, kind);
    if (MenuTreeItem* item = fort->attachments[0])
        item->SetAlert(kAttackAlertPriority, kAttackAlertType, kAttackAlertColourA, kAttackAlertColourB, 1);
    // 2. A border load may leave hexes on the rim: cells outside the grid
    // hold nothing.
    if (x < 0 || x > 31 || y < 0 || y > 31) return damage;
    const HexPos pos{uint32_t(x), uint32_t(y)};
    HexCell& cell = fort->Cell(pos);
    if (!(cell & kHexPresent)) return damage;
    FortUnit* unit = fort->UnitAt(pos);
    if (!unit) {
        // 3.
        const int32_t hp = int32_t(HexHitPoints(cell));
        int32_t left = 0;
        if (damage < hp) {
            cell = (cell & ~kHexHitPointsMask) | uint32_t(hp - damage);
            return 0;
        }
        left = damage - hp;
        cell &= ~kHexHitPointsMask;
        // 4.
        fort->CraterFortHex(pos, 1, 1, 1, kind, attacker, 0);
        // Neighbours with living units are preferred: if there are some, they alone share the
        // rest, otherwise all six directions do.
        int living = 0;
        for (int k = 0; k < kHexDirectionCount; ++k) {
            const HexPos n = StepHexDirection(pos, k);
            if (fort->IsHexPresent(n) && IsLiving(fort->UnitAt(n))) ++living;
        }
        int32_t carry = 0;
        // Whole-number division, so 100 left over for three neighbours gives 33 each and 1 is
        // lost.
        const int32_t share = left / (living == 0 ? 6 : living);
        for (int k = 0; k < kHexDirectionCount; ++k) {
            const HexPos n = StepHexDirection(pos, k);
            // Tested again for each direction, since an earlier step of the spread may have
            // destroyed a unit that was counted.
            if (living > 0 && !(fort->IsHexPresent(n) && IsLiving(fort->UnitAt(n)))) continue;
            if (carry + share != 0)
                carry = ApplyHexDamageSpread(fort, int32_t(n.x), int32_t(n.y), carry + share, kind, attacker);
        }
        return carry;
    }
    // 5.
    if (!IsLiving(unit)) return damage;
    // Taken from the damage before the contact factors: 150 on a unit with 100 points leaves 50.
    // It becomes the unit's blast and is not passed on, so this branch returns 0.
    const float excess = std::fmax(float(damage) - unit->hitPoints, 0.0f);
    float taken = float(damage);
    const float contactFactor = unit->type ? unit->type->contactFactor : 1.0f;
    if (kind == 2) taken *= contactFactor * TheFortTuning().FortContactUnitFactor();
    if (kind == 3) taken *= contactFactor * TheFortTuning().WorldContactUnitFactor();
    if (unit->TakeDamage(taken, attacker) && unit->hitPoints > 0.0f) return 0;
    MarkUnitDestroyed(fort, unit, pos, excess);
    return 0;
}

}  // namespace velmora
