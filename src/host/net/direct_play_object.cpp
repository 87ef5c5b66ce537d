#include "host/net/direct_play_object.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <set>

#include "host/net/system_messages.h"
#include "platform/base/clock.h"
#include "platform/base/event.h"
#include "platform/base/run_log.h"
#include "platform/base/send_window.h"
#include "platform/base/trace.h"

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

std::string NameOf(const char* s) {
    if (!s) return {};
    std::string n(s);
    return n.size() > kMaxNameLength ? n.substr(0, kMaxNameLength) : n;
}

// The link's speed as the service reports it and budgets its link by.
uint32_t LinkHundredBaud(const NetServiceConfig& config) {
    return config.hundredBaud ? config.hundredBaud : kServiceHundredBaud;
}

}  // namespace

DirectPlayObject::DirectPlayObject(std::unique_ptr<LinkTransport> transport, const NetServiceConfig& config)
    : transport_(std::move(transport)),
      config_(config),
      faults_(config.faults),
      faultsGeneration_(LinkFaultsGeneration()),
      faultsSeen_(config.faults.Any()),
      budget_(LinkHundredBaud(config)) {
    transport_->SetSink(this);
    // A transport that loses arriving datagrams on purpose (a dead link)
    // starts with the faults in force.
    transport_->ChangeFaults(config_.faults);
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

template <class Done>
bool DirectPlayObject::WaitLocked(std::unique_lock<std::mutex>& lock, Done done, uint32_t timeoutMs) {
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
    if (flags == DPOPEN_CREATE) {
        session_ = SessionInfo{};
        session_.instance = NewInstanceGuid();
        session_.application = desc->guidApplication;
        session_.maxPlayers = desc->dwMaxPlayers == 0 || desc->dwMaxPlayers > kServiceMaxPlayers
                                  ? kServiceMaxPlayers
                                  : desc->dwMaxPlayers;
        session_.flags = desc->dwFlags;
        session_.name = NameOf(desc->sessionName.c_str());
        uint16_t port = 0;
        if (!transport_->Listen(&port)) return DPERR_CANTCREATESESSION;
        session_.port = port;
        role_ = Role::kHost;
        lock.unlock();
        StartService();
        return DP_OK;
    }

    const Found* found = nullptr;
    for (const Found& f : found_)
        if (f.info.instance == desc->guidInstance) found = &f;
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
    members_.clear();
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
        members_.clear();
        local_ = 0;
        event_ = nullptr;
        inbox_.clear();
        held_.clear();
        relays_.clear();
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

// --- Service thread --------------------------------------------------------

void DirectPlayObject::StartService() {
    if (!transport_->NeedsServiceThread() || service_.joinable()) return;
    stopService_ = false;
    service_ = std::thread(&DirectPlayObject::ServiceThread, this);
}

void DirectPlayObject::StopService() {
    if (!service_.joinable()) return;
    stopService_ = true;
    service_.join();
}

void DirectPlayObject::ServiceThread() {
    std::vector<int> handles;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        handles = transport_->WaitHandles();
    }
    std::vector<pollfd> fds;
    for (int h : handles) fds.push_back(pollfd{h, POLLIN, 0});
    while (!stopService_) {
        // Waiting happens outside the lock: only the descriptors are read.
        ::poll(fds.data(), fds.size(), 2);
        if (silent_) continue;
        std::lock_guard<std::mutex> lock(mutex_);
        PumpLocked();
    }
}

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
    if (!faultsSeen_ || !RunLogEnabled()) return;
    const FaultInjector::Counts& c = faults_.Counted();
    RunLog("faults\t%s%sdatagrams=%u\tdropped=%u\tduplicated=%u\theld=%u\tcut=%u\traw=%u\tsilenced=%u", dump ? dump : "",
           dump ? "\t" : "", c.datagrams, c.dropped, c.duplicated, c.held, c.cut, transport_->RawDropped(),
           c.silenced + transport_->Silenced());
}

void DirectPlayObject::TakeUpFaultsLocked() {
    const uint32_t generation = LinkFaultsGeneration();
    if (generation == faultsGeneration_) return;
    faultsGeneration_ = generation;
    config_.faults = GetNetServiceConfig().faults;
    if (config_.faults.Any()) faultsSeen_ = true;
    faults_.Change(config_.faults);
    transport_->ChangeFaults(config_.faults);
}

