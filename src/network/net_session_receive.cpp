// The receive side: the thread that drains the service into the ring, and
// the pump that dispatches what arrived in arrival order, acknowledges it,
// drops duplicates and then drives the send side.
#include "network/net_session.h"
#include "platform/base/byte_io.h"
#include "platform/base/run_log.h"
#include "platform/base/trace.h"

namespace velmora {

namespace {

// Consecutive refusals of the service after which a drain gives up until
// the next arrival.
constexpr int32_t kMaxReceiveErrors = 64;

}  // namespace

void NetReceiveThread(NetSession* session) {
    for (;;) {
        session->ReceiveEvent().Wait();
        if (session->Stopping()) break;
        session->DrainReceived();
    }
}

void NetSession::ReceiveThreadBody(NetSession* session) { NetReceiveThread(session); }

void NetSession::DrainReceived() {
    std::lock_guard<std::recursive_mutex> hold(ringLock_);
    const uint32_t max = link_.maxMessageSize;
    int32_t errors = 0;
    for (;;) {
        if (!ring_.HasRoom(max + 8)) {
            Trace("Receive queue full at %d messages.\n", int(ring_.Count()));
            ringWasFull_ = true;
            break;
        }
        DPID from = 0, to = 0;
        uint32_t size = max;
        uint8_t* data = ring_.NextData();
        HRESULT r = service_->Receive(&from, &to, DPRECEIVE_ALL, data, &size);
        if (r == DPERR_NOMESSAGES) break;
        if (r == DPERR_BUFFERTOOSMALL) {
            // Larger than any message of ours: taken out and dropped, so it
            // never blocks the queue behind it.
            oversize_.resize(size);
            r = service_->Receive(&from, &to, DPRECEIVE_ALL, oversize_.data(), &size);
            Trace("Message of %u bytes from %u dropped.\n", size, from);
            droppedReceives_.fetch_add(1);
            if (r != DP_OK && ++errors >= kMaxReceiveErrors) break;
            continue;
        }
        if (r != DP_OK) {
            droppedReceives_.fetch_add(1);
            if (++errors >= kMaxReceiveErrors) break;
            continue;
        }
        errors = 0;
        if (size > max) size = max;
        if (handlers_->AnyReceiveHook() && !handlers_->Dirty()) ReceiveHooks(from, to, data, size);
        ring_.Commit(from, to, size);
    }
}

void NetSession::ReceiveHooks(DPID from, DPID to, uint8_t* data, size_t length) {
    if (from == DPID_SYSMSG) {
        if (length < 4) return;
        const uint32_t key = LoadU32LE(data);
        const NetHandlerEntry* h = handlers_->Find(key);
        if (h && h->object) h->object->OnReceive(this, &from, &to, key, data, length);
        return;
    }
    if (length < 1) return;
    const uint32_t key = data[0] & 0x7F;
    auto hook = [&](uint8_t* message, size_t messageLength) {
        WireMessageView v;
        if (!ReadWireMessage(message, messageLength, &v)) return;
        const uint32_t entryKey = v.wireType & 0x7F;
        const NetHandlerEntry* h = handlers_->Find(entryKey);
        if (h && h->object)
            h->object->OnReceive(this, &from, &to, entryKey, message + (v.payload - message), v.payloadLength);
    };
    if (key != GetWireType(kBundleIndex)) {
        hook(data, length);
        return;
    }
    if (!ReadBundle(data, length, &receiveHookEntries_)) return;
    for (const BundleEntry& e : receiveHookEntries_) hook(data + (e.message - data), e.length);
}

void NetSession::RebuildHandlerTable() {
    std::lock_guard<std::recursive_mutex> hold(ringLock_);
    handlers_->RebuildIfDirty();
}

int NetPump(NetSession* session) { return session ? session->Pump() : 0; }

int NetSession::Pump() {
    if (pumpDepth_ > 0) return 0;
    ++pumpDepth_;
    if (mode_ == ReceiveMode::kInline) DrainReceived();
    uint32_t dispatched = 0;
    bool wasFull = false;
    {
        std::lock_guard<std::recursive_mutex> hold(ringLock_);
        handlers_->RebuildIfDirty();
        const uint8_t bundleType = GetWireType(kBundleIndex);
        dispatched = ring_.TakeAll([&](uint32_t from, uint32_t to, const uint8_t* data, uint32_t size) {
            handlers_->RebuildIfDirty();
            if (from != DPID_SYSMSG) NoteHeard(from);
            if (from != DPID_SYSMSG && size >= 1 && (data[0] & 0x7F) == bundleType) DispatchBundle(from, to, data, size);
            else DispatchMessage(from, to, data, size);
        });
        wasFull = ringWasFull_;
        ringWasFull_ = false;
    }
    // The thread stopped draining when the ring filled; what the service
    // still holds is taken now rather than at the next arrival.
    if (wasFull) receiveEvent_.Set();

    RebuildHandlerTable();
    // By index: a handler's tick may add handlers.
    for (size_t i = 0; i < handlers_->Entries().size(); ++i) {
        NetMessageHandler* h = handlers_->Entries()[i].object;
        if (h && (h->hookFlags & NetMessageHandler::kHasTick)) h->Tick(this);
    }

    Flush();
    keepAlive_.Step(this);
    LogTrafficIfDue();
    --pumpDepth_;
    return int(dispatched);
}

void NetSession::LogTrafficIfDue() {
    if (!RunLogEnabled()) return;
    const uint32_t now = Now();
    if (now - traffic_.StartTime() < kTrafficLineMs) return;
    RunLog("%s", traffic_.Line(host_, players_.GetLocalPlayerIndex(), openedAt_, now).c_str());
    traffic_.Start(now);
}

int NetSession::DispatchMessage(DPID from, DPID to, const uint8_t* data, size_t length) {
    if (from == DPID_SYSMSG) {
        if (length < 4) {
            Trace("System message of %zu bytes dropped.\n", length);
            return 0;
        }
        const uint32_t key = LoadU32LE(data);
        const NetHandlerEntry* h = handlers_->Find(key);
        if (!h || !h->object) return 1;
        return h->object->Handle(this, &from, &to, key, data, length);
    }
    WireMessageView v;
    if (!ReadWireMessage(data, length, &v)) {
        Trace("Message of %zu bytes from %u dropped.\n", length, from);
        return 0;
    }
    if (v.sequenced && !CheckDuplicate(from, v.sequence)) return 1;
    return DispatchWire(from, to, v);
}

int NetSession::DispatchWire(DPID from, DPID to, const WireMessageView& message) {
    const uint32_t key = message.wireType & 0x7F;
    if (key == GetWireType(kBundleIndex)) {
        Trace("Bundle inside a message from %u dropped.\n", from);
        return 0;
    }
    const NetHandlerEntry* h = handlers_->Find(key);
    if (!h || !h->object) return 0;
    return h->object->Handle(this, &from, &to, key, message.payload, message.payloadLength);
}

int NetSession::DispatchBundle(DPID from, DPID to, const uint8_t* data, size_t length) {
    if (!ReadBundle(data, length, &bundleEntries_)) {
        Trace("Bundle of %zu bytes from %u dropped.\n", length, from);
        return 0;
    }
    if (bundleEntries_.empty()) return 1;
    // The entries are copied out: a handler may dispatch nothing else, but
    // the list is the session's and is reused.
    int result = 1;
    const size_t count = bundleEntries_.size();
    for (size_t i = 0; i < count; ++i) {
        const BundleEntry e = bundleEntries_[i];
        WireMessageView v;
        if (!ReadWireMessage(e.message, e.length, &v)) continue;
        if (v.sequenced && !CheckDuplicate(from, v.sequence)) continue;
        result = DispatchWire(from, to, v);
    }
    return result;
}

// Whether a sequenced message is new is decided by the set of numbers seen
// alone; its acknowledgement is queued for the sender's row, or sent at once
// to a sender without a row. When the row's list stays full even after a
// flush, the ack is skipped: the sender repeats the message and the repeat
// is acked then.
int NetSession::CheckDuplicate(DPID fromId, uint32_t sequence) {
    const int result = received_.Record(sequence);
    if (!result) ++duplicatesDropped_;
    const int32_t row = players_.FindById(fromId);
    if (row >= 0) {
        if (pendingAcks_.Contains(row, sequence)) return result;
        if (pendingAcks_.Full(row)) {
            SendAcksOfRow(row);
            FlushBundles(false);
        }
        if (!pendingAcks_.Add(row, sequence)) Trace("Ack of %u to row %d skipped: list full.\n", sequence, row);
        return result;
    }
    uint8_t ack[kAckSize];
    const size_t n = WriteAck(ack, sizeof ack, sequence);
    RunSendHooks(fromId, ack, n);
    const HRESULT r = service_ ? service_->Send(localId_, fromId, DPSEND_HIGHPRIORITY, ack, uint32_t(n)) : DPERR_INVALIDOBJECT;
    HandleSendResult(r, fromId, ack, n);
    return result;
}

}  // namespace velmora
