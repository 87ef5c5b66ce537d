// The hex events: every change of a fortress's hex grid goes through them,
// so that mass, cost sums, neighbour masks, the network copy and the mesh
// stay in step. On the machine that simulates the fortress each event is
// sent before it is applied.
#include <algorithm>
#include <cmath>

#include "fort/fort.h"
#include "fort/fort_resources.h"
#include "fort/fort_balance.h"
#include "fort/fort_tuning_values.h"
#include "fort/hex_grid_rules.h"
#include "fort/hex_neighbours.h"
#include "fort/fort_builder.h"
#include "game/game_clock.h"
#include "game/unit_type.h"
#include "network/fort_replicator.h"
#include "platform/base/trunc_to_int.h"
#include "platform/sound/game_sound.h"
#include "platform/trig/fast_trig.h"
#include "unit/fort_unit.h"

namespace velmora {

namespace {

constexpr int kEffectHexBuilt = 91;
constexpr int kEffectHexLost = 75;
constexpr float kLostHexEffectHeight = 0.5f;
constexpr uint32_t kUnitHitAlert = 300;

bool Sends(const Fort* fort) { return fort->authoritative && IsNetworkGame() && fort->replicator; }

// A hex's cost goes to the open builder's budget for the local player's
// fortress, else back to the fortress's stocks.
void RefundHexCost(Fort* fort, bool fortified) {
    const float c = HexCost(fortified, 0), o = HexCost(fortified, 1), r = HexCost(fortified, 2);
    if (TheFortBuilder && (fort->effectiveFlags & kFortLocalPlayer)) {
        TheFortBuilder->budget += CostInPoints(c, o, r);
        return;
    }
    fort->crystal += c;
    fort->ore += o;
    fort->rock += r;
}

void AddHexValues(Fort* fort, float massDelta, float costSign, bool fortified) {
    fort->mass += massDelta;
    for (int r = 0; r < 3; ++r) fort->hexCost[r] += costSign * HexCost(fortified, r);
}

// Variant 0 for a type above tech level 6, 1 above 3, else 2.
int UnitLossSound(const FortUnit* unit) {
    const float tech = unit->type ? unit->type->techLevel : 0.0f;
    return tech > 6.0f ? 0 : tech > 3.0f ? 1 : 2;
}

// Positional sounds play only on the first tick of a frame, so that a frame
// that catches up several ticks does not stack them.
void PlayUnitLossSound(const Fort* fort, const FortUnit* unit) {
    if (TickIndex != 0) return;
    float wx = 0.0f, wz = 0.0f;
    FortUnitWorldPosition(unit, &wx, &wz);
    GameSound().PlaySoundAt(UnitLossSound(unit), wx, fort->topHeight, wz, 0);
}

// A unit hit where its hex would be lost: it notes the attacker and is
// marked for removal.
void HitUnitOnCell(Fort* fort, FortUnit* unit, int byAttack, int unitFlag, int markLost, uint8_t attacker) {
    if (byAttack) PlayUnitLossSound(fort, unit);
    unit->NoteAttacker(attacker);
    fort->NoteAttacker(attacker);
    unit->RequestRemoval(byAttack, unitFlag, markLost);
    if (unit->fort) unit->fort->RaiseAlert(kUnitHitAlert);
}

// The accounting of a lost hex: refund or lost marks, mass and cost sums,
// and the debris effect of a fortified hex lost to an attack.
void LoseHexValues(Fort* fort, HexPos pos, int byAttack, int markLost) {
    HexCell& cell = fort->Cell(pos);
    const bool fortified = (cell & kHexFortified) != 0;
    if (!fortified) {
        if (!byAttack) {
            RefundHexCost(fort, false);
        } else if (markLost) {
            cell |= kHexLost;
            ++fort->lostHexes;
        }
    } else if (byAttack) {
        if (markLost) {
            cell |= kHexLost | kHexLostFortified;
            ++fort->lostHexes;
            ++fort->lostFortifiedHexes;
        }
        fort->SpawnEffectInHex(pos, kEffectHexLost, kLostHexEffectHeight);
    } else {
        RefundHexCost(fort, true);
    }
    AddHexValues(fort, -HexMass(fortified), -1.0f, fortified);
}

// Removes the piece marked by the last flood walk; returns its hex count.
int DropMarkedPiece(Fort* fort, int byAttack, int markLost, uint8_t attacker) {
    int fallen = 0;
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 32; ++x) {
            const HexPos pos{x, y};
            if (!(fort->Cell(pos) & kHexFloodMark)) continue;
            if (FortUnit* unit = fort->UnitAt(pos)) {
                HitUnitOnCell(fort, unit, byAttack, 0, markLost, attacker);
                DiscardFortUnit(unit);
            }
            LoseHexValues(fort, pos, byAttack, markLost);
            fort->RemoveObjectsOnHex(pos, 0xFF);
            fort->EmptyFortHex(pos);
            ++fallen;
        }
    return fallen;
}

}  // namespace