void DirectPlayObject::PumpLocked() {
    TakeUpFaultsLocked();
    ProcessCutsLocked();
    ReleaseHeld(0, false);
    ProcessCutsLocked();
    LinkEvent event;
    while (transport_->Poll(&event)) HandleEvent(event);
    ReleaseRelaysLocked();
    ProcessCutsLocked();
    changed_.notify_all();
}

// --- Links and frames -----------------------------------------------------

void DirectPlayObject::SendFrame(uint32_t link, const std::vector<uint8_t>& bytes, bool reliable) {
    if (!link) return;
    TakeUpFaultsLocked();
    if (faults_.Silence()) return;
    if (reliable || !config_.faults.Any()) {
        transport_->Send(link, bytes.data(), bytes.size(), reliable);
        return;
    }
    switch (faults_.Next(link)) {
    case FaultInjector::Fate::kDrop:
        return;
    case FaultInjector::Fate::kCut:
        CutLink(link);
        return;
    case FaultInjector::Fate::kHold: {
        // A reordering without a delay waits for the link's next datagram.
        const uint32_t delay = faults_.NextDelayMs();
        held_.push_back(Held{Now() + delay, link, config_.faults.delayMs == 0, bytes});
        return;
    }
    case FaultInjector::Fate::kDuplicate:
        transport_->Send(link, bytes.data(), bytes.size(), false);
        [[fallthrough]];
    case FaultInjector::Fate::kSend:
        transport_->Send(link, bytes.data(), bytes.size(), false);
        ReleaseHeld(link, true);
        return;
    }
}

void DirectPlayObject::ReleaseHeld(uint32_t link, bool nextOnly) {
    const uint32_t now = Now();
    for (auto it = held_.begin(); it != held_.end();) {
        const bool due = nextOnly ? (it->link == link && it->untilNext) : (!it->untilNext && int32_t(now - it->due) >= 0);
        if (!due) {
            ++it;
            continue;
        }
        if (!faults_.Silence()) transport_->Send(it->link, it->bytes.data(), it->bytes.size(), false);
        it = held_.erase(it);
    }
}

void DirectPlayObject::CutLink(uint32_t link) {
    // Taken up after the send that cut it: the caller may be walking the
    // links.
    transport_->Disconnect(link);
    cuts_.push_back(link);
}

void DirectPlayObject::ProcessCutsLocked() {
    while (!cuts_.empty()) {
        LinkEvent gone;
        gone.kind = LinkEvent::kDisconnected;
        gone.link = cuts_.back();
        cuts_.pop_back();
        HandleEvent(gone);
    }
}

void DirectPlayObject::BroadcastFrame(const std::vector<uint8_t>& bytes, uint32_t exceptLink) {
    for (auto& [link, state] : links_)
        if (state.welcomed && link != exceptLink) SendFrame(link, bytes, true);
}

void DirectPlayObject::Deliver(DPID from, DPID to, std::vector<uint8_t> data) {
    if (inbox_.size() >= kInboxLimit) {
        Trace("Receive queue full: message from %u dropped.\n", from);
        return;
    }
    inbox_.push_back(Inbound{from, to, std::move(data)});
    if (event_) event_->Set();
}

