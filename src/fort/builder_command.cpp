/*
 * Builds hexes and units on a fortress over many ticks, with two small state machines that share
 * nothing but the fortress: one for hex commands, one for unit placements. The setters only record
 * what is wanted; ExecuteBuilderCommand counts both cooldowns down and then lets each machine act
 * once its own is zero. A placement first has the hexes under it built through the hex machine and
 * stays pending meanwhile. Finished or refused work settles until the cooldown is out, then the
 * machine is idle. A placement may come from the build queue, whose order is removed once its unit
 * stands.
 */
#include "fort/builder_command.h"

#include "fort/fort.h"
#include "fort/fort_build_queue.h"
#include "fort/fort_resources.h"
#include "fort/hex_links.h"
#include "fort/hex_placement.h"
#include "fort/unit_placement.h"
#include "fort/fort_builder.h"
#include "game/player_view.h"
#include "game/unit_data.h"
#include "gameui/menu_tree.h"
#include "platform/base/trunc_to_int.h"
#include "platform/sound/game_sound.h"
#include "unit/fort_unit.h"

namespace velmora {

namespace {

constexpr int kHexNormal = 2;
constexpr int kHexFortifiedKind = 3;

int32_t NormalDelay() { return TruncToInt(TheFortTuning().NormalHexBuildDelay()); }
int32_t FortifiedDelay() { return TruncToInt(TheFortTuning().FortifiedHexBuildDelay()); }

// Builder sounds are heard only from the fortress the current view follows.
void PlayBuilderSound(const Fort* fort, int key) {
    if (CurrentPlayerView && CurrentPlayerView->followed == fort) GameSound().PlaySoundKey(key);
}

void ChargePending(Fort* fort) { ChargeFortCost(fort, fort->pendingCost[0], fort->pendingCost[1], fort->pendingCost[2]); }

bool BuildViewActive() { return CurrentPlayerView && CurrentPlayerView->viewMode != 0; }

// Command 2 or 3 with the cooldown run out.
void RunBuildCommand(Fort* fort, bool fortified) {
    const HexPos target = fort->builderTarget;
    const int r = CanPlaceHex(fort, target, 1, fortified ? 1 : 0, 1, 0, 1);
    const int32_t delay = fortified ? FortifiedDelay() : NormalDelay();
    if (r == kPlaceNow) {
        PlayBuilderSound(fort, kBuildSoundKey);
        fort->SetFortHex(target, fortified ? kHexFortifiedKind : kHexNormal, 0);
        fort->builderCommand = kBuilderSettling;
        fort->builderCooldown = delay;
        ChargePending(fort);
    } else if (r == kPlaceAfterLinks) {
        HexPos link{};
        if (FindLinkCell(fort, target.x, target.y, &link) == kPlaceNow) {
            // The link first; the command stays and retries the target
            // after the cooldown.
            PlayBuilderSound(fort, kBuildSoundKey);
            // The link is a normal hex even when the target is to be fortified, so the normal
            // delay applies.
            fort->SetFortHex(link, kHexNormal, 0);
            fort->builderCooldown = NormalDelay();
            ChargePending(fort);
        } else {
            // With no link cell to build, the command is given up; kept, it would try again on
            // each tick, as the cooldown is already zero.
            fort->builderCommand = kBuilderSettling;
        }
    } else if (r == kPlaceHealable) {
        PlayBuilderSound(fort, kBuildSoundKey);
        fort->HealFortHex(target, fortified ? 1 : 0);
        // Healing holds the builder as long as building a hex of that kind.
        fort->builderCooldown = delay;
        fort->builderCommand = kBuilderSettling;
        ChargePending(fort);
    } else {
        // Refused: nothing is charged and the cooldown is still zero, so the next tick turns
        // settling into idle.
        fort->builderCommand = kBuilderSettling;
    }
}

// Command 4 or 5 with the cooldown run out: nothing is charged.
void RunRemoveCommand(Fort* fort, bool scrap) {
    // Outside the builder and the build view the removal shows its effects.
    const int flag = (TheFortBuilder || BuildViewActive()) ? 0 : 1;
    PlayBuilderSound(fort, kBuildSoundKey);
    fort->builderCooldown = NormalDelay();
    if (scrap)
        fort->ScrapHexOrUnit(fort->builderTarget, flag, 0);
    else
        fort->CraterFortHex(fort->builderTarget, flag);
    fort->builderCommand = kBuilderSettling;
}

void RunBuilderCommand(Fort* fort) {
    switch (fort->builderCommand) {
        case kBuilderSettling:
            // The cooldown was lowered earlier in the same tick, so idle comes on the very tick it
            // reaches zero.
            if (fort->builderCooldown == 0) fort->builderCommand = kBuilderIdle;
            break;
        case kBuilderBuildNormal:
        case kBuilderBuildFortified:
            if (fort->builderCooldown == 0) RunBuildCommand(fort, fort->builderCommand == kBuilderBuildFortified);
            break;
        case kBuilderCrater:
        case kBuilderScrap:
            if (fort->builderCooldown == 0) RunRemoveCommand(fort, fort->builderCommand == kBuilderScrap);
            break;
        default:
            break;
    }
}

// The order a placement came from, while it is still the one in the queue
// at that index (the queue may have been cleared or shortened meanwhile).
const FortBuildOrder* PlacementOrder(const Fort* fort) {
    const int i = fort->placementOrderIndex;
    if (i < 0 || i >= fort->buildOrderCount || i >= kFortBuildOrderCapacity) return nullptr;
    const FortBuildOrder& order = fort->buildOrders[i];
    // The index alone proves nothing, as removing an order moves the later ones down: once order 1
    // is gone, index 3 names what was order 4. Type, facing and cell must all still agree.
    if (order.type != fort->placementType || order.facing != fort->placementFacing ||
        order.x != int32_t(fort->placementPos.x) || order.y != int32_t(fort->placementPos.y))
        return nullptr;
    return &order;
}

// The new unit takes over what the order kept of the unit it replaces.
void TakeOrderSettings(FortUnit* unit, const FortBuildOrder& order) {
    unit->targetSearchMode = order.settings[0];
    unit->unitFlags = order.settings[1];
    unit->orderWord = order.settings[2];
    for (int i = 0; i < kBuildOrderTargetCount && i < kUnitTargetListSize; ++i) unit->targetList[i] = order.targets[i];
    for (int i = 0; i < kBuildOrderExtraCount && i < kUnitOrderExtraCount; ++i) unit->orderExtras[i] = order.extras[i];
    unit->fromMaintainedOrder = order.marker ? 1u : 0u;
}

// A pending placement passes its checks in order: its queue order still holds, the cooldown is
// out, its hexes stand, the footprint is free. Failing the first drops it to idle, the next two
// leave it pending for another tick, and the last settles it.
void RunUnitPlacement(Fort* fort) {
    if (fort->placementState == kPlacementSettling) {
        if (fort->placementCooldown == 0) fort->placementState = kPlacementIdle;
        return;
    }
    if (fort->placementState != kPlacementPending) return;
    const FortBuildOrder* order = nullptr;
    if (fort->placementFromOrder) {
        order = PlacementOrder(fort);
        // Tested before the cooldown, so a placement whose order is gone does not linger. The
        // order itself, if still there, stays in the queue.
        if (BuildViewActive() || !order) {
            fort->placementState = kPlacementIdle;
            return;
        }
    }
    if (fort->placementCooldown > 0) return;
    const UnitType* type = static_cast<const UnitType*>(fort->placementType);
    const HexPos pos = fort->placementPos;
    const int facing = fort->placementFacing;
    // Its hexes are built first, by the builder commands this sets.
    if (QueueFootprintHexes(fort, pos, facing, type) != kPlaceNow) return;
    // Set before the footprint check, so that a refused or failed placement also waits this long
    // before it is idle.
    fort->placementCooldown = kPlacementCooldownTicks;
    if (!CanPlaceUnitFootprint(fort, pos, facing, type, 1)) {
        fort->placementState = kPlacementSettling;
        return;
    }
    PlayBuilderSound(fort, kPlacementSoundKey);
    FortUnit* unit = new FortUnit;
    // On failure the unit is still ours to delete; the order stays queued and nothing is charged.
    if (!BuildFortUnit(unit, fort, fort, &pos, facing, type, 1, nullptr)) {
        delete unit;
        fort->placementState = kPlacementSettling;
        return;
    }
    if (order) {
        // The settings must be copied before the removal: order points into the table, and
        // RemoveBuildOrder moves the next order into that slot or empties it.
        TakeOrderSettings(unit, *order);
        RemoveBuildOrder(fort, fort->placementOrderIndex);
        // Replaces the fixed cooldown set above by half the type's build time: a buildTime of 90
        // gives 45 ticks.
        if (fort->buildQueueEnabled) fort->placementCooldown = TruncToInt(type->buildTime / 2.0f);
        ChooseNextBuildOrder(fort);
    }
    // Charged only once the unit stands; the hexes under it were charged on their own as the
    // builder made them.
    ChargeFortCost(fort, type->cost[0], type->cost[1], type->cost[2]);
    fort->placementState = kPlacementSettling;
}

}  // namespace

// Records the command over any earlier one and leaves the cooldown alone, so a new command still
// waits out the last one's delay. It also takes the cell off the books of lost hexes.
void SetBuilderCommand(Fort* fort, HexPos pos, uint32_t code) {
    fort->builderCommand = code;
    fort->builderTarget = pos;
    if (!pos.InGrid()) return;
    HexCell& cell = fort->Cell(pos);
    if (code == kBuilderBuildFortified) {
        // Clearing the mark after the count keeps a cell from being counted twice: with 3 lost and
        // this cell marked, the first command leaves 2, and a second on the same cell leaves it at
        // 2.
        if (fort->lostFortifiedHexes != 0 && (cell & kHexLostFortified)) --fort->lostFortifiedHexes;
        cell &= ~kHexLostFortified;
    } else {
        if (fort->lostHexes != 0 && (cell & kHexLost)) --fort->lostHexes;
        cell &= ~(kHexLost | kHexBuildQueueMark);
    }
}

// A direct placement: with placementFromOrder at 0, an order index left from before is not looked
// at.
void SetUnitPlacementCommand(Fort* fort, HexPos pos, int facing, const UnitType* type) {
    fort->placementState = kPlacementPending;
    fort->placementPos = pos;
    fort->placementFacing = facing;
    fort->placementType = type;
    fort->placementFromOrder = 0;
}

// Copies the order's cell, facing and type, which PlacementOrder later compares with the queue. An
// index outside the queue leaves the current placement as it was.
void SetUnitPlacementFromOrder(Fort* fort, int orderIndex) {
    if (orderIndex < 0 || orderIndex >= fort->buildOrderCount || orderIndex >= kFortBuildOrderCapacity) return;
    const FortBuildOrder& order = fort->buildOrders[orderIndex];
    fort->placementState = kPlacementPending;
    fort->placementFromOrder = 1;
    fort->placementOrderIndex = orderIndex;
    fort->placementPos = HexPos{uint32_t(order.x), uint32_t(order.y)};
    fort->placementFacing = order.facing;
    fort->placementType = order.type;
}

void RemoveBuildOrder(Fort* fort, int orderIndex) {
    if (orderIndex < 0 || orderIndex >= fort->buildOrderCount || orderIndex >= kFortBuildOrderCapacity) return;
    // The count may exceed what the table holds, so the shift stays within its capacity.
    const int count = fort->buildOrderCount < kFortBuildOrderCapacity ? fort->buildOrderCount : kFortBuildOrderCapacity;
    RemoveFromMenuTree(fort->buildOrders[orderIndex].marker);
    for (int i = orderIndex; i + 1 < count; ++i) {
        fort->buildOrders[i] = fort->buildOrders[i + 1];
        // Each menu entry holds its order's index and must follow the move. Removing order 1 of 4
        // moves 2 to 1 and 3 to 2, empties slot 3 and leaves a count of 3.
        SetMaintainedUnitEntryIndex(fort->buildOrders[i].marker, i);
    }
    fort->buildOrders[count - 1] = FortBuildOrder{};
    fort->buildOrderCount = count - 1;
}

void ExecuteBuilderCommand(Fort* fort) {
    if (!fort) return;
    // Lowered before the machines run: a cooldown set to 3 in this call reads 2, 1, 0 in the next
    // ones, so the third may act again.
    fort->builderCooldown = fort->builderCooldown > 0 ? fort->builderCooldown - 1 : 0;
    fort->placementCooldown = fort->placementCooldown > 0 ? fort->placementCooldown - 1 : 0;
    RunBuilderCommand(fort);
    // Runs after the builder, so hex commands a placement sets are first carried out on the next
    // tick.
    RunUnitPlacement(fort);
}

}  // namespace velmora
