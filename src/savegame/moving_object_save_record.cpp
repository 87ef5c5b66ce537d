#include "savegame/moving_object_save_record.h"

#include "fort/fort.h"
#include "game/game_limits.h"
#include "game/proj_type.h"
#include "platform/base/byte_io.h"
#include "savegame/fort_save_record.h"
#include "savegame/save_ref_resolver.h"
#include "savegame/save_target_ref.h"
#include "unit/moving_object.h"

namespace velmora {

namespace {

using K = SaveFieldKind;
using ObjectRecord = ObjectSaveRecord;
#define F(off, kind, m) VELMORA_SAVE_FIELD(ObjectRecord, off, kind, m)
const SaveField kObjectFields[] = {
    F(0, K::I16, ownId),
    F(2, K::F32, transform),
    F(70, K::U8, shooterId),
    F(71, K::U16, fortIds),
    F(77, K::U8, targetKinds),
    F(79, K::U16, targetIds),
    F(83, K::F32, targetPoint),
    F(91, K::F32, targetZ),
    F(95, K::F32, launcherPoint),
    F(107, K::U16, projTypeIndex),
    F(109, K::U32, flags),
    F(113, K::U32, hex),
    F(121, K::F32, velocity),
    F(133, K::F32, previousPosition),
    F(145, K::F32, position),
    F(157, K::F32, verticalAndGravity),
    F(165, K::F32, animation),
    F(181, K::U32, animationRepeats),
    F(185, K::I32, ageAndLifetime),
    F(193, K::F32, detonationAge),
    F(197, K::U32, placed),
    F(201, K::F32, forceAndAmount),
    F(213, K::F32, speedSquared),
    F(217, K::F32, damage),
    F(221, K::U8, dead),
    F(222, K::I32, poolIndex),
    F(226, K::I32, phase),
    F(230, K::F32, countdown),
    F(234, K::F32, lastWorldCheckPosition),
    F(246, K::U32, worldCheck),
    F(254, K::U32, worldCheckShift),
    F(258, K::F32, lastCheckedPosition),
    F(270, K::U32, fortCheck),
    F(278, K::U32, checkWords),
    F(294, K::U32, pullShift),
};
#undef F

}  // namespace

std::span<const SaveField> ObjectRecordFields() { return kObjectFields; }

void WriteObjectRecord(const ObjectSaveRecord& record, ByteWriter& out) {
    PackSaveFields(&record, kObjectFields, 0, kMovingObjectRecordSize, out);
}

bool ReadObjectRecord(const uint8_t* body, size_t size, ObjectSaveRecord* record) {
    if (!body || !record || size != kMovingObjectRecordSize) return false;
    return ReadSaveFields(body, size, kObjectFields, record);
}

void PackObjectRecord(const MovingObject& o, SaveRefResolver& refs, ObjectSaveRecord* r) {
    *r = ObjectSaveRecord{};
    FillObjectRecord(o, r);
    r->ownId = int16_t(refs.IdOf(SaveRefKind::MovingObject, &o));
    r->fortIds[0] = refs.IdOf(SaveRefKind::Fort, o.firingFort);
    r->fortIds[1] = refs.IdOf(SaveRefKind::Fort, o.launchingFort);
    r->fortIds[2] = refs.IdOf(SaveRefKind::Fort, o.homeFort);
    PackSaveTarget(o.target, refs, &r->targetKinds[0], &r->targetIds[0]);
    PackSaveTarget(o.launcher, refs, &r->targetKinds[1], &r->targetIds[1]);
}

bool CheckObjectRecord(const uint8_t* body, size_t size, const SaveRecordLimits& limits) {
    using namespace object_record;
    if (!body || size != kMovingObjectRecordSize) return false;
    const uint16_t own = LoadU16LE(body + kOwnId);
    if (own >= limits.movingObjects) return false;
    const uint16_t type = LoadU16LE(body + kProjType);
    if (type != kNoSaveId && type >= kProjTypeCount) return false;
    // Its three fortresses and two targets are references: an id the save
    // holds no object for is read as none.
    // Every float the object flies and computes with must be a number, and
    // one the game can reach: a finite but enormous velocity makes the
    // position infinite within ticks, and every later save of the game
    // with it.
    if (!SaveFieldFloatsFinite(body, size, kObjectFields)) return false;
    const struct {
        size_t at;
        int count;
        float most;
    } bounds[] = {
        {kTransform, 17, kMostSavedObjectCoordinate},
        {kTargetPoints, 6, kMostAimCoordinate},
        {kVelocity, 3, kMostSavedObjectSpeed},
        {kPreviousPosition, 3, kMostSavedObjectCoordinate},
        {kPosition, 3, kMostSavedObjectCoordinate},
        {kVerticalAndGravity, 2, kMostSavedObjectSpeed},
        {kForce, 2, kMostSavedObjectSpeed},
        {kAmount, 1, fort_record::kMostSavedFortAmount},
        {kSpeedSquared, 1, 3.0f * kMostSavedObjectSpeed * kMostSavedObjectSpeed},
        {kLastWorldCheckPosition, 3, kMostSavedObjectCoordinate},
        {kLastCheckedPosition, 3, kMostSavedObjectCoordinate},
    };
    for (const auto& b : bounds)
        if (!StoredFloatsWithin(body, b.at, b.count, b.most)) return false;
    // The age counts up by one a tick from a launch's 0 to 7; the lifetime
    // is the type's, lengthened for long shots.
    const int32_t age = int32_t(LoadU32LE(body + kAge));
    const int32_t lifetime = int32_t(LoadU32LE(body + kLifetime));
    if (age < 0 || age > kMostSavedObjectAge) return false;
    return lifetime >= kShortestObjectLifetime && lifetime <= kLongestObjectLifetime;
}

MovingObject* RestoreObjectFromRecord(MovingObjectList* freeList, const ObjectSaveRecord& r, SaveRefResolver& refs) {
    if (!freeList || !freeList->head) return nullptr;
    MovingObject* o = freeList->head;
    o->RestoreFromSave(r);
    if (!refs.Register(SaveRefKind::MovingObject, uint16_t(r.ownId), o)) {
        o->Release(0);
        return nullptr;
    }
    ResolveFortRef(refs, r.fortIds[0], &o->firingFort);
    ResolveFortRef(refs, r.fortIds[1], &o->launchingFort);
    o->parentMatrix = nullptr;
    // The attached fortress: its matrix at once when it is back already,
    // otherwise when the fix-ups link it after the last record.
    refs.Link(SaveRefKind::Fort, r.fortIds[2], [o](void* fort) {
        o->homeFort = static_cast<Fort*>(fort);
        o->parentMatrix = o->homeFort ? &o->homeFort->transform : nullptr;
    });
    LinkSaveTarget(o->target, r.targetKinds[0], r.targetIds[0], refs);
    LinkSaveTarget(o->launcher, r.targetKinds[1], r.targetIds[1], refs);
    return o;
}

}  // namespace velmora
