/*
 * Puts units on a fortress's hex grid, takes them off again and frees them. A fresh build and a
 * load share one linking step, which claims cells, finds neighbours and joins the fortress's unit
 * array; ramps, placement, model and matrices come after it. Destruction first makes other objects
 * forget the unit, then gives back its cells, and keeps the body list until late because craters
 * and blast still read it. Top height and groups depend on all units of a fortress, so bulk
 * callers settle them once at the end. Freeing the memory is a separate step that waits while the
 * units are being walked.
 */
#include "unit/fort_unit.h"

#include <cmath>

#include "fort/fort.h"
#include "fort/fort_balance.h"
#include "fort/fort_build_queue.h"
#include "fort/fort_resources.h"
#include "fort/hex_damage.h"
#include "fort/last_attacker.h"
#include "fort/target_forgetting.h"
#include "fort/fort_builder.h"
#include "frontend/front_end_state.h"
#include "game/game_clock.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "gameui/menu_tree.h"
#include "network/fort_net.h"
#include "network/fort_replicator.h"
#include "platform/base/game_random.h"
#include "platform/trig/fast_trig.h"
#include "render/math/matrix_builders.h"
#include "render/model/model_slots.h"
#include "fort/fort_record.h"
#include "script/script_vm.h"
#include "unit/cell_list.h"
#include "unit/footprint.h"
#include "unit/moving_object.h"
#include "unit/ptr_array.h"
#include "unit/unit_drops.h"
#include "unit/unit_groups.h"
#include "unit/unit_actions.h"
#include "unit/unit_part_table.h"
#include "unit/unit_value_ramp.h"

