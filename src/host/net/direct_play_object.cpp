#include "host/net/direct_play_object.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/base/clock.h"

namespace velmora {
namespace {

// Instance identifiers: unique within the process by a counter, across
// machines by the process id and the start time.
Guid NewInstanceGuid() {
    static std::atomic<uint32_t> counter{1};
    Guid g;
    g.data1 = counter.fetch_add(1);
    const uint32_t pid = uint32_t(::getpid());
    g.data2 = uint16_t(pid);
    g.data3 = uint16_t(pid >> 16);
    const uint64_t t = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    for (int i = 0; i < 8; ++i) g.data4[i] = uint8_t(t >> (8 * i));
    return g;
}

}  // namespace

DirectPlayObject::DirectPlayObject(std::unique_ptr<LinkTransport> transport, const NetServiceConfig& config)
    : transport_(std::move(transport)),
      config_(config),
      sender_(transport_.get(), config.faults, config.clock),
      share_(transport_.get(), ServiceHundredBaud(config)) {
    transport_->SetSink(this);
}

DirectPlayObject::~DirectPlayObject() {
    Close();
    StopService();
    LogFaults(nullptr);
    transport_->SetSink(nullptr);
    transport_.reset();
}

uint32_t DirectPlayObject::AddRef() { return refs_.fetch_add(1) + 1; }

uint32_t DirectPlayObject::Release() {
    const uint32_t left = refs_.fetch_sub(1) - 1;
    if (left == 0) delete this;
    return left;
}

HRESULT DirectPlayObject::QueryInterface(const Guid& iid, void** out) {
    if (!out) return DPERR_INVALIDPARAMS;
    *out = nullptr;
    if (!(iid == IID_IDirectPlay2) && !(iid == IID_IDirectPlay)) return DPERR_NOINTERFACE;
    AddRef();
    *out = static_cast<IDirectPlay2*>(this);
    return DP_OK;
}

uint32_t DirectPlayObject::Now() const { return config_.clock ? config_.clock->NowMs() : NowMs(); }

bool DirectPlayObject::WaitLocked(std::unique_lock<std::mutex>& lock, const std::function<bool()>& done,
                                  uint32_t timeoutMs) {
    const uint32_t start = Now();
    while (!done()) {
        if (Now() - start >= timeoutMs) return false;
        if (transport_->NeedsServiceThread()) {
            changed_.wait_for(lock, std::chrono::milliseconds(5));
        } else {
            lock.unlock();
            transport_->Settle();
            lock.lock();
            if (done()) break;
            lock.unlock();
            SleepMs(1);
            lock.lock();
        }
    }
    return true;
}

// --- Opening and closing -------------------------------------------------

HRESULT DirectPlayObject::Open(const DPSESSIONDESC2* desc, uint32_t flags) {
    if (!desc || (flags != DPOPEN_CREATE && flags != DPOPEN_JOIN)) return DPERR_INVALIDPARAMS;
    std::unique_lock<std::mutex> lock(mutex_);
    if (role_ != Role::kNone) return DPERR_ALREADYINITIALIZED;
    lost_ = false;
    // A link to the far end the last session had holds no more.
    hostHundredBaud_ = 0;
    share_.LimitToFarEnd(0, 1);
    if (flags == DPOPEN_CREATE) {
        session_ = SessionInfo{};
        session_.instance = NewInstanceGuid();
        session_.application = desc->guidApplication;
        session_.maxPlayers = desc->dwMaxPlayers == 0 || desc->dwMaxPlayers > kServiceMaxPlayers
                                  ? kServiceMaxPlayers
                                  : desc->dwMaxPlayers;
        session_.flags = desc->dwFlags;
        session_.name = ServiceName(desc->sessionName.c_str());
        uint16_t port = 0;
        if (!transport_->Listen(&port)) return DPERR_CANTCREATESESSION;
        session_.port = port;
        role_ = Role::kHost;
        lock.unlock();
        StartService();
        return DP_OK;
    }

    const SessionSearch::Found* found = search_.Find(desc->guidInstance);
    if (!found) return DPERR_NOSESSIONS;
    const std::string address = found->address;
    const uint16_t port = found->info.port;
    session_ = found->info;
    role_ = Role::kClient;
    join_ = Join::kConnecting;
    hostLink_ = transport_->Connect(address, port);
    if (!hostLink_) {
        role_ = Role::kNone;
        join_ = Join::kIdle;
        return DPERR_NOSESSIONS;
    }
    transport_->SetTimeout(hostLink_, config_.peerTimeoutMs);
    lock.unlock();
    StartService();
    lock.lock();
    WaitLocked(lock, [this] { return join_ != Join::kConnecting; }, config_.joinTimeoutMs);
    if (join_ == Join::kWelcomed) return DP_OK;
    const HRESULT result = join_ == Join::kRefused ? joinResult_ : DPERR_NOSESSIONS;
    if (hostLink_) transport_->Disconnect(hostLink_);
    hostLink_ = 0;
    role_ = Role::kNone;
    join_ = Join::kIdle;
    roster_.Clear();
    lock.unlock();
    StopService();
    return result;
}

HRESULT DirectPlayObject::Close() {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        bool saidGoodbye = false;
        if (role_ == Role::kHost) {
            for (auto& [link, state] : links_) transport_->Disconnect(link);
            saidGoodbye = !links_.empty();
            links_.clear();
        } else if (role_ == Role::kClient && hostLink_) {
            transport_->Disconnect(hostLink_);
            saidGoodbye = true;
            hostLink_ = 0;
        }
        role_ = Role::kNone;
        join_ = Join::kIdle;
        lost_ = false;
        roster_.Clear();
        local_ = 0;
        inbox_.SetEvent(nullptr);
        inbox_.Clear();
        sender_.DropHeld();
        relays_.Clear();
        // What this machine sent last (its player's leaving above all) still
        // reaches the far ends, and each hears the goodbye only after it:
        // the links are serviced until they have ended, no longer than a far
        // end that does not answer would be waited for anyway. A silent
        // machine says nothing.
        if (saidGoodbye && !silent_)
            WaitLocked(lock, [this] { return !transport_->Departing(); },
                       std::min(config_.peerTimeoutMs, kGoodbyeWaitMs));
    }
    StopService();
    transport_->Settle();
    return DP_OK;
}