void DirectPlayObject::HandleEvent(LinkEvent& event) {
    switch (event.kind) {
    case LinkEvent::kProbe: {
        ServiceFrame frame;
        if (role_ != Role::kHost || lost_ ||
            !ReadServiceFrame(event.data.data(), event.data.size(), 0, &frame) || frame.kind != FrameKind::kProbe ||
            !(frame.application == session_.application))
            return;
        if (!probeAnswers_.Allow(event.from, Now())) return;
        const std::vector<uint8_t> answer = WriteAnswerFrame(SnapshotLocked());
        transport_->Answer(event.from, answer.data(), answer.size());
        return;
    }
    case LinkEvent::kConnected:
        if (role_ == Role::kHost) {
            links_[event.link] = HostLink{};
            transport_->SetTimeout(event.link, config_.peerTimeoutMs);
        } else if (role_ == Role::kClient && event.link == hostLink_) {
            SendFrame(hostLink_, WriteHelloFrame(session_.application), true);
        }
        return;
    case LinkEvent::kDisconnected:
        if (role_ == Role::kHost) {
            auto it = links_.find(event.link);
            if (it == links_.end()) return;
            const DPID player = it->second.player;
            links_.erase(it);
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

void DirectPlayObject::HandleHostFrame(uint32_t link, const ServiceFrame& frame, bool reliable) {
    HostLink& state = links_[link];
    switch (frame.kind) {
    case FrameKind::kHello: {
        uint32_t taken = PlayerCountLocked();
        for (auto& [l, s] : links_)
            if (s.welcomed && !s.player) ++taken;
        HRESULT refusal = DP_OK;
        if (!(frame.application == session_.application)) refusal = DPERR_NOSESSIONS;
        else if (state.welcomed) refusal = DPERR_ALREADYINITIALIZED;
        else if (lost_ || taken >= session_.maxPlayers) refusal = DPERR_ACCESSDENIED;
        if (refusal != DP_OK) {
            SendFrame(link, WriteRefuseFrame(refusal), true);
            if (!state.welcomed) {
                transport_->Disconnect(link);
                links_.erase(link);
            }
            return;
        }
        state.welcomed = true;
        SendFrame(link, WriteWelcomeFrame(SnapshotLocked()), true);
        return;
    }
    case FrameKind::kCreate: {
        if (!state.welcomed || state.player || PlayerCountLocked() >= session_.maxPlayers) {
            SendFrame(link, WriteCreatedFrame(DPERR_CANTCREATEPLAYER, 0), true);
            return;
        }
        const DPID id = nextId_++;
        members_[id] = Member{false, frame.member.shortName, frame.member.longName, link};
        state.player = id;
        SendFrame(link, WriteCreatedFrame(DP_OK, id), true);
        BroadcastFrame(WriteRosterAddFrame(RosterEntry{id, false, frame.member.shortName, frame.member.longName}),
                       link);
        Deliver(DPID_SYSMSG, local_,
                WriteCreateMessage(DPPLAYERTYPE_PLAYER, id, PlayerCountLocked(), frame.member.shortName,
                                   frame.member.longName));
        return;
    }
    case FrameKind::kDestroyOwn:
        if (state.player && frame.id == state.player) {
            state.player = 0;
            RemoveMemberLocked(frame.id);
        }
        return;
    case FrameKind::kData:
        if (!state.player) {
            Trace("Message from a link without a player dropped.\n");
            return;
        }
        // The sender is the link's player, whatever the datagram says.
        Route(state.player, frame.to, frame.payload, frame.payloadLength, reliable, link);
        ReleaseRelaysLocked();
        return;
    default:
        Trace("Service frame 0x%02X not expected by the host.\n", unsigned(frame.kind));
        return;
    }
}

void DirectPlayObject::HandleClientFrame(const ServiceFrame& frame) {
    switch (frame.kind) {
    case FrameKind::kWelcome:
        if (join_ != Join::kConnecting) return;
        session_ = frame.session;
        members_.clear();
        for (const RosterEntry& m : frame.session.members)
            members_[m.id] = Member{m.group, m.shortName, m.longName, 0};
        join_ = Join::kWelcomed;
        return;
    case FrameKind::kRefuse:
        if (join_ != Join::kConnecting) return;
        joinResult_ = frame.result;
        join_ = Join::kRefused;
        return;
    case FrameKind::kCreated:
        if (!createPending_) return;
        createPending_ = false;
        createResult_ = frame.result;
        createdId_ = frame.id;
        // The player exists from here on: what the host sends it next may
        // arrive before the creating call has woken up.
        if (frame.result == DP_OK && frame.id) {
            local_ = frame.id;
            members_[local_] = Member{false, pendingShortName_, pendingLongName_, 0};
        }
        return;
    case FrameKind::kRosterAdd:
        if (frame.member.id) members_[frame.member.id] = Member{frame.member.group, frame.member.shortName,
                                                                frame.member.longName, 0};
        return;
    case FrameKind::kRosterRemove: {
        auto it = members_.find(frame.id);
        if (it == members_.end()) return;
        const bool group = it->second.group;
        members_.erase(it);
        // The host's player leaving ends the game for everyone: it is told
        // as its link's loss would tell it, which then finds it gone.
        if (!group && frame.id == session_.hostPlayer && local_)
            Deliver(DPID_SYSMSG, local_, WriteDestroyMessage(DPPLAYERTYPE_PLAYER, frame.id));
        return;
    }
    case FrameKind::kDeliver:
        if (!local_) return;
        Deliver(frame.from, frame.to ? frame.to : local_,
                std::vector<uint8_t>(frame.payload, frame.payload + frame.payloadLength));
        return;
    case FrameKind::kRemoved:
        if (lost_) return;
        Deliver(DPID_SYSMSG, local_, WriteDestroyMessage(DPPLAYERTYPE_PLAYER, local_));
        Deliver(DPID_SYSMSG, local_, WriteSessionLostMessage());
        lost_ = true;
        return;
    default:
        Trace("Service frame 0x%02X not expected by a client.\n", unsigned(frame.kind));
        return;
    }
}

void DirectPlayObject::LoseSessionLocked() {
    lost_ = true;
    if (session_.hostPlayer && members_.count(session_.hostPlayer))
        Deliver(DPID_SYSMSG, local_, WriteDestroyMessage(DPPLAYERTYPE_PLAYER, session_.hostPlayer));
    Deliver(DPID_SYSMSG, local_, WriteSessionLostMessage());
}

void DirectPlayObject::RemoveMemberLocked(DPID id) {
    auto it = members_.find(id);
    if (it == members_.end()) return;
    const bool group = it->second.group;
    members_.erase(it);
    budget_.DropLane(id);
    if (role_ != Role::kHost) return;
    BroadcastFrame(WriteRosterRemoveFrame(id), 0);
    if (!group) Deliver(DPID_SYSMSG, local_, WriteDestroyMessage(DPPLAYERTYPE_PLAYER, id));
}

void DirectPlayObject::Route(DPID from, DPID to, const uint8_t* data, size_t size, bool reliable,
                             uint32_t fromLink) {
    const bool relay = fromLink != 0;
    if (to == DPID_ALLPLAYERS) {
        if (local_ && from != local_) Deliver(from, local_, std::vector<uint8_t>(data, data + size));
        const std::vector<uint8_t> frame = WriteDeliverFrame(from, DPID_ALLPLAYERS, data, size);
        for (auto& [link, state] : links_)
            if (state.player && link != fromLink && state.player != from) Transmit(from, link, frame, reliable, relay);
        return;
    }
    if (to == local_) {
        Deliver(from, to, std::vector<uint8_t>(data, data + size));
        return;
    }
    auto it = members_.find(to);
    if (it == members_.end() || it->second.group || !it->second.link) {
        Trace("Message from %u to unknown player %u dropped.\n", from, to);
        return;
    }
    Transmit(from, it->second.link, WriteDeliverFrame(from, to, data, size), reliable, relay);
}

uint32_t DirectPlayObject::RouteCountLocked(DPID from, DPID to, uint32_t fromLink) const {
    if (to == DPID_ALLPLAYERS) {
        uint32_t n = 0;
        for (const auto& [link, state] : links_)
            if (state.player && link != fromLink && state.player != from) ++n;
        return n;
    }
    if (to == local_) return 0;
    auto it = members_.find(to);
    return it == members_.end() || it->second.group || !it->second.link ? 0 : 1;
}

void DirectPlayObject::Transmit(DPID lane, uint32_t link, std::vector<uint8_t> bytes, bool reliable, bool relay) {
    if (!relay) {
        BookLocked(lane, WireSize(bytes.size()));
        SendFrame(link, bytes, reliable);
        return;
    }
    const auto forLink = [link](const Relay& r) { return r.link == link; };
    if (size_t(std::count_if(relays_.begin(), relays_.end(), forLink)) >= kRelayLimit) {
        auto oldest = std::find_if(relays_.begin(), relays_.end(),
                                   [link](const Relay& r) { return r.link == link && !r.reliable; });
        if (oldest != relays_.end()) {
            relays_.erase(oldest);
            ++relaysExpired_;
        } else {
            Trace("Link %u holds %zu guaranteed relays: its machine does not keep up and is given up.\n", link,
                  kRelayLimit);
            relays_.erase(std::remove_if(relays_.begin(), relays_.end(), forLink), relays_.end());
            CutLink(link);
            return;
        }
    }
    relays_.push_back(Relay{lane, link, reliable, BudgetNow(), std::move(bytes)});
}

bool DirectPlayObject::RoomLocked(DPID lane, uint32_t wireBytes) {
    const uint32_t now = BudgetNow();
    uint64_t sent = 0;
    if (transport_->WireBytesSent(&sent)) budget_.ObserveLink(now, sent);
    // Each lane with something held back, since when: a relay lane since
    // its oldest relay came (they wait in arrival order), this machine's
    // own since its session first found no room.
    std::map<uint32_t, uint32_t> waiting;
    for (const Relay& r : relays_) waiting.emplace(r.lane, r.queued);
    if (localHeld_ && now - localHeldAt_ <= kLocalHeldMs) waiting[local_] = localHeldSince_;
    else localHeld_ = false;
    return budget_.Fits(now, lane, wireBytes, waiting);
}

uint32_t DirectPlayObject::LinkRoom(bool* idle) {
    const uint32_t now = BudgetNow();
    uint64_t sent = 0;
    if (transport_->WireBytesSent(&sent)) budget_.ObserveLink(now, sent);
    const uint32_t last = budget_.LastSecond(now);
    *idle = last == 0;
    // As for this machine's own datagrams: while the second is within the
    // budget, up to the ceiling.
    return last >= budget_.Budget() ? 0 : budget_.Ceiling() - last;
}

void DirectPlayObject::BookLocked(DPID lane, uint32_t wireBytes) {
    const uint32_t now = BudgetNow();
    uint64_t sent = 0;
    const bool counts = transport_->WireBytesSent(&sent);
    if (counts) budget_.ObserveLink(now, sent);
    budget_.Book(now, lane, wireBytes, counts);
}

// A relay lives as long as it may have to wait for room on a link used to
// its budget, and a full message's time at the budget besides: the budget
// counts a second (in slots), so on a link just filled in a burst room comes
// back only as that burst leaves the count. With less (twice a full
// message at the budget, some 0.85 s at 28,800 baud), a modem host carrying two
// joiners' bundles and its own message to both, more than its link carries,
// sent its bursts every 1.02 s: the relays that came just after a burst ran
// out of time 10 ms before the room came back, second after second, and
// one joiner heard nothing of the other for nine seconds.
uint32_t DirectPlayObject::RelayLifetimeLocked() const {
    const uint32_t budget = budget_.Budget();
    const uint64_t carry = budget ? uint64_t(WireSize(kServiceMaxBufferSize)) * 1000 / budget : 0;
    return SendWindow::kSpanMs + SendWindow::kSlotMs + uint32_t(std::min<uint64_t>(carry, SendWindow::kSpanMs));
}

// The relays wait in arrival order; each player's keep their order, and a
// player whose next relay does not fit holds the rest of its own back but
// not the others'.
void DirectPlayObject::ReleaseRelaysLocked() {
    if (relays_.empty()) return;
    const uint32_t now = BudgetNow();
    std::set<DPID> blocked;
    for (auto it = relays_.begin(); it != relays_.end();) {
        if (!it->reliable && now - it->queued > RelayLifetimeLocked()) {
            ++relaysExpired_;
            it = relays_.erase(it);
            continue;
        }
        if (!links_.count(it->link)) {
            it = relays_.erase(it);
            continue;
        }
        if (blocked.count(it->lane)) {
            ++it;
            continue;
        }
        const uint32_t wire = WireSize(it->bytes.size());
        if (!RoomLocked(it->lane, wire)) {
            blocked.insert(it->lane);
            ++it;
            continue;
        }
        const Relay relay = std::move(*it);
        it = relays_.erase(it);
        BookLocked(relay.lane, wire);
        SendFrame(relay.link, relay.bytes, relay.reliable);
    }
}

uint32_t DirectPlayObject::PlayerCountLocked() const {
    uint32_t n = 0;
    for (const auto& [id, m] : members_)
        if (!m.group) ++n;
    return n;
}

SessionInfo DirectPlayObject::SnapshotLocked() const {
    SessionInfo s = session_;
    s.currentPlayers = PlayerCountLocked();
    s.hostPlayer = role_ == Role::kHost ? local_ : session_.hostPlayer;
    s.members.clear();
    for (const auto& [id, m] : members_) s.members.push_back(RosterEntry{id, m.group, m.shortName, m.longName});
    return s;
}

uint32_t DirectPlayObject::BacklogLocked(DPID to) {
    // The other players' relays waiting for the link are not this
    // player's: they wait for their own lanes' shares, and counted here
    // they kept a host's own messages from its share of the link (a modem
    // host whose joiners sent to each other more than its link carried
    // found its queue full of their relays and sent nothing of its own).
    auto linkBacklog = [this](uint32_t link) {
        uint32_t n = transport_->Backlog(link);
        for (const Held& h : held_)
            if (h.link == link) ++n;
        return n;
    };
    if (role_ == Role::kClient) return hostLink_ ? linkBacklog(hostLink_) : 0;
    uint32_t most = 0;
    for (auto& [link, state] : links_) {
        if (!state.player) continue;
        if (to == DPID_ALLPLAYERS || to == state.player) most = std::max(most, linkBacklog(link));
    }
    return most;
}

// --- Players and groups ---------------------------------------------------

HRESULT DirectPlayObject::CreatePlayer(DPID* id, const DPNAME* name, Event* event, const void* data,
                                       uint32_t dataSize, uint32_t flags) {
    (void)data, (void)dataSize, (void)flags;
    if (!id) return DPERR_INVALIDPARAMS;
    const std::string shortName = NameOf(name ? name->lpszShortNameA : nullptr);
    const std::string longName = NameOf(name ? name->lpszLongNameA : nullptr);
    std::unique_lock<std::mutex> lock(mutex_);
    if (role_ == Role::kNone || lost_) return DPERR_NOCONNECTION;
    if (local_) return DPERR_CANTCREATEPLAYER;
    if (role_ == Role::kHost) {
        if (PlayerCountLocked() >= session_.maxPlayers) return DPERR_CANTCREATEPLAYER;
        const DPID newId = nextId_++;
        members_[newId] = Member{false, shortName, longName, 0};
        local_ = newId;
        session_.hostPlayer = newId;
        event_ = event;
        BroadcastFrame(WriteRosterAddFrame(RosterEntry{newId, false, shortName, longName}), 0);
        *id = newId;
        lock.unlock();
        transport_->Settle();
        return DP_OK;
    }
    event_ = event;
    createPending_ = true;
    pendingShortName_ = shortName;
    pendingLongName_ = longName;
    SendFrame(hostLink_, WriteCreateFrame(shortName, longName), true);
    WaitLocked(lock, [this] { return !createPending_ || lost_ || !hostLink_; }, config_.joinTimeoutMs);
    if (createPending_ || createResult_ != DP_OK || !local_) {
        createPending_ = false;
        event_ = nullptr;
        return DPERR_CANTCREATEPLAYER;
    }
    *id = local_;
    return DP_OK;
}

HRESULT DirectPlayObject::DestroyPlayer(DPID id) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (role_ == Role::kNone) return DPERR_NOCONNECTION;
        auto it = members_.find(id);
        if (it == members_.end() || it->second.group) return DPERR_INVALIDPLAYER;
        if (id == local_) {
            if (role_ == Role::kClient && hostLink_ && !lost_) SendFrame(hostLink_, WriteDestroyOwnFrame(id), true);
            if (role_ == Role::kHost) BroadcastFrame(WriteRosterRemoveFrame(id), 0);
            members_.erase(it);
            local_ = 0;
            event_ = nullptr;
        } else if (role_ == Role::kHost) {
            const uint32_t link = it->second.link;
            RemoveMemberLocked(id);
            auto l = links_.find(link);
            if (l != links_.end()) {
                SendFrame(link, WriteRemovedFrame(), true);
                transport_->Disconnect(link);
                links_.erase(l);
            }
        } else {
            return DPERR_ACCESSDENIED;
        }
    }
    transport_->Settle();
    return DP_OK;
}

HRESULT DirectPlayObject::CreateGroup(DPID* id, const DPNAME* name, const void* data, uint32_t dataSize,
                                      uint32_t flags) {
    (void)data, (void)dataSize, (void)flags;
    if (!id) return DPERR_INVALIDPARAMS;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (role_ != Role::kHost) return role_ == Role::kNone ? DPERR_NOCONNECTION : DPERR_ACCESSDENIED;
        const DPID newId = nextId_++;
        Member m{true, NameOf(name ? name->lpszShortNameA : nullptr), NameOf(name ? name->lpszLongNameA : nullptr), 0};
        members_[newId] = m;
        BroadcastFrame(WriteRosterAddFrame(RosterEntry{newId, true, m.shortName, m.longName}), 0);
        *id = newId;
    }
    transport_->Settle();
    return DP_OK;
}

