#include "host/net/enet_transport.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <enet/time.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "host/net/fault_injector.h"
#include "platform/base/trace.h"

namespace velmora {
namespace {

constexpr size_t kPeerLimit = 8;
constexpr size_t kChannels = 2;
constexpr uint8_t kReliableChannel = 0;
constexpr uint8_t kUnreliableChannel = 1;
// A guaranteed datagram the far end has not acknowledged is sent again at
// least this often: the transport's own doubling of the wait would, after
// an outage of twenty seconds, leave the first datagram unsent for as long
// again once the link is back, and everything behind it waiting.
constexpr uint32_t kLongestResendMs = 1000;
// A quiet link is pinged at least this often, so that a far end that died
// is noticed within a second of the time-out.
constexpr uint32_t kLongestPingMs = 1000;
// Each UDP datagram's IP (20) and UDP (8) headers.
constexpr uint32_t kDatagramHeaders = 28;
// The transport's own header and command of one message: the peer and
// time (4), the command (4) and its length and sequence (4).
constexpr uint32_t kTransportHeader = 12;
// Added to a link's guaranteed bytes in flight, and to its window, while
// the transport runs: the window's check then holds exactly the bytes the
// link's budget leaves (the transport never lets less than one datagram
// into its window otherwise).
constexpr uint32_t kHeldBack = 1u << 24;

bool InitialiseEnet() {
    static const bool ok = enet_initialize() == 0;
    return ok;
}

int OpenUdpSocket() {
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) return -1;
    ::fcntl(s, F_SETFL, ::fcntl(s, F_GETFL, 0) | O_NONBLOCK);
    return s;
}

std::string Text(const sockaddr_in& a, bool withPort) {
    char ip[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &a.sin_addr, ip, sizeof ip);
    return withPort ? std::string(ip) + ":" + std::to_string(ntohs(a.sin_port)) : std::string(ip);
}

bool Parse(const std::string& text, uint16_t defaultPort, sockaddr_in* out) {
    std::string host = text;
    uint16_t port = defaultPort;
    const size_t colon = text.rfind(':');
    if (colon != std::string::npos) {
        host = text.substr(0, colon);
        const long p = std::strtol(text.c_str() + colon + 1, nullptr, 10);
        if (p <= 0 || p > 65535) return false;
        port = uint16_t(p);
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
    *out = *reinterpret_cast<sockaddr_in*>(found->ai_addr);
    out->sin_port = htons(port);
    ::freeaddrinfo(found);
    return true;
}

class EnetTransport;

// The raw-loss fault needs its transport from inside ENet's receive path,
// which hands out only the host.
std::mutex interceptLock;
std::map<ENetHost*, EnetTransport*> interceptors;

class EnetTransport final : public LinkTransport {
public:
    explicit EnetTransport(const NetServiceConfig& config) : config_(config), rawFaults_(config.faults) {}

    void SetSink(LinkServiceSink* sink) override { sink_ = sink; }

    ~EnetTransport() override {
        sink_ = nullptr;
        if (host_) {
            {
                std::lock_guard<std::mutex> lock(interceptLock);
                interceptors.erase(host_);
            }
            enet_host_flush(host_);
            enet_host_destroy(host_);
        }
        if (searchSocket_ >= 0) ::close(searchSocket_);
        EndProbing();
    }

    bool Listen(uint16_t* port) override {
        if (!InitialiseEnet() || host_) return false;
        ENetAddress address{};
        address.host = config_.loopbackOnly ? htonl(INADDR_LOOPBACK) : ENET_HOST_ANY;
        address.port = config_.gamePort;
        if (!MakeHost(&address)) return false;
        ENetAddress bound{};
        if (enet_socket_get_address(host_->socket, &bound) != 0) return false;
        *port = bound.port;
        // The search port: the first free one of the range.
        searchSocket_ = OpenUdpSocket();
        if (searchSocket_ < 0) return false;
        for (uint32_t i = 0; i < config_.searchPortCount; ++i) {
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(config_.loopbackOnly ? INADDR_LOOPBACK : INADDR_ANY);
            a.sin_port = htons(uint16_t(config_.searchPortBase + i));
            if (::bind(searchSocket_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return true;
        }
        Trace("No free search port from %u.\n", unsigned(config_.searchPortBase));
        return false;
    }

    uint32_t Connect(const std::string& address, uint16_t port) override {
        if (!InitialiseEnet()) return 0;
        if (!host_ && !MakeHost(nullptr)) return 0;
        ENetAddress a{};
        if (enet_address_set_host_ip(&a, address.c_str()) != 0) return 0;
        a.port = port;
        ENetPeer* peer = enet_host_connect(host_, &a, kChannels, 0);
        if (!peer) return 0;
        const uint32_t link = nextLink_++;
        peer->data = reinterpret_cast<void*>(uintptr_t(link));
        peers_[link] = peer;
        FlushPaced();
        return link;
    }

    bool Send(uint32_t link, const uint8_t* data, size_t length, bool reliable) override {
        ENetPeer* peer = Find(link);
        if (!peer) return false;
        ENetPacket* packet =
            enet_packet_create(data, length, reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
        if (!packet) return false;
        if (enet_peer_send(peer, reliable ? kReliableChannel : kUnreliableChannel, packet) != 0) {
            enet_packet_destroy(packet);
            return false;
        }
        FlushPaced();
        return true;
    }

    void Disconnect(uint32_t link) override {
        ENetPeer* peer = Find(link);
        if (!peer) return;
        // What was queued goes first; then the far end hears the goodbye.
        enet_peer_disconnect_later(peer, 0);
        FlushPaced();
        peer->data = nullptr;
        peers_.erase(link);
    }

    bool Departing() override {
        if (!host_) return false;
        for (size_t i = 0; i < host_->peerCount; ++i) {
            switch (host_->peers[i].state) {
            case ENET_PEER_STATE_DISCONNECT_LATER:
            case ENET_PEER_STATE_DISCONNECTING:
            case ENET_PEER_STATE_ACKNOWLEDGING_DISCONNECT:
            case ENET_PEER_STATE_ZOMBIE:
                return true;
            default:
                break;
            }
        }
        return false;
    }

    bool Poll(LinkEvent* event) override {
        if (PollSearch(event)) return true;
        if (!host_) return false;
        CapResendWaits();
        ENetEvent e;
        while (ServiceHeld(&e) > 0) {
            switch (e.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                uint32_t link = uint32_t(uintptr_t(e.peer->data));
                if (!link) {
                    link = nextLink_++;
                    e.peer->data = reinterpret_cast<void*>(uintptr_t(link));
                    peers_[link] = e.peer;
                }
                *event = LinkEvent{LinkEvent::kConnected, link, false, {}, {}};
                return true;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                const uint32_t link = uint32_t(uintptr_t(e.peer->data));
                e.peer->data = nullptr;
                if (!link) continue;  // a link this side already gave up
                peers_.erase(link);
                *event = LinkEvent{LinkEvent::kDisconnected, link, false, {}, {}};
                return true;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                const uint32_t link = uint32_t(uintptr_t(e.peer->data));
                LinkEvent out{LinkEvent::kReceived, link, e.channelID == kReliableChannel, {}, {}};
                out.data.assign(e.packet->data, e.packet->data + e.packet->dataLength);
                enet_packet_destroy(e.packet);
                if (!link) continue;
                *event = std::move(out);
                return true;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
            }
        }
        // What the link's budget leaves goes now: the repeats that fell
        // due, then what waits behind them.
        FlushPaced();
        return false;
    }

    uint32_t Backlog(uint32_t link) override {
        ENetPeer* peer = Find(link);
        if (!peer) return 0;
        return uint32_t(enet_list_size(&peer->outgoingCommands) + enet_list_size(&peer->sentReliableCommands));
    }

    void SetTimeout(uint32_t link, uint32_t ms) override {
        ENetPeer* peer = Find(link);
        if (!peer) return;
        enet_peer_timeout(peer, 0, ms, ms);
        enet_peer_ping_interval(peer, std::clamp<uint32_t>(ms / 4, 50, kLongestPingMs));
    }

    bool Probe(const uint8_t* data, size_t length) override {
        EndProbing();
        probeSocket_ = OpenUdpSocket();
        if (probeSocket_ < 0) return false;
        const int yes = 1;
        ::setsockopt(probeSocket_, SOL_SOCKET, SO_BROADCAST, &yes, sizeof yes);
        auto sendTo = [&](in_addr_t host, uint16_t port) {
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = host;
            a.sin_port = htons(port);
            ::sendto(probeSocket_, data, length, 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
        };
        const uint16_t base = config_.searchPortBase;
        for (uint32_t i = 0; i < config_.searchPortCount; ++i) sendTo(htonl(INADDR_LOOPBACK), uint16_t(base + i));
        if (!config_.loopbackOnly) {
            ifaddrs* list = nullptr;
            if (::getifaddrs(&list) == 0) {
                for (ifaddrs* i = list; i; i = i->ifa_next) {
                    if (!i->ifa_broadaddr || !i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
                    if (!(i->ifa_flags & IFF_BROADCAST) || (i->ifa_flags & IFF_LOOPBACK)) continue;
                    const in_addr_t b = reinterpret_cast<sockaddr_in*>(i->ifa_broadaddr)->sin_addr.s_addr;
                    for (uint32_t p = 0; p < config_.searchPortCount; ++p) sendTo(b, uint16_t(base + p));
                }
                ::freeifaddrs(list);
            }
            for (const std::string& h : config_.hostAddresses) {
                sockaddr_in a{};
                if (!Parse(h, base, &a)) continue;
                ::sendto(probeSocket_, data, length, 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
            }
        }
        return true;
    }

    void Answer(const std::string& to, const uint8_t* data, size_t length) override {
        sockaddr_in a{};
        if (searchSocket_ < 0 || !Parse(to, 0, &a)) return;
        ::sendto(searchSocket_, data, length, 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }

    bool PollAnswer(std::string* from, std::vector<uint8_t>* data, uint32_t waitMs) override {
        if (probeSocket_ < 0) return false;
        pollfd p{probeSocket_, POLLIN, 0};
        if (::poll(&p, 1, int(waitMs)) <= 0) return false;
        uint8_t buffer[2048];
        sockaddr_in a{};
        socklen_t size = sizeof a;
        const ssize_t n = ::recvfrom(probeSocket_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&a), &size);
        if (n <= 0) return false;
        *from = Text(a, false);
        data->assign(buffer, buffer + n);
        return true;
    }

    void EndProbing() override {
        if (probeSocket_ >= 0) ::close(probeSocket_);
        probeSocket_ = -1;
    }

    bool NeedsServiceThread() const override { return true; }

    std::vector<int> WaitHandles() const override {
        std::vector<int> handles;
        if (host_) handles.push_back(int(host_->socket));
        if (searchSocket_ >= 0) handles.push_back(searchSocket_);
        return handles;
    }

    bool WireBytesSent(uint64_t* bytes) override {
        if (host_) {
            // The transport's counters are 32 bits wide: their growth since
            // the last look is taken, and they start again from 0.
            wireBytes_ += uint64_t(host_->totalSentData) + uint64_t(host_->totalSentPackets) * kDatagramHeaders;
            host_->totalSentData = 0;
            host_->totalSentPackets = 0;
        }
        *bytes = wireBytes_;
        return true;
    }
    uint32_t DatagramOverhead() const override { return kTransportHeader + kDatagramHeaders; }
    uint32_t RoundTripMs() override {
        uint32_t longest = 0;
        for (const auto& [link, peer] : peers_)
            if (peer->state == ENET_PEER_STATE_CONNECTED) longest = std::max<uint32_t>(longest, peer->roundTripTime);
        return longest;
    }

    bool DropRaw() { return rawFaults_.RawLoss(); }
    uint32_t RawDropped() const override {
        std::lock_guard<std::mutex> lock(interceptLock);
        return rawFaults_.Counted().raw;
    }
    void ChangeFaults(const FaultSettings& faults) override {
        std::lock_guard<std::mutex> lock(interceptLock);
        rawFaults_.Change(faults);
    }
    uint32_t Silenced() const override {
        std::lock_guard<std::mutex> lock(interceptLock);
        return rawFaults_.Counted().silenced;
    }

private:
    static int ENET_CALLBACK Intercept(ENetHost* host, ENetEvent*) {
        std::lock_guard<std::mutex> lock(interceptLock);
        auto it = interceptors.find(host);
        return it != interceptors.end() && it->second->DropRaw() ? 1 : 0;
    }

    bool MakeHost(const ENetAddress* address) {
        host_ = enet_host_create(address, kPeerLimit, kChannels, 0, 0);
        if (!host_) return false;
        // Always: the faults may be changed later in the run.
        {
            std::lock_guard<std::mutex> lock(interceptLock);
            interceptors[host_] = this;
            host_->intercept = &EnetTransport::Intercept;
        }
        return true;
    }

    // Unacknowledged guaranteed datagrams wait no longer than
    // kLongestResendMs before they go again (the time-out still counts from
    // the first of them).
    void CapResendWaits() {
        for (size_t i = 0; i < host_->peerCount; ++i) {
            ENetPeer& peer = host_->peers[i];
            ENetList& sent = peer.sentReliableCommands;
            if (enet_list_empty(&sent)) continue;
            for (ENetListIterator c = enet_list_begin(&sent); c != enet_list_end(&sent); c = enet_list_next(c)) {
                auto* command = reinterpret_cast<ENetOutgoingCommand*>(c);
                if (command->roundTripTimeout > kLongestResendMs) command->roundTripTimeout = kLongestResendMs;
            }
            // The transport looks at its resends again when the first one
            // is due.
            const auto* first = reinterpret_cast<const ENetOutgoingCommand*>(enet_list_begin(&sent));
            const uint32_t due = first->sentTime + first->roundTripTimeout;
            if (ENET_TIME_LESS(due, peer.nextTimeout)) peer.nextTimeout = due;
        }
    }

    // The transport's guaranteed datagrams (its own repeats included) are
    // paced by the link's budget: it receives, acknowledges and times out
    // with none of them let through (ServiceHeld), and sends only as many
    // as the room the budget leaves (FlushPaced), in order. Its window's
    // check holds them back: while it runs, every paced link's bytes in
    // flight and window are raised by kHeldBack, the window so far above
    // the bytes in flight as they may grow.
    struct Gate {
        ENetPeer* peer;
        uint32_t window;
        bool throttleRaised;
    };

    static bool PacedPeer(const ENetPeer& peer) {
        return peer.state == ENET_PEER_STATE_CONNECTED || peer.state == ENET_PEER_STATE_DISCONNECT_LATER;
    }

    // The guaranteed bytes of `peer`'s queue, in its order, that fit into
    // `room` bytes on the link with their commands' and datagrams' headers;
    // an idle link takes the first whatever its size.
    static uint32_t Fitting(const ENetPeer& peer, uint32_t room, bool idle) {
        uint64_t cost = 0;
        uint32_t payload = 0, inDatagram = peer.mtu;
        bool first = true;
        auto& queue = const_cast<ENetList&>(peer.outgoingCommands);
        for (ENetListIterator c = enet_list_begin(&queue); c != enet_list_end(&queue); c = enet_list_next(c)) {
            const auto* command = reinterpret_cast<const ENetOutgoingCommand*>(c);
            const uint8_t kind = command->command.header.command;
            if (!command->packet || !(kind & ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE)) continue;
            const uint32_t add =
                uint32_t(enet_protocol_command_size(kind)) + command->fragmentLength;
            if (inDatagram + add > peer.mtu) {
                cost += kDatagramHeaders + sizeof(ENetProtocolHeader);
                inDatagram = 0;
            }
            inDatagram += add;
            cost += add;
            if (cost > room && !(first && idle)) break;
            payload += command->fragmentLength;
            first = false;
        }
        return payload;
    }

    static bool HasGuaranteedQueued(const ENetPeer& peer) {
        auto& queue = const_cast<ENetList&>(peer.outgoingCommands);
        for (ENetListIterator c = enet_list_begin(&queue); c != enet_list_end(&queue); c = enet_list_next(c)) {
            const auto* command = reinterpret_cast<const ENetOutgoingCommand*>(c);
            if (command->packet && (command->command.header.command & ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE))
                return true;
        }
        return false;
    }

    // Raises the paced links' windows: with `sending`, each may send the
    // guaranteed bytes of its share of the link's room; without, none.
    std::vector<Gate> Close(bool sending) {
        std::vector<Gate> gates;
        if (!sink_ || !host_) return gates;
        uint32_t share = 0;
        bool idle = false;
        if (sending) {
            const uint32_t room = sink_->LinkRoom(&idle);
            uint32_t waiting = 0;
            for (size_t i = 0; i < host_->peerCount; ++i)
                if (PacedPeer(host_->peers[i]) && HasGuaranteedQueued(host_->peers[i])) ++waiting;
            share = room / std::max<uint32_t>(waiting, 1);
        }
        for (size_t i = 0; i < host_->peerCount; ++i) {
            ENetPeer& peer = host_->peers[i];
            if (!PacedPeer(peer)) continue;
            Gate gate{&peer, peer.windowSize, false};
            // A link its transport throttled to nothing still lets the
            // window's check count (the window is scaled by the throttle).
            if (peer.packetThrottle == 0) {
                peer.packetThrottle = 1;
                gate.throttleRaised = true;
            }
            const uint64_t limit =
                sending ? uint64_t(kHeldBack) + peer.reliableDataInTransit + Fitting(peer, share, idle) : kHeldBack;
            peer.reliableDataInTransit += kHeldBack;
            // The check scales the window by the throttle (at most its
            // scale), which may only fall while the transport runs.
            peer.windowSize = sending ? uint32_t((limit * ENET_PEER_PACKET_THROTTLE_SCALE + peer.packetThrottle - 1) /
                                                 peer.packetThrottle)
                                      : kHeldBack;
            gates.push_back(gate);
        }
        return gates;
    }

    static void Open(const std::vector<Gate>& gates) {
        for (const Gate& gate : gates) {
            ENetPeer& peer = *gate.peer;
            // A link the transport reset meanwhile starts afresh.
            if (peer.reliableDataInTransit < kHeldBack) continue;
            peer.reliableDataInTransit -= kHeldBack;
            peer.windowSize = gate.window;
            if (gate.throttleRaised && peer.packetThrottle == 1) peer.packetThrottle = 0;
        }
    }

    int ServiceHeld(ENetEvent* event) {
        const std::vector<Gate> gates = Close(false);
        const int result = enet_host_service(host_, event, 0);
        Open(gates);
        return result;
    }

    void FlushPaced() {
        const std::vector<Gate> gates = Close(true);
        enet_host_flush(host_);
        Open(gates);
    }

    ENetPeer* Find(uint32_t link) {
        auto it = peers_.find(link);
        return it == peers_.end() ? nullptr : it->second;
    }

    bool PollSearch(LinkEvent* event) {
        if (searchSocket_ < 0) return false;
        uint8_t buffer[2048];
        sockaddr_in a{};
        socklen_t size = sizeof a;
        const ssize_t n = ::recvfrom(searchSocket_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&a), &size);
        if (n <= 0) return false;
        *event = LinkEvent{LinkEvent::kProbe, 0, false, Text(a, true), std::vector<uint8_t>(buffer, buffer + n)};
        return true;
    }

    NetServiceConfig config_;
    FaultInjector rawFaults_;
    LinkServiceSink* sink_ = nullptr;
    ENetHost* host_ = nullptr;
    int searchSocket_ = -1;
    int probeSocket_ = -1;
    std::map<uint32_t, ENetPeer*> peers_;
    uint32_t nextLink_ = 1;
    uint64_t wireBytes_ = 0;
};

}  // namespace

std::unique_ptr<LinkTransport> MakeEnetTransport(const NetServiceConfig& config) {
    return std::make_unique<EnetTransport>(config);
}

}  // namespace velmora