// --- Servicing the links ----------------------------------------------------

void DirectPlayObject::StartService() {
    if (!transport_->NeedsServiceThread()) return;
    service_.Start(
        [this] {
            std::lock_guard<std::mutex> lock(mutex_);
            return transport_->WaitHandles();
        },
        [this] {
            if (silent_) return;
            std::lock_guard<std::mutex> lock(mutex_);
            PumpLocked();
        });
}

void DirectPlayObject::StopService() { service_.Stop(); }

void DirectPlayObject::ServiceLinks() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!silent_) PumpLocked();
}

void DirectPlayObject::GoSilent() {
    std::lock_guard<std::mutex> lock(mutex_);
    silent_ = true;
    transport_->GoSilent();
}

void DirectPlayObject::LogFaults(const char* dump) {
    std::lock_guard<std::mutex> lock(mutex_);
    sender_.Log(dump);
}

void DirectPlayObject::PumpLocked() {
    sender_.TakeUpChanges();
    ProcessCutsLocked();
    sender_.ReleaseHeld(0, false);
    ProcessCutsLocked();
    LinkEvent event;
    while (transport_->Poll(&event)) HandleEvent(event);
    ReleaseRelaysLocked();
    ProcessCutsLocked();
    changed_.notify_all();
}

void DirectPlayObject::ProcessCutsLocked() {
    LinkEvent gone;
    gone.kind = LinkEvent::kDisconnected;
    while (sender_.TakeCut(&gone.link)) HandleEvent(gone);
}

uint32_t DirectPlayObject::LinkRoom(bool* idle) { return share_.TransportRoom(idle); }