void Fort::SetFortHex(HexPos pos, int kind, int fromNetwork) {
    // Positions come from network messages too: outside the grid nothing changes.
    if (!pos.InGrid()) return;
    if (Sends(this)) replicator->SendHexSet(pos, kind);
    if (!authoritative && !fromNetwork) return;
    if (kind == 2 || kind == 3) {
        const bool fortified = kind == 3;
        // A hex changed in place (a copy told of an upgrade or a scrap)
        // first gives up what it counted as it was.
        const HexCell before = Cell(pos);
        if (before & kHexPresent) {
            const bool was = (before & kHexFortified) != 0;
            for (int r = 0; r < 3; ++r) hexCost[r] -= HexCost(was, r);
            mass -= HexMass(was);
        }
        SetFortHexQuiet(pos, kind);
        for (int r = 0; r < 3; ++r) hexCost[r] += HexCost(fortified, r);
        mass += HexMass(fortified);
        if (fortified && !fromNetwork) SpawnEffectAtHex(pos, kEffectHexBuilt);
    }
    UpdateFortMass(this);
    if (authoritative) rebuildPending = 1;
}

void Fort::SetFortHexQuiet(HexPos pos, int kind) {
    if (!pos.InGrid()) return;
    HexCell& cell = Cell(pos);
    if (kind == 2) {
        cell &= ~(kHexHitPointsMask | kHexLost | kHexBuildQueueMark | kHexFortified | kHexCrater);
        cell |= kHexPresent | FullHexHitPoints(false);
    } else if (kind == 3) {
        cell &= ~(kHexHitPointsMask | kHexLost | kHexLostFortified | kHexBuildQueueMark);
        cell |= kHexPresent | kHexFortified | FullHexHitPoints(true);
    } else {
        return;
    }
    UpdateHexNeighbours(this, pos);
}

void Fort::HealFortHex(HexPos pos, int upgrade) {
    // Only a hex can be healed: an empty cell keeps no hit points or mass.
    if (!pos.InGrid() || !(Cell(pos) & kHexPresent)) return;
    HexCell& cell = Cell(pos);
    if (cell & kHexCrater) {
        if (Sends(this)) replicator->SendHexHealth(pos, 1, 0);
        cell &= ~kHexCrater;
        if (cell & kHexFortified) SpawnEffectAtHex(pos, kEffectHexBuilt);
        rebuildPending = 1;
    }
    if (cell & kHexFortified) {
        cell = (cell & ~kHexHitPointsMask) | FullHexHitPoints(true);
    } else if (!upgrade) {
        cell = (cell & ~kHexHitPointsMask) | FullHexHitPoints(false);
    } else {
        // The copies hear of the upgrade: it changes no hex count, only
        // what the hex is.
        if (Sends(this)) replicator->SendHexSet(pos, 3);
        cell = (cell & ~kHexHitPointsMask) | kHexFortified | FullHexHitPoints(true);
        mass += HexMass(true) - HexMass(false);
        for (int r = 0; r < 3; ++r) hexCost[r] += HexCost(true, r) - HexCost(false, r);
        UpdateFortMass(this);
        SpawnEffectAtHex(pos, kEffectHexBuilt);
    }
}

void Fort::ScrapHexOrUnit(HexPos pos, int byAttack, int unitFlag) {
    if (!pos.InGrid() || pos.IsCore()) return;
    if (authoritative) {
        if (FortUnit* unit = UnitAt(pos)) {
            if (byAttack) PlayUnitLossSound(this, unit);
            NoteAttacker(ownId);
            unit->NoteAttacker(ownId);
            unit->lastAttacker = lastAttacker;
            unit->RequestRemoval(byAttack, unitFlag, int(unit->rebuildFlag));
            // A unit a designer takes off gives back the points it cost:
            // the points would otherwise be gone for good.
            unit->refundFlag = !byAttack && IsAccountMode(this) ? 1 : 0;
            if (unit->fort) unit->fort->RaiseAlert(kUnitHitAlert);
            return;
        }
    }
    HexCell& cell = Cell(pos);
    if (!(cell & kHexFortified)) return;
    // The copies hear that the hex is a normal one again.
    if (Sends(this)) replicator->SendHexSet(pos, 2);
    if (!byAttack && authoritative) RefundHexCost(this, true);
    mass -= HexMass(true) - HexMass(false);
    for (int r = 0; r < 3; ++r) hexCost[r] -= HexCost(true, r) - HexCost(false, r);
    if (authoritative) RemoveObjectsOnHex(pos, 0xFF);
    cell &= ~(kHexFortified | kHexCrater | kHexHitPointsMask);
    cell |= FullHexHitPoints(false);
    UpdateFortMass(this);
}

