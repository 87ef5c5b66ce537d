// One open network session seen from this machine: the service object, the
// local player, the player table, the handlers of the message types, the
// link parameters, the send queues with their resends and bundles, and the
// receive ring with its thread.
//
// Every game message leaves through NetSend (or SendToPlayer). Reliable
// messages carry a sequence number and are repeated until the receiver
// acknowledges them; small messages travel in bundles; the sends are paced
// against a byte budget and the service's queue depth. NetPump, once per
// tick, dispatches what arrived, acknowledges it, drops duplicates, ticks
// the handlers and drives the send side.
//
// Threads: the receive thread only drains the service into the ring (under
// the ring's lock) and calls receive hooks; everything else runs on the main
// thread. Locks are taken in one order: the ring's, then the player table's.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "host/net/direct_play.h"
#include "network/handler_list.h"
#include "network/keep_alive.h"
#include "network/net_id_counters.h"
#include "network/net_message_record.h"
#include "network/node_pool.h"
#include "network/pending_acks.h"
#include "network/player_table.h"
#include "network/rate_statistics.h"
#include "network/receive_ring.h"
#include "network/received_sequence_set.h"
#include "network/traffic_tally.h"
#include "network/record_arena.h"
#include "network/wire_framing.h"
#include "network/wire_type_table.h"
#include "platform/base/event.h"

namespace velmora {

class Clock;

// What the link allows, from the service's capabilities.
struct LinkParameters {
    uint32_t maxMessageSize = 1024;
    uint32_t unreliableLifetimeMs = 200;
    uint32_t resendIntervalMs = 250;
    bool groupSend = false;
    uint32_t bundleSize = 0;
    uint32_t bundleThreshold = 0;
    // The most a bundle takes before it goes (kPacedBundleShare).
    uint32_t bundleFill = 0;
    int32_t acksPerMessage = kMaxAcksPerMessage;
    int32_t queueHighWater = 102;
    uint32_t byteBudget = 1000000;
    bool bundling = false;
};

class NetSession {
public:
    static constexpr uint32_t kMaxMessageCeiling = 1200;
    static constexpr uint32_t kDefaultMaxMessage = 1024;
    static constexpr uint32_t kBundleHoldMs = 33;
    static constexpr uint32_t kBundleRetries = 16;
    static constexpr uint32_t kBusyPauseMs = 20;
    static constexpr uint32_t kRateWindowMs = 20;
    // On a link whose budget is small (a modem), a bundle takes at most
    // this share of a second's budget (and at least kLeastPacedBundle
    // bytes) before it goes: the link's senders (on a host, its own
    // messages and each player's relays) each get their turn several times
    // a second, each time with the newest states. A full bundle was a third
    // of a modem's second: a host's own messages to each of two joiners
    // went once every two to four seconds.
    static constexpr uint32_t kPacedBundleShare = 12;
    static constexpr uint32_t kLeastPacedBundle = 200;
    // A row is silent (a machine killed, a link cut) when nothing at all
    // came from its player for this long, though every machine pings
    // every other once a second: it is sent nothing unreliable but those
    // pings (which end the silence at both ends of a link that comes
    // back), and of its
    // reliable messages only the oldest, once a resend interval, as a
    // probe, until anything comes from it; the others, those queued since
    // included, wait, so that a dead machine does not take the link and
    // the budget from the players still there. Before that, a message is
    // sent again only while its row answers (something came from it within
    // a ping period and a resend interval, or since the message last went:
    // its acknowledgement, then, was lost or is late behind a paced link):
    // otherwise only the row's oldest goes, as a probe. Silence is judged by what comes, not by late
    // acknowledgements: on a modem's paced link these may well take
    // seconds while the machine keeps sending, and it must keep getting
    // its messages. A client hears the host over its link and the other
    // clients through the host's relays.
    static constexpr uint32_t kSilentRowMs = 5000;
    static constexpr int32_t kRowCount = PlayerTable::kRowCount;
    static constexpr int32_t kBundleCount = 1 + kRowCount;