void DirectPlayObject::HandleEvent(LinkEvent& event) {
    switch (event.kind) {
    case LinkEvent::kProbe:
        if (role_ == Role::kHost && !lost_) search_.Answer(*transport_, event, SnapshotLocked(), Now());
        return;
    case LinkEvent::kConnected:
        if (role_ == Role::kHost) {
            links_[event.link] = HostLink{};
            transport_->SetTimeout(event.link, config_.peerTimeoutMs);
        } else if (role_ == Role::kClient && event.link == hostLink_) {
            sender_.Send(hostLink_, WriteHelloFrame(session_.application, ServiceHundredBaud(config_)), true);
        }
        return;
    case LinkEvent::kDisconnected:
        if (role_ == Role::kHost) {
            auto it = links_.find(event.link);
            if (it == links_.end()) return;
            const DPID player = it->second.player;
            links_.erase(it);
            share_.LimitLink(event.link, 0);
            if (player) RemoveMemberLocked(player);
        } else if (role_ == Role::kClient && event.link == hostLink_) {
            hostLink_ = 0;
            if (join_ == Join::kConnecting) join_ = Join::kFailed;
            else if (!lost_) LoseSessionLocked();
        }
        return;
    case LinkEvent::kReceived: {
        ServiceFrame frame;
        if (!ReadServiceFrame(event.data.data(), event.data.size(), kServiceMaxBufferSize, &frame)) return;
        if (role_ == Role::kHost && links_.count(event.link)) HandleHostFrame(event.link, frame, event.reliable);
        else if (role_ == Role::kClient && event.link == hostLink_) HandleClientFrame(frame);
        return;
    }
    }
}

SessionInfo DirectPlayObject::SnapshotLocked() const {
    SessionInfo s = session_;
    s.currentPlayers = roster_.PlayerCount();
    s.hostPlayer = role_ == Role::kHost ? local_ : session_.hostPlayer;
    s.members = roster_.Entries();
    return s;
}

// --- Capabilities ----------------------------------------------------------

HRESULT DirectPlayObject::GetCaps(DPCAPS* caps, uint32_t flags) {
    if (!caps || caps->dwSize != sizeof(DPCAPS)) return DPERR_INVALIDPARAMS;
    if (flags != 0 && flags != DPGETCAPS_GUARANTEED) return DPERR_INVALIDFLAGS;
    std::lock_guard<std::mutex> lock(mutex_);
    FillServiceCaps(caps, role_ == Role::kHost, *transport_, config_);
    return DP_OK;
}

HRESULT DirectPlayObject::GetPlayerCaps(DPID id, DPCAPS* caps, uint32_t flags) {
    if (!caps || caps->dwSize != sizeof(DPCAPS)) return DPERR_INVALIDPARAMS;
    if (flags != 0 && flags != DPGETCAPS_GUARANTEED) return DPERR_INVALIDFLAGS;
    std::lock_guard<std::mutex> lock(mutex_);
    if (role_ == Role::kNone || lost_) return DPERR_INVALIDPLAYER;
    if (!roster_.IsPlayer(id)) return DPERR_INVALIDPLAYER;
    FillServiceCaps(caps, role_ == Role::kHost, *transport_, config_);
    caps->dwFlags = DPCAPS_GUARANTEEDSUPPORTED | (id == session_.hostPlayer ? DPCAPS_ISHOST : 0);
    return DP_OK;
}

// --- Messages --------------------------------------------------------------

