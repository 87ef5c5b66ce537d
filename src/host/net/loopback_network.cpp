/*
 * Keeps a whole network of test machines in shared maps: each transport is an endpoint with an
 * inbox, and a connection is two ends that name each other as peers. Sending, connecting or
 * probing only appends events to an inbox; Settle() then calls the sinks, whose owners take the
 * events with Poll(). Search answers go into a separate queue, read by PollAnswer(). mutex_ guards
 * the maps and is released before a sink runs, and code that needs both locks takes settleMutex_
 * first.
 */
#include "host/net/loopback_network.h"

#include <cstdlib>

#include "host/net/net_service_config.h"
#include "host/net/session_providers.h"
#include "platform/base/clock.h"

namespace velmora {

const Guid LoopbackNetwork::kProviderGuid = {0x7E1A5C31, 0x4B2D, 0x4F61, {0x9A, 0x37, 0x4C, 0x4F, 0x4F, 0x50, 0x00, 0x01}};

namespace {
std::string AddressOf(uint32_t endpoint) { return "loop:" + std::to_string(endpoint); }
// Gives 0 for an address without the prefix or without a number after it. Endpoint ids start at 1,
// so 0 matches no machine: "loop:3" gives 3, "host:3" gives 0.
uint32_t EndpointOf(const std::string& address) {
    if (address.rfind("loop:", 0) != 0) return 0;
    return uint32_t(std::strtoul(address.c_str() + 5, nullptr, 10));
}
}  // namespace

// One machine's handle on the network. It holds a plain pointer and its endpoint id, so the
// network must outlive it; the state itself lies in the network's maps, where other endpoints
// reach it.
class LoopbackTransport final : public LinkTransport {
public:
    LoopbackTransport(LoopbackNetwork* net, uint32_t self) : net_(net), self_(self) {}
    // Waits for a settling pass on another thread to end, since that pass may have copied this
    // endpoint's sink pointer and be about to call it. SetSink() takes settleMutex_ for the same
    // reason.
    ~LoopbackTransport() override {
        std::lock_guard<std::recursive_mutex> settle(net_->settleMutex_);
        std::lock_guard<std::mutex> lock(net_->mutex_);
        for (auto& [id, end] : net_->ends_) {
            if (end.endpoint != self_ || !end.open) continue;
            end.open = false;
            auto peer = net_->ends_.find(end.peer);
            if (peer != net_->ends_.end() && peer->second.open) {
                peer->second.open = false;
                Push(peer->second.endpoint, LinkEvent::kDisconnected, end.peer);
            }
        }
        net_->endpoints_.erase(self_);
    }

    void SetSink(LinkServiceSink* sink) override {
        std::lock_guard<std::recursive_mutex> settle(net_->settleMutex_);
        std::lock_guard<std::mutex> lock(net_->mutex_);
        net_->endpoints_[self_].sink = sink;
    }

    bool Listen(uint16_t* port) override {
        std::lock_guard<std::mutex> lock(net_->mutex_);
        net_->endpoints_[self_].listening = true;
        *port = 0;
        return true;
    }

    // The caller gets a link number at once, and the outcome waits in its inbox. On a fresh
    // network the first successful call makes end 1 for the caller and end 2 for the host, each
    // with the other as peer.
    uint32_t Connect(const std::string& address, uint16_t) override {
        std::lock_guard<std::mutex> lock(net_->mutex_);
        const uint32_t target = EndpointOf(address);
        const uint32_t mine = net_->nextEnd_++;
        LoopbackNetwork::End& a = net_->ends_[mine];
        a.endpoint = self_;
        auto t = net_->endpoints_.find(target);
        if (t == net_->endpoints_.end() || !t->second.listening || t->second.silent || t->second.dead || Dead(self_) ||
            target == self_) {
            // A refused link still gets a number. Its end stays closed with peer 0, which no end
            // has, so a later Send() on it returns false.
            Push(self_, LinkEvent::kDisconnected, mine);
            return mine;
        }
        const uint32_t theirs = net_->nextEnd_++;
        LoopbackNetwork::End& b = net_->ends_[theirs];
        b.endpoint = target;
        b.peer = mine;
        b.open = true;
        a.peer = theirs;
        a.open = true;
        Push(target, LinkEvent::kConnected, theirs);
        Push(self_, LinkEvent::kConnected, mine);
        return mine;
    }

