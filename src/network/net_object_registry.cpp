#include "network/net_object_registry.h"

#include <cmath>
#include <cstring>

#include "fort/fort.h"
#include "game/game_limits.h"
#include "network/fort_replicator.h"
#include "network/net_game.h"
#include "network/net_game_links.h"
#include "network/net_game_start.h"
#include "platform/base/link_registry.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"
#include "unit/ptr_array.h"
#include "platform/base/byte_io.h"
#include "platform/base/trace.h"

namespace velmora {

namespace {
// The running network game's registry (its factory starts null: the
// network's own senders); without one the slot reads as at its start.
const LinkTableRegistration kNetObjectRegistryLinkTable("NetObjectRegistry", [] {
    const NetObjectRegistry* registry = TheNetGame ? TheNetGame->registry.get() : nullptr;
    return LinkSlotList{{"replicatorFactory", !registry || !registry->replicatorFactory}};
});

// The fortress id every fortress event starts with.
uint32_t EventFortId(const uint8_t* data, size_t length) { return length >= 4 ? LoadU32LE(data) : 0; }
}  // namespace

bool EveryFortObjectHasItsNetId(NetGame*) {
    for (Fort* f = TheFortList.first; f; f = f->next) {
        if (f->networkId == 0) return false;
        for (int i = 0; f->units && i < f->units->count; ++i) {
            const auto* unit = static_cast<const FortUnit*>(f->units->data[i]);
            if (unit && !unit->destroyed && unit->netId == 0) return false;
        }
        for (const MovingObject* o = f->activeObjects.head; o; o = o->next)
            if (o->active && o->networkId == 0) return false;
    }
    return true;
}

NetObjectRegistry::NetObjectRegistry(NetGame* game) : game_(game) {
    // The start-of-battle ready message waits until the fortresses this
    // registry names have given every object its id.
    SetNetIdsAssignedRoutine(EveryFortObjectHasItsNetId);
}

NetObjectRegistry::~NetObjectRegistry() {
    // Fortresses still in the pool lose their sender with the registry (the
    // records' own fortress pointers may outlive a freed pool: only the
    // pool's lists are walked).
    for (FortList* list : {&TheFortList, &TheFortFreeList})
        for (Fort* f = list->first; f; f = f->next)
            for (auto& r : records_)
                if (f->replicator == r.get()) f->replicator = nullptr;
}

int NetObjectRegistry::ApplyOrHold(MessageIndex index, const uint8_t* data, size_t length) {
    if (!IsFortEventIndex(index) || !data || !FortEventLengthValid(index, data, length)) {
        Trace("Fortress message %d of %zu bytes refused.\n", index, length);
        return 0;
    }
    if (index == kFortAnnounceIndex) {
        if (started_) return CreateFort(data);
        std::array<uint8_t, kFortAnnounceSize> record;
        std::memcpy(record.data(), data, kFortAnnounceSize);
        pending_.push_back(record);
    }
    const uint32_t id = EventFortId(data, length);
    if (index != kFortAnnounceIndex && started_) {
        if (FortReplicator* r = Find(id)) return r->OrderedApply(index, data, length);
    }
    HeldMessage held;
    held.index = index;
    held.netId = id;
    // A full-fortress record is kept with the pending records: the held
    // entry only marks its place.
    if (index != kFortAnnounceIndex) held.payload.assign(data, data + length);
    held_.push_back(std::move(held));
    return 1;
}

void NetObjectRegistry::ReplayPending() {
    if (started_) return;
    started_ = true;
    // Creating a fortress registers it, which applies its held events.
    std::vector<std::array<uint8_t, kFortAnnounceSize>> records;
    records.swap(pending_);
    for (const auto& record : records) CreateFort(record.data());
    for (FortReplicator* bucket : buckets_)
        for (FortReplicator* r = bucket; r; r = r->nextInBucket) ApplyHeld(r);
}

void NetObjectRegistry::DropPending() {
    started_ = false;
    pending_.clear();
    held_.clear();
}

FortReplicator* NetObjectRegistry::Register(Fort* fort, uint32_t netId) {
    records_.push_back(replicatorFactory ? replicatorFactory(game_, fort, netId)
                                         : std::make_unique<FortReplicator>(game_, fort, netId));
    FortReplicator* r = records_.back().get();
    FortReplicator*& head = buckets_[netId & (kBucketCount - 1)];
    r->nextInBucket = head;
    head = r;
    ApplyHeld(r);
    return r;
}

FortReplicator* NetObjectRegistry::Find(uint32_t netId) const {
    if (netId == 0) return nullptr;
    for (FortReplicator* r = buckets_[netId & (kBucketCount - 1)]; r; r = r->nextInBucket)
        if (r->netId == netId) return r;
    return nullptr;
}

Fort* NetObjectRegistry::FindFort(uint32_t netId) const {
    FortReplicator* r = Find(netId);
    return r ? r->fort : nullptr;
}

void NetObjectRegistry::ApplyHeld(FortReplicator* replicator) {
    if (!started_) return;
    for (auto it = held_.begin(); it != held_.end();) {
        if (it->netId != replicator->netId || it->index == kFortAnnounceIndex) {
            ++it;
            continue;
        }
        // Unlinked first: the apply may register further fortresses.
        HeldMessage m = std::move(*it);
        it = held_.erase(it);
        replicator->OrderedApply(m.index, m.payload.data(), m.payload.size());
    }
}

int NetObjectRegistry::CreateFort(const uint8_t* record) {
    const uint32_t id = LoadU32LE(record + kAnnounceIdOffset);
    const uint32_t first = LoadU32LE(record + kAnnounceFirstUnitOffset);
    const uint32_t end = LoadU32LE(record + kAnnounceUnitEndOffset);
    const float style = LoadF32LE(record + kAnnounceStyleOffset);
    const float x = LoadF32LE(record + kAnnounceWordsOffset), z = LoadF32LE(record + kAnnounceWordsOffset + 4);
    const float heading = LoadF32LE(record + kAnnounceWordsOffset + 8);
    // An id already known here (this machine's own fortress, or a repeat),
    // a unit range larger than a fortress can hold, and a place outside
    // the world (where no fortress of the game is) are refused.
    if (id == 0 || FindFort(id) || end < first || end - first > uint32_t(kFortUnitCapacity) ||
        !std::isfinite(style) || !WithinBound(x, kMostCoordinate) || !WithinBound(z, kMostCoordinate) ||
        !WithinBound(heading, kMostAngle)) {
        Trace("Full-fortress record of id %u refused.\n", id);
        return 0;
    }
    Fort* fort = TheFortFreeList.first;
    if (!fort) return 0;
    // The names are forced to end inside their fields.
    char name[kAnnounceNameSize];
    char secondName[kAnnounceSecondNameSize];
    std::memcpy(name, record, sizeof name);
    std::memcpy(secondName, record + kAnnounceSecondNameOffset, sizeof secondName);
    name[sizeof name - 1] = '\0';
    secondName[sizeof secondName - 1] = '\0';
    FortSpec spec;
    spec.designName = name;
    spec.fortName = secondName[0] ? secondName : nullptr;
    spec.x = x;
    spec.z = z;
    spec.heading = heading;
    spec.team = LoadU32LE(record + kAnnounceWordsOffset + 12);
    spec.flags = LoadU32LE(record + kAnnounceFlagsOffset) & ~kAnnounceClearedFlag;
    spec.ownId = record[kAnnounceByteOffset];
    const uint32_t reference[3] = {id, first, end};
    creatingReference = reference;
    const int made = fort->InitFortFromSpec(spec, int32_t(std::lround(style)), 0);
    creatingReference = nullptr;
    return made;
}

int RegistryApplyOrHold(NetObjectRegistry* registry, MessageIndex index, const uint8_t* data, size_t length) {
    return registry ? registry->ApplyOrHold(index, data, length) : 0;
}

void ReplayPendingMessages(NetObjectRegistry* registry) {
    if (registry) registry->ReplayPending();
}

}  // namespace velmora

namespace velmora {

void FlushPendingNetMessages(NetGame* game, int replay) {
    NetObjectRegistry* registry = NetGameRegistry(game);
    if (!registry) return;
    if (replay)
        ReplayPendingMessages(registry);
    else
        registry->DropPending();
}

}  // namespace velmora