HRESULT DirectPlayObject::DestroyGroup(DPID id) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (role_ != Role::kHost) return role_ == Role::kNone ? DPERR_NOCONNECTION : DPERR_ACCESSDENIED;
        auto it = members_.find(id);
        if (it == members_.end() || !it->second.group) return DPERR_INVALIDPLAYER;
        RemoveMemberLocked(id);
    }
    transport_->Settle();
    return DP_OK;
}

// --- Capabilities ----------------------------------------------------------

void DirectPlayObject::FillCaps(DPCAPS* caps) {
    caps->dwFlags = DPCAPS_GUARANTEEDSUPPORTED | (role_ == Role::kHost ? DPCAPS_ISHOST : 0);
    caps->dwMaxBufferSize = kServiceMaxBufferSize;
    caps->dwMaxQueueSize = kServiceMaxQueueSize;
    caps->dwMaxPlayers = kServiceMaxPlayers;
    caps->dwHundredBaud = LinkHundredBaud(config_);
    caps->dwLatency = LatencyLocked();
    caps->dwMaxLocalPlayers = 1;
    // What a message this machine sends carries on the link besides its
    // bytes, as the link's budget books it: the service's frame (a host
    // delivers, a client hands its messages to the host), the transport's
    // header and the datagram's.
    const uint32_t frame = role_ == Role::kHost ? kDeliverFrameHeader : kDataFrameHeader;
    caps->dwHeaderLength = frame + transport_->DatagramOverhead();
    caps->dwTimeout = config_.peerTimeoutMs;
}