    bool Send(uint32_t link, const uint8_t* data, size_t length, bool reliable) override {
        std::lock_guard<std::mutex> lock(net_->mutex_);
        auto a = net_->ends_.find(link);
        if (a == net_->ends_.end() || !a->second.open || a->second.endpoint != self_) return false;
        auto b = net_->ends_.find(a->second.peer);
        if (b == net_->ends_.end() || !b->second.open) return false;
        // Reports success though nothing leaves, so the owner gets no early sign of the fault;
        // neither side's counters move.
        if (Silent(self_) || Dead(self_)) return true;
        LoopbackNetwork::Endpoint& to = net_->endpoints_[b->second.endpoint];
        // Counted before the receiver's state is looked at: a frame to a silent machine raises
        // only these, while one to a dead machine also raises the sender's counts and silencedIn.
        ++to.arrivedFrames;
        to.arrivedBytes += length;
        if (Silent(b->second.endpoint)) return true;
        LoopbackNetwork::Endpoint& me = net_->endpoints_[self_];
        ++me.sentFrames;
        me.sentBytes += length;
        LinkEvent e;
        e.kind = LinkEvent::kReceived;
        e.link = b->first;
        e.reliable = reliable;
        e.data.assign(data, data + length);
        LoopbackNetwork::Endpoint& far = net_->endpoints_[b->second.endpoint];
        if (far.dead) ++far.silencedIn;
        else far.inbox.push_back(std::move(e));
        return true;
    }

    void Disconnect(uint32_t link) override {
        std::lock_guard<std::mutex> lock(net_->mutex_);
        auto a = net_->ends_.find(link);
        if (a == net_->ends_.end() || !a->second.open) return;
        a->second.open = false;
        auto b = net_->ends_.find(a->second.peer);
        if (b == net_->ends_.end() || !b->second.open) return;
        // Over a dead link the goodbye is not heard: the far end waits for
        // its time-out.
        if (Dead(self_) || Dead(b->second.endpoint)) return;
        b->second.open = false;
        if (!Silent(self_)) Push(b->second.endpoint, LinkEvent::kDisconnected, b->first);
    }

    // Time-outs are noticed only here, so an owner has to keep polling to see a quiet peer drop.
    // The kDisconnected goes behind events already queued, and just this end closes; the far end
    // counts its own time-out.
    bool Poll(LinkEvent* event) override {
        std::lock_guard<std::mutex> lock(net_->mutex_);
        // A far end that went silent, or a link dead at either end, is given
        // up once the time-out passed.
        const uint32_t now = NowMs();
        const LoopbackNetwork::Endpoint& me = net_->endpoints_[self_];
        for (auto& [id, end] : net_->ends_) {
            if (end.endpoint != self_ || !end.open) continue;
            auto peer = net_->ends_.find(end.peer);
            if (peer == net_->ends_.end()) continue;
            auto ep = net_->endpoints_.find(peer->second.endpoint);
            if (ep == net_->endpoints_.end()) continue;
            bool quiet = false;
            uint32_t since = now;
            // Keeps the earliest start time. The signed difference holds when the millisecond
            // clock wraps: with since 5 and t 0xFFFFFFF0 it is -21, so t counts as earlier.
            auto quietSince = [&](uint32_t t) {
                if (!quiet || int32_t(t - since) < 0) since = t;
                quiet = true;
            };
            if (ep->second.silent) quietSince(ep->second.silentSince);
            if (ep->second.dead) quietSince(ep->second.deadSince);
            if (me.dead) quietSince(me.deadSince);
            // With the default of 5000 ms, a peer silent since 2000 and dead since 3000 is dropped
            // by the first poll at 7000 or later.
            if (quiet && now - since >= end.timeoutMs) {
                end.open = false;
                Push(self_, LinkEvent::kDisconnected, id);
            }
        }
        auto& inbox = net_->endpoints_[self_].inbox;
        if (inbox.empty()) return false;
        *event = std::move(inbox.front());
        inbox.pop_front();
        return true;
    }

    uint32_t Backlog(uint32_t) override { return 0; }

    void SetTimeout(uint32_t link, uint32_t ms) override {
        std::lock_guard<std::mutex> lock(net_->mutex_);
        auto a = net_->ends_.find(link);
        if (a != net_->ends_.end()) a->second.timeoutMs = ms;
    }

    bool Probe(const uint8_t* data, size_t length) override {
        std::lock_guard<std::mutex> lock(net_->mutex_);
        if (Silent(self_) || Dead(self_)) return true;
        for (auto& [id, ep] : net_->endpoints_) {
            if (id == self_ || !ep.listening || ep.silent || ep.dead) continue;
            LinkEvent e;
            e.kind = LinkEvent::kProbe;
            e.from = AddressOf(self_);
            e.data.assign(data, data + length);
            ep.inbox.push_back(std::move(e));
        }
        return true;
    }

    // Goes to the searcher's answer queue, not its inbox, so it waits for PollAnswer() and does
    // not keep Settle() going.
    void Answer(const std::string& to, const uint8_t* data, size_t length) override {
        std::lock_guard<std::mutex> lock(net_->mutex_);
        auto t = net_->endpoints_.find(EndpointOf(to));
        if (t == net_->endpoints_.end() || t->second.silent || t->second.dead || Silent(self_) || Dead(self_)) return;
        t->second.answers.emplace_back(AddressOf(self_), std::vector<uint8_t>(data, data + length));
    }

