// The network sender of a fortress and the ordered apply of its events.
//
// The machine that owns a fortress sends each change of it as a fortress
// event numbered with the fortress's own serial; every other machine applies
// the events to its copy in exactly that order, holding the ones that
// arrive ahead of their turn. Hits that machines without the fortress see
// go to the owner unnumbered (serial 0) and are applied at once.
//
// Without a network game no replicator is bound: the default object sends
// nothing (tests derive from it to record the sends).
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include "fort/hex_geometry.h"
#include "network/fort_event_layout.h"
#include "network/message_index.h"

namespace velmora {

struct Fort;
struct FortUnit;
struct FortSpec;
struct MovingObject;
class NetGame;
class NetSession;

class FortReplicator {
public:
    // A sender bound to no game: every send does nothing.
    FortReplicator() = default;
    // The sender of a fortress in a network game (inactive until announced).
    FortReplicator(NetGame* game, Fort* fort, uint32_t netId);
    virtual ~FortReplicator() = default;
    FortReplicator(const FortReplicator&) = delete;
    FortReplicator& operator=(const FortReplicator&) = delete;

    // ---- the owner's events (sent before the change is made) ----
    virtual void SendHexSet(HexPos pos, int kind);
    // b = 0: a crater healed; b = 1: a hex cratered.
    virtual void SendHexHealth(HexPos pos, int one, int b);
    // The batch of hexes emptied by one hex loss.
    virtual void OpenHexBatch();
    virtual void AddHexToBatch(HexPos pos);
    virtual void FlushHexBatch(int forced);
    virtual void SendFortUpdate();
    virtual void SendUnitBuilt(FortUnit* unit);
    virtual void SendUnitDamageState(FortUnit* unit);
    virtual void SendUnitDestroyed(FortUnit* unit);
    virtual void SendLaunch(uint32_t netId, int projTypeIndex, float x, float y, float z);
    virtual void SendObjectReleased(uint32_t netId);
    virtual void SendFortRemoved();

    // The full-fortress record, to every other player (unnumbered).
    int SendAnnounce(const uint8_t* record, size_t length);

    // ---- what other machines send to the owner (serial 0) ----
    // A hit on the copy, with the shot that made it (null: none): the owner
    // applies it with the shot's type, owner byte and firing fortress.
    virtual void SendHexDamage(int messageIndex, HexPos pos, float damage, const MovingObject* projectile);
    virtual void SendHexEffect(uint32_t netId, int effectType, float x, float y, float z);
    // A unit-against-fortress hit that yields resources.
    virtual void SendFortIncome(uint32_t resourceBits, float amount);
    // An object plants a unit of the type on the fortress.
    virtual void SendUnitPlant(Fort* firingFort, HexPos pos, int unitType);
    // A hit on a cell that shields took (all: nothing was left of it).
    virtual void SendFortUnitList(HexPos pos, float damage, float level, const MovingObject* projectile, int all);
    // A hit the fortress-wide shield took.
    virtual void SendFortNotice17(float damage, int projectile);
    // A push of the fortress: timer and velocity (x, z).
    virtual void SendFortNotice18(int timer, float vx, float vz);

    // ---- the copy's side ----
    // Applies the event in serial order (serial 0 at once), or keeps it
    // until its turn. 1 when applied or kept, 0 when refused.
    int OrderedApply(MessageIndex index, const uint8_t* data, size_t length);
    // One event on the copy (the apply table); 1 when it took effect.
    int ApplyEvent(MessageIndex index, const uint8_t* data, size_t length);

    // The send of the next numbered event: fills in the serial, and keeps it
    // only when the send went out (a failed send gives it back, so the
    // copies do not wait for a serial that never comes). 1 on success.
    int SendNumbered(MessageIndex index, uint8_t* payload, size_t length);
    // Flushes an open batch before a numbered event; 0 when that send failed.
    int FlushBeforeSend();

    // The state the registry and the tests look at.
    Fort* fort = nullptr;
    uint32_t netId = 0;
    // Senders do nothing (and succeed) while 0; AnnounceFort sets it.
    uint32_t active = 0;
    // Owner: the serial of the last event sent. Copy: of the last applied.
    uint32_t serial = 0;
    struct HeldEvent {
        uint32_t serial = 0;
        MessageIndex index = 0;
        std::vector<uint8_t> payload;
    };
    // Events ahead of their turn, ascending by serial.
    std::list<HeldEvent> outOfOrder;
    // The batch being filled and whether flushing senders send it first.
    uint8_t batchCount = 0;
    uint8_t batchPairs[2 * kHexBatchCapacity] = {};
    uint8_t batchFlag = 0;
    // Owner: the first unit id its initialisation handed out.
    uint32_t firstUnitId = 0;
    // The chain of the registry bucket.
    FortReplicator* nextInBucket = nullptr;

protected:
    // The raw send (reliable); toOwner: to the fortress's owner row, else to
    // every other player. Tests override it to make sends fail.
    virtual int Transmit(MessageIndex index, const uint8_t* payload, size_t length, bool toOwner);
    NetSession* Session() const;

private:
    // Whether the numbered senders send: active, in a game, and the owner's.
    bool NumbersEvents() const;
    int SendBatch(bool forced);
    int SendUnordered(MessageIndex index, uint8_t* payload, size_t length);
    // Messages 16..18 to the owner: the fortress id, then the rest.
    int SendNotice(MessageIndex index, uint8_t* payload, size_t length);
    int FlushAndSend(MessageIndex index, uint8_t* payload, size_t length);
    void Header(uint8_t* payload) const;

    NetGame* game_ = nullptr;
};

// Whether a network game runs (a NetGame exists).
bool IsNetworkGame();
// Whether the fortress is a copy whose owner simulates it on another
// machine of a network game.
bool FortSimulatedElsewhere(const Fort* fort);

// Network identity of a fortress. RegisterFortNet gives it its id (taken
// here for a fortress this machine owns, from the full-fortress record for
// a copy) and its replicator; without a network game the fortress is local
// and has none.
void RegisterFortNet(Fort* fort, int32_t styleValue, int32_t flags);
// {id, first unit id, end of the unit id range} of a local fortress.
void MakeFortNetRef(Fort* fort, uint32_t* reference);
// Sends the full-fortress record of a local fortress and switches its
// replicator on: the units its initialisation made took exactly the ids in
// [reference[1], counter now).
void AnnounceFort(Fort* fort, const FortSpec* spec, uint32_t reference);
void UnregisterFortNet(Fort* fort);
// The fortress's next unit id from its range (0 when used up).
uint32_t NextNetSerial(Fort* fort);

}  // namespace velmora
