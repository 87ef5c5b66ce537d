// The session service's receive path: a service object (host of a session
// with its own player, or a client that joined one and made its player)
// over a transport that delivers the input as link events from anyone:
// links connecting and dropping, guaranteed and unguaranteed datagrams,
// search probes. The object routes them as host, delivers them as client,
// and queues them in its inbox, which the game drains after every event.
// Every frame the object sends must be one a service reads back, every
// message taken from the inbox must fit the service's buffer (system
// messages aside) and the inbox never grows past its limit.
//
// Input: one flags byte (bit 0: client), then records {u8 kind and link,
// u8 spare, u16 length, length bytes}: kind (low 3 bits) 0 connected,
// 1 dropped, 2 guaranteed datagram, 3 unguaranteed, 4 probe, 5 the local
// player sends the bytes to everyone; link 1 + (bits 3..4).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/net/direct_play.h"
#include "host/net/direct_play_object.h"
#include "host/net/link_transport.h"
#include "host/net/net_service_config.h"
#include "host/net/service_frames.h"
#include "platform/base/clock.h"

namespace {

using namespace velmora;

const Guid kApplication{0x5EED1234u, 0x11, 0x22, {1, 2, 3, 4, 5, 6, 7, 8}};
const Guid kInstance{0x0BADC0DEu, 0x33, 0x44, {8, 7, 6, 5, 4, 3, 2, 1}};
constexpr DPID kHostPlayer = 0x101;
constexpr DPID kClientPlayer = 0x102;

// Every frame sent must read back as a service frame.
void CheckSent(const uint8_t* data, size_t length, size_t maxPayload, ServiceFrame* frame) {
    if (!ReadServiceFrame(data, length, maxPayload, frame)) std::abort();
}

class FuzzTransport final : public LinkTransport {
public:
    void SetSink(LinkServiceSink* sink) override { sink_ = sink; }
    bool Listen(uint16_t* port) override {
        *port = 0;
        return true;
    }
    uint32_t Connect(const std::string&, uint16_t) override {
        Push(LinkEvent::kConnected, 1, false, {});
        return 1;
    }
    bool Send(uint32_t link, const uint8_t* data, size_t length, bool reliable) override {
        ServiceFrame frame;
        CheckSent(data, length, kServiceMaxBufferSize, &frame);
        // While joining, the host's side of the handshake answers at once.
        if (joining && frame.kind == FrameKind::kHello) {
            SessionInfo session;
            session.instance = kInstance;
            session.application = kApplication;
            session.maxPlayers = 4;
            session.hostPlayer = kHostPlayer;
            session.members = {RosterEntry{kHostPlayer, false, "Host", "Host"}};
            // A host on a modem: the client keeps to its share of that link.
            Push(LinkEvent::kReceived, link, true, WriteWelcomeFrame(session, 288));
        } else if (joining && frame.kind == FrameKind::kCreate) {
            Push(LinkEvent::kReceived, link, true, WriteCreatedFrame(DP_OK, kClientPlayer));
        }
        (void)reliable;
        return true;
    }
    void Disconnect(uint32_t) override {}
    bool Poll(LinkEvent* event) override {
        if (events_.empty()) return false;
        *event = std::move(events_.front());
        events_.pop_front();
        return true;
    }
    uint32_t Backlog(uint32_t) override { return 0; }
    void SetTimeout(uint32_t, uint32_t) override {}
    bool Probe(const uint8_t* data, size_t length) override {
        ServiceFrame frame;
        CheckSent(data, length, 0, &frame);
        answered_ = false;
        return true;
    }
    void Answer(const std::string&, const uint8_t* data, size_t length) override {
        ServiceFrame frame;
        CheckSent(data, length, 0, &frame);
    }
    bool PollAnswer(std::string* from, std::vector<uint8_t>* data, uint32_t waitMs) override {
        if (answered_) {
            // No other host answers: the search's time passes on its clock.
            clock->Advance(waitMs);
            return false;
        }
        answered_ = true;
        SessionInfo session;
        session.instance = kInstance;
        session.application = kApplication;
        session.maxPlayers = 4;
        session.currentPlayers = 1;
        session.hostPlayer = kHostPlayer;
        session.name = "fuzz";
        *from = "host";
        *data = WriteAnswerFrame(session);
        return true;
    }
    void EndProbing() override {}
    bool NeedsServiceThread() const override { return false; }
    void Settle() override {
        if (sink_) sink_->ServiceLinks();
    }