// The latency a full message meets one way: half the round trip the
// transport measured with its small pings, and the time the link's speed
// takes to carry the message (on a modem the greater part: some third of a
// second at 28,800 baud, where a ping comes back in tens of milliseconds;
// timed by the pings alone, the session repeated every large message
// before its acknowledgement could be back). Before anything is measured
// (a host that no one joined yet) the carrying time alone. At least a
// floor, below which a repeat would follow its original at once on a fast
// link.
uint32_t DirectPlayObject::LatencyLocked() {
    const uint32_t roundTrip = transport_->RoundTripMs();
    const uint64_t speed = uint64_t(LinkHundredBaud(config_)) * 100 / 8;
    const uint64_t carry = uint64_t(WireSize(kServiceMaxBufferSize + kDeliverFrameHeader)) * 1000 / (speed ? speed : 1);
    const uint64_t latency = std::max<uint64_t>(roundTrip / 2 + carry, kLeastLatencyMs);
    return latency > kMostLatencyMs ? kMostLatencyMs : uint32_t(latency);
}

HRESULT DirectPlayObject::GetCaps(DPCAPS* caps, uint32_t flags) {
    if (!caps || caps->dwSize != sizeof(DPCAPS)) return DPERR_INVALIDPARAMS;
    if (flags != 0 && flags != DPGETCAPS_GUARANTEED) return DPERR_INVALIDFLAGS;
    std::lock_guard<std::mutex> lock(mutex_);
    FillCaps(caps);
    return DP_OK;
}