void Fort::CraterFortHex(HexPos pos, int byAttack, int unitFlag, int markLost, int pushKind, uint8_t attacker,
                         int depth) {
    if (!pos.InGrid()) return;
    // 1. The core hex stays: only the unit on it is hit.
    if (pos.IsCore()) {
        if (FortUnit* unit = UnitAt(pos)) HitUnitOnCell(this, unit, byAttack, unitFlag, markLost, attacker);
        return;
    }
    // 2.
    if (!(Cell(pos) & kHexPresent)) return;
    // 3.
    const bool batch = Sends(this) && depth == 0;
    if (batch) replicator->OpenHexBatch();
    lastHexLossTime = GameClockNow();
    // 4. A hex held by five or six neighbours cannot be lost: it becomes a crater.
    if (!(HexNeighbourShape[neighbourMask[pos.Index()] & 63] & kShapeDestructible)) {
        HexCell& cell = Cell(pos);
        cell &= ~kHexHitPointsMask;
        if (!(cell & kHexCrater)) {
            if (Sends(this)) replicator->SendHexHealth(pos, 1, 1);
            cell |= kHexCrater;
            if (cell & kHexFortified) RemoveObjectsOnHex(pos, 1);
            rebuildPending = 1;
        }
        if (batch) replicator->FlushHexBatch(1);
        return;
    }
    // 5.
    if (FortUnit* unit = UnitAt(pos)) HitUnitOnCell(this, unit, byAttack, unitFlag, markLost, attacker);
    // 6, 7.
    LoseHexValues(this, pos, byAttack, markLost);
    // 8.
    RemoveObjectsOnHex(pos, 0xFF);
    EmptyFortHex(pos);
    rebuildPending = 1;
    UpdateHexNeighbours(this, pos);
    // 9. Split test: each run of consecutive present neighbours is tested
    // once; a piece not attached to the core hex falls off.
    int fallen = 0;
    if (HexNeighbourShape[neighbourMask[pos.Index()] & 63] & kShapeSplits) {
        bool runAttached = false;
        for (int k = 0; k < kHexDirectionCount; ++k) {
            const HexPos n = StepHexDirection(pos, k);
            if (!IsHexPresent(n)) {
                runAttached = false;
                continue;
            }
            if (runAttached) continue;
            ClearFloodMarks();
            FloodMarkHexes(n, 0);
            if (Cell(kCoreHex) & kHexFloodMark) {
                runAttached = true;
                continue;
            }
            fallen += DropMarkedPiece(this, byAttack, markLost, attacker);
            RebuildNeighbourMasks(this);
        }
        ClearFloodMarks();
    }
    // 10.
    if (byAttack && pushKind == 2) PushFortFromHex(pos, 0.1f + 0.01f * float(fallen));
    if (byAttack && pushKind == 3) PushFortFromHex(pos, 0.5f + 0.01f * float(fallen));
    // 11. Neighbours left without hit points go the same way.
    for (int k = 0; k < kHexDirectionCount; ++k) {
        const HexPos n = StepHexDirection(pos, k);
        if (IsHexPresent(n) && HexHitPoints(Cell(n)) == 0)
            CraterFortHex(n, byAttack, unitFlag, markLost, pushKind, attacker, depth + 1);
    }
    UpdateFortMass(this);
    // 12.
    if (batch) replicator->FlushHexBatch(1);
}

void Fort::EmptyFortHex(HexPos pos) {
    if (!pos.InGrid()) return;
    if (Sends(this)) replicator->AddHexToBatch(pos);
    Cell(pos) &= ~(kHexHitPointsMask | kHexPresent | kHexFortified | kHexCrater);
}

void Fort::ClearFloodMarks() {
    for (HexCell& cell : hexGrid) cell &= ~kHexFloodMark;
}

void Fort::FloodMarkHexes(HexPos pos, int mode) { FloodMarkHexGrid(hexGrid, pos, mode); }

void Fort::PushFortFromHex(HexPos pos, float strength) {
    if (!pos.InGrid()) return;
    const HexCentre c = HexCellCentre(pos);
    const float ch = FastCos(heading);
    const float sh = FastCos(heading - kHalfPi);
    const float ox = ch * c.x + sh * c.z;
    const float oz = ch * c.z - sh * c.x;
    const float d = std::sqrt(ox * ox + oz * oz);
    const float a0 = FastAtan2(ox, oz);
    const uint16_t shape = HexNeighbourShape[neighbourMask[pos.Index()] & 63];
    float b = heading + HexDirectionAngle[HexShapeDirection(shape) % kHexDirectionAngleCount];
    WrapAngle(b);
    const float sx = FastCos(b - kHalfPi);
    const float sz = FastCos(b);
    const float reach = boundingRadius + boundingRadius * kHexPushReachFactor;
    float f = reach != 0.0f ? (reach - d) / reach : 0.0f;
    if (d > 0.0f) f = std::max(-((ox / d) * sx + (oz / d) * sz), f);
    velocityX += f * strength * sx;
    velocityZ += f * strength * sz;
    turnRate += FastAtan2(ox + (1.0f - f) * strength * sx, oz + (1.0f - f) * strength * sz) - a0;
}

}  // namespace velmora