    // Where received messages are drained from the service: by a thread of
    // the session's own, or (for deterministic tests) by NetPump itself on
    // the calling thread.
    enum class ReceiveMode { kThread, kInline };

    // Takes a reference on the service; takes the handler list (null: a new
    // one) and adds the session's own handlers to it. clock: the game clock
    // (null: the program's).
    NetSession(IDirectPlay2* service, HandlerList* handlers, Clock* clock, ReceiveMode mode = ReceiveMode::kThread);
    virtual ~NetSession();
    NetSession(const NetSession&) = delete;
    NetSession& operator=(const NetSession&) = delete;

    // The local player leaves and the service closes.
    virtual void Close();

    // Opens (hosting: creates) the session, reads the link's capabilities and
    // makes the local player. 1, or 0 on failure.
    int Open(const DPSESSIONDESC2& description, bool host, const char* shortName, const char* longName);
    int CreateLocalPlayer(const char* shortName, const char* longName);
    // Link parameters from the first capability record (also resets the
    // bundles and the pending acknowledgements' limit).
    void ConfigureLink();
    // The unreliable lifetime and the resend interval a latency gives
    // (0: not known).
    static void ApplyLatency(uint32_t latencyMs, LinkParameters* link);
    // The host's "locked" group: no one may join while it exists.
    int Lock();
    int Unlock();

    // --- sending (main thread) ---
    int Send(PlayerMask mask, WireType wireType, const uint8_t* payload, size_t length, bool reliable,
             uint32_t* outSequence);
    int SendToPlayerId(DPID playerId, WireType wireType, const uint8_t* payload, size_t length, bool reliable,
                       uint32_t* outSequence);
    void Flush();
    void SendLevel(int32_t level);
    void SendAcks();
    void SendResends();
    void FlushBundles(bool force);
    // Send hooks, then one service Send from the local player; whether the
    // message is done with (sent, or dropped for good).
    bool SendRaw(DPID to, const uint8_t* data, size_t length, uint32_t flags);
    int RemoveAcked(DPID fromId, uint32_t sequence);
    int32_t CountResends(uint32_t sequence) const;
    // Whether a reliable message (its sequence number) still waits for a
    // row's acknowledgement.
    bool AwaitsAcknowledgement(uint32_t sequence, int32_t row) const;
    void DropQueued(int32_t row);
    // Every queued unreliable entry, of every row and level, is dropped.
    void DiscardUnreliable();

    // --- receiving ---
    // One drain of the service into the ring (the receive thread's step).
    void DrainReceived();
    int Pump();
    int DispatchMessage(DPID from, DPID to, const uint8_t* data, size_t length);
    int DispatchBundle(DPID from, DPID to, const uint8_t* data, size_t length);
    // 1 new, 0 duplicate.
    int CheckDuplicate(DPID fromId, uint32_t sequence);
    void RebuildHandlerTable();

