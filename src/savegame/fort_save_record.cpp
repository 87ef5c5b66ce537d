#include "savegame/fort_save_record.h"

#include <cstring>

#include "fort/fort.h"
#include "fort/hex_geometry.h"
#include "fort/hex_grid_rules.h"
#include "game/game_limits.h"
#include "game/unit_type.h"
#include "platform/base/byte_io.h"
#include "savegame/mission_vm_save_record.h"
#include "savegame/save_ref_resolver.h"
#include "unit/fort_unit.h"

namespace velmora {

namespace {

using K = SaveFieldKind;
using FortRecord = FortSaveRecord;
#define F(off, kind, m) VELMORA_SAVE_FIELD(FortRecord, off, kind, m)

const SaveField kHead[] = {
    F(0, K::U8, ownId),
    F(1, K::U32, requestedFlags),
    F(5, K::U16, treeNodeIds),
    F(9, K::U8, lastAttacker),
    F(10, K::U8, playerId),
    F(11, K::U32, lastAttackTime),
    F(15, K::U8, builderCommand),
    F(16, K::U32, builderTarget),
    F(20, K::U32, textureIndex),
    F(24, K::F32, builderCooldown),
    F(28, K::U8, placementState),
    F(29, K::U8, placementCooldown),
    F(30, K::U32, placementPos),
    F(34, K::U32, placementFacing),
    F(38, K::U8, placementByte),
    F(39, K::U16, placementTypeIndex),
    F(41, K::U8, placementFromOrder),
    F(42, K::I8, placementOrderIndex),
    F(43, K::U16, timers),
    F(61, K::F32, start),
    F(69, K::U8, pendingRemoval),
    F(70, K::U16, deathCountdown),
    F(72, K::U32, destructionWord),
    F(76, K::U8, deathPhase),
    F(77, K::U16, objectRefIds),
    F(81, K::U16, attachedObjectIds),
    F(97, K::U8, attachedObjectCount),
    F(98, K::U32, deathRandomBits),
    F(102, K::I32, deathClassOffset),
    F(106, K::U8, commandUnitLock),
    F(107, K::U8, countsAsKill),
    F(108, K::F32, position),
    F(116, K::F32, previousPosition),
    F(124, K::F32, headings),
    F(132, K::F32, appear),
    F(144, K::F32, height),
    F(148, K::F32, travelHeading),
    F(152, K::U32, flightValuesDirty),
    F(156, K::U32, textureVariant),
    F(160, K::F32, motion),
    F(224, K::I32, motionStateWords),
    F(236, K::F32, motionTail),
    F(268, K::U8, sideByte),
    F(269, K::U8, team),
    F(270, K::U8, transmittedKeys),
    F(271, K::U8, controlBit0),
    F(272, K::I32, controlHold),
    F(276, K::I32, flightHold),
    F(280, K::U8, controlBit1),
    F(281, K::U8, ringIndex),
    F(282, K::F32, pendingCost),
    F(294, K::F32, attraction),
    F(298, K::U8, repairingUnits),
    F(299, K::U8, repairFinishedCount),
    F(300, K::F32, repairWeights),
    F(312, K::U32, kindFlags),
    F(316, K::U32, word316),
    F(320, K::Bytes, name),
    F(353, K::I32, alarmTimes),
    F(361, K::F32, speedRing),
    F(489, K::F32, turnRing),
    F(617, K::U32, designValue),
    F(621, K::U32, parked),
    F(625, K::U32, endRequested),
    F(629, K::U32, groundLevel),
    F(633, K::F32, referenceTilt),
    F(641, K::F32, positionHistory),
    F(705, K::F32, headingHistory),
    F(737, K::U8, historyIndex),
    F(738, K::U32, fileWord),
    F(742, K::U8, extendedRadar),
    F(743, K::F32, unitSums),
    F(759, K::F32, balance),
    F(843, K::F32, hexCost),
    F(855, K::F32, rating),
    F(859, K::U32, ownUnitCount),
    F(863, K::U8, buildQueueEnabled),
    F(864, K::I8, chosenBuildOrder),
    F(865, K::U16, markCounter),
    F(867, K::U16, markCounterCopy),
    F(869, K::U8, rebuildRowCursor),
    F(870, K::U8, buildOrderCount),
    F(871, K::U32, lastHexLossTime),
};

const SaveField kTail[] = {
    F(5483, K::U8, detected),
    F(5484, K::F32, scriptValues),
    F(5504, K::F32, weaponFactor),
    F(5508, K::I32, scriptWord),
    F(5512, K::I32, controlTargets),
    F(5524, K::I32, unitControlWord),
    F(5528, K::I32, targetOptions),
    F(5532, K::F32, targetDistance),
    F(5536, K::I32, targetMode),
    F(5540, K::F32, commandedAimPoint),
    F(5552, K::I32, aiCommands),
    F(5564, K::F32, aiSteeringValues),
    F(5604, K::U32, aiSteeringFlags),
    F(5616, K::F32, aiDesired),
    F(5624, K::U32, routeWaypointId),
    F(5628, K::I32, routeCountdown),
    F(5632, K::U32, routeDistanceFlag),
    F(5636, K::F32, aiWaypoint),
    F(5652, K::U32, aiObjectMask),
    F(5656, K::I32, aiInputs),
    F(5664, K::I32, scriptControl),
    F(5668, K::F32, ringSums),
    F(5676, K::F32, ringMeans),
    F(5684, K::U32, gateLinkId),
    F(5688, K::I32, avoidHoldCounter),
    F(5692, K::U8, avoidSavedControls),
    F(5694, K::I32, absorbedHitCountdown),
    F(5698, K::U8, terrainTouch),
    F(5699, K::F32, mass),
    F(5711, K::I32, contactTicks),
    F(5715, K::I8, scanFortIds[0]),
    F(5723, K::F32, scanFortValues[0]),
    F(5755, K::I8, scanFortIds[1]),
    F(5763, K::F32, scanFortValues[1]),
    F(5795, K::U16, scanObjectIds[0]),
    F(5811, K::F32, scanObjectValues[0]),
    F(5843, K::U16, scanObjectIds[1]),
    F(5859, K::F32, scanObjectValues[1]),
    F(5891, K::U8, scanCounts),
    F(5895, K::U8, selectedUnitCount),
    F(5896, K::F32, nearestDistances),
    F(5904, K::I32, scanCounters),
    F(5912, K::U32, scanPeriod),
    F(5916, K::U32, nextScanTime),
    F(5920, K::U32, scanPeriodShift),
    F(5924, K::F32, resources),
    F(5936, K::F32, techLevel),
    F(5940, K::U8, damageInProgress),
    F(5941, K::U8, style),
    F(5942, K::U32, damageFlags),
    F(5946, K::U32, hexGrid),
    F(10042, K::Bytes, aiMachine),
};
#undef F

using O = BuildOrderSaveRecord;
#define F(off, kind, m) VELMORA_SAVE_FIELD(O, off, kind, m)
const SaveField kOrder[] = {
    F(0, K::U16, typeIndex),
    F(4, K::U32, flags),
    F(8, K::U8, facing),
    F(12, K::U32, x),
    F(16, K::U32, y),
    F(20, K::U32, lastAttemptTime),
    F(24, K::U8, setting0),
    F(28, K::U32, setting1),
    F(32, K::U8, setting2),
    F(34, K::U16, targetIds),
    F(52, K::U32, extras),
    F(68, K::U16, markerId),
};
#undef F

}  // namespace

std::span<const SaveField> FortRecordHeadFields() { return kHead; }
std::span<const SaveField> FortRecordTailFields() { return kTail; }
std::span<const SaveField> BuildOrderFields() { return kOrder; }

void WriteFortRecord(const FortSaveRecord& record, ByteWriter& out) {
    const size_t start = out.Size();
    PackSaveFields(&record, kHead, 0, fort_record::kBuildOrders, out);
    const int orders = record.buildOrderCount <= kSavedBuildOrders ? record.buildOrderCount : 0;
    for (int i = 0; i < kSavedBuildOrders; ++i) {
        if (i < orders)
            PackSaveFields(&record.orders[i], kOrder, 0, kBuildOrderRecordSize, out);
        else
            out.Zeros(kBuildOrderRecordSize);
    }
    PackSaveFields(&record, kTail, fort_record::kAfterBuildOrders, kFortRecordSize, out);
    (void)start;
}

bool ReadFortRecord(const uint8_t* body, size_t size, FortSaveRecord* record) {
    if (!body || !record || size != kFortRecordSize) return false;
    if (!ReadSaveFields(body, size, kHead, record)) return false;
    if (!ReadSaveFields(body, size, kTail, record)) return false;
    const int orders = record->buildOrderCount <= kSavedBuildOrders ? record->buildOrderCount : 0;
    for (int i = 0; i < orders; ++i) {
        const size_t at = fort_record::kBuildOrders + size_t(i) * kBuildOrderRecordSize;
        if (!ReadSaveFields(body + at, kBuildOrderRecordSize, kOrder, &record->orders[i])) return false;
    }
    return true;
}

void PackFortRecord(const Fort& fort, SaveRefResolver& refs, FortSaveRecord* record) {
    // Every slot starts from zero: nothing of an earlier fortress stays.
    *record = FortSaveRecord{};
    record->placementTypeIndex = 0;
    record->placementOrderIndex = 0;
    record->chosenBuildOrder = 0;
    record->gateLinkId = kNoSaveId;
    FillFortRecord(fort, record);
    using K2 = SaveRefKind;
    const uint16_t saveId = refs.IdOf(K2::Fort, &fort);
    record->ownId = saveId < 255 ? uint8_t(saveId) : uint8_t(255);
    for (int i = 0; i < 2; ++i) record->treeNodeIds[i] = refs.IdOf(K2::TreeItem, fort.attachments[i]);
    record->objectRefIds[0] = refs.IdOf(K2::MovingObject, fort.death.blast);
    record->objectRefIds[1] = kNoSaveId;
    for (int i = 0; i < kFortMaxAttachedObjects; ++i)
        record->attachedObjectIds[i] = refs.IdOf(K2::MovingObject, fort.attachedObjects[i]);
    const int orders = record->buildOrderCount <= kSavedBuildOrders ? record->buildOrderCount : 0;
    for (int i = 0; i < orders; ++i) {
        for (int t = 0; t < kBuildOrderTargetCount; ++t)
            record->orders[i].targetIds[t] = refs.IdOf(K2::Unit, fort.buildOrders[i].targets[t]);
        record->orders[i].markerId = refs.IdOf(K2::TreeItem, fort.buildOrders[i].marker);
    }
    const FortScanResults& scan = fort.tick.scan;
    for (int list = 0; list < 2; ++list) {
        for (int i = 0; i < kSavedScanEntries; ++i) {
            const Fort* f = i < kScanListCapacity ? scan.forts[list][i] : nullptr;
            const uint16_t id = refs.IdOf(K2::Fort, f);
            record->scanFortIds[list][i] = id == kNoSaveId ? int8_t(-1) : int8_t(id);
            const void* o = i < kScanListCapacity ? scan.structures[list][i] : nullptr;
            record->scanObjectIds[list][i] = refs.IdOf(K2::WorldObject, o);
        }
    }
    record->gateLinkId = refs.IdOf(K2::WorldObject, fort.gateLink);
    record->routeWaypointId = refs.IdOf(K2::WorldObject, fort.ai.routeWaypoint);
    if (fort.scriptMachine) {
        ByteWriter ai;
        PackMachineRecord(*fort.scriptMachine, refs, ai);
        if (ai.Size() == kFortAiRecordSize) std::memcpy(record->aiMachine, ai.Data().data(), kFortAiRecordSize);
    }
}

bool CheckFortRecord(const uint8_t* body, size_t size, const SaveRecordLimits& limits) {
    using namespace fort_record;
    if (!body || size != kFortRecordSize) return false;
    if (body[kOwnId] >= limits.forts) return false;
    const uint8_t orders = body[kBuildOrderCount];
    if (orders > kSavedBuildOrders) return false;
    for (int i = 0; i < orders; ++i) {
        const uint16_t type = LoadU16LE(body + kBuildOrders + size_t(i) * kBuildOrderRecordSize);
        if (type != kNoSaveId && type >= kUnitTypeCount) return false;
    }
    if (body[kPlacementState] != 0) {
        const uint16_t type = LoadU16LE(body + 39);
        if (type != kNoSaveId && type >= kUnitTypeCount) return false;
    }
    if (body[kAttachedObjectCount] > kFortMaxAttachedObjects) return false;
    if (body[kHistoryIndex] >= kFortHistorySize) return false;
    for (int list = 0; list < 4; ++list)
        if (body[kScanCounts + list] > kSavedScanEntries) return false;
    // Every float the fortress computes with must be a number: its motion
    // values as much as its position, since one NaN in them is the
    // position's after the first frame, and every later save's. Only the
    // floats: the rows' kinds are the fortress's own types, and a whole
    // number (a script's motion state word, say) may hold any value.
    if (!SaveFieldFloatsFinite(body, size, kHead) || !SaveFieldFloatsFinite(body, size, kTail)) return false;
    // The motion rings' index and the rebuild row cursor index arrays. The
    // scan lists' fortresses, the gate link and the route waypoint are
    // references: an id the save holds no object for is read as none.
    if (body[kRingIndex] >= kMotionRingSize || body[kRebuildRowCursor] >= kFortGridSize) return false;
    // Its places are inside the world and its speeds the game's (the
    // bounds the network's readers hold a fortress's state to): a place
    // far outside it overflowed the cell steps of the hit tests.
    const struct {
        size_t at;
        int count;
        float most;
    } bounds[] = {
        {kStart, 2, kMostCoordinate},          {kPosition, 2, kMostCoordinate},
        {kPreviousPosition, 2, kMostCoordinate}, {kHeight, 1, kMostCoordinate},
        {kPositionHistory, 2 * kFortHistorySize, kMostCoordinate},
        {kMotion, 2, kMostSpeed},              {kMotion + 12, 1, kMostCourseSpeed},
    };
    for (const auto& b : bounds)
        if (!StoredFloatsWithin(body, b.at, b.count, b.most)) return false;
    // The mass divides the fortress's impulses and balance figures. The game
    // starts every fortress at 10 and each hex adds, and on leaving takes
    // back, its own mass; a damaged value near zero (a subnormal, say) or
    // near the float's limit turns those figures infinite after a frame,
    // and every later save with them. Zero stays: a fortress whose design
    // could not be read keeps it, and every division by it is guarded.
    const float mass = LoadF32LE(body + kMass);
    if (mass != 0.0f && !(mass >= kLeastSavedFortMass && mass <= kMostSavedFortMass)) return false;
    // The rating multiplies the hex cost sums by the tech level each frame:
    // finite but enormous saved amounts overflow it.
    const size_t amounts[] = {kHexCostSums, kHexCostSums + 4, kHexCostSums + 8, kResources,
                              kResources + 4, kResources + 8, kTechLevel};
    for (const size_t at : amounts)
        if (!WithinBound(LoadF32LE(body + at), kMostSavedFortAmount)) return false;
    const float cooldown = LoadF32LE(body + kBuilderCooldown);
    if (cooldown < 0.0f || cooldown > 2147483520.0f) return false;
    // Every cell of the grid, not its edge alone: the mesh, the outline and
    // the hit tests are built from all of them.
    HexCell grid[kFortCellCount];
    for (int i = 0; i < kFortCellCount; ++i) grid[i] = LoadU32LE(body + kHexGrid + 4 * size_t(i));
    if (!HexGridRunnable(grid)) return false;
    return CheckMachineRecord(body + kAiMachine, kFortAiRecordSize, MachineLayoutFor(false));
}

bool LinkFortRecord(Fort* fort, const FortSaveRecord& r, SaveRefResolver& refs) {
    using K2 = SaveRefKind;
    if (!fort || !refs.Register(K2::Fort, r.ownId, fort)) return false;
    LinkSaveRef(refs, K2::TreeItem, r.treeNodeIds[0], &fort->attachments[0]);
    LinkSaveRef(refs, K2::TreeItem, r.treeNodeIds[1], &fort->attachments[1]);
    ResolveObjectRef(refs, r.objectRefIds[0], &fort->death.blast);
    for (int i = 0; i < kFortMaxAttachedObjects; ++i)
        ResolveObjectRef(refs, r.attachedObjectIds[i], &fort->attachedObjects[i]);
    const int orders = r.buildOrderCount <= kSavedBuildOrders ? r.buildOrderCount : 0;
    for (int i = 0; i < orders; ++i) {
        for (int t = 0; t < kBuildOrderTargetCount; ++t)
            LinkSaveRef(refs, K2::Unit, r.orders[i].targetIds[t], &fort->buildOrders[i].targets[t]);
        LinkSaveRef(refs, K2::TreeItem, r.orders[i].markerId, &fort->buildOrders[i].marker);
    }
    FortScanResults& scan = fort->tick.scan;
    for (int list = 0; list < 2; ++list)
        for (int i = 0; i < kScanListCapacity; ++i) {
            const int8_t fid = r.scanFortIds[list][i];
            ResolveFortRef(refs, fid < 0 ? kNoSaveId : uint16_t(fid), &scan.forts[list][i]);
            ResolveWorldObjectRef(refs, r.scanObjectIds[list][i], &scan.structures[list][i]);
        }
    ResolveWorldObjectRef(refs, r.gateLinkId > 0xFFFFu ? kNoSaveId : uint16_t(r.gateLinkId),
                &fort->gateLink);
    const uint32_t waypoint = r.routeWaypointId;
    fort->ai.routeWaypoint = nullptr;
    ResolveWorldObjectRef(refs, waypoint > 0xFFFFu ? kNoSaveId : uint16_t(waypoint),
                &fort->ai.routeWaypoint);
    // The AI machine comes last, against the AI script loaded again.
    if (fort->scriptMachine)
        UnpackMachineRecord(fort->scriptMachine, r.aiMachine, kFortAiRecordSize, refs, MachineLayoutFor(false));
    return true;
}

}  // namespace velmora