HRESULT DirectPlayObject::Send(DPID from, DPID to, uint32_t flags, const void* data, uint32_t size) {
    if (!data || size == 0) return E_INVALIDARG;
    if (size > kServiceMaxBufferSize) return DPERR_SENDTOOBIG;
    HRESULT result;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (role_ == Role::kNone || lost_) return DPERR_NOCONNECTION;
        if (!local_ || from != local_) return DPERR_INVALIDPLAYER;
        if (to != DPID_ALLPLAYERS && !roster_.IsPlayer(to)) return DPERR_INVALIDPLAYER;
        if (BacklogLocked(to) >= kServiceMaxQueueSize) return DPERR_BUSY;
        const bool reliable = (flags & DPSEND_GUARANTEED) != 0;
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        // What the link would carry: a message that does not fit into the
        // last second's budget waits with the caller.
        if (role_ == Role::kHost) {
            const std::vector<uint32_t> links = RouteLinksLocked(local_, to, 0);
            const uint32_t lane = OwnLaneLocked();
            const uint32_t wire = WireSize(size + kDeliverFrameHeader);
            // Each copy goes as its own player's link allows: the copies for
            // the players whose links have room go now, and one for a
            // player whose link has none (or still holds an earlier copy)
            // waits here for that link alone (HoldOwnLocked), among the
            // relays to him, in this machine's own lane for his link, where
            // a newer state of an object takes the place of one waiting. A
            // message to all players waited for the slowest link: with one
            // joiner at 28,800 baud the host's other joiner got two thirds
            // of it. A copy for a player whose link is slower than this
            // machine's own waits so even when no other copy goes: refused
            // as busy, what the session had for a joiner at 14,400 baud
            // grew in its bundle meanwhile, and went as one full bundle a
            // second (the host's fortress stood still on his machine for
            // two seconds at a time). Otherwise, when no copy can go, or
            // this machine's own link has no room, the send is refused:
            // the session paces itself to that link.
            // What waits for a link with room goes first, as it would have
            // at the last service of the links: a copy held for a player
            // whose link had room again would otherwise count as waiting
            // for this machine's link and hold this send back.
            ReleaseRelaysLocked();
            std::vector<uint32_t> open, waiting;
            for (uint32_t link : links) {
                // (A link with no room at all is known without its lanes.)
                bool room = share_.FarEndCarries(link, wire);
                if (room) {
                    const uint32_t own = share_.Lane(local_, link);
                    room = !relays_.Holds(own) && share_.FarEndRoom(link, own, wire, RelaysWaitingForLocked(link));
                }
                (room ? open : waiting).push_back(link);
            }
            if (open.empty() && std::any_of(waiting.begin(), waiting.end(),
                                             [this](uint32_t link) { return !share_.FarEndSlower(link); }))
                return DPERR_BUSY;
            if (!open.empty() && !RoomLocked(lane, uint32_t(open.size()) * wire)) {
                share_.HoldLocal(lane);
                return DPERR_BUSY;
            }
            share_.ReleaseLocal(lane);
            if (links.empty()) Route(local_, to, bytes, size, reliable, 0);
            for (uint32_t link : open) Transmit(local_, to, link, bytes, size, reliable, false);
            for (uint32_t link : waiting) HoldOwnLocked(to, link, bytes, size, reliable);
        } else if (to == local_) {
            inbox_.Deliver(local_, local_, std::vector<uint8_t>(bytes, bytes + size));
        } else {
            const std::vector<uint8_t> frame = WriteDataFrame(to, bytes, size);
            if (!RoomLocked(OwnLaneLocked(), WireSize(frame.size()))) return DPERR_BUSY;
            SendOwnLocked(OwnLaneLocked(), hostLink_, frame, reliable);
        }
        result = HRESULT(BacklogLocked(to));
        ProcessCutsLocked();
    }
    transport_->Settle();
    return result;
}

HRESULT DirectPlayObject::Receive(DPID* from, DPID* to, uint32_t flags, void* data, uint32_t* size) {
    if (!from || !to || !size) return DPERR_INVALIDPARAMS;
    if (!(flags & DPRECEIVE_ALL)) return DPERR_INVALIDFLAGS;
    transport_->Settle();
    std::lock_guard<std::mutex> lock(mutex_);
    const ServiceInbox::Message* m = inbox_.Front();
    if (!m) return DPERR_NOMESSAGES;
    const uint32_t length = uint32_t(m->data.size());
    if (!data || *size < length) {
        *size = length;
        return DPERR_BUFFERTOOSMALL;
    }
    std::memcpy(data, m->data.data(), length);
    *size = length;
    *from = m->from;
    *to = m->to;
    inbox_.Pop();
    return DP_OK;
}

// --- Searching -------------------------------------------------------------

HRESULT DirectPlayObject::EnumSessions(const DPSESSIONDESC2* desc, uint32_t timeOut, EnumSessionsCallback callback,
                                       void* context, uint32_t flags) {
    (void)flags;
    if (!desc || !callback) return DPERR_INVALIDPARAMS;
    std::lock_guard<std::mutex> searching(search_.Running());
    const uint32_t waitMs = timeOut ? timeOut : config_.defaultSearchMs;
    const std::vector<SessionSearch::Found> results =
        SessionSearch::Search(*transport_, config_.clock, desc->guidApplication, waitMs);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        search_.Keep(results);
    }
    uint32_t timeLeft = waitMs;
    for (const SessionSearch::Found& f : results) {
        DPSESSIONDESC2 d;
        d.guidInstance = f.info.instance;
        d.guidApplication = f.info.application;
        d.dwMaxPlayers = f.info.maxPlayers;
        d.dwCurrentPlayers = f.info.currentPlayers;
        d.dwFlags = f.info.flags;
        d.sessionName = f.info.name;
        if (!callback(&d, &timeLeft, 0, context)) return DP_OK;
    }
    callback(nullptr, &timeLeft, DPESC_TIMEDOUT, context);
    return results.empty() ? DPERR_NOSESSIONS : DP_OK;
}

}  // namespace velmora