    void Push(LinkEvent::Kind kind, uint32_t link, bool reliable, std::vector<uint8_t> data) {
        LinkEvent e;
        e.kind = kind;
        e.link = link;
        e.reliable = reliable;
        e.from = "peer";
        e.data = std::move(data);
        events_.push_back(std::move(e));
    }

    bool joining = false;
    ManualClock* clock = nullptr;

private:
    LinkServiceSink* sink_ = nullptr;
    std::deque<LinkEvent> events_;
    bool answered_ = true;
};

bool TakeSession(const DPSESSIONDESC2* desc, uint32_t*, uint32_t, void* context) {
    if (desc) *static_cast<Guid*>(context) = desc->guidInstance;
    return desc != nullptr;
}

// Takes everything the inbox holds, as the game's receive loop does.
void Drain(DirectPlayObject* service) {
    std::vector<uint8_t> buffer(kServiceMaxBufferSize);
    for (size_t taken = 0;; ++taken) {
        if (taken > DirectPlayObject::kInboxLimit) std::abort();
        DPID from = 0, to = 0;
        uint32_t size = uint32_t(buffer.size());
        const HRESULT r = service->Receive(&from, &to, DPRECEIVE_ALL, buffer.data(), &size);
        if (r == DPERR_NOMESSAGES) return;
        if (r == DPERR_BUFFERTOOSMALL) {
            // Only the service's own messages may be larger than a datagram.
            if (from != DPID_SYSMSG && size > kServiceMaxBufferSize) std::abort();
            buffer.resize(size);
            continue;
        }
        if (r != DP_OK) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static ManualClock clock(90000);
    NetServiceConfig config;
    config.clock = &clock;
    auto owned = std::make_unique<FuzzTransport>();
    FuzzTransport* transport = owned.get();
    transport->clock = &clock;
    auto* service = new DirectPlayObject(std::move(owned), config);
    const bool client = data[0] & 1;
    DPSESSIONDESC2 desc;
    desc.guidApplication = kApplication;
    desc.dwMaxPlayers = 4;
    desc.sessionName = "fuzz";
    DPNAME name;
    name.lpszShortNameA = "Me";
    name.lpszLongNameA = "Me";
    DPID local = 0;
    if (client) {
        transport->joining = true;
        Guid found;
        if (service->EnumSessions(&desc, 1000, TakeSession, &found, 0) != DP_OK) std::abort();
        desc.guidInstance = found;
        if (service->Open(&desc, DPOPEN_JOIN) != DP_OK) std::abort();
        if (service->CreatePlayer(&local, &name, nullptr, nullptr, 0, 0) != DP_OK) std::abort();
        transport->joining = false;
    } else {
        if (service->Open(&desc, DPOPEN_CREATE) != DP_OK) std::abort();
        if (service->CreatePlayer(&local, &name, nullptr, nullptr, 0, 0) != DP_OK) std::abort();
    }
    Drain(service);
    size_t at = 1;
    while (at + 4 <= size) {
        const uint8_t selector = data[at];
        size_t length = size_t(data[at + 2]) | (size_t(data[at + 3]) << 8);
        at += 4;
        if (length > size - at) length = size - at;
        std::vector<uint8_t> bytes(data + at, data + at + length);
        at += length;
        const uint32_t link = 1 + ((selector >> 3) & 3);
        switch (selector & 7) {
        case 0: transport->Push(LinkEvent::kConnected, link, true, {}); break;
        case 1: transport->Push(LinkEvent::kDisconnected, link, true, {}); break;
        case 2: transport->Push(LinkEvent::kReceived, link, true, std::move(bytes)); break;
        case 3: transport->Push(LinkEvent::kReceived, link, false, std::move(bytes)); break;
        case 4: transport->Push(LinkEvent::kProbe, link, false, std::move(bytes)); break;
        default:
            if (!bytes.empty() && bytes.size() <= kServiceMaxBufferSize)
                service->Send(local, DPID_ALLPLAYERS, (selector & 0x20) ? DPSEND_GUARANTEED : 0, bytes.data(),
                              uint32_t(bytes.size()));
            break;
        }
        transport->Settle();
        Drain(service);
    }
    service->Close();
    service->Release();
    return 0;
}
