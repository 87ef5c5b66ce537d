/*
 * Sets up and tears down a session: it opens the service, makes the local player and turns the
 * link's capabilities into the limits the send and receive sides work by. Open reads the
 * capabilities and goes on to CreateLocalPlayer, which configures the link from them before it
 * starts the receive thread. The constructor configures the link once too, so the bundles have
 * buffers before Open. Teardown runs the other way: the thread ends first, then the queues are
 * emptied and the service is released.
 */
#include "network/net_session.h"

#include <algorithm>
#include <cstring>

#include "network/session_handlers.h"
#include "platform/base/clock.h"
#include "platform/base/run_log.h"
#include "platform/base/send_window.h"
#include "platform/base/trace.h"

namespace velmora {

NetSession::NetSession(IDirectPlay2* service, HandlerList* handlers, Clock* clock, ReceiveMode mode)
    : service_(service),
      clock_(clock),
      mode_(mode),
      handlers_(handlers ? handlers : new HandlerList),
      players_(this),
      keepAlive_(clock) {
    if (service_) service_->AddRef();
    rate_.Start(Now());
    openedAt_ = Now();
    traffic_.Start(openedAt_);
    AddSessionHandlers(this);
    ConfigureLink();
}

NetSession::~NetSession() {
    // The flag goes up before the event is set: the woken thread then sees it and leaves its loop.
    // The other way round it could drain, wait again and leave join hanging.
    stop_.store(true);
    if (thread_.joinable()) {
        receiveEvent_.Set();
        thread_.join();
    }
    if (lockedGroup_ && service_) service_->DestroyGroup(lockedGroup_);
    // Levels are numbered from 1 for ReleaseUnreliable but stored from 0. Each release must unlink
    // the head, or the loop would not end.
    for (int32_t level = 0; level < 3; ++level)
        while (levels_[level].head != kNoNode) ReleaseUnreliable(level + 1, levels_[level].head);
    while (resends_.head != kNoNode) ReleaseResend(resends_.head);
    // Last, since the receive thread and the group's removal above still use the service.
    if (service_) service_->Release();
}

uint32_t NetSession::Now() const { return clock_ ? clock_->NowMs() : NowMs(); }

// Leaves the receive thread running; the destructor ends it.
void NetSession::Close() {
    if (!service_) return;
    if (localId_) service_->DestroyPlayer(localId_);
    service_->Close();
}

int NetSession::Open(const DPSESSIONDESC2& description, bool host, const char* shortName, const char* longName) {
    if (!service_) return 0;
    description_ = description;
    if (service_->Open(&description_, host ? DPOPEN_CREATE : DPOPEN_JOIN) != DP_OK) return 0;
    caps_[0] = DPCAPS();
    caps_[1] = DPCAPS();
    if (service_->GetCaps(&caps_[0], 0) != DP_OK) caps_[0] = DPCAPS();
    // A failure here does not fail the opening: ConfigureLink reads the first record alone.
    service_->GetCaps(&caps_[1], DPGETCAPS_GUARANTEED);
    const DPCAPS& c = caps_[0];
    Trace("Session caps:\n");
    Trace("\t          latency: %d\n", int(c.dwLatency));
    // Units of 100 bits a second become bytes: 288 gives 28800 / 8 = 3600.
    Trace("\t connection speed: %d bytes/sec\n", int(c.dwHundredBaud * 100 / 8));
    Trace("\t      max players: %d\n", int(c.dwMaxPlayers));
    Trace("\t   max queue size: %d\n", int(c.dwMaxQueueSize));
    Trace("\t  max packet size: %d\n", int(c.dwMaxBufferSize));
    Trace("\thas names service: %s\n", (c.dwFlags & DPCAPS_NAMESERVICE) ? "yes" : "no");
    Trace("\t  is names server: %s\n", (c.dwFlags & DPCAPS_ISHOST) ? "yes" : "no");
    Trace("\t   has guaranteed: %s\n", (c.dwFlags & DPCAPS_GUARANTEEDSUPPORTED) ? "yes" : "no");
    // Set before the local player is made, which reads it to decide whether to enter the player in
    // the table.
    host_ = host;
    return CreateLocalPlayer(shortName, longName);
}

int NetSession::CreateLocalPlayer(const char* shortName, const char* longName) {
    DPNAME name;
    name.lpszShortNameA = shortName;
    name.lpszLongNameA = longName;
    DPID id = 0;
    // The service signals this event when something arrives for the player, which is what wakes
    // the receive thread.
    if (service_->CreatePlayer(&id, &name, &receiveEvent_, nullptr, 0, 0) != DP_OK) return 0;
    localId_ = id;
    players_.SetLocalId(id);
    // Silence is counted from the moment the session starts listening.
    heardFromHost_ = Now();
    if (host_) players_.AddPlayer(id, shortName);
    ConfigureLink();
    // What the session took from its link, so that a run can be checked
    // against the timers it ran on.
    if (RunLogEnabled())
        RunLog("link\t%s\tlatency=%u\tresend=%u\tlifetime=%u\tbudget=%u\tmessage=%u\theader=%u", host_ ? "host" : "client",
               caps_[0].dwLatency, link_.resendIntervalMs, link_.unreliableLifetimeMs, link_.byteBudget,
               link_.maxMessageSize, caps_[0].dwHeaderLength);
    keepAlive_.Reset();
    // Cleared before the thread starts, or it would quit at its first wake.
    stop_.store(false);
    // A second call keeps the running thread: assigning over a joinable std::thread would
    // terminate the program.
    if (mode_ == ReceiveMode::kThread && !thread_.joinable()) {
        try {
            thread_ = std::thread(ReceiveThreadBody, this);
        } catch (...) {
            return 0;
        }
    }
    return 1;
}

// A latency of 100 ms gives a lifetime of 300 ms and a resend interval of 400 ms.
void NetSession::ApplyLatency(uint32_t latencyMs, LinkParameters* link) {
    link->unreliableLifetimeMs = latencyMs ? 3 * latencyMs : 200;
    link->resendIntervalMs = latencyMs ? 4 * latencyMs : 250;
}

void NetSession::ConfigureLink() {
    const DPCAPS& c = caps_[0];
    LinkParameters l;
    l.maxMessageSize = c.dwMaxBufferSize ? c.dwMaxBufferSize : kDefaultMaxMessage;
    if (l.maxMessageSize > kMaxMessageCeiling) l.maxMessageSize = kMaxMessageCeiling;
    ApplyLatency(c.dwLatency, &l);
    l.groupSend = (c.dwFlags & DPCAPS_NAMESERVICE) != 0;
    // For messages of 1024 bytes the bundle size is 819 and the threshold 696, both rounded down.
    l.bundleSize = l.maxMessageSize * 80 / 100;
    l.bundleThreshold = uint32_t(double(l.bundleSize) * 0.85);
    l.acksPerMessage = AcksPerMessage(l.maxMessageSize);
    l.queueHighWater = c.dwMaxQueueSize ? int32_t(c.dwMaxQueueSize * 80 / 100) : 102;
    l.byteBudget = LinkByteBudget(c.dwHundredBaud);
    // With a bundle size of 819, a budget of 3600 gives 300, one of 1200 is raised from 100 to
    // 200, and one of 1000000 is cut to 819. The bundle size is applied last, so it wins over the
    // floor too.
    l.bundleFill = std::min(l.bundleSize, std::max(kLeastPacedBundle, l.byteBudget / kPacedBundleShare));
    l.bundling = true;
    link_ = l;
    for (Bundle& b : bundles_) {
        // Resizing may move the buffer, so ResetBundle must follow to point the writer at it;
        // whatever the bundle held is lost.
        b.buffer.assign(l.bundleSize, 0);
        ResetBundle(b);
    }
    // An acknowledgement dropped here is made good later: the sender repeats the message, and
    // CheckDuplicate queues one for repeats as well.
    for (int32_t row = 0; row < kRowCount; ++row) pendingAcks_.Clear(row);
    pendingAcks_.SetLimit(l.acksPerMessage);
    nextSendTime_ = 0;
    for (uint32_t& until : rowPausedUntil_) until = 0;
}

void NetSession::ResetBundle(Bundle& b) {
    b.writer.Begin(b.buffer.data(), b.buffer.size());
    b.retries = 0;
    // The hold time counts from the reset, not from the first message appended.
    b.deadline = Now() + kBundleHoldMs;
}

// Gives 0 on a client and when the group already exists, so at most one is held.
int NetSession::Lock() {
    if (!host_ || lockedGroup_ || !service_) return 0;
    DPNAME name;
    name.lpszShortNameA = "locked";
    name.lpszLongNameA = "locked";
    DPID group = 0;
    if (service_->CreateGroup(&group, &name, nullptr, 0, 0) != DP_OK) return 0;
    lockedGroup_ = group;
    return 1;
}

// Needs no host check, as only Lock sets the group. The id is cleared whatever the service
// answers, so Lock can make a new one.
int NetSession::Unlock() {
    if (!lockedGroup_ || !service_) return 0;
    service_->DestroyGroup(lockedGroup_);
    lockedGroup_ = 0;
    return 1;
}

uint32_t NetSession::QueuedUnreliable(int32_t level) const {
    return level >= 1 && level <= 3 ? levels_[level - 1].count : 0;
}

uint32_t NetSession::RingCount() {
    // The receive thread commits to the ring under this same lock.
    std::lock_guard<std::recursive_mutex> hold(ringLock_);
    return ring_.Count();
}

int NetSend(NetSession* session, PlayerMask mask, WireType wireType, const uint8_t* payload, size_t length,
            bool reliable, uint32_t* outSequence) {
    // Without a session the result is 0, the same as a failed send, and outSequence is left
    // untouched.
    return session ? session->Send(mask, wireType, payload, length, reliable, outSequence) : 0;
}

int SendToPlayer(NetSession* session, DPID playerId, WireType wireType, const uint8_t* payload, size_t length,
                 bool reliable, uint32_t* outSequence) {
    return session ? session->SendToPlayerId(playerId, wireType, payload, length, reliable, outSequence) : 0;
}

}  // namespace velmora
