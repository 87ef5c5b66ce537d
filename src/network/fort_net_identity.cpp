// A fortress's network life: its id and unit id range, its sender in the
// registry, its full-fortress record, and its removal.
#include <cmath>
#include <cstring>

#include "fort/fort.h"
#include "fort/fort_flags.h"
#include "network/fort_replicator.h"
#include "network/net_game.h"
#include "network/net_game_links.h"
#include "network/net_object_map.h"
#include "network/net_object_registry.h"
#include "network/script_messages.h"
#include "platform/base/byte_io.h"
#include "unit/moving_object.h"

namespace velmora {

bool IsNetworkGame() { return TheNetGame != nullptr; }
bool FortSimulatedElsewhere(const Fort* fort) { return IsNetworkGame() && !fort->authoritative; }

void RegisterFortNet(Fort* fort, int32_t styleValue, int32_t) {
    if (!fort) return;
    fort->netRegistrationValue = float(styleValue);
    fort->replicator = nullptr;
    NetGame* game = TheNetGame;
    if (!game) {
        fort->authoritative = 1;
        return;
    }
    NetObjectRegistry* registry = NetGameRegistry(game);
    const uint32_t* reference = registry ? registry->creatingReference : nullptr;
    uint32_t id = 0;
    if (reference) {
        // A copy of another machine's fortress: its id and the unit ids its
        // initialisation hands out come from the owner's record.
        fort->authoritative = 0;
        id = reference[0];
        fort->netSerial = reference[1];
        fort->netMark = reference[2];
    } else {
        fort->authoritative = 1;
        id = NewNetId(game);
        fort->netSerial = fort->netMark = 0;
        fort->netTimer.Stop();
    }
    fort->networkId = id;
    if (NetObjectMap* map = NetObjects(game)) map->Insert(id, fort);
    if (registry) fort->replicator = registry->Register(fort, id);
}

void MakeFortNetRef(Fort* fort, uint32_t* reference) {
    if (!reference) return;
    *reference = fort ? fort->networkId : 0;
    // The first id the initialisation's units take.
    if (fort && fort->authoritative && fort->replicator && TheNetGame)
        fort->replicator->firstUnitId = NetNextId(TheNetGame);
}

void AnnounceFort(Fort* fort, const FortSpec* spec, uint32_t reference) {
    if (!fort || !fort->replicator || !TheNetGame || !spec) return;
    FortReplicator* r = fort->replicator;
    // A copy has nothing to announce (its owner did), but from now on it
    // reports the hits this machine sees on it to the owner.
    if (!fort->authoritative) {
        r->active = 1;
        return;
    }
    const uint32_t first = r->firstUnitId;
    const uint32_t end = NetNextId(TheNetGame);
    uint8_t record[kFortAnnounceSize] = {};
    if (spec->designName) std::strncpy(reinterpret_cast<char*>(record), spec->designName, kAnnounceNameSize - 1);
    if (spec->fortName)
        std::strncpy(reinterpret_cast<char*>(record + kAnnounceSecondNameOffset), spec->fortName,
                     kAnnounceSecondNameSize - 1);
    StoreF32LE(record + kAnnounceWordsOffset, spec->x);
    StoreF32LE(record + kAnnounceWordsOffset + 4, spec->z);
    StoreF32LE(record + kAnnounceWordsOffset + 8, spec->heading);
    StoreU32LE(record + kAnnounceWordsOffset + 12, spec->team);
    StoreU32LE(record + kAnnounceFlagsOffset, spec->flags & ~kAnnounceClearedFlag);
    record[kAnnounceByteOffset] = spec->ownId;
    StoreF32LE(record + kAnnounceStyleOffset, fort->netRegistrationValue);
    StoreU32LE(record + kAnnounceIdOffset, reference ? reference : fort->networkId);
    StoreU32LE(record + kAnnounceFirstUnitOffset, first);
    StoreU32LE(record + kAnnounceUnitEndOffset, end);
    r->SendAnnounce(record, sizeof record);
    r->active = 1;
    // And to the scripts of every machine, this one's included.
    AnnounceFortToScripts(TheNetGame, NetGameLocalSlot(TheNetGame), fort->netRegistrationValue, fort->team,
                          (spec->flags & kFortPlayerSpec) != 0);
}

void UnregisterFortNet(Fort* fort) {
    if (!fort) return;
    if (NetObjectMap* map = NetObjects(TheNetGame)) map->Remove(fort->networkId);
    if (FortReplicator* r = fort->replicator) {
        if (fort->authoritative && TheNetGame) r->SendFortRemoved();
        r->fort = nullptr;
        r->active = 0;
    }
    fort->replicator = nullptr;
}

void RestartFortTimers(Fort* fort, uint32_t now) {
    // Only the owner sends the fortress's state; a copy's timers stay off.
    if (!fort || !fort->authoritative) return;
    fort->lastAppliedStateTime = 0;
    fort->netTimer.Restart(now);
    for (MovingObject* o = fort->activeObjects.head; o; o = o->next)
        if (o->local && o->hasNetworkRecord) o->timer.Restart(now);
}

uint32_t NextNetSerial(Fort* fort) {
    if (!fort || fort->netSerial == fort->netMark) return 0;
    return fort->netSerial++;
}

}  // namespace velmora
