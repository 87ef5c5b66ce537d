/*
 * Replicates fortress motion between machines. The authoritative side packs its state in
 * SendFortMotion when the fortress's timer yields a destination. The other side takes the filed
 * updates in SmoothRemoteFortMotion, offers each position to the smoothing, applies the motion
 * fields of the newest state, and then places the fortress from the smoothing. WriteFortState and
 * ApplyFortState must agree on one 45-byte layout: three floats of placement, eight motion floats
 * and a packed byte.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "fort/flight_bounds.h"
#include "fort/fort.h"
#include "network/fort_net.h"
#include "network/object_state_entries.h"
#include "network/object_state_handler.h"
#include "network/object_state_send.h"
#include "network/object_state_updates.h"
#include "platform/base/byte_io.h"

namespace velmora {

namespace {

constexpr uint32_t kControlFlagBits = 0x7;
constexpr uint32_t kModeBits = 31;

// The eight replicated motion fields in their order on the wire.
float* MotionField(Fort* fort, int i) {
    // Writing and applying both go through this order, so changing it changes the wire format for
    // both sides.
    float* fields[8] = {&fort->velocityX, &fort->velocityZ, &fort->turnRate, &fort->speed,
                        &fort->pitch,     &fort->pitchRate, &fort->roll,     &fort->rollRate};
    return fields[i];
}

}  // namespace

void WriteFortState(const Fort* fort, uint8_t out[45]) {
    // The cast only serves MotionField, which returns a mutable pointer; the fortress is just read
    // here.
    Fort* f = const_cast<Fort*>(fort);
    StoreF32LE(out, fort->x);
    StoreF32LE(out + 4, fort->z);
    StoreF32LE(out + 8, fort->heading);
    for (int i = 0; i < 8; ++i) StoreF32LE(out + 12 + 4 * i, *MotionField(f, i));
    // Flags take the top three bits and the mode the low five: flags 5 and mode 3 give 163, which
    // unpacks to 163 >> 5 = 5 and 163 & 31 = 3.
    out[44] = uint8_t((fort->effectiveFlags & kControlFlagBits) << 5 | (uint32_t(fort->targetMode) & kModeBits));
}

void ApplyFortState(Fort* fort, const uint8_t data[45]) {
    for (int i = 0; i < 8; ++i) *MotionField(fort, i) = LoadF32LE(data + 12 + 4 * i);
    // A copy is placed from the positions it is sent; its velocity enters a
    // contact with this machine's fortress, which takes it over: held to
    // the fastest a fortress of the loaded tuning flies, another machine
    // throws this machine's fortress no faster than any fortress flies.
    const float most = FastestFlightOf(*fort);
    HoldVelocityWithin(fort->velocityX, fort->velocityZ, most);
    fort->speed = std::clamp(fort->speed, -most, most);
    const uint8_t packed = data[44];
    // Only the three control bits are replaced; the other requested flags on this machine stay as
    // they were.
    fort->requestedFlags = (fort->requestedFlags & ~kControlFlagBits) | (uint32_t(packed) >> 5);
    fort->targetMode = int32_t(packed & kModeBits);
    fort->UpdateFlags();
}

void SendFortMotion(Fort* fort) {
    NetSession* session = StateUpdateSession();
    if (!session || !fort || !fort->authoritative) return;
    const uint32_t now = StateGameTime();
    if (fort->netTimer.periodRow < 0) fort->netTimer.Start(kFortTimer, now);
    const PlayerMask mask = DueStateDestination(session, &fort->netTimer, now, fort->fullUpdateFlag != 0, fort->x,
                                                fort->z);
    if (!mask) return;
    uint8_t data[kFortStateSize];
    WriteFortState(fort, data);
    // The sub-kind keeps its default 0, a state update, and the receive time stays 0 until the
    // receiver stamps it.
    ObjectStateHeader h;
    h.time = now;
    h.netId = fort->networkId;
    h.kind = kStateOfFort;
    h.length = uint8_t(kFortStateSize);
    SendObjectState(session, mask, h, data);
}

void SmoothRemoteFortMotion(Fort* fort, uint32_t) {
    ObjectStateStore* store = TheObjectStateStore;
    if (!store || !fort || fort->authoritative) return;
    ObjectStateRecord* record = store->Find(fort->networkId);
    if (record && record->first) {
        std::vector<ObjectStateEntry*> entries;
        EntriesInTimeOrder(record, kStateUpdate, &entries);
        const ObjectStateEntry* apply = nullptr;
        for (const ObjectStateEntry* e : entries) {
            // The size must match before the fixed offsets below are read.
            if (e->kind != kStateOfFort || e->length != kFortStateSize) continue;
            MotionSample s;
            s.x = LoadF32LE(e->data);
            s.z = LoadF32LE(e->data + 4);
            s.heading = LoadF32LE(e->data + 8);
            s.time = e->time;
            s.receiveTime = e->receiveTime;
            fort->netSmoothing.Offer(s);
            // Entries come in time order, so the last match is the newest. A state older than the
            // one already applied still feeds the smoothing but cannot turn the motion fields
            // back.
            if (e->time >= fort->lastAppliedStateTime) apply = e;
        }
        if (apply) {
            fort->lastAppliedStateTime = apply->time;
            ApplyFortState(fort, apply->data);
        }
        // Must follow ApplyFortState, since apply points into an entry that this frees.
        ConsumeRecord(store, record);
    }
    float x, z, heading;
    // Runs even when no update arrived, so the copy keeps being placed between updates.
    if (fort->netSmoothing.Place(StateGameTime(), &x, &z, &heading)) {
        fort->x = x;
        fort->z = z;
        fort->heading = heading;
    }
}

}  // namespace velmora