HRESULT DirectPlayObject::GetPlayerCaps(DPID id, DPCAPS* caps, uint32_t flags) {
    if (!caps || caps->dwSize != sizeof(DPCAPS)) return DPERR_INVALIDPARAMS;
    if (flags != 0 && flags != DPGETCAPS_GUARANTEED) return DPERR_INVALIDFLAGS;
    std::lock_guard<std::mutex> lock(mutex_);
    if (role_ == Role::kNone || lost_) return DPERR_INVALIDPLAYER;
    auto it = members_.find(id);
    if (it == members_.end() || it->second.group) return DPERR_INVALIDPLAYER;
    FillCaps(caps);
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
        if (to != DPID_ALLPLAYERS) {
            auto it = members_.find(to);
            if (it == members_.end() || it->second.group) return DPERR_INVALIDPLAYER;
        }
        if (BacklogLocked(to) >= kServiceMaxQueueSize) return DPERR_BUSY;
        const bool reliable = (flags & DPSEND_GUARANTEED) != 0;
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        // What the link would carry: a message that does not fit into the
        // last second's budget waits with the caller.
        if (role_ == Role::kHost) {
            const uint32_t copies = RouteCountLocked(local_, to, 0);
            if (copies && !RoomLocked(local_, copies * WireSize(size + kDeliverFrameHeader))) {
                const uint32_t now = BudgetNow();
                if (!localHeld_ || now - localHeldAt_ > kLocalHeldMs) localHeldSince_ = now;
                localHeld_ = true;
                localHeldAt_ = now;
                return DPERR_BUSY;
            }
            localHeld_ = false;
            Route(local_, to, bytes, size, reliable, 0);
        } else if (to == local_) {
            Deliver(local_, local_, std::vector<uint8_t>(bytes, bytes + size));
        } else {
            const std::vector<uint8_t> frame = WriteDataFrame(to, bytes, size);
            if (!RoomLocked(local_, WireSize(frame.size()))) return DPERR_BUSY;
            Transmit(local_, hostLink_, frame, reliable, false);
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
    if (inbox_.empty()) return DPERR_NOMESSAGES;
    Inbound& m = inbox_.front();
    const uint32_t length = uint32_t(m.data.size());
    if (!data || *size < length) {
        *size = length;
        return DPERR_BUFFERTOOSMALL;
    }
    std::memcpy(data, m.data.data(), length);
    *size = length;
    *from = m.from;
    *to = m.to;
    inbox_.pop_front();
    return DP_OK;
}

// --- Searching -------------------------------------------------------------

HRESULT DirectPlayObject::EnumSessions(const DPSESSIONDESC2* desc, uint32_t timeOut, EnumSessionsCallback callback,
                                       void* context, uint32_t flags) {
    (void)flags;
    if (!desc || !callback) return DPERR_INVALIDPARAMS;
    std::lock_guard<std::mutex> search(searchMutex_);
    const uint32_t waitMs = timeOut ? timeOut : config_.defaultSearchMs;
    const std::vector<uint8_t> probe = WriteProbeFrame(desc->guidApplication);
    std::vector<Found> results;
    if (transport_->Probe(probe.data(), probe.size())) {
        // The answers come from other programs over real sockets: the search
        // ends when its time has passed on the service's clock or on the
        // wall clock, whichever first. A clock stepped by hand (a scripted
        // run) does not move while this thread waits here.
        const uint32_t start = Now();
        const auto realEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        for (;;) {
            const uint32_t spent = Now() - start;
            if (spent >= waitMs || std::chrono::steady_clock::now() >= realEnd) break;
            std::string from;
            std::vector<uint8_t> answer;
            if (!transport_->PollAnswer(&from, &answer, waitMs - spent)) continue;
            ServiceFrame frame;
            if (!ReadServiceFrame(answer.data(), answer.size(), 0, &frame) || frame.kind != FrameKind::kAnswer ||
                !(frame.session.application == desc->guidApplication))
                continue;
            const bool seen = std::any_of(results.begin(), results.end(), [&](const Found& f) {
                return f.info.instance == frame.session.instance;
            });
            if (!seen) results.push_back(Found{frame.session, from});
        }
        transport_->EndProbing();
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        found_ = results;
    }
    uint32_t timeLeft = waitMs;
    for (const Found& f : results) {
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

HRESULT DirectPlayObject::EnumPlayers(const Guid* instance, EnumPlayersCallback callback, void* context,
                                      uint32_t flags) {
    if (!callback) return DPERR_INVALIDPARAMS;
    std::vector<RosterEntry> list;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (flags & DPENUMPLAYERS_SESSION) {
            if (!instance) return DPERR_INVALIDPARAMS;
            auto it = std::find_if(found_.begin(), found_.end(),
                                   [&](const Found& f) { return f.info.instance == *instance; });
            if (it == found_.end()) return DPERR_NOSESSIONS;
            list = it->info.members;
        } else {
            if (role_ == Role::kNone) return DPERR_NOCONNECTION;
            list = SnapshotLocked().members;
        }
    }
    for (const RosterEntry& m : list) {
        if (m.group && !(flags & DPENUMPLAYERS_GROUP)) continue;
        DPNAME name;
        name.lpszShortNameA = m.shortName.c_str();
        name.lpszLongNameA = m.longName.c_str();
        if (!callback(m.id, m.group ? DPPLAYERTYPE_GROUP : DPPLAYERTYPE_PLAYER, &name, 0, context)) break;
    }
    return DP_OK;
}

}  // namespace velmora
