/*
 * Sends one fortress's events between machines and puts the numbered ones back in order on
 * arrival. The owner's events go to the group under a rising serial; what a copy saw goes to the
 * owner alone, with serial 0 or as a notice without a serial. Changed hexes gather in a batch,
 * which FlushAndSend sends ahead of the next event. The serial field is the last number sent on
 * the owner and the last applied on a copy, where OrderedApply holds early arrivals until the gap
 * before them closes.
 */
#include "network/fort_replicator.h"

#include <cstring>
#include <vector>

#include "fort/for_each_fort_unit.h"
#include "fort/fort.h"
#include "game/proj_type.h"
#include "network/fort_notices.h"
#include "network/net_game.h"
#include "network/net_game_links.h"
#include "network/net_session.h"
#include "platform/base/byte_io.h"
#include "platform/base/trace.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"
#include "unit/ptr_array.h"

namespace velmora {

namespace {
// The farthest ahead an event may be and still be held: with serial 10, event 65546 is kept and
// 65547 refused.
constexpr uint32_t kMaxSerialLead = 65536;

// A launch and a hex effect carry the same payload after the message's
// eight-byte head: an object id, a point and a type byte.
constexpr size_t kObjectPointBytes = 25;
// Leaves bytes 0 to 7 for the id and serial. ReadObjectEvent gets the payload after that head, so
// the type stored at 24 is its byte 16.
void StoreObjectPoint(uint8_t p[kObjectPointBytes], uint32_t objectId, float x, float y, float z, int type) {
    StoreU32LE(p + 8, objectId);
    StoreF32LE(p + 12, x);
    StoreF32LE(p + 16, y);
    StoreF32LE(p + 20, z);
    p[24] = uint8_t(type);
}

// The shot of a hit sent to the owner: {u32 id, u8 type, u8 owner byte, u32
// firing fortress id}; no shot: id 0, type 0, owner 255 (nobody), no fortress.
void WriteShot(uint8_t p[10], const MovingObject* shot) {
    StoreU32LE(p, shot ? shot->networkId : 0);
    p[4] = shot && shot->type ? shot->type->index : 0;
    p[5] = shot ? shot->shooterId : 0xFF;
    StoreU32LE(p + 6, shot && shot->firingFort ? shot->firingFort->networkId : 0);
}
}  // namespace

FortReplicator::FortReplicator(NetGame* game, Fort* f, uint32_t id) : fort(f), netId(id), game_(game) {}

NetSession* FortReplicator::Session() const { return NetGameSession(game_); }

int FortReplicator::Transmit(MessageIndex index, const uint8_t* payload, size_t length, bool toOwner) {
    NetSession* session = Session();
    if (!session) return 0;
    // The owner's row is taken from the high bits of the id, so routing does not need the Fort.
    const PlayerMask mask =
        toOwner ? RowLevelMask(int32_t(netId >> kNetIdRowShift), 2) : session->Players().GroupMask(2);
    return NetSend(session, mask, GetWireType(index), payload, length, true, nullptr);
}

void FortReplicator::Header(uint8_t* payload) const {
    StoreU32LE(payload, netId);
    // Serial 0 marks an event outside the sequence: OrderedApply applies it at once instead of
    // comparing it with the last one.
    StoreU32LE(payload + 4, 0);
}

bool FortReplicator::NumbersEvents() const {
    // Only the owner numbers events: on a copy the serial counts the events
    // applied, and a stray send from there would skip one of the owner's.
    return active && game_ && (!fort || fort->authoritative);
}

int FortReplicator::SendNumbered(MessageIndex index, uint8_t* payload, size_t length) {
    StoreU32LE(payload, netId);
    // The serial advances only after a successful send. With serial 4 the message carries 5; if it
    // fails, the next event carries 5 again, so copies are not left waiting for a number that was
    // not sent.
    StoreU32LE(payload + 4, serial + 1);
    if (!Transmit(index, payload, length, false)) {
        Trace("Fortress event %d of fortress %u not sent.\n", index, netId);
        return 0;
    }
    ++serial;
    return 1;
}

int FortReplicator::SendUnordered(MessageIndex index, uint8_t* payload, size_t length) {
    if (!active || !game_) return 1;
    Header(payload);
    return Transmit(index, payload, length, true);
}

int FortReplicator::SendBatch(bool forced) {
    uint8_t message[kHexBatchHeaderSize + 2 * kHexBatchCapacity];
    message[8] = uint8_t(batchCount | (forced ? kHexBatchForcedBit : 0));
    // Bytes 0 to 7 are filled by SendNumbered. The pairs are cleared only once sent, so a failure
    // keeps them for another try.
    std::memcpy(message + kHexBatchHeaderSize, batchPairs, size_t(2 * batchCount));
    if (!SendNumbered(kHexBatchIndex, message, kHexBatchHeaderSize + size_t(2 * batchCount))) return 0;
    batchCount = 0;
    return 1;
}

// Gives waiting hexes a lower serial than the event about to go: with serial 7 and three hexes in
// an open batch, the batch goes as 8 and the event as 9. The flag is set again only after a
// successful send.
int FortReplicator::FlushBeforeSend() {
    if (!batchFlag) return 1;
    batchFlag = 0;
    if (batchCount == 0) return 1;
    if (!SendBatch(false)) return 0;
    batchFlag = 1;
    return 1;
}

// Returns 1 without sending when this machine does not number events. A batch that fails to go
// stops the event too, so it cannot overtake those hexes.
int FortReplicator::FlushAndSend(MessageIndex index, uint8_t* payload, size_t length) {
    if (!NumbersEvents()) return 1;
    if (!FlushBeforeSend()) return 0;
    return SendNumbered(index, payload, length);
}

// Bypasses the active check because AnnounceFort sends the record before it sets active. The
// record has its own layout, so no id and serial head is written over it.
int FortReplicator::SendAnnounce(const uint8_t* record, size_t length) {
    if (!game_ || !record || length != kFortAnnounceSize) return 0;
    return Transmit(kFortAnnounceIndex, record, length, false);
}

void FortReplicator::SendHexSet(HexPos pos, int kind) {
    uint8_t p[20];
    StoreU32LE(p + 8, pos.x);
    StoreU32LE(p + 12, pos.y);
    StoreU32LE(p + 16, uint32_t(kind));
    FlushAndSend(kHexSetIndex, p, sizeof p);
}

// Unlike the other numbered events, this one does not flush the batch, so its serial comes before
// that of hexes still waiting there.
void FortReplicator::SendHexHealth(HexPos pos, int one, int b) {
    if (!NumbersEvents()) return;
    uint8_t p[20] = {};
    StoreU32LE(p + 8, pos.x);
    StoreU32LE(p + 12, pos.y);
    p[16] = uint8_t(one);
    p[17] = uint8_t(b != 0);
    SendNumbered(kHexHealthIndex, p, sizeof p);
}

// Discards pairs still held from before, so they must be flushed first if they are to go out.
void FortReplicator::OpenHexBatch() {
    batchCount = 0;
    batchFlag = 1;
}

void FortReplicator::AddHexToBatch(HexPos pos) {
    if (!NumbersEvents()) return;
    // A batch left full by a failed send goes first (it keeps its hexes).
    if (batchCount >= kHexBatchCapacity) {
        if (!SendBatch(false)) {
            Trace("Hex (%u, %u) of fortress %u lost: its batch cannot be sent.\n", pos.x, pos.y, netId);
            return;
        }
        batchFlag = 1;
    }
    // Each hex takes two bytes, x then y: the third one, with batchCount 2, lands at 4 and 5.
    batchPairs[2 * batchCount] = uint8_t(pos.x);
    batchPairs[2 * batchCount + 1] = uint8_t(pos.y);
    ++batchCount;
    if (batchCount < kHexBatchCapacity) return;
    batchFlag = 0;
    if (SendBatch(false)) batchFlag = 1;
}

void FortReplicator::FlushHexBatch(int forced) {
    batchFlag = 0;
    if (!NumbersEvents()) return;
    // A forced flush goes out even with no hexes, carrying a count of 0 and the forced bit.
    if (!forced && batchCount == 0) return;
    SendBatch(forced != 0);
}

void FortReplicator::SendFortUpdate() {
    uint8_t p[8];
    FlushAndSend(kFortUpdateIndex, p, sizeof p);
}

void FortReplicator::SendUnitBuilt(FortUnit* unit) {
    if (!unit) return;
    uint8_t p[30] = {};
    // A unit without an owner is reported under this replicator's own fortress id.
    StoreU32LE(p + 8, unit->owner ? unit->owner->networkId : netId);
    StoreU32LE(p + 12, unit->netId);
    StoreU32LE(p + 16, unit->at.x);
    StoreU32LE(p + 20, unit->at.y);
    StoreU16LE(p + 24, uint16_t(unit->facingIndex));
    StoreU16LE(p + 26, uint16_t(unit->typeIndex));
    StoreU16LE(p + 28, 1);
    FlushAndSend(kUnitBuiltIndex, p, sizeof p);
}

void FortReplicator::SendUnitDamageState(FortUnit* unit) {
    if (!unit) return;
    uint8_t p[13];
    StoreU32LE(p + 8, unit->netId);
    p[12] = unit->damageState;
    FlushAndSend(kUnitDamageStateIndex, p, sizeof p);
}

void FortReplicator::SendUnitDestroyed(FortUnit* unit) {
    if (!unit) return;
    uint8_t p[12];
    StoreU32LE(p + 8, unit->netId);
    FlushAndSend(kUnitDestroyedIndex, p, sizeof p);
}

void FortReplicator::SendLaunch(uint32_t objectId, int projTypeIndex, float x, float y, float z) {
    uint8_t p[kObjectPointBytes];
    StoreObjectPoint(p, objectId, x, y, z, projTypeIndex);
    FlushAndSend(kLaunchIndex, p, sizeof p);
}

void FortReplicator::SendObjectReleased(uint32_t objectId) {
    uint8_t p[12];
    StoreU32LE(p + 8, objectId);
    FlushAndSend(kObjectReleasedIndex, p, sizeof p);
}

// Must run while the replicator is still active, which is why UnregisterFortNet calls it before
// clearing active.
void FortReplicator::SendFortRemoved() {
    uint8_t p[8];
    FlushAndSend(kFortRemovedIndex, p, sizeof p);
}

void FortReplicator::SendHexDamage(int messageIndex, HexPos pos, float damage, const MovingObject* projectile) {
    // Three consecutive indices share this layout; another index is dropped silently.
    if (messageIndex < kHexDamageIndex || messageIndex > kHexDamageIndex + 2) return;
    uint8_t p[30] = {};
    StoreU32LE(p + 8, pos.x);
    StoreU32LE(p + 12, pos.y);
    StoreF32LE(p + 16, damage);
    WriteShot(p + 20, projectile);
    SendUnordered(messageIndex, p, sizeof p);
}

void FortReplicator::SendHexEffect(uint32_t objectId, int effectType, float x, float y, float z) {
    uint8_t p[kObjectPointBytes];
    StoreObjectPoint(p, objectId, x, y, z, effectType);
    SendUnordered(kHexEffectIndex, p, sizeof p);
}

void FortReplicator::SendFortIncome(uint32_t resourceBits, float amount) {
    uint8_t p[16];
    StoreU32LE(p + 8, resourceBits);
    StoreF32LE(p + 12, amount);
    SendUnordered(kFortIncomeIndex, p, sizeof p);
}

void FortReplicator::SendUnitPlant(Fort* firingFort, HexPos pos, int unitType) {
    uint8_t p[24];
    // Id 0 names no planter, and ApplyUnitPlantEvent refuses an event whose planter it cannot
    // find.
    StoreU32LE(p + 8, firingFort ? firingFort->networkId : 0);
    StoreU32LE(p + 12, pos.x);
    StoreU32LE(p + 16, pos.y);
    StoreU32LE(p + 20, uint32_t(unitType));
    SendUnordered(kUnitPlantIndex, p, sizeof p);
}

void FortReplicator::SendFortUnitList(HexPos pos, float damage, float level, const MovingObject* projectile, int) {
    // The owner lets the same units take the hit: the ones in the shot's
    // band here (their shield-hit flag set). Whether all was absorbed the
    // owner works out itself.
    std::vector<uint32_t> ids;
    ForEachFortUnit(fort, [&ids](const FortUnit* unit) {
        // Units without an id are left out because the owner refuses the whole list if one id
        // finds no unit. The limit of 255 is what the count byte can hold.
        if (unit->shield.hit && unit->netId != 0 && ids.size() < 255) ids.push_back(unit->netId);
    });
    // UnitList demands exactly this length: three units make 26 + 12 = 38 bytes.
    std::vector<uint8_t> p(kFortUnitListFixedSize + 4 * ids.size());
    StoreU32LE(p.data() + 4, pos.x);
    StoreU32LE(p.data() + 8, pos.y);
    StoreF32LE(p.data() + 12, damage);
    StoreF32LE(p.data() + 16, level);
    StoreU32LE(p.data() + 20, projectile ? projectile->networkId : 0);
    // The owner reads id 0 together with type 0 as no shot; a nonzero type alone still counts as
    // one.
    p[24] = projectile && projectile->type ? projectile->type->index : 0;
    p[25] = uint8_t(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) StoreU32LE(p.data() + kFortUnitListFixedSize + 4 * i, ids[i]);
    SendNotice(kFortUnitListIndex, p.data(), p.size());
}

void FortReplicator::SendFortNotice17(float damage, int projectile) {
    uint8_t p[12];
    StoreF32LE(p + 4, damage);
    // The owner marks the object with this id for removal; 0 marks none.
    StoreU32LE(p + 8, uint32_t(projectile));
    SendNotice(kFortShieldHitIndex, p, sizeof p);
}

void FortReplicator::SendFortNotice18(int, float vx, float vz) {
    uint8_t p[12];
    StoreF32LE(p + 4, vx);
    StoreF32LE(p + 8, vz);
    SendNotice(kFortPushIndex, p, sizeof p);
}

int FortReplicator::SendNotice(MessageIndex index, uint8_t* payload, size_t length) {
    if (!game_) return 1;
    // Notices have only the id as head and their data starts at byte 4, so Header cannot be used:
    // its serial would overwrite the first field.
    StoreU32LE(payload, netId);
    return Transmit(index, payload, length, true);
}

// ---- the ordered apply ----

int FortReplicator::OrderedApply(MessageIndex index, const uint8_t* data, size_t length) {
    if (!data || !FortEventLengthValid(index, data, length)) return 0;
    const uint32_t s = LoadU32LE(data + 4);
    if (s == 0) return ApplyEvent(index, data, length);
    if (s == serial + 1) {
        const int applied = ApplyEvent(index, data, length);
        // Nothing in this function advances serial, so the loop relies on ApplyEvent to do it.
        // With serial 4 and 6 and 7 held, the arrival of 5 applies 5, 6 and 7 in turn.
        while (!outOfOrder.empty() && outOfOrder.front().serial == serial + 1) {
            HeldEvent next = std::move(outOfOrder.front());
            outOfOrder.pop_front();
            ApplyEvent(next.index, next.payload.data(), next.payload.size());
        }
        return applied;
    }
    // Already applied (a repeat): nothing to keep. A serial far ahead of
    // any the owner can have sent in flight is refused rather than kept.
    if (s <= serial) return 1;
    if (s - serial > kMaxSerialLead) return 0;
    // The queue stays sorted by serial without duplicates, which lets the loop above look only at
    // its front. With 6 and 9 held, 7 goes between them; a second 9 is dropped.
    auto at = outOfOrder.begin();
    while (at != outOfOrder.end() && at->serial < s) ++at;
    if (at != outOfOrder.end() && at->serial == s) return 1;
    // The payload is copied because the event may wait long after the caller's buffer is gone.
    outOfOrder.insert(at, HeldEvent{s, index, std::vector<uint8_t>(data, data + length)});
    return 1;
}

}  // namespace velmora