    bool PollAnswer(std::string* from, std::vector<uint8_t>* data, uint32_t waitMs) override {
        // Lets hosts take the probe and answer within this call. mutex_ must be free here, since
        // Poll() and Answer() lock it.
        net_->Settle();
        {
            std::lock_guard<std::mutex> lock(net_->mutex_);
            auto& answers = net_->endpoints_[self_].answers;
            if (!answers.empty()) {
                *from = answers.front().first;
                *data = std::move(answers.front().second);
                answers.pop_front();
                return true;
            }
        }
        // Nothing more can come before someone else acts: let the time pass.
        SleepMs(waitMs);
        return false;
    }

    void EndProbing() override {
        std::lock_guard<std::mutex> lock(net_->mutex_);
        net_->endpoints_[self_].answers.clear();
    }

    bool NeedsServiceThread() const override { return false; }
    void Settle() override { net_->Settle(); }

    void GoSilent() override {
        std::lock_guard<std::mutex> lock(net_->mutex_);
        auto& ep = net_->endpoints_[self_];
        ep.silent = true;
        ep.silentSince = NowMs();
    }

    void ChangeFaults(const FaultSettings& faults) override {
        std::lock_guard<std::mutex> lock(net_->mutex_);
        LoopbackNetwork::Endpoint& me = net_->endpoints_[self_];
        // Only the change from live to dead stamps the time; otherwise stating dead=1 again would
        // restart the time-out.
        if (faults.dead && !me.dead) me.deadSince = NowMs();
        me.dead = faults.dead != 0;
    }

    uint32_t Silenced() const override {
        std::lock_guard<std::mutex> lock(net_->mutex_);
        auto it = net_->endpoints_.find(self_);
        return it == net_->endpoints_.end() ? 0 : it->second.silencedIn;
    }

private:
    bool Dead(uint32_t endpoint) const {
        auto it = net_->endpoints_.find(endpoint);
        return it != net_->endpoints_.end() && it->second.dead;
    }
    // An endpoint that is gone counts as silent, whereas Dead() says false for it.
    bool Silent(uint32_t endpoint) const {
        auto it = net_->endpoints_.find(endpoint);
        return it == net_->endpoints_.end() || it->second.silent;
    }
    // The caller holds mutex_, which is not recursive, so this must not lock it. An event for an
    // endpoint already gone is dropped.
    void Push(uint32_t endpoint, LinkEvent::Kind kind, uint32_t link) {
        auto it = net_->endpoints_.find(endpoint);
        if (it == net_->endpoints_.end()) return;
        LinkEvent e;
        e.kind = kind;
        e.link = link;
        it->second.inbox.push_back(std::move(e));
    }

    LoopbackNetwork* net_;
    uint32_t self_;
};

// The registered factory keeps this object's address, so the destructor has to unregister it.
LoopbackNetwork::LoopbackNetwork() {
    RegisterSessionProvider(SessionProvider{kProviderGuid, kProviderName,
                                            [this](const NetServiceConfig&) { return NewTransport(); }});
}

LoopbackNetwork::~LoopbackNetwork() { UnregisterSessionProvider(kProviderGuid); }

std::unique_ptr<LinkTransport> LoopbackNetwork::NewTransport() {
    std::lock_guard<std::mutex> lock(mutex_);
    const uint32_t id = nextEndpoint_++;
    endpoints_[id] = Endpoint{};
    return std::make_unique<LoopbackTransport>(this, id);
}

// Walks the map by rising id, which is the order of making; an endpoint whose transport was
// destroyed is no longer listed.
std::vector<LoopbackNetwork::LinkTraffic> LoopbackNetwork::SentPerEndpoint() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<LinkTraffic> out;
    for (const auto& [id, ep] : endpoints_)
        out.push_back(LinkTraffic{ep.listening, ep.sentFrames, ep.sentBytes, ep.arrivedFrames, ep.arrivedBytes});
    return out;
}

// Works in rounds, because servicing one machine can fill another's inbox: if machine 2 answers
// machine 1 after 1 had its turn, the next round services 1 again. The cap of 10000 rounds ends
// the pass even if machines keep answering each other.
void LoopbackNetwork::Settle() {
    // Recursive, so that a sink calling Settle() from its own service gets past it to the check
    // below; another thread waits here and then makes its own pass.
    std::lock_guard<std::recursive_mutex> settle(settleMutex_);
    if (settling_) return;  // a machine's service sent something: the outer loop takes it
    settling_ = true;
    for (int round = 0; round < 10000; ++round) {
        std::vector<LinkServiceSink*> due;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The first round takes every sink, even with an empty inbox, because a time-out
            // queues its event only when the owner polls.
            for (auto& [id, ep] : endpoints_)
                if (ep.sink && (round == 0 || !ep.inbox.empty())) due.push_back(ep.sink);
        }
        if (due.empty()) break;
        // Runs with mutex_ released, since a service that polls or sends locks it again and would
        // deadlock.
        for (LinkServiceSink* sink : due) sink->ServiceLinks();
    }
    settling_ = false;
}

}  // namespace velmora
