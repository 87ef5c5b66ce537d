/*
 * Packs a moving object's state into bytes, applies such bytes to a copy on another machine, and
 * brings objects into and out of the network. An owner is bound to a new id, sends while its timer
 * says so, and announces its removal on release. On the receiving side states wait in
 * TheObjectStateStore: one function makes objects from records not yet used, another feeds a copy
 * its newest state before simulating it, and a third releases copies whose records are gone. The
 * id set at binding keys both the object map and the store, so it has to be the same on every
 * machine.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "fort/fort.h"
#include "fort/fort_lists.h"
#include "game/game_clock.h"
#include "game/proj_type.h"
#include "game/unit_data.h"
#include "network/fort_net.h"
#include "network/fort_replicator.h"
#include "network/net_game.h"
#include "network/net_object_map.h"
#include "network/object_state_entries.h"
#include "network/object_state_handler.h"
#include "network/object_state_send.h"
#include "network/object_state_updates.h"
#include "platform/base/byte_io.h"
#include "platform/debug/report_error.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"

namespace velmora {

namespace {

// Id 0 means no fortress, the value WriteMovingObjectState stores for a missing target, so it is
// answered before the walk and can't match a fortress whose id is still 0.
Fort* FortOfNetId(uint32_t id) {
    if (id == 0) return nullptr;
    for (Fort* f = TheFortList.first; f; f = f->next)
        if (f->networkId == id) return f;
    return nullptr;
}

// The fortress a target lies on, or null.
const Fort* TargetFort(const TargetRef& t) {
    // The kind alone tells what the untyped reference points to, so whoever changes one must
    // change the other in the same step.
    if (t.kind == kTargetFortPoint) return static_cast<const Fort*>(t.reference);
    if (t.kind == kTargetUnit && t.reference) return static_cast<const FortUnit*>(t.reference)->fort;
    return nullptr;
}

// Copying the bytes keeps the exact bit pattern without breaking the aliasing rules; 1.0f gives
// 0x3F800000.
uint32_t FloatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
float BitsFloat(uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

}  // namespace

// Returns the bytes written, or 0 when the object has no type or its type has no state size. The
// buffer must have room for the longest form, kObjectStateLong. Offsets here and in
// ApplyMovingObjectState have to change together.
size_t WriteMovingObjectState(const MovingObject* o, uint8_t* out) {
    const size_t n = o->type ? MovingObjectStateSize(o->type->index) : 0;
    if (n == 0) return 0;
    // The long form leaves bytes 35 and 36 unwritten; clearing first sends them as zeros instead
    // of whatever the caller's buffer held.
    std::memset(out, 0, n);
    for (int k = 0; k < 3; ++k) StoreF32LE(out + 4 * k, o->position[k]);
    for (int k = 0; k < 3; ++k) StoreU32LE(out + 12 + 4 * k, FloatBits(o->velocity[k]));
    StoreU32LE(out + 24, uint32_t(o->age));
    const Fort* targetFort = TargetFort(o->target);
    StoreU32LE(out + 28, targetFort ? targetFort->networkId : 0);
    out[32] = o->shooterId;
    if (n >= kObjectStateWithByte) out[33] = uint8_t(o->phase);
    if (n == kObjectStateLong) {
        // Only two kinds are written. A target that is a bare world point goes out as a fortress
        // point with id 0, and the reader turns that back into a world point because no fortress
        // is found for 0.
        const bool unit = o->target.kind == kTargetUnit && o->target.reference;
        out[34] = unit ? uint8_t(kTargetUnit) : uint8_t(kTargetFortPoint);
        const uint32_t id = unit ? static_cast<const FortUnit*>(o->target.reference)->netId
                                 : (targetFort ? targetFort->networkId : 0);
        StoreU32LE(out + 37, id);
        StoreF32LE(out + 41, o->target.x);
        StoreF32LE(out + 45, o->target.y);
        StoreF32LE(out + 49, o->target.z);
    }
    return n;
}

void ApplyMovingObjectState(MovingObject* o, uint16_t typeWord, const uint8_t* data, size_t length) {
    if (!o || !data) return;
    // The type is looked up only when it differs. An unknown word is reported and the old type
    // stays, while the numbers below are still applied.
    if (!o->type || o->type->index != typeWord) {
        const ProjType* type = typeWord < kProjTypeCount ? ProjTypeAt(typeWord) : nullptr;
        if (!type) {
            ReportError("Unable to load unit %d\n", int(typeWord));
        } else {
            o->type = type;
            // These three are derived from the type, so they have to follow it whenever it
            // changes.
            o->groupFlags = type->groupFlags;
            o->effectType = type->index;
            o->model = ModelForProjKind(type->kind);
        }
    }
    // Bytes 0 to 32 are read without further checks, so anything shorter than the short form stops
    // here.
    if (length < kObjectStateShort) return;
    for (int k = 0; k < 3; ++k) o->position[k] = LoadF32LE(data + 4 * k);
    for (int k = 0; k < 3; ++k) o->velocity[k] = BitsFloat(LoadU32LE(data + 12 + 4 * k));
    o->age = int32_t(LoadU32LE(data + 24));
    Fort* targetFort = FortOfNetId(LoadU32LE(data + 28));
    o->shooterId = data[32];
    if (length >= kObjectStateWithByte) o->phase = data[33];
    if (length >= kObjectStateLong) {
        const uint32_t id = LoadU32LE(data + 37);
        // A unit not in this machine's map falls to the other branch. If no fortress has that id
        // either, the target becomes the plain point read from bytes 41 to 52, so the object still
        // has somewhere to aim.
        void* unit = data[34] == kTargetUnit && TheNetGame ? NetObjects(TheNetGame)->Lookup(id) : nullptr;
        if (unit) {
            o->target.kind = kTargetUnit;
            o->target.reference = unit;
        } else {
            targetFort = FortOfNetId(id);
            o->target.kind = targetFort ? kTargetFortPoint : kTargetWorldPoint;
            o->target.reference = targetFort;
        }
        o->target.x = LoadF32LE(data + 41);
        o->target.y = LoadF32LE(data + 45);
        o->target.z = LoadF32LE(data + 49);
    } else if (targetFort) {
        // The shorter forms carry no target point, so x, y and z keep their values; with no
        // fortress found the whole target stays as it was.
        o->target.kind = kTargetFortPoint;
        o->target.reference = targetFort;
    }
}

// An owner draws a fresh id, a copy takes the one it is given. Without a game, or with id 0, only
// the local flag is set and the object stays unregistered, which the other functions see from
// hasNetworkRecord.
void BindUnitNet(MovingObject* o, int32_t local, uint32_t netId) {
    if (!o) return;
    o->local = local ? 1 : 0;
    NetGame* game = TheNetGame;
    if (!game) return;
    const uint32_t id = local ? NewNetId(game) : netId;
    if (id == 0) return;
    o->networkId = id;
    o->hasNetworkRecord = 1;
    if (NetObjectMap* map = NetObjects(game)) map->Insert(id, o);
    o->timer.Start(kMovingObjectTimer, StateGameTime());
}

void ReleaseUnitNet(MovingObject* o) {
    if (!o || !o->hasNetworkRecord) return;
    // Cleared first, so a second release returns at the top and nothing is announced twice.
    o->hasNetworkRecord = 0;
    o->timer.Stop();
    NetGame* game = TheNetGame;
    if (!game) return;
    // The owning fortress tells the others reliably; the removal state
    // below only speeds it up for the machines that look at the object.
    if (o->local && o->homeFort && o->homeFort->replicator) o->homeFort->replicator->SendObjectReleased(o->networkId);
    if (NetObjectMap* map = NetObjects(game)) map->Remove(o->networkId);
    // A copy takes its stored record along and sends nothing; the removal state below is for
    // owners.
    if (!o->local) {
        if (TheObjectStateStore) TheObjectStateStore->Remove(o->networkId);
        return;
    }
    NetSession* session = StateUpdateSession();
    // The timer is already stopped, so the destination comes straight from the period row of this
    // kind. A null session needs no test here, since it yields an empty mask.
    const PlayerMask mask = FullStateDestination(session, kMovingObjectTimer, o->position[0], o->position[2]);
    if (!mask) return;
    ObjectStateHeader h;
    h.time = StateGameTime();
    h.netId = o->networkId;
    h.kind = kStateOfMovingObject;
    h.subKind = kStateRemoval;
    h.typeWord = o->type ? o->type->index : 0;
    SendObjectState(session, mask, h, nullptr);
}

void SendUnitMotion(MovingObject* o) {
    NetSession* session = StateUpdateSession();
    // All conditions are tested before the destination is asked for, because that call steps the
    // timer.
    if (!session || !o || !o->local || !o->hasNetworkRecord || !o->type) return;
    const PlayerMask mask =
        DueStateDestination(session, &o->timer, StateGameTime(), false, o->position[0], o->position[2]);
    if (!mask) return;
    uint8_t data[kObjectStateLong];
    ObjectStateHeader h;
    h.time = StateGameTime();
    h.netId = o->networkId;
    h.kind = kStateOfMovingObject;
    h.typeWord = o->type->index;
    h.length = uint8_t(WriteMovingObjectState(o, data));
    // Length 0 means the type has no state to send.
    if (h.length) SendObjectState(session, mask, h, data);
}

// Runs a copy's tick. Without a record, or without a new update in it, the object simply simulates
// on from its last known state.
void ApplyUnitNetState(MovingObject* o, uint32_t) {
    if (!o) return;
    ObjectStateStore* store = TheObjectStateStore;
    ObjectStateRecord* record = store && o->hasNetworkRecord ? store->Find(o->networkId) : nullptr;
    if (record) {
        if (HasEntryOfSubKind(record, kStateRemoval)) o->dead = 1;
        std::vector<ObjectStateEntry*> entries;
        EntriesInTimeOrder(record, kStateUpdate, &entries);
        if (!entries.empty()) {
            // Each update holds a full set of motion values, so only the newest is applied and the
            // earlier ones are skipped.
            const ObjectStateEntry* e = entries.back();
            if (e->kind == kStateOfMovingObject) ApplyMovingObjectState(o, e->typeWord, e->data, e->length);
        }
        // Comes after the last use of the entries, which are pointers into the store and not
        // copies.
        ConsumeRecord(store, record);
    }
    o->Simulate();
}

int32_t CreateRemoteObjectsFromStore() {
    ObjectStateStore* store = TheObjectStateStore;
    NetGame* game = TheNetGame;
    if (!store || !game) return 0;
    // Records are gathered first and handled afterwards, so no object is launched while the
    // buckets are being walked.
    std::vector<ObjectStateRecord*> candidates;
    store->ForEachRecord([&](ObjectStateRecord* r) {
        if (r->lastUseTick == 0 && !r->created) candidates.push_back(r);
    });
    int32_t made = 0;
    std::vector<ObjectStateEntry*> entries;
    for (ObjectStateRecord* r : candidates) {
        EntriesInTimeOrder(r, kStateUpdate, &entries);
        if (entries.empty() || entries.back()->kind != kStateOfMovingObject) continue;
        // The id already belongs to an object here, and a second one must not be made under it.
        if (NetObjects(game)->Lookup(r->id)) continue;
        const ObjectStateEntry* e = entries.back();
        const ProjType* type = ProjTypeAt(e->typeWord);
        // The position is read directly from the data next, so the length is checked before that.
        if (!type || e->length < kObjectStateShort) continue;
        const float at[3] = {LoadF32LE(e->data), LoadF32LE(e->data + 4), LoadF32LE(e->data + 8)};
        MovingObject* o = MovingObject::Launch(&FreeObjects[kProjectilePool], type, at, nullptr, r->id);
        if (!o) continue;
        // Launch gets only type, position and id; velocity, age, shooter and target come from the
        // same entry here.
        ApplyMovingObjectState(o, e->typeWord, e->data, e->length);
        // Besides keeping the record from being picked again, this flag makes
        // ObjectStateStore::File hold one newest entry per sub-kind instead of a tree.
        r->created = 1;
        // Made from it is used: a purge in the same frame must not take
        // the record, and with it the object, at once.
        r->lastUseTick = store->Clock() ? store->Clock()->tickCounter : 0;
        ++made;
    }
    return made;
}

int32_t ReleaseRemoteObjectsOf(const std::vector<uint32_t>& ids) {
    ObjectStateStore* store = TheObjectStateStore;
    if (!store || ids.empty()) return 0;
    // A sorted copy allows a binary search for each object and leaves the caller's list untouched.
    std::vector<uint32_t> gone(ids);
    std::sort(gone.begin(), gone.end());
    int32_t released = 0;
    for (int n = 0; n < kMovingObjectListCount; ++n) {
        MovingObject* o = ActiveObjects[n].head;
        while (o) {
            // The store is asked again because a new update may have brought the record back since
            // the ids were collected; such an object stays.
            if (!o->local && o->hasNetworkRecord && std::binary_search(gone.begin(), gone.end(), o->networkId) &&
                !store->Find(o->networkId)) {
                // Release returns the object to go on with, so next is not read from one that was
                // just released.
                o = o->Release();
                ++released;
            } else {
                o = o->next;
            }
        }
    }
    return released;
}

}  // namespace velmora
