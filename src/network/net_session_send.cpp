// The send side: queues per destination and level, resends until acked,
// bundles, and pacing against the budget and the service's queue depth.
#include <algorithm>
#include <cstring>

#include "network/net_session.h"
#include "network/superseding_state.h"
#include "platform/base/byte_io.h"
#include "platform/base/trace.h"

namespace velmora {

namespace {

bool Later(uint32_t a, uint32_t b) { return int32_t(a - b) > 0; }

}  // namespace

bool NetSession::QueueUnreliable(int32_t level, bool direct, int32_t destination, NetMessageRecord record,
                                 uint64_t stateKey, uint32_t stateTime) {
    const uint32_t node = unreliablePool_.Take();
    if (node == kNoNode) return false;
    UnreliableEntry& e = unreliablePool_[node];
    e.direct = direct;
    e.destination = destination;
    e.expiry = Now() + link_.unreliableLifetimeMs;
    e.record = record;
    e.record.AddRef();
    e.stateKey = stateKey;
    e.stateTime = stateTime;
    NodeList& q = levels_[level - 1];
    if (stateKey && StateGoesFirst(stateKey)) q.InsertBefore(unreliablePool_, q.head, node);
    else q.PushBack(unreliablePool_, node);
    lastUnreliable_ = node;
    return true;
}

// The newer state goes where the older one waited (or at the end of its
// own level, when that is higher: a full update), and lives from now: what
// leaves for the row is the newest state of the object, once, however many
// were made while the link had no room. Without it, a modem machine's
// queue held a state of its fortress for every tenth of a second, the
// oldest went first, and most ran out of time unsent.
bool NetSession::SupersedeQueued(int32_t level, int32_t row, NetMessageRecord record, uint64_t stateKey,
                                 uint32_t stateTime) {
    for (int32_t at = 1; at <= 3; ++at) {
        for (uint32_t n = levels_[at - 1].head; n != kNoNode; n = unreliablePool_[n].next) {
            UnreliableEntry& e = unreliablePool_[n];
            if (e.direct || e.destination != row || e.stateKey != stateKey) continue;
            // A state older than the one waiting is of no use to the row.
            if (int32_t(stateTime - e.stateTime) < 0) return true;
            e.record.Release(arena_);
            e.record = record;
            e.record.AddRef();
            e.stateTime = stateTime;
            e.expiry = Now() + link_.unreliableLifetimeMs;
            if (level > at) {
                levels_[at - 1].Unlink(unreliablePool_, n);
                NodeList& q = levels_[level - 1];
                if (StateGoesFirst(stateKey)) q.InsertBefore(unreliablePool_, q.head, n);
                else q.PushBack(unreliablePool_, n);
            }
            ++supersededUnreliable_;
            return true;
        }
    }
    return false;
}

// The list is kept in due order: entries sent move to the tail with the
// next due time, and a new entry (due now) goes after the others already
// due, so a walk can stop at the first entry not yet due.
bool NetSession::QueueResend(bool direct, int32_t destination, NetMessageRecord record, uint32_t sequence,
                             uint64_t stateKey, uint32_t stateSerial) {
    const uint32_t node = resendPool_.Take();
    if (node == kNoNode) return false;
    const uint32_t now = Now();
    ResendEntry& e = resendPool_[node];
    e.direct = direct;
    e.destination = destination;
    e.due = now;
    e.queued = now;
    e.retries = 0;
    e.record = record;
    e.record.AddRef();
    e.sequence = sequence;
    e.awaiting = 0;
    e.stateKey = stateKey;
    e.stateSerial = stateSerial;
    uint32_t at = resends_.head;
    while (at != kNoNode && !Later(resendPool_[at].due, now)) at = resendPool_[at].next;
    resends_.InsertBefore(resendPool_, at, node);
    lastResend_ = node;
    return true;
}

// A deposit a fortress wears sends its health a dozen and more times a
// second, each reliably: on a modem each went, and each unacknowledged one
// again, in the datagrams the fortresses' states should have had, and the
// other machines' copies of a fortress flying over a hill stood still for
// seconds. The newest is all the row needs: it takes an unsent one's place
// in the list, and one sent and not yet acknowledged is not repeated.
bool NetSession::SupersedeResend(int32_t row, NetMessageRecord record, uint32_t sequence, uint64_t stateKey,
                                 uint32_t stateSerial) {
    bool placed = false;
    for (uint32_t n = resends_.head; n != kNoNode;) {
        ResendEntry& e = resendPool_[n];
        const uint32_t next = e.next;
        if (e.direct || e.destination != row || e.stateKey != stateKey) {
            n = next;
            continue;
        }
        // A newer one (or this one) waits: this one is of no use to the row.
        if (int32_t(stateSerial - e.stateSerial) <= 0) return true;
        ++supersededReliable_;
        if (!placed && e.retries == 0) {
            e.record.Release(arena_);
            e.record = record;
            e.record.AddRef();
            e.sequence = sequence;
            e.stateSerial = stateSerial;
            placed = true;
        } else {
            ReleaseResend(n);
        }
        n = next;
    }
    return placed;
}

void NetSession::ReleaseUnreliable(int32_t level, uint32_t node) {
    levels_[level - 1].Unlink(unreliablePool_, node);
    unreliablePool_[node].record.Release(arena_);
    unreliablePool_.Return(node);
}

void NetSession::ReleaseResend(uint32_t node) {
    resends_.Unlink(resendPool_, node);
    resendPool_[node].record.Release(arena_);
    resendPool_.Return(node);
}

int NetSession::Send(PlayerMask mask, WireType wireType, const uint8_t* payload, size_t length, bool reliable,
                     uint32_t* outSequence) {
    if (mask == 0) return 1;
    const int32_t local = players_.GetLocalPlayerIndex();
    uint32_t sequence = 0;
    if (reliable) {
        // A reliable number is drawn from the local row's counter: without a
        // row there is none to draw from.
        if (local < 0) {
            Trace("Reliable send of type %u before the local row is known refused.\n", wireType);
            return 0;
        }
        sequence = counters_.Next(local);
    }
    NetMessageRecord record = NetMessageRecord::Build(arena_, wireType, reliable, sequence, payload, length);
    if (!record) return 0;
    if (outSequence) *outSequence = sequence;

    if (link_.groupSend) {
        for (int32_t g = 1; g < kPlayerMaskGroups; ++g) {
            if (mask != players_.GroupMask(g)) continue;
            const bool queued = reliable ? QueueResend(false, -1, record, sequence) : QueueUnreliable(g, false, -1, record);
            if (!queued) {
                record.Free(arena_);
                return 0;
            }
            if (reliable) {
                // One copy for all: repeated until every player it went to
                // has acknowledged it.
                const uint32_t node = lastResend_;
                resendPool_[node].awaiting = RowsAddressed(mask, local);
                if (resendPool_[node].awaiting == 0) ReleaseResend(node);
            }
            Flush();
            return 1;
        }
    }

    uint64_t stateKey = 0;
    uint32_t stateTime = 0;
    if (!reliable && !ReadSupersedingState(record.Message(), record.Length(), &stateKey, &stateTime)) stateKey = 0;
    uint64_t reliableKey = 0;
    uint32_t reliableSerial = 0;
    if (reliable && !ReadNewestReliableState(record.Message(), record.Length(), &reliableKey, &reliableSerial))
        reliableKey = 0;
    // The entries made so far: (level, node); level 0 for a resend entry.
    uint32_t madeNode[kRowCount];
    int32_t madeLevel[kRowCount];
    int32_t madeCount = 0;
    for (int32_t row = 0; row < kRowCount; ++row) {
        const uint32_t level = RowLevel(mask, row);
        // A row without a player has no one to take the message (a reliable
        // copy for it would be repeated for ever).
        if (level == 0 || row == local || players_.IdOfRow(row) == 0) continue;
        if (stateKey && SupersedeQueued(int32_t(level), row, record, stateKey, stateTime)) continue;
        if (reliableKey && SupersedeResend(row, record, sequence, reliableKey, reliableSerial)) continue;
        const bool queued = reliable ? QueueResend(false, row, record, sequence, reliableKey, reliableSerial)
                                     : QueueUnreliable(int32_t(level), false, row, record, stateKey, stateTime);
        if (queued) {
            madeLevel[madeCount] = reliable ? 0 : int32_t(level);
            madeNode[madeCount++] = reliable ? lastResend_ : lastUnreliable_;
            continue;
        }
        // (A record a waiting state took stays with it.)
        if (record.RefCount() == 0) record.Free(arena_);
        for (int32_t i = 0; i < madeCount; ++i) {
            if (madeLevel[i] == 0) ReleaseResend(madeNode[i]);
            else ReleaseUnreliable(madeLevel[i], madeNode[i]);
        }
        return 0;
    }
    if (record.RefCount() == 0) record.Free(arena_);
    Flush();
    return 1;
}

int NetSession::SendToPlayerId(DPID playerId, WireType wireType, const uint8_t* payload, size_t length,
                               bool reliable, uint32_t* outSequence) {
    const int32_t row = players_.FindById(playerId);
    if (row >= 0) return Send(RowLevelMask(row, 3), wireType, payload, length, reliable, outSequence);
    if (playerId == 0) return 0;
    uint32_t sequence = 0;
    if (reliable) {
        const int32_t local = players_.GetLocalPlayerIndex();
        if (local < 0) {
            Trace("Reliable send of type %u before the local row is known refused.\n", wireType);
            return 0;
        }
        sequence = counters_.Next(local);
    }
    NetMessageRecord record = NetMessageRecord::Build(arena_, wireType, reliable, sequence, payload, length);
    if (!record) return 0;
    if (outSequence) *outSequence = sequence;
    const bool queued = reliable ? QueueResend(true, int32_t(playerId), record, sequence)
                                 : QueueUnreliable(2, true, int32_t(playerId), record);
    if (!queued) {
        record.Free(arena_);
        return 0;
    }
    Flush();
    return 1;
}

// Every entry is looked at: one that took a newer state lives from then,
// so a queue is no longer in the order of its expiry.
void NetSession::DiscardExpired() {
    const uint32_t now = Now();
    for (int32_t level = 3; level >= 1; --level) {
        for (uint32_t n = levels_[level - 1].head; n != kNoNode;) {
            const uint32_t next = unreliablePool_[n].next;
            if (!Later(unreliablePool_[n].expiry, now)) {
                ReleaseUnreliable(level, n);
                ++expiredUnreliable_;
            }
            n = next;
        }
    }
}

bool NetSession::SendingAllowed() {
    const uint32_t now = Now();
    if (rate_.bytesPerSecond > link_.byteBudget) return false;
    if (nextSendTime_ != 0 && Later(nextSendTime_, now)) return false;
    nextSendTime_ = 0;
    return true;
}

void NetSession::Flush() {
    if (flushing_) return;
    flushing_ = true;
    DiscardExpired();
    received_.SweepIfDue();
    rate_.Advance(Now(), kRateWindowMs);
    if (SendingAllowed()) {
        SendAcks();
        SendLeadingStates();
        SendResends();
        SendLevel(3);
        SendLevel(2);
        SendLevel(1);
        FlushBundles(false);
    }
    flushing_ = false;
    ProcessUnreachable();
}

bool NetSession::SendToRow(int32_t row, const uint8_t* message, size_t length, uint32_t flags) {
    DPID to = DPID_ALLPLAYERS;
    if (row >= 0) {
        to = players_.IdOfRow(row);
        if (to == 0) return true;
    }
    return SendRaw(to, message, length, flags);
}

bool NetSession::AppendToBundle(int32_t row, const uint8_t* message, size_t length) {
    if (row >= 0 && players_.IdOfRow(row) == 0) return true;
    Bundle& b = bundles_[row + 1];
    // A message no bundle could ever hold goes out on its own.
    if (length + kBundleEntryHeader + kBundleHeader > b.buffer.size())
        return SendToRow(row, message, length, DPSEND_TRYONCE);
    if (ReplaceStateInBundle(b, message, length)) return true;
    if (b.writer.Count() > 0 && b.writer.Used() + length + kBundleEntryHeader > link_.bundleFill) return false;
    return b.writer.Append(message, length);
}

// A bundle waits for room on a paced link with what was put into it (a
// modem machine's waited a second and more): a newer state of an object
// it holds takes the older one's bytes, so that when it goes it carries
// the newest (states of one object's kind are all of one length; one of
// another length goes beside it).
//
// So does a reliable state (ReadNewestReliableState) that is newer than the
// one the bundle holds: the older one's entry was let go when the newer was
// sent (SupersedeResend), and the newer one's entry, awaiting its
// acknowledgement, is the one the bundle then carries.
bool NetSession::ReplaceStateInBundle(Bundle& b, const uint8_t* message, size_t length) {
    // 1: an unreliable state (its time), 2: a reliable one (its serial).
    const auto read = [](const uint8_t* m, size_t n, uint64_t* key, uint32_t* order) {
        if (ReadSupersedingState(m, n, key, order)) return 1;
        return ReadNewestReliableState(m, n, key, order) ? 2 : 0;
    };
    uint64_t key = 0;
    uint32_t order = 0;
    const int kind = b.writer.Count() == 0 ? 0 : read(message, length, &key, &order);
    if (kind == 0) return false;
    uint8_t* data = b.buffer.data();
    for (size_t at = kBundleHeader; at + kBundleEntryHeader <= b.writer.Used();) {
        const size_t entry = LoadU16LE(data + at);
        if (entry < kBundleEntryHeader || at + entry > b.writer.Used()) return false;
        uint8_t* held = data + at + kBundleEntryHeader;
        const size_t heldLength = entry - kBundleEntryHeader;
        uint64_t heldKey = 0;
        uint32_t heldOrder = 0;
        if (heldLength == length && read(held, heldLength, &heldKey, &heldOrder) == kind && heldKey == key) {
            const bool newer = int32_t(order - heldOrder) >= 0;
            if (kind == 2) {
                // An older reliable one than the bundle holds goes beside
                // it: its receiver acknowledges it and takes only the newer.
                if (!newer) return false;
                std::memcpy(held, message, length);
                ++supersededReliable_;
                return true;
            }
            if (newer) std::memcpy(held, message, length);
            ++supersededUnreliable_;
            return true;
        }
        at += entry;
    }
    return false;
}

bool NetSession::SendEntry(bool direct, int32_t destination, const uint8_t* message, size_t length,
                           uint32_t directFlags) {
    if (direct) return SendRaw(DPID(destination), message, length, directFlags);
    if (link_.bundling) return AppendToBundle(destination, message, length);
    return SendToRow(destination, message, length, DPSEND_TRYONCE);
}

// A silent row (kSilentRowMs) is sent nothing unreliable but the
// keep-alive ping: what was meant for it is dropped unsent (a dead
// machine's states took over half a modem host's link until it was given
// up, half a minute later). The pings go on, a small message a second:
// they end the silence at both ends of a link that comes back (each end
// counted the other silent while it was cut, and without them neither
// would have heard from the other again).
void NetSession::SendLevel(int32_t level) {
    if (level < 1 || level > 3) return;
    bool silent[kRowCount];
    uint32_t oldest[kRowCount];
    FindSilentRows(Now(), silent, oldest);
    const uint8_t ping = GetWireType(kKeepAliveIndex);
    NodeList& q = levels_[level - 1];
    for (uint32_t n = q.head; n != kNoNode;) {
        const uint32_t next = unreliablePool_[n].next;
        const UnreliableEntry& e = unreliablePool_[n];
        const bool toSilentRow = !e.direct && e.destination >= 0 && e.destination < kRowCount &&
                                 silent[e.destination] && e.record && e.record.Message()[0] != ping;
        if (toSilentRow) ++withheldUnreliable_;
        const bool done = !e.record || toSilentRow ||
                          SendEntry(e.direct, e.destination, e.record.Message(), e.record.Length(), DPSEND_TRYONCE);
        if (done) ReleaseUnreliable(level, n);
        n = next;
    }
}

void NetSession::SendLeadingStates() {
    bool silent[kRowCount];
    uint32_t oldest[kRowCount];
    FindSilentRows(Now(), silent, oldest);
    for (int32_t level = 3; level >= 1; --level) {
        for (uint32_t n = levels_[level - 1].head; n != kNoNode;) {
            const UnreliableEntry& e = unreliablePool_[n];
            const uint32_t next = e.next;
            // What goes to a silent row is SendLevel's to withhold.
            const bool toSilentRow = !e.direct && e.destination >= 0 && e.destination < kRowCount && silent[e.destination];
            if (e.record && e.stateKey && StateGoesFirst(e.stateKey) && !toSilentRow &&
                SendEntry(e.direct, e.destination, e.record.Message(), e.record.Length(), DPSEND_TRYONCE))
                ReleaseUnreliable(level, n);
            n = next;
        }
    }
}

void NetSession::SendAcksOfRow(int32_t row) {
    uint8_t ack[kAckSize];
    size_t length = 0;
    const uint8_t* message = pendingAcks_.Message(row, ack, &length);
    if (!message || !length) return;
    const bool done = link_.bundling ? AppendToBundle(row, message, length)
                                     : SendToRow(row, message, length, DPSEND_TRYONCE);
    if (done) pendingAcks_.Clear(row);
}

void NetSession::SendAcks() {
    for (int32_t row = 0; row < kRowCount; ++row)
        if (pendingAcks_.Count(row) > 0) SendAcksOfRow(row);
}

// An entry goes again while its row answers: something came from it
// within a ping period and a resend interval (every machine pings every
// other once a second), or since the entry last went. Otherwise only the
// row's oldest entry does, as a probe, when it is due (once a resend
// interval). A silent row (kSilentRowMs) takes no first sends either, but
// for the probe. The other entries wait where they are, still due, and go
// once anything comes from the row. A machine killed then costs the link
// one message a resend interval from a second or two after it fell
// silent, not its whole growing backlog every interval (in the five
// seconds before a row counted as silent, a host sent a dead machine every
// message it had queued again, 214 a second). An entry for all players is
// never held back: the players still there wait for it too.
void NetSession::SendResends() {
    const uint32_t now = Now();
    bool silent[kRowCount];
    uint32_t oldest[kRowCount];
    FindSilentRows(now, silent, oldest);
    const uint32_t last = resends_.tail;
    for (uint32_t n = resends_.head; n != kNoNode;) {
        ResendEntry& e = resendPool_[n];
        const uint32_t next = e.next;
        if (Later(e.due, now)) break;
        const int32_t row = e.direct ? -1 : e.destination;
        bool waits = false;
        if (row >= 0 && row < kRowCount && n != oldest[row]) {
            const uint32_t heard = HeardAt(row);
            const bool answering = now - heard <= KeepAlive::kClientPingMs + link_.resendIntervalMs;
            waits = e.retries == 0 ? silent[row] : !answering && Later(e.sentAt, heard);
        }
        if (waits) {
            // waits for the row to answer its probe
        } else if (!e.record) {
            ReleaseResend(n);
        } else if (SendEntry(e.direct, e.destination, e.record.Message(), e.record.Length(), DPSEND_GUARANTEED)) {
            MarkResent(n, now);
        }
        if (n == last) break;
        n = next;
    }
}

// Sent: due again a resend interval from now, at the list's tail (which
// keeps the list in due order); every send after the first is a resend.
void NetSession::MarkResent(uint32_t node, uint32_t now) {
    ResendEntry& sent = resendPool_[node];
    sent.due = now + link_.resendIntervalMs;
    sent.sentAt = now;
    if (sent.retries++ > 0) {
        ++resendsSent_;
        traffic_.CountResend(sent.direct ? TrafficTally::kById : 1 + sent.destination, sent.record.Length());
    }
    resends_.Unlink(resendPool_, node);
    resends_.PushBack(resendPool_, node);
}

// Every machine hears from every other at least once a second (the
// keep-alive pings): one heard nothing from for kSilentRowMs is gone or cut
// off, whether or not it owed anything meanwhile. A row that changed hands
// counts from when its new player was first seen.
void NetSession::NoteRowHolders(uint32_t now) {
    for (int32_t row = 0; row < kRowCount; ++row) {
        const DPID id = players_.IdOfRow(row);
        if (id != heardId_[row]) {
            heardId_[row] = id;
            lastHeard_[row] = now;
        }
    }
}

void NetSession::FindSilentRows(uint32_t now, bool* silent, uint32_t* oldest) {
    NoteRowHolders(now);
    for (int32_t row = 0; row < kRowCount; ++row) oldest[row] = kNoNode;
    for (uint32_t n = resends_.head; n != kNoNode; n = resendPool_[n].next) {
        const ResendEntry& e = resendPool_[n];
        if (e.direct || e.destination < 0 || e.destination >= kRowCount) continue;
        uint32_t& first = oldest[e.destination];
        if (first == kNoNode || Later(resendPool_[first].queued, e.queued)) first = n;
    }
    for (int32_t row = 0; row < kRowCount; ++row) silent[row] = RowSilent(row);
}

bool NetSession::RowSilent(int32_t row) {
    if (row < 0 || row >= kRowCount) return false;
    const uint32_t now = Now();
    NoteRowHolders(now);
    return players_.IdOfRow(row) != 0 && now - HeardAt(row) > kSilentRowMs;
}

// A client hears the host over its own link (whatever comes over it, the
// others' relays included, says the host is there) and each other client
// by what comes from it through the host.
void NetSession::NoteHeard(DPID fromId) {
    const uint32_t now = Now();
    if (!host_) heardFromHost_ = now;
    const int32_t row = players_.FindById(fromId);
    if (row >= 0 && row < kRowCount) {
        lastHeard_[row] = now;
        heardId_[row] = fromId;
    }
}

uint32_t NetSession::HeardAt(int32_t row) const { return host_ || row != 0 ? lastHeard_[row] : heardFromHost_; }

// While the budget holds the bundles back, the walk starts where the last
// one stopped, so the first destinations do not take every free moment. A
// player whose own link has no room (the service refuses his bundle as
// busy) holds back his bundle alone: the walk goes on to the others', and
// the next one starts at his. Stopping there, a host let one slow joiner
// set the pace of what it sent every player.
void NetSession::FlushBundles(bool force) {
    if (!link_.bundling) return;
    const uint32_t now = Now();
    const int32_t first = nextBundle_;
    nextBundle_ = 0;
    int32_t resumeAt = -1;
    for (int32_t k = 0; k < kBundleCount; ++k) {
        const int32_t i = (first + k) % kBundleCount;
        Bundle& b = bundles_[i];
        const int32_t row = i - 1;
        DPID to = DPID_ALLPLAYERS;
        if (row >= 0) {
            to = players_.IdOfRow(row);
            if (to == 0) {
                if (b.writer.Count() > 0) ResetBundle(b);
                continue;
            }
        }
        if (b.writer.Count() < 1) continue;
        const uint32_t threshold = std::min(link_.bundleThreshold, link_.bundleFill * 85 / 100);
        if (!force && b.writer.Used() < threshold && Later(b.deadline, now)) continue;
        if (!SendingAllowed()) {
            nextBundle_ = i;
            return;
        }
        if (row >= 0 && PlayerPaused(to)) {
            if (resumeAt < 0) resumeAt = i;
            continue;
        }
        if (SendRaw(to, b.buffer.data(), b.writer.Used(), DPSEND_TRYONCE)) {
            ResetBundle(b);
        } else if (serviceBusy_) {
            // The service holds sends back while a link is full: the
            // bundle waits for room (that is pacing, not a failed send).
            if (row < 0) {
                nextBundle_ = i;
                return;
            }
            if (resumeAt < 0) resumeAt = i;
        } else if (++b.retries > kBundleRetries) {
            Trace("Bundle to row %d dropped after %u tries.\n", row, b.retries);
            ResetBundle(b);
        }
    }
    if (resumeAt >= 0) nextBundle_ = resumeAt;
}

void NetSession::RunSendHooks(DPID to, const uint8_t* data, size_t length) {
    if (!handlers_->AnySendHook() || handlers_->Dirty() || length < 1) return;
    const uint32_t key = data[0] & 0x7F;
    if (key == GetWireType(kBundleIndex)) {
        if (!ReadBundle(data, length, &hookEntries_)) return;
        for (const BundleEntry& e : hookEntries_) {
            const uint32_t entryKey = e.message[0] & 0x7F;
            const NetHandlerEntry* h = handlers_->Find(entryKey);
            if (h && h->object) h->object->OnSend(this, to, entryKey, e.message, e.length);
        }
        return;
    }
    const NetHandlerEntry* h = handlers_->Find(key);
    if (h && h->object) h->object->OnSend(this, to, key, data, length);
}

// Every datagram waits for the budget (and a pause the service asked for):
// held back, the message is not done and stays queued.
bool NetSession::SendRaw(DPID to, const uint8_t* data, size_t length, uint32_t flags) {
    if (!SendingAllowed() || PlayerPaused(to)) return false;
    RunSendHooks(to, data, length);
    const HRESULT r = service_ ? service_->Send(localId_, to, flags, data, uint32_t(length)) : DPERR_INVALIDOBJECT;
    return HandleSendResult(r, to, data, length);
}

bool NetSession::PlayerPaused(DPID to) {
    if (to == DPID_ALLPLAYERS) return false;
    const int32_t row = players_.FindById(to);
    return row >= 0 && row < kRowCount && rowPausedUntil_[row] != 0 && Later(rowPausedUntil_[row], Now());
}

// A send to one player that the service refuses as busy, or after which it
// reports that player's link's queue at its high water, pauses the sends to
// him alone: his link is full, or this machine's own (and then the sends to
// the others are refused in turn). Any other pauses every send.
bool NetSession::HandleSendResult(HRESULT result, DPID to, const uint8_t* data, size_t length) {
    serviceBusy_ = result == DPERR_BUSY;
    if (result < 0) ProbeUnreachable(to);
    if (result == DPERR_BUSY || (result >= 0 && result >= link_.queueHighWater)) {
        uint32_t until = Now() + kBusyPauseMs;
        if (until == 0) until = 1;
        const int32_t row = to == DPID_ALLPLAYERS ? -1 : players_.FindById(to);
        if (row >= 0 && row < kRowCount) rowPausedUntil_[row] = until;
        else nextSendTime_ = until;
    }
    if (result >= 0) {
        // The budget is the link's: the datagram counts with the headers the
        // service says it carries there.
        rate_.Count(Now(), uint32_t(length), caps_[0].dwHeaderLength);
        const int32_t row = to == DPID_ALLPLAYERS ? -1 : players_.FindById(to);
        traffic_.CountDatagram(to == DPID_ALLPLAYERS ? TrafficTally::kAllPlayers
                               : row >= 0            ? 1 + row
                                                     : TrafficTally::kById,
                               data, length);
        lastSendResult_ = result;
        return true;
    }
    return result == E_INVALIDARG || result == DPERR_INVALIDPLAYER;
}

void NetSession::ProbeUnreachable(DPID to) {
    if (to == DPID_ALLPLAYERS || !service_) return;
    DPCAPS caps;
    if (service_->GetPlayerCaps(to, &caps, 0) == DP_OK) return;
    for (int32_t i = 0; i < unreachableCount_; ++i)
        if (unreachable_[i] == to) return;
    if (unreachableCount_ < int32_t(sizeof unreachable_ / sizeof unreachable_[0])) unreachable_[unreachableCount_++] = to;
}

void NetSession::ProcessUnreachable() {
    if (flushing_) return;
    while (unreachableCount_ > 0) {
        const DPID id = unreachable_[--unreachableCount_];
        const int32_t row = players_.FindById(id);
        if (row < 0) continue;
        // A client only gives up on the host; the host on anyone.
        if (!host_ && row != 0) continue;
        Trace("Player %u unreachable, removed.\n", id);
        players_.RemovePlayer(id);
        if (host_) players_.BroadcastTable();
    }
}

uint32_t NetSession::RowsAddressed(PlayerMask mask, int32_t local) const {
    uint32_t rows = 0;
    for (int32_t row = 0; row < kRowCount; ++row)
        if (RowLevel(mask, row) != 0 && row != local && players_.IdOfRow(row) != 0) rows |= 1u << row;
    return rows;
}

// A row's share of an entry for all players is retired: the entry goes
// with the last share.
void NetSession::RetireRowShare(uint32_t node, int32_t row) {
    ResendEntry& e = resendPool_[node];
    e.awaiting &= ~(1u << row);
    if (e.awaiting == 0) ReleaseResend(node);
}

int NetSession::RemoveAcked(DPID fromId, uint32_t sequence) {
    NoteHeard(fromId);
    const int32_t row = players_.FindById(fromId);
    for (uint32_t n = resends_.head; n != kNoNode; n = resendPool_[n].next) {
        const ResendEntry& e = resendPool_[n];
        if (e.sequence != sequence || e.direct != (row < 0)) continue;
        if (row >= 0 && e.destination == -1) {
            if (!(e.awaiting & (1u << row))) continue;
            RetireRowShare(n, row);
            return 1;
        }
        const bool match = row >= 0 ? e.destination == row : DPID(e.destination) == fromId;
        if (!match) continue;
        ReleaseResend(n);
        return 1;
    }
    return 0;
}

int32_t NetSession::CountResends(uint32_t sequence) const {
    int32_t count = 0;
    for (uint32_t n = resends_.head; n != kNoNode; n = resendPool_[n].next)
        if (sequence == 0 || resendPool_[n].sequence == sequence) ++count;
    return count;
}

bool NetSession::AwaitsAcknowledgement(uint32_t sequence, int32_t row) const {
    if (row < 0 || row >= kRowCount) return false;
    for (uint32_t n = resends_.head; n != kNoNode; n = resendPool_[n].next) {
        const ResendEntry& e = resendPool_[n];
        if (e.direct || e.sequence != sequence) continue;
        if (e.destination == row || (e.destination == -1 && (e.awaiting & (1u << row)))) return true;
    }
    return false;
}

void NetSession::DropQueued(int32_t row) {
    if (row < 0 || row >= kRowCount) return;
    for (int32_t level = 1; level <= 3; ++level)
        for (uint32_t n = levels_[level - 1].head; n != kNoNode;) {
            const uint32_t next = unreliablePool_[n].next;
            if (!unreliablePool_[n].direct && unreliablePool_[n].destination == row) ReleaseUnreliable(level, n);
            n = next;
        }
    for (uint32_t n = resends_.head; n != kNoNode;) {
        const uint32_t next = resendPool_[n].next;
        const ResendEntry& e = resendPool_[n];
        if (!e.direct && e.destination == row) ReleaseResend(n);
        else if (!e.direct && e.destination == -1 && (e.awaiting & (1u << row))) RetireRowShare(n, row);
        n = next;
    }
    pendingAcks_.Clear(row);
    ResetBundle(bundles_[row + 1]);
}

void NetSession::DiscardUnreliable() {
    for (int32_t level = 1; level <= 3; ++level)
        while (levels_[level - 1].head != kNoNode) ReleaseUnreliable(level, levels_[level - 1].head);
}

}  // namespace velmora
