/*
 * Moves one unit between its live form, a record struct and a fixed-size byte body. Saving packs
 * the unit, turning pointers into ids and routines into indices, then writes the record through
 * the field table. Loading checks the raw body first, reads it through the same table, then
 * restores the unit, registers its id and links its references. The reader tests only the size, so
 * the range checks on the body have to come before it.
 */
#include "savegame/fort_unit_save_record.h"

#include <cmath>

#include "fort/fort.h"
#include "game/unit_type.h"
#include "game/game_limits.h"
#include "platform/base/byte_io.h"
#include "savegame/save_ref_resolver.h"
#include "savegame/save_target_ref.h"
#include "unit/fort_unit.h"
#include "unit/ptr_array.h"
#include "unit/unit_actions.h"

namespace velmora {

namespace {

using K = SaveFieldKind;
using UnitRecord = FortUnitSaveRecord;
#define F(off, kind, m) VELMORA_SAVE_FIELD(UnitRecord, off, kind, m)
// Offsets are packed, not aligned: targetA starts at byte 41 and its floats run up to targetB at
// 53. The check reads raw bytes at the unit_record constants, which repeat some of these offsets
// (137 for the type, 768 for the hit points), so a row and its constant must change together.
const SaveField kUnitFields[] = {
    F(0, K::U16, ownId),
    F(2, K::U16, targetListIds),
    F(18, K::U16, unitRefId),
    F(20, K::U16, worldObjectRefId),
    F(22, K::U16, treeItemId),
    F(24, K::I8, fortRefId),
    F(25, K::U8, lastAttacker),
    F(26, K::U8, ownerSlot),
    F(27, K::U32, lastAttackTime),
    F(31, K::I8, fortListIds),
    F(35, K::U8, targetKinds),
    F(37, K::U16, targetIds),
    F(41, K::F32, targetA),
    F(53, K::F32, targetB),
    F(65, K::F32, placement),
    F(137, K::U16, typeIndex),
    F(139, K::U8, damageStates),
    F(141, K::U32, facingIndex),
    F(145, K::U32, cell),
    F(149, K::F32, partValues),
    F(217, K::U8, underConstruction),
    F(218, K::U8, complete),
    F(219, K::F32, constructionProgress),
    F(223, K::U32, unitFlags),
    F(227, K::U8, destroyOptions),
    F(236, K::I16, slotRoutines),
    F(252, K::U32, slotStates),
    F(764, K::U8, removalMarks),
    F(768, K::F32, hitPoints),
    F(772, K::F32, energyLevel),
    F(776, K::U16, energyPriority),
    F(778, K::U16, actionSlot),
    F(780, K::U8, damageSource),
    F(781, K::U32, stateFlags),
    F(785, K::U32, firstHitTime),
    F(789, K::U8, flagsByte),
    F(790, K::F32, absorbedDamage),
    F(794, K::U32, orderExtras),
    F(810, K::F32, rampedValues),
    F(886, K::F32, rampedInverses),
    F(962, K::U32, raw962),
    F(1018, K::U32, searchWords),
    F(1034, K::I32, controlWords),
    F(1050, K::F32, unitValues),
    F(1066, K::F32, chargeValues),
    F(1082, K::U32, smokeAndActionWords),
    F(1102, K::F32, intakes),
    F(1110, K::U32, turretWords),
    F(1122, K::F32, aim),
    F(1130, K::U32, fireReady),
    F(1134, K::I32, shotKind),
    F(1138, K::F32, grappleAndBlast),
};
#undef F

}  // namespace

std::span<const SaveField> FortUnitRecordFields() { return kUnitFields; }

void WriteFortUnitRecord(const FortUnitSaveRecord& record, ByteWriter& out) {
    PackSaveFields(&record, kUnitFields, 0, kFortUnitRecordSize, out);
}

bool ReadFortUnitRecord(const uint8_t* body, size_t size, FortUnitSaveRecord* record) {
    // The size must match exactly; a shorter or longer body is refused before a field is read.
    if (!body || !record || size != kFortUnitRecordSize) return false;
    return ReadSaveFields(body, size, kUnitFields, record);
}

void PackFortUnitRecord(const FortUnit& unit, SaveRefResolver& refs, FortUnitSaveRecord* r) {
    *r = FortUnitSaveRecord{};
    FillFortUnitRecord(unit, r);
    // The unit's own id comes from the same resolver as the ids other units store for it, which is
    // what lets those references meet again on loading.
    r->ownId = refs.IdOf(SaveRefKind::Unit, &unit);
    for (int i = 0; i < kUnitTargetListSize; ++i) r->targetListIds[i] = refs.IdOf(SaveRefKind::Unit, unit.targetList[i]);
    r->unitRefId = refs.IdOf(SaveRefKind::Unit, unit.currentTargetUnit);
    r->worldObjectRefId = refs.IdOf(SaveRefKind::WorldObject, unit.currentTargetObject);
    r->treeItemId = refs.IdOf(SaveRefKind::TreeItem, unit.treeNode);
    const uint16_t hooked = refs.IdOf(SaveRefKind::Fort, unit.hookedFort);
    // Fortress ids are stored in a signed byte with -1 for none. Restoring takes a negative byte
    // as none, so only ids up to 127 come back as themselves.
    r->fortRefId = hooked == kNoSaveId ? int8_t(-1) : int8_t(hooked);
    for (int i = 0; i < 4; ++i) {
        const uint16_t id = refs.IdOf(SaveRefKind::Fort, unit.fortRefs[i]);
        r->fortListIds[i] = id == kNoSaveId ? int8_t(-1) : int8_t(id);
    }
    PackSaveTarget(unit.primaryTarget, refs, &r->targetKinds[0], &r->targetIds[0]);
    PackSaveTarget(unit.secondaryTarget, refs, &r->targetKinds[1], &r->targetIds[1]);
    // A routine is saved as its place in the action registry, so reordering the registry changes
    // what existing saves mean.
    for (int s = 0; s < kUnitActionSlotCount; ++s) r->slotRoutines[s] = ActionRegistryIndex(unit.actionUpdate[s]);
}

bool CheckFortUnitCount(uint32_t count) { return count <= kMaxUnitRecords; }

bool CheckFortUnitRecord(const uint8_t* body, size_t size, const SaveRecordLimits& limits) {
    using namespace unit_record;
    if (!body || size != kFortUnitRecordSize) return false;
    if (LoadU16LE(body + kOwnId) >= limits.units) return false;
    if (LoadU16LE(body + kTypeIndex) >= kUnitTypeCount) return false;
    // Unsigned, so a stored -1 reads as a huge number and fails here too.
    if (LoadU32LE(body + kFacingIndex) > 5) return false;
    // The cell follows the facing, at 141 + 4 = 145, and holds two 16-bit coordinates. 0x00050003
    // splits into 3 and 5 and passes; 0x00200003 has 32 in its upper half and fails.
    const uint32_t cell = LoadU32LE(body + kFacingIndex + 4);
    if ((cell & 0xFFFFu) >= 32 || (cell >> 16) >= 32) return false;
    for (int s = 0; s < kUnitActionSlotCount; ++s) {
        // Slots are two bytes each, so slot 3 is read at 236 + 6 = 242. The value is signed
        // because -1 is accepted beside the registry's indices.
        const int16_t index = LoadI16LE(body + kRoutineSlots + 2 * size_t(s));
        if (index < -1 || index >= kActionRegistrySize) return false;
    }
    // Its target list, targets, tree row and fortresses are references:
    // an id the save holds no object for is read as none. Every float the
    // unit computes with must be a number, and its hit points ones a unit
    // has: a hit takes them no lower than 0, a repair no higher than its
    // type's most, and no type has more than kMostUnitHitPoints (one far
    // below 0 overflowed the blast its loss spreads, far above the sums its
    // fortress books).
    const float hitPoints = LoadF32LE(body + kHitPoints);
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
    if (!(hitPoints >= 0.0f && hitPoints <= kMostUnitHitPoints)) return false;
    return SaveFieldFloatsFinite(body, size, kUnitFields);
}

bool RestoreFortUnitFromRecord(FortUnit* unit, Fort* fort, const FortUnitSaveRecord& r, SaveRefResolver& refs,
                               UnitSettling settling) {
    // The unit is built before its id is registered, so other records' references can only reach a
    // unit that was restored.
    if (!RestoreFortUnit(unit, fort, r, settling)) return false;
    if (!refs.Register(SaveRefKind::Unit, r.ownId, unit)) {
        // Its id is another unit's: taken down again, booked as no loss.
        unit->lossFlag = 0;
        // Must follow the clearing of lossFlag. The unit's memory stays with the caller, who frees
        // it after the false return.
        DestroyFortUnit(unit);
        return false;
    }
    // Linking starts only once the id is registered: the refused path above hands the resolver no
    // address inside a unit about to be freed.
    for (int i = 0; i < kUnitTargetListSize; ++i) LinkSaveRef(refs, SaveRefKind::Unit, r.targetListIds[i], &unit->targetList[i]);
    ResolveUnitRef(refs, r.unitRefId, &unit->currentTargetUnit);
    ResolveWorldObjectRef(refs, r.worldObjectRefId, &unit->currentTargetObject);
    LinkSaveRef(refs, SaveRefKind::TreeItem, r.treeItemId, &unit->treeNode);
    // Every negative byte counts as none; cast directly, -2 would turn into id 65534.
    ResolveFortRef(refs, r.fortRefId < 0 ? kNoSaveId : uint16_t(r.fortRefId), &unit->hookedFort);
    for (int i = 0; i < 4; ++i)
        ResolveFortRef(refs, r.fortListIds[i] < 0 ? kNoSaveId : uint16_t(r.fortListIds[i]),
                    &unit->fortRefs[i]);
    // Index 0 is the primary target and 1 the secondary, the same order in which packing stores
    // them.
    LinkSaveTarget(unit->primaryTarget, r.targetKinds[0], r.targetIds[0], refs);
    LinkSaveTarget(unit->secondaryTarget, r.targetKinds[1], r.targetIds[1], refs);
    return true;
}

}  // namespace velmora