    // --- state ---
    PlayerTable& Players() { return players_; }
    const PlayerTable& Players() const { return players_; }
    KeepAlive& KeepAliveRecord() { return keepAlive_; }
    // The per-row counters of reliable numbers and replicated objects' ids.
    NetIdCounters& IdCounters() { return counters_; }
    HandlerList& Handlers() { return *handlers_; }
    bool IsHost() const { return host_; }
    DPID LocalId() const { return localId_; }
    IDirectPlay2* Service() const { return service_; }
    const LinkParameters& Link() const { return link_; }
    LinkParameters& MutableLink() { return link_; }
    const DPCAPS& Caps(int32_t which) const { return caps_[which & 1]; }
    DPCAPS& MutableCaps(int32_t which) { return caps_[which & 1]; }
    const RecordArena& Arena() const { return arena_; }
    const RateStatistics& Rate() const { return rate_; }
    uint32_t NextSendTime() const { return nextSendTime_; }
    // Until when a row's player is not sent to (0: free to send): the
    // service refused the last send to him as busy, or reported his link's
    // queue at its high water. Sends to the other players go on meanwhile.
    uint32_t RowPausedUntil(int32_t row) const { return row >= 0 && row < kRowCount ? rowPausedUntil_[row] : 0; }
    HRESULT LastSendResult() const { return lastSendResult_; }
    uint32_t QueuedUnreliable(int32_t level) const;
    uint32_t QueuedResends() const { return resends_.count; }
    uint32_t UnreliablePoolInUse() const { return unreliablePool_.InUse(); }
    uint32_t ResendPoolInUse() const { return resendPool_.InUse(); }
    int32_t BundleCount(int32_t bundle) const { return bundles_[bundle].writer.Count(); }
    uint32_t BundleRetries(int32_t bundle) const { return bundles_[bundle].retries; }
    int32_t PendingAckCount(int32_t row) const { return pendingAcks_.Count(row); }
    uint32_t RingCount();
    Event& ReceiveEvent() { return receiveEvent_; }
    uint32_t ReceivedSetEntries() const { return received_.EntryCount(); }
    uint32_t LockedGroup() const { return lockedGroup_; }
    bool ThreadRunning() const { return thread_.joinable(); }
    bool Stopping() const { return stop_.load(); }
    // Reliable messages sent again after their first send, and sequenced
    // messages dropped as repeats.
    uint32_t ResendsSent() const { return resendsSent_; }
    uint32_t DuplicatesDropped() const { return duplicatesDropped_; }
    // Unreliable messages discarded unsent when their lifetime ran out.
    uint32_t ExpiredUnreliable() const { return expiredUnreliable_; }
    // Object states that took the place of an older one of the same object
    // still waiting for the same row (ReadSupersedingState).
    uint32_t SupersededUnreliable() const { return supersededUnreliable_; }
    // Reliable states that took the place of an older one of the same
    // object still waiting for the same row, or for its acknowledgement
    // (ReadNewestReliableState).
    uint32_t SupersededReliable() const { return supersededReliable_; }
    // Unreliable messages not sent to a silent row.
    uint32_t WithheldUnreliable() const { return withheldUnreliable_; }
    // Whether a row is silent now (kSilentRowMs).
    bool RowSilent(int32_t row);
    // Messages the receive thread dropped because the service refused them.
    uint32_t DroppedReceives() const { return droppedReceives_.load(); }
    // What was handed to the service since the last traffic line.
    const TrafficTally& Traffic() const { return traffic_; }
    // With the run log on, every kTrafficLineMs of the session's clock a
    // "traffic" line tells what this machine sent (called by the pump).
    void LogTrafficIfDue();
    static constexpr uint32_t kTrafficLineMs = 5000;

protected:
    uint32_t Now() const;

private:
    struct UnreliableEntry {
        uint32_t next = kNoNode;
        uint32_t previous = kNoNode;
        bool direct = false;
        int32_t destination = 0;  // row (-1: all) or, direct, a player id
        uint32_t expiry = 0;
        NetMessageRecord record;
        // An object's whole state (ReadSupersedingState): its key and time,
        // so that a newer one takes its place; key 0 for anything else.
        uint64_t stateKey = 0;
        uint32_t stateTime = 0;
    };
    struct ResendEntry {
        uint32_t next = kNoNode;
        uint32_t previous = kNoNode;
        bool direct = false;
        int32_t destination = 0;
        uint32_t due = 0;
        NetMessageRecord record;
        uint32_t sequence = 0;
        uint32_t retries = 0;
        // An entry for all players (destination -1): the rows whose
        // acknowledgement it still waits for, bit n for row n; it is
        // retired when the last of them has acknowledged or left.
        uint32_t awaiting = 0;
        uint32_t queued = 0;
        uint32_t sentAt = 0;  // when it last went (retries > 0)
        // An object's whole state (ReadNewestReliableState): its key and
        // serial, so that a newer one takes its place; key 0 for anything
        // else.
        uint64_t stateKey = 0;
        uint32_t stateSerial = 0;
    };
    struct Bundle {
        std::vector<uint8_t> buffer;
        BundleWriter writer;
        uint32_t retries = 0;
        uint32_t deadline = 0;
    };