namespace velmora {

namespace {

constexpr uint32_t kTypeStateFlag = 0x2000000;  // the type's flag that gives state flag 2
constexpr float kNoRebuildTechLevel = 11.0f;    // types of this tech level or more leave no order
constexpr int kUnitLossEffect = 79;
constexpr int kUnitLossDebris = 8;
constexpr float kSalvageLift = 0.5f;
// A fortress row that lists its units (the row's flag 2).
constexpr uint32_t kTreeEntryTakesUnits = kTreeDerived2;

// The 19 ramped values, by type word offset, and which keep an inverse.
struct RampedWord {
    size_t offset;
    bool inverse;
};
// A row's position is also the index of its value in the unit's rampedValues and rampedInverses,
// so the rows cannot be reordered. Each offset names two floats, at offset and offset + 4, and
// both go to the ramp.
constexpr RampedWord kRampedWords[kUnitRampedValueCount] = {
    {0xf0, true},   {0x100, true},  {0x108, true},  {0x110, false}, {0x118, false}, {0x120, false}, {0x128, false},
    {0x1ac, true},  {0x1b4, true},  {0x1c0, false}, {0x1c8, true},  {0x1d0, true},  {0x1d8, false}, {0x1e0, false},
    {0x1e8, false}, {0x1f4, false}, {0x204, false}, {0x130, false}, {0x138, false},
};

// The f32 at a byte offset of the type record (its field layout is the
// file's, offsets as the record stores them).
float TypeWord(const UnitType* type, size_t offset) {
    float v = 0.0f;
    // Copying the bytes avoids reading the record through a cast float pointer, which the aliasing
    // and alignment rules of C++ would not allow in general.
    __builtin_memcpy(&v, reinterpret_cast<const uint8_t*>(type) + offset, sizeof v);
    return v;
}

// Zero gives 0 instead of infinity, so a type without hit points or capacity yields a harmless
// factor.
float Inverse(float v) { return v != 0.0f ? 1.0f / v : 0.0f; }

bool IsNetworkRunning() { return IsNetworkGame(); }

int TypeIndexOf(const UnitType* type) {
    const UnitType* first = UnitTypeAt(0);
    if (first && type >= first && type < first + kUnitTypeCount) return int(type - first);
    return -1;
}

// Step 4: the body cells this unit claims and its outline cells.
void ClaimBody(FortUnit* unit, Fort* fort, int footprint, int facing) {
    // An inner cell that another unit already holds is left out of both the grid and the list, so
    // the list names just what this unit took. Seven inner cells with one off the grid and one
    // taken give a list of five.
    FootprintCell walked[kFootprintMaxCells];
    const int n = WalkFootprint(footprint, facing, unit->at, walked, kFootprintMaxCells);
    uint32_t xs[kUnitMaxBodyCells];
    uint32_t ys[kUnitMaxBodyCells];
    uint32_t count = 0;
    for (int i = 0; i < n && count < uint32_t(kUnitMaxBodyCells); ++i) {
        const HexPos pos = walked[i].pos;
        if (!pos.InGrid()) continue;  // a cell off the grid is never written
        if (walked[i].flags & kFootprintOutline) {
            // The outline bit travels in the x word, so one list can hold both kinds of cell.
            // Outline cells block placement but do not enter the unit grid.
            xs[count] = pos.x | kCellListOutline;
            ys[count++] = pos.y;
            fort->Cell(pos) |= kHexPlacementBlocked;
        } else if (!fort->UnitAt(pos)) {
            xs[count] = pos.x;
            ys[count++] = pos.y;
            fort->UnitAt(pos) = unit;
            fort->heightGrid[pos.Index()] = FootprintHeight(walked[i].flags & kFootprintHeightMask);
        }
    }
    unit->body = CellList::Create(xs, ys, count);
}

// Step 5: the area footprint's cells inside the grid.
void ClaimArea(FortUnit* unit, Fort* fort, int facing) {
    unit->area = nullptr;
    const int entry = unit->type->areaFootprint;
    // Entry 0 means that the type has no area, and the unit then keeps a null list.
    if (entry == 0 || entry >= kAreaFootprintEntryCount) return;
    FootprintCell walked[kFootprintMaxCells];
    const int n = WalkFootprint(kAreaFootprintTable[entry].footprint, facing, unit->at, walked, kFootprintMaxCells);
    uint32_t xs[kUnitMaxAreaCells];
    uint32_t ys[kUnitMaxAreaCells];
    uint32_t count = 0;
    for (int i = 0; i < n && count < uint32_t(kUnitMaxAreaCells); ++i) {
        const HexPos pos = walked[i].pos;
        if (!pos.InGrid()) continue;
        xs[count] = pos.x;
        ys[count++] = pos.y;
        fort->footprints.AddUnit(unit, FootprintHeight(walked[i].flags & kFootprintHeightMask), pos.x, pos.y);
    }
    unit->area = CellList::Create(xs, ys, count);
}

// Must run after the grid has changed and before the unit's own array is freed: the array says
// whom to ask, and those units look at the grid again. After a build they gain this unit, after a
// removal they drop it.
void RebuildNeighboursAround(FortUnit* unit) {
    if (!unit->neighbours) return;
    // The neighbours' arrays are rebuilt from a copy: rebuilding changes none
    // of this unit's entries, but keep the walk independent of them.
    PtrArray* around = PtrArray::Copy(*unit->neighbours);
    if (!around) return;
    for (int i = 0; i < around->count; ++i) static_cast<FortUnit*>(around->data[i])->RebuildNeighbours();
    PtrArray::Destroy(around);
}

// Frees the unit's body cells (and, with a recorded order, marks them for
// the build queue) and its outline marks.
void FreeBodyCells(FortUnit* unit, Fort* fort, bool markForQueue) {
    const CellList* body = unit->body;
    if (!body) return;
    for (uint32_t i = 0; i < body->count; ++i) {
        const HexPos pos = body->At(i);
        if (!pos.InGrid()) continue;
        if (body->IsOutline(i)) {
            fort->Cell(pos) &= ~uint32_t(kHexPlacementBlocked);
            continue;
        }
        // The cell and its height are cleared only if the grid still names this unit there, so
        // another unit's entry survives.
        if (fort->UnitAt(pos) == unit) {
            fort->UnitAt(pos) = nullptr;
            fort->heightGrid[pos.Index()] = 0.0f;
        }
        if (markForQueue) fort->Cell(pos) |= kHexBuildQueueMark;
    }
}

// Step 14: the unit model, loaded on first use; none for an index outside
// the table or a slot without a file.
void FindModel(FortUnit* unit) { unit->model = GetUnitModelRef(unit->type->unitClass); }

void CopyPartValues(FortUnit* unit) {
    // A row outside the table fills the values with zeros instead of reading past its end.
    const int row = unit->type->partTableRow;
    for (int i = 0; i < kUnitPartValueCount; ++i)
        unit->partValues[i] = (row >= 0 && row < kUnitPartTableRows) ? kUnitPartTable[row][i] : 0.0f;
}

bool BuilderCompletesAtOnce() {
    return TheFortBuilder && (TheFortBuilder->mode == 0 || TheFortBuilder->reset != 0);
}

void RegisterRamp(FortUnit* unit) {
    const float maxHp = unit->type->maxHitPoints;
    unit->ramp = new UnitValueRamp;
    // Half of the full hit points map to 1: a maximum of 400 gives 1 / 200 = 0.005 per point.
    unit->ramp->scale = Inverse(maxHp * 0.5f);
    for (int i = 0; i < kUnitRampedValueCount; ++i) {
        const RampedWord& w = kRampedWords[i];
        float* value = i == kRampEnergyCapacity ? &unit->energyCapacity : &unit->rampedValues[i];
        UnitValueRamp::Add(unit->ramp, TypeWord(unit->type, w.offset), TypeWord(unit->type, w.offset + 4), value,
                           w.inverse ? &unit->rampedInverses[i] : nullptr);
    }
}

// Steps 9-13 and 15 of a normal build: state, values and placement.
void SetUpBuiltUnit(FortUnit* unit, int facing, int grow) {
    const UnitType* type = unit->type;
    // Any one of three things makes the unit ready at once: a grow of 0, a type without build
    // time, or the builder's state.
    const bool completeAtOnce = grow == 0 || type->buildTime == 0.0f || BuilderCompletesAtOnce();
    unit->complete = completeAtOnce ? 1 : 0;
    unit->underConstruction = completeAtOnce ? 0 : 1;
    unit->constructionProgress = 0.0f;
    unit->hitPoints = type->maxHitPoints;
    // A ready unit starts with a part of its capacity, for example 0.5 of 200 = 100. One under
    // construction starts empty, though its hit points are already full.
    unit->energyLevel = completeAtOnce ? type->energyFillImmediate * type->energyCapacity[0] : 0.0f;
    unit->energyPriority = 5;
    unit->stateFlags |= kUnitStateBuilt;
    unit->unitFlags = 0;
    unit->inverseMaxHitPoints = Inverse(type->maxHitPoints);
    unit->rampedInverses[4] = Inverse(type->outputLimit[0]);
    unit->rampedInverses[3] = Inverse(type->generation[0]);
    unit->rampedInverses[0] = Inverse(type->energyCapacity[0]);
    unit->facing = UnitFacingAngle(facing);
    unit->facingIndex = uint32_t(facing);
}

// Reads the unit's facing, so callers set that first. A unit under construction is placed at scale
// 0.
void PlaceOnFort(FortUnit* unit) {
    const UnitType* type = unit->type;
    unit->fortMatrix = &unit->fort->transform;
    const HexCentre c = HexCellCentre(unit->at);
    unit->cellPosition[0] = c.x;
    unit->cellPosition[1] = 0.0f;
    unit->cellPosition[2] = c.z;
    unit->rotation[0] = unit->rotation[2] = 0.0f;
    unit->rotation[1] = kPi + type->modelAngleOffset + unit->facing;
    const float s = unit->underConstruction ? 0.0f : type->scaleRangeFactor;
    unit->scale[0] = unit->scale[1] = unit->scale[2] = s;
    for (int i = 0; i < 3; ++i) {
        unit->modelOffset[i] = type->modelOffset[i];
        unit->baseOffset[i] = 0.0f;
    }
    unit->baseRotation[0] = unit->baseRotation[2] = 0.0f;
    unit->baseRotation[1] = unit->facing + kPi;
}

// Steps 4 to 8: grids, neighbours, unit array, groups. The top height and
// the groups are the fortress's, recomputed from all its units: a load that
// restores many units settles them once after the last (SettleFortUnits).
void LinkIntoFort(FortUnit* unit, Fort* fort, int facing, UnitSettling settling) {
    // The body comes first because the neighbour search below reads both the body list and the
    // unit grid.
    ClaimBody(unit, fort, unit->type->bodyFootprint, facing);
    ClaimArea(unit, fort, facing);
    // RebuildNeighbours frees the array it replaces, so the pointer has to be null before the
    // first call.
    unit->neighbours = nullptr;
    unit->energyGroup = nullptr;
    unit->RebuildNeighbours();
    RebuildNeighboursAround(unit);
    fort->units->AddUnique(unit);
    if (settling == UnitSettling::kNow) SettleFortUnits(fort);
}

// The refusals shared by both constructions: nothing is touched then.
bool MayBuild(const FortUnit* unit, const Fort* fort, HexPos at, int facing, const UnitType* type) {
    // The null tests stand first because the later ones read through these pointers. Occupied
    // cells are no reason to refuse: ClaimBody passes over them.
    if (!unit || !fort || !type || !fort->units) return false;
    if (fort->units->count >= kFortUnitCapacity) return false;
    if (facing < 0 || facing >= kFacingCount) return false;
    if (type->bodyFootprint < 0 || type->bodyFootprint >= kFootprintCount) return false;
    return at.InGrid();
}

void FinishConstruction(FortUnit* unit) {
    ComposeUnitMatrices(unit);
    UnitChannel::Create(unit);
}

// Only a fortress row that lists units (its flag 2) takes the unit's row.
void AddToTree(FortUnit* unit, Fort* fort) {
    unit->treeNode = nullptr;
    MenuTreeItem* entry = fort->attachments[0];
    if (entry && (entry->flags & kTreeEntryTakesUnits)) unit->treeNode = AddUnitToMenuTree(entry, unit);
}

}  // namespace

// Has to run again after a change to position, rotation, scale or offsets, because the matrices
// hold the finished result. The local matrix includes the type's model angle and offset, while the
// base matrix is turned by the facing and half a turn only.
void ComposeUnitMatrices(FortUnit* unit) {
    // The offsets belong to the model and turn and grow with it; the cell
    // position is where it stands, so it is added unturned and unscaled.
    ComposeMatrixXYZ(unit->modelOffset, unit->cellPosition, unit->rotation, unit->scale, &unit->localMatrix);
    ComposeMatrixXYZ(unit->baseOffset, unit->cellPosition, unit->baseRotation, unit->scale, &unit->baseMatrix);
    unit->InvalidateTransform();
}

// The double remainder brings negative input into range: -1 becomes 5, or 300 degrees, and 7
// becomes 1, or 60 degrees.
float UnitFacingAngle(int facing) { return float(((facing % 6) + 6) % 6) * (kPi / 3.0f); }

// Frees memory but unlinks nothing from the fortress, so a placed unit must go through
// DestroyFortUnit first. That call sets the pointers it frees to null, so the lists and the ramp
// are not freed twice.
FortUnit::~FortUnit() {
    CellList::Destroy(body);
    CellList::Destroy(area);
    PtrArray::Destroy(neighbours);
    delete ramp;
    UnitChannel::Destroy(this);
}

// Only notes the request. DestroyFortUnit reads the flags later, and the loss flag picks between
// its loss and refund branches.
void FortUnit::RequestRemoval(int loss, int crater, int rebuild) {
    lossFlag = uint32_t(loss);
    craterFlag = uint32_t(crater);
    rebuildFlag = uint32_t(rebuild);
    removalRequested = 1;
}

// Loss and crater are both set because DestroyFortUnit skips the blast if either is missing.
void FortUnit::RequestBlowUp(float blast) {
    RequestRemoval(1, 1, 0);
    refundFlag = 0;
    blastDamage = blast;
}

void FortUnit::NoteAttacker(uint8_t attacker) {
    NoteLastAttacker(ownerSlot, attacker, GameClockNow(), lastAttacker, lastAttackTime);
}

// The new array is built before the old one is freed, so the old one stays if the first allocation
// fails. A unit that touches several body cells is listed once, and a unit without a body gets an
// empty array.
void FortUnit::RebuildNeighbours() {
    PtrArray* found = PtrArray::Create(kUnitNeighbourCapacity);
    if (!found) return;
    if (body && fort) {
        for (uint32_t i = 0; i < body->count; ++i) {
            if (body->IsOutline(i)) continue;
            const HexPos pos = body->At(i);
            for (int k = 0; k < kHexDirectionCount; ++k) {
                const HexPos n = StepHexDirection(pos, k);
                if (!n.InGrid()) continue;
                FortUnit* other = fort->UnitAt(n);
                if (other && other != this) found->AddUnique(other);
            }
        }
    }
    PtrArray::Destroy(neighbours);
    neighbours = PtrArray::Copy(*found);
    PtrArray::Destroy(found);
}

int BuildFortUnit(FortUnit* unit, Fort* fort, Fort* owner, const HexPos* at, int facing, const UnitType* type,
                  int grow, const TargetRef* target) {
    if (!at || !MayBuild(unit, fort, *at, facing, type)) return 0;
    if (!owner) owner = fort;
    // 1.
    unit->netTimer.Stop();
    // 2.
    unit->secondaryTarget = target ? *target : TargetRef{};
    // 3.
    unit->fort = fort;
    unit->owner = owner;
    unit->lastAttacker = fort->lastAttacker;
    unit->ownerSlot = owner->ownId;
    unit->lastAttackTime = 0;
    for (uint32_t& w : unit->attackWords) w = 0;
    // With these defaults, a unit destroyed without RequestRemoval counts as a loss that leaves
    // craters and may be ordered again.
    unit->lossFlag = unit->craterFlag = unit->rebuildFlag = unit->refundFlag = 1;
    unit->firstHitTime = 0;
    unit->stateFlags = (type->weaponFlags & kTypeStateFlag) ? kUnitStateTypeFlag : 0;
    // The random draw stands last, so it is made only for a unit with a different owner on a
    // fortress that is not the local player's. One low-bit pattern in four sets the flag. Moving
    // the draw forward would change how many random numbers are used.
    if (fort != owner && !(fort->effectiveFlags & kFortLocalPlayer) && (GameRand() & 3) == 0)
        unit->stateFlags |= kUnitStateNeedsRepair;
    // 4.-8.
    unit->type = type;
    unit->at = *at;
    LinkIntoFort(unit, fort, facing, UnitSettling::kNow);
    // 9.-11.
    SetUpBuiltUnit(unit, facing, grow);
    unit->typeIndex = TypeIndexOf(type);
    // 12.
    RegisterRamp(unit);
    // 13.-15.
    PlaceOnFort(unit);
    FindModel(unit);
    CopyPartValues(unit);
    // 16.
    for (void*& t : unit->targetList) t = nullptr;
    for (UnitUpdateRoutine& r : unit->actionUpdate) r = nullptr;
    for (auto& block : unit->slotStates)
        for (uint32_t& w : block) w = 0;
    unit->constructionValue = type->constructionValue;
    // 17.
    FinishConstruction(unit);
    // 18.
    if (type->buildHook) CallBuildHook(type->buildHook, unit, 1);
    // 19.
    if (type->familyAAction) {
        // Start routines find their slot through actionSlot, so it is 7 just for this call. The
        // final argument 1 is declareOnly: the device is announced here, not started.
        unit->actionSlot = 7;
        unit->actionState = unit->slotStates[7];
        StartFamilyAAction(type->familyAAction, unit, type->familyAVariant, type->familyAParams, 1);
        unit->actionSlot = 0;
    }
    // 20.
    UpdateFortBalance(fort);
    // 21.
    AddToTree(unit, fort);
    // 22.
    RegisterFortUnitNet(unit);
    // Only the machine where the unit is local reports it, so the others do not send the same unit
    // again.
    if (unit->local && IsNetworkRunning() && fort->replicator) fort->replicator->SendUnitBuilt(unit);
    return 1;
}

void SettleFortUnits(Fort* fort) {
    if (!fort) return;
    fort->ComputeTopHeight();
    RebuildUnitGroups(fort);
}

int RestoreFortUnit(FortUnit* unit, Fort* fort, const FortUnitSaveRecord& record, UnitSettling settling) {
    const UnitType* type = UnitTypeByIndex(record.typeIndex);
    // The low 16 bits are x and the high 16 bits y: 0x00050003 gives x 3, y 5.
    const HexPos at{record.cell & 0xFFFFu, record.cell >> 16};
    // An index of 6 or more becomes -1, which MayBuild refuses, so such a record changes nothing.
    const int facing = record.facingIndex < 6 ? int(record.facingIndex) : -1;
    if (!MayBuild(unit, fort, at, facing, type)) return 0;
    unit->netTimer.Stop();
    unit->fort = fort;
    unit->owner = fort;
    unit->type = type;
    unit->at = at;
    LinkIntoFort(unit, fort, facing, settling);
    unit->facing = UnitFacingAngle(facing);
    unit->facingIndex = uint32_t(facing);
    unit->typeIndex = record.typeIndex;
    RegisterRamp(unit);
    unit->complete = 1;
    unit->hitPoints = type->maxHitPoints;
    // Not in the record: the health gauges scale the hit points by it.
    unit->inverseMaxHitPoints = Inverse(type->maxHitPoints);
    PlaceOnFort(unit);
    FindModel(unit);
    CopyPartValues(unit);
    FinishConstruction(unit);
    if (type->buildHook) CallRestoreHook(type->buildHook, unit);
    UpdateFortBalance(fort);
    AddToTree(unit, fort);
    RegisterFortUnitNet(unit);
    unit->local = 1;
    // Comes after the defaults above, so that they cannot overwrite what the record brings back.
    UnpackFortUnitRecord(unit, record);
    // The record keeps the facing as its index.
    unit->facing = UnitFacingAngle(facing);
    // The slots come back as saved: their routines and states, nothing
    // started again.
    RestoreActionSlots(unit, record.slotRoutines, record.slotStates);
    return 1;
}

void DestroyFortUnit(FortUnit* unit, UnitSettling settling) {
    // The flag makes a second call return at once, so nothing is scored, refunded or freed twice.
    // The unit's own memory stays; DiscardFortUnit deals with that.
    if (!unit || unit->destroyed) return;
    unit->destroyed = 1;
    Fort* fort = unit->fort;
    if (!fort) return;
    const UnitType* type = unit->type;
    // 1.
    if (type && type->techLevel >= kNoRebuildTechLevel) unit->rebuildFlag = 0;
    // 2.
    if (unit->local && IsNetworkRunning() && fort->replicator) fort->replicator->SendUnitDestroyed(unit);
    // 3.
    if (fort->units) fort->units->Remove(unit);
    UpdateFortBalance(fort);
    // 4.
    bool fortListed = false;
    // Any listed fortress may hold this unit as a target or pick, so the walk covers them all.
    // fortListed tells whether the unit's own fortress was among them; if not, it is handled
    // separately after the loop.
    for (Fort* f = TheFortList.first; f; f = f->next) {
        ForgetTargetUnit(f, unit);
        // The pointer's pick is held by the player's own fortress, whatever
        // fortress the unit under it belongs to.
        if (f->pickedUnit == unit) f->pickedUnit = nullptr;
        fortListed |= f == fort;
    }
    if (!fortListed) ForgetTargetUnit(fort, unit);
    if (unit->treeNode) {
        RemoveFromMenuTree(unit->treeNode);
        unit->treeNode = nullptr;
    }
    for (MovingObject* o = ActiveObjects[kProjectilePool].head; o; o = o->next) o->ForgetUnit(unit);
    if (MissionMachine) MissionMachine->ForgetUnit(unit);
    if (CurrentUnit == unit) CurrentUnit = nullptr;
    if (fort->pickedUnit == unit) fort->pickedUnit = nullptr;
    const bool simulatedHere = unit->local != 0;
    const bool isCommandUnit = fort->commandUnit == unit;
    // A loss is scored, may be ordered again and leaves salvage and craters; any other removal can
    // only refund the cost. Both branches free the cells before rebuilding the neighbours, which
    // would otherwise find the unit in the grid again.
    if (unit->lossFlag) {
        // 5. Statistics.
        if (Score && (!IsNetworkRunning() || simulatedHere)) {
            fort->lastAttacker = unit->lastAttacker;
            if (isCommandUnit)
                ScoreScreen::RecordCommandUnitLoss(Score, unit->ownerSlot, unit->lastAttacker,
                                                   int16_t(type ? type->unitClass - 7 : 0));
            else
                ScoreScreen::RecordUnitLoss(Score, unit->ownerSlot, unit->lastAttacker,
                                            int32_t(type ? type->maxHitPoints : 0.0f));
        }
        // Rebuild order (a full table records none).
        bool ordered = false;
        if (fort == unit->owner && unit->rebuildFlag && !isCommandUnit)
            ordered = AppendRebuildOrder(fort, unit, GameClockNow()) != 0;
        // Salvage.
        float world[3] = {unit->cellPosition[0], unit->cellPosition[1] + kSalvageLift, unit->cellPosition[2]};
        fort->LocalToWorld(world);
        if (simulatedHere && type) {
            const uint32_t kinds[3] = {0x10000, 0x20000, 0x40000};
            for (int r = 0; r < 3; ++r)
                if (type->salvage[r] != 0.0f) SpawnResourceDrop(kinds[r], type->salvage[r], world);
        }
        // Cells are marked for the build queue only if an order was really recorded. This has to
        // happen before the next build order is chosen.
        FreeBodyCells(unit, fort, ordered);
        if (ordered) ChooseNextBuildOrder(fort);
        else MarkBuildOrderFits(fort);
        if (simulatedHere) {
            fort->SpawnEffectInHex(unit->at, kUnitLossEffect, unit->cellPosition[1]);
            SpawnRandomDebris(kUnitLossDebris, 0, world);
        }
        RebuildNeighboursAround(unit);
        if (unit->craterFlag && simulatedHere && (fort->effectiveFlags & kFortDrawn) && unit->body) {
            for (uint32_t i = 0; i < unit->body->count; ++i)
                if (!unit->body->IsOutline(i))
                    fort->CraterFortHex(unit->body->At(i), 1, 1, 1, 0, unit->lastAttacker, 0);
        }
    } else {
        // 6.
        if (unit->refundFlag && type) RefundUnitCost(fort, type->cost[0], type->cost[1], type->cost[2]);
        FreeBodyCells(unit, fort, false);
        RebuildNeighboursAround(unit);
    }
    // 7.
    if (unit->area) {
        fort->footprints.RemoveUnit(unit);
        CellList::Destroy(unit->area);
        unit->area = nullptr;
    }
    // 8.
    if (settling == UnitSettling::kNow) SettleFortUnits(fort);
    unit->energyGroup = nullptr;
    PtrArray::Destroy(unit->neighbours);
    unit->neighbours = nullptr;
    delete unit->ramp;
    unit->ramp = nullptr;
    // 9. Blast: with no listed cells there is nothing to share.
    const uint32_t listed = unit->body ? unit->body->count : 0;
    if (unit->blastDamage != 0.0f && unit->lossFlag && unit->craterFlag && simulatedHere &&
        (fort->effectiveFlags & kFortDrawn) && listed > 0) {
        // The damage is split into six shares per listed cell, one for each direction. A blast of
        // 300 over four cells gives 300 * 0.8 / 24 = 10. The integer division drops any remainder,
        // and the test for listed > 0 keeps the divisor from being zero.
        const int32_t share = WholeDamagePoints(unit->blastDamage * 0.8f) / int32_t(6 * listed);
        int32_t carry = 0;
        for (uint32_t i = 0; i < listed; ++i) {
            const HexPos pos = unit->body->At(i);
            if (!pos.InGrid()) continue;
            // A cell whose neighbour mask is 0 has nowhere to spread, so its six shares, 60 in
            // that example, go into the carry for the next cell.
            if (fort->neighbourMask[pos.Index()] == 0) {
                carry += 6 * share;
                continue;
            }
            for (int k = 0; k < kHexDirectionCount; ++k) {
                const HexPos n = StepHexDirection(pos, k);
                if (fort->IsHexPresent(n))
                    carry = ApplyHexDamageSpread(fort, int32_t(n.x), int32_t(n.y), carry + share, 1,
                                                 unit->lastAttacker);
                carry += share;
            }
        }
    }
    // 10.
    CellList::Destroy(unit->body);
    unit->body = nullptr;
    // The hook gets a unit that has already lost its body, area, neighbours and ramp, so it cannot
    // use any of them.
    if (type && type->removalHook) CallRemovalHook(type->removalHook, unit);
    // A removal hook that does not unlink the command unit must not leave it
    // listed, nor leave the build radius reading the freed unit.
    if (fort->commandUnit == unit) fort->commandUnit = nullptr;
    // The source may point at any ramped value of this unit, so the test covers the whole array,
    // with one past its end excluded.
    if (fort->buildRadiusSource >= unit->rampedValues && fort->buildRadiusSource < unit->rampedValues + kUnitRampedValueCount)
        fort->buildRadiusSource = &fort->defaultBuildRadius;
    if (fort->secondCommandValueSource >= unit->rampedValues &&
        fort->secondCommandValueSource < unit->rampedValues + kUnitRampedValueCount)
        fort->secondCommandValueSource = &fort->secondCommandValue;
    // 11.
    UnitChannel::Destroy(unit);
}

// The command unit loss record subtracts 7 from the class, so classes 8 to 12 are counted there as
// 1 to 5.
bool IsCommandUnitType(const UnitType* type) { return type && type->unitClass >= 8 && type->unitClass <= 12; }

void DiscardFortUnit(FortUnit* unit, UnitSettling settling) {
    if (!unit) return;
    Fort* fort = unit->fort;
    DestroyFortUnit(unit, settling);
    // During a walk the unit is unlinked at once but its memory waits, so a loop that still holds
    // the pointer can go on reading it.
    if (fort && fort->unitWalkDepth > 0) {
        if (fort->deferredUnitFreeCount < kFortUnitCapacity)
            fort->deferredUnitFrees[fort->deferredUnitFreeCount++] = unit;
        return;
    }
    delete unit;
}

// Walks may nest, and each begin needs its own end; otherwise the depth stays above 0 and the
// waiting units are not freed.
void BeginFortUnitWalk(Fort* fort) {
    if (fort) ++fort->unitWalkDepth;
}

void EndFortUnitWalk(Fort* fort) {
    if (!fort || fort->unitWalkDepth <= 0) return;
    // Only the outermost end frees the waiting units: at a depth of 2 the first end leaves 1 and
    // returns.
    if (--fort->unitWalkDepth > 0) return;
    for (int i = 0; i < fort->deferredUnitFreeCount; ++i) {
        delete fort->deferredUnitFrees[i];
        fort->deferredUnitFrees[i] = nullptr;
    }
    fort->deferredUnitFreeCount = 0;
}

// Turns the cell position by the heading and then adds the fortress's position. The cosine shifted
// by a quarter turn serves as the sine. At a heading of a quarter turn c is 0 and s is 1, so a
// cell at x 2, z 0 lands at the fortress's x and at its z minus 2.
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

// Removes every occurrence and keeps the order of the rest: A, B, A, C without A becomes B, C,
// followed by nulls to the end of the list.
void Remove(FortUnit* unit, const void* entry) {
    if (!unit) return;
    // Most lists never held the entry (a lost unit is offered to every unit
    // of every fortress): those are only read.
    int first = 0;
    while (first < kUnitTargetListSize && unit->targetList[first] != entry) ++first;
    if (first == kUnitTargetListSize) return;
    int out = 0;
    for (int i = 0; i < kUnitTargetListSize; ++i) {
        if (unit->targetList[i] != entry) unit->targetList[out++] = unit->targetList[i];
    }
    while (out < kUnitTargetListSize) unit->targetList[out++] = nullptr;
}

// Shifts from the back, so that no entry is overwritten before it has moved, and the last one
// drops out. The list is not searched first, so an entry it already holds will then stand in it
// twice.
void PushFront(FortUnit* unit, void* entry) {
    if (!unit) return;
    for (int i = kUnitTargetListSize - 1; i > 0; --i) unit->targetList[i] = unit->targetList[i - 1];
    unit->targetList[0] = entry;
}

}  // namespace velmora::TargetList
