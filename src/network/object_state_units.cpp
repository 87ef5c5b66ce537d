/*
 * Carries fortress unit state from the owner to the copies. Registration settles which side a unit
 * is on and gives it an id, the sender packs an owner's state when its timer is due, and the taker
 * unpacks what the store holds for a copy. The last sent bytes and a counter on the unit decide
 * whether an unchanged state is sent again.
 */
#include <cstring>
#include <vector>

#include "fort/fort.h"
#include "network/fort_net.h"
#include "network/fort_replicator.h"
#include "network/net_game.h"
#include "network/net_object_map.h"
#include "network/object_state_entries.h"
#include "network/object_state_send.h"
#include "network/object_state_updates.h"
#include "network/unit_channel.h"
#include "platform/base/clock.h"
#include "unit/fort_unit.h"

namespace velmora {

void RegisterFortUnitNet(FortUnit* unit) {
    NetGame* game = TheNetGame;
    if (!unit || !game) return;
    Fort* fort = unit->fort;
    // A unit without a fortress counts as local.
    if (!fort || fort->authoritative) {
        unit->local = 1;
        unit->netId = NewNetId(game);
        std::memset(unit->lastSentState, 0, sizeof unit->lastSentState);
        unit->lastSentLength = 0;
        unit->sendCounter = 0;
        unit->netTimer.Start(kFortUnitTimer, NowMs());
    } else {
        unit->local = 0;
        // A copy's id comes from its fortress and not from NewNetId; 0 keeps it out of the map.
        unit->netId = NextNetSerial(fort);
    }
    if (unit->netId)
        if (NetObjectMap* map = NetObjects(game)) map->Insert(unit->netId, unit);
}

void SendFortUnitState(FortUnit* unit) {
    NetSession* session = StateUpdateSession();
    if (!session || !unit || !unit->local || !unit->netId) return;
    const uint32_t now = NowMs();
    if (unit->netTimer.periodRow < 0) unit->netTimer.Start(kFortUnitTimer, now);
    const float x = unit->fort ? unit->fort->x : unit->cellPosition[0];
    const float z = unit->fort ? unit->fort->z : unit->cellPosition[2];
    const PlayerMask mask = DueStateDestination(session, &unit->netTimer, now, false, x, z);
    if (!mask) return;
    // Zeroed so that bytes the packing leaves alone can't make equal states compare as different.
    uint8_t data[kUnitStateMaxBytes] = {};
    const size_t n = PackUnitState(unit, data);
    if (n == 0) return;
    ++unit->sendCounter;
    const bool same = n == unit->lastSentLength && std::memcmp(data, unit->lastSentState, n) == 0;
    // An unchanged state is skipped only on even counts, so it still goes out every second time
    // and a lost update gets repeated.
    if ((unit->sendCounter & 1u) == 0 && same) return;
    ObjectStateHeader h;
    h.time = now;
    h.netId = unit->netId;
    h.kind = kStateOfFortUnit;
    h.length = uint8_t(n);
    if (!SendObjectState(session, mask, h, data)) return;
    // Remembered only after a successful send; after a failure the change still shows in the next
    // comparison.
    std::memcpy(unit->lastSentState, data, n);
    unit->lastSentLength = uint32_t(n);
}

int32_t TakeFortUnitNetState(FortUnit* unit) {
    ObjectStateStore* store = TheObjectStateStore;
    if (!store || !unit || unit->local || !unit->netId) return 0;
    ObjectStateRecord* record = store->Find(unit->netId);
    if (!record) return 0;
    std::vector<ObjectStateEntry*> entries;
    EntriesInTimeOrder(record, kStateUpdate, &entries);
    int32_t taken = 0;
    // Unlike moving objects, units take every waiting state, oldest first.
    for (const ObjectStateEntry* e : entries)
        if (e->kind == kStateOfFortUnit && UnpackUnitState(unit, e->data, e->length)) ++taken;
    ConsumeRecord(store, record);
    return taken;
}

}  // namespace velmora