    bool QueueUnreliable(int32_t level, bool direct, int32_t destination, NetMessageRecord record,
                         uint64_t stateKey = 0, uint32_t stateTime = 0);
    // A newer state (key, time) for a row takes the place of the one of the
    // same object waiting for it: true when one waited (and the new one
    // needs no entry of its own).
    bool SupersedeQueued(int32_t level, int32_t row, NetMessageRecord record, uint64_t stateKey, uint32_t stateTime);
    bool QueueResend(bool direct, int32_t destination, NetMessageRecord record, uint32_t sequence,
                     uint64_t stateKey = 0, uint32_t stateSerial = 0);
    // A newer reliable state (key, serial) for a row takes the place of the
    // one of the same object that still waits for it: one not sent yet
    // takes the newer in its place in the list (true: the new one needs no
    // entry of its own), one sent and not yet acknowledged is let go.
    // True too when a newer one than this waits (this one is of no use).
    bool SupersedeResend(int32_t row, NetMessageRecord record, uint32_t sequence, uint64_t stateKey,
                         uint32_t stateSerial);
    // The states that go first (StateGoesFirst: a fortress's) go into their
    // bundles before the reliable messages and the other states: whatever
    // else waits, each datagram to a row carries the newest state of each
    // fortress waiting for it.
    void SendLeadingStates();
    // The occupied rows but the local one that a mask addresses, bit n for
    // row n.
    uint32_t RowsAddressed(PlayerMask mask, int32_t local) const;
    void RetireRowShare(uint32_t node, int32_t row);
    // Something came from a player: over its own link on the host, over
    // the host's link on a client.
    void NoteHeard(DPID fromId);
    uint32_t HeardAt(int32_t row) const;
    // Each row's silence (kSilentRowMs) and the oldest entry it owes.
    void FindSilentRows(uint32_t now, bool* silent, uint32_t* oldest);
    // Notes a row that changed hands: its silence counts from now.
    void NoteRowHolders(uint32_t now);
    void MarkResent(uint32_t node, uint32_t now);
    void ReleaseUnreliable(int32_t level, uint32_t node);
    void ReleaseResend(uint32_t node);
    void DiscardExpired();
    void ResetBundle(Bundle& bundle);
    // Appends a wire message to a row's bundle (-1: all players); false when
    // it does not fit now. A message too large for any bundle goes alone.
    bool AppendToBundle(int32_t row, const uint8_t* message, size_t length);
    // A newer state of an object the bundle holds takes its place there;
    // false when the bundle holds none of that length.
    bool ReplaceStateInBundle(Bundle& bundle, const uint8_t* message, size_t length);
    // Sends one row-addressed message without bundling (a free row counts
    // as done).
    bool SendToRow(int32_t row, const uint8_t* message, size_t length, uint32_t flags);
    bool SendEntry(bool direct, int32_t destination, const uint8_t* message, size_t length, uint32_t directFlags);
    bool HandleSendResult(HRESULT result, DPID to, const uint8_t* data, size_t length);
    void ProbeUnreachable(DPID to);
    void RunSendHooks(DPID to, const uint8_t* data, size_t length);
    void SendAcksOfRow(int32_t row);
    bool SendingAllowed();
    // Whether the player (a row's) is held back by his own link's pause
    // (RowPausedUntil); one without a row never is.
    bool PlayerPaused(DPID to);
    void ReceiveHooks(DPID from, DPID to, uint8_t* data, size_t length);
    int DispatchWire(DPID from, DPID to, const WireMessageView& message);
    void ProcessUnreachable();
    static void ReceiveThreadBody(NetSession* session);

    IDirectPlay2* service_;
    Clock* clock_;
    ReceiveMode mode_;
    std::unique_ptr<HandlerList> handlers_;
    PlayerTable players_;
    KeepAlive keepAlive_;
    NetIdCounters counters_;
    DPSESSIONDESC2 description_;
    DPCAPS caps_[2];
    bool host_ = false;
    DPID localId_ = 0;
    LinkParameters link_;
    uint32_t nextSendTime_ = 0;
    HRESULT lastSendResult_ = DP_OK;
    // The last send was refused as busy: the service's link had no room.
    bool serviceBusy_ = false;
    uint32_t rowPausedUntil_[kRowCount] = {};
    RateStatistics rate_;

    // Send side.
    RecordArena arena_;
    NodePool<UnreliableEntry> unreliablePool_{16};
    NodePool<ResendEntry> resendPool_{16};
    NodeList levels_[3];
    NodeList resends_;
    uint32_t lastResend_ = kNoNode;     // the entry QueueResend made last
    uint32_t lastUnreliable_ = kNoNode;  // the entry QueueUnreliable made last
    Bundle bundles_[kBundleCount];
    int32_t nextBundle_ = 0;  // where the next walk of the bundles starts
    PendingAcks pendingAcks_;
    ReceivedSequenceSet received_;

    // Receive side.
    // Recursive: the main thread holds it while dispatching, and the send
    // hooks a handler's sends run may need it again.
    std::recursive_mutex ringLock_;
    ReceiveRing ring_;
    bool ringWasFull_ = false;
    std::vector<uint8_t> oversize_;
    std::vector<BundleEntry> bundleEntries_;
    Event receiveEvent_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<uint32_t> droppedReceives_{0};
    std::vector<BundleEntry> hookEntries_;         // send hooks (main thread)
    std::vector<BundleEntry> receiveHookEntries_;  // receive hooks (the draining thread)
    int32_t pumpDepth_ = 0;
    uint32_t resendsSent_ = 0;
    // When anything last came from each row (the host's view), and over the
    // host's link (a client's view of every row).
    uint32_t lastHeard_[kRowCount] = {};
    DPID heardId_[kRowCount] = {};  // the player each row's time is of
    uint32_t heardFromHost_ = 0;
    TrafficTally traffic_;
    uint32_t openedAt_ = 0;
    uint32_t duplicatesDropped_ = 0;
    uint32_t expiredUnreliable_ = 0;
    uint32_t supersededUnreliable_ = 0;
    uint32_t supersededReliable_ = 0;
    uint32_t withheldUnreliable_ = 0;
    bool flushing_ = false;
    // Players a failed send found unreachable, removed once no queue is
    // being walked.
    DPID unreachable_[8] = {};
    int32_t unreachableCount_ = 0;

    DPID lockedGroup_ = 0;
};

// The two kinds a session is made as; they differ only in how they came to
// be (hosting or joining).
class HostingNetSession final : public NetSession {
public:
    using NetSession::NetSession;
    ~HostingNetSession() override = default;
};

class JoiningNetSession final : public NetSession {
public:
    using NetSession::NetSession;
    ~JoiningNetSession() override = default;
};

// The session's sends: 1 when queued (or nothing to send), 0 on failure.
int NetSend(NetSession* session, PlayerMask mask, WireType wireType, const uint8_t* payload, size_t length,
            bool reliable, uint32_t* outSequence);
int SendToPlayer(NetSession* session, DPID playerId, WireType wireType, const uint8_t* payload, size_t length,
                 bool reliable, uint32_t* outSequence);
// The messages dispatched; 0 when called from inside a handler.
int NetPump(NetSession* session);
// The receive thread's body: waits for the service's event and drains.
void NetReceiveThread(NetSession* session);

}  // namespace velmora
