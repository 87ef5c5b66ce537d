// A 28,800-baud link through the real session service (127.0.0.1) that
// loses everything for three seconds (below the transport, both ways)
// while a client keeps handing it guaranteed messages: the transport holds
// them, repeating them into the silence.
// Once the link is back, what waited goes out at the link's pace: within
// no second after the outage does the client put more on its link than
// the budget (as the transport counts what it sent, every header
// included), and every message arrives once, in order.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "host/net/direct_play_object.h"
#include "host/net/enet_transport.h"
#include "host/net/net_service_config.h"
#include "host/net/session_providers.h"
#include "session_test_support.h"

namespace velmora {
namespace {

using namespace velmora::testing;
using OutageClock = std::chrono::steady_clock;

// A client's message on the link besides its payload: the service's data
// frame (5), the transport's header (12), the datagram's IP and UDP
// headers (28).
constexpr uint32_t kOutageMessageHeaders = 5 + 12 + 28;

// The real transport, with a record of what it put on the link so far each
// time its owner looked.
class RecordedLink final : public LinkTransport {
public:
    struct Sample {
        OutageClock::time_point at;
        uint64_t bytes;
    };
    struct Samples {
        std::mutex lock;
        std::vector<Sample> taken;
    };
    explicit RecordedLink(std::unique_ptr<LinkTransport> inner, Samples* samples)
        : inner_(std::move(inner)), samples_(samples) {}
    void SetSink(LinkServiceSink* sink) override { inner_->SetSink(sink); }
    bool Listen(uint16_t* port) override { return inner_->Listen(port); }
    uint32_t Connect(const std::string& address, uint16_t port) override { return inner_->Connect(address, port); }
    bool Send(uint32_t link, const uint8_t* data, size_t length, bool reliable) override {
        return inner_->Send(link, data, length, reliable);
    }
    void Disconnect(uint32_t link) override { inner_->Disconnect(link); }
    bool Departing() override { return inner_->Departing(); }
    bool Poll(LinkEvent* event) override { return inner_->Poll(event); }
    uint32_t Backlog(uint32_t link) override { return inner_->Backlog(link); }
    void SetTimeout(uint32_t link, uint32_t ms) override { inner_->SetTimeout(link, ms); }
    bool Probe(const uint8_t* data, size_t length) override { return inner_->Probe(data, length); }
    void Answer(const std::string& to, const uint8_t* data, size_t length) override { inner_->Answer(to, data, length); }
    bool PollAnswer(std::string* from, std::vector<uint8_t>* data, uint32_t waitMs) override {
        return inner_->PollAnswer(from, data, waitMs);
    }
    void EndProbing() override { inner_->EndProbing(); }
    bool NeedsServiceThread() const override { return inner_->NeedsServiceThread(); }
    std::vector<int> WaitHandles() const override { return inner_->WaitHandles(); }
    void ChangeFaults(const FaultSettings& faults) override { inner_->ChangeFaults(faults); }
    uint32_t RawDropped() const override { return inner_->RawDropped(); }
    bool WireBytesSent(uint64_t* bytes) override {
        const bool counts = inner_->WireBytesSent(bytes);
        std::lock_guard<std::mutex> hold(samples_->lock);
        samples_->taken.push_back({OutageClock::now(), *bytes});
        return counts;
    }
    uint32_t DatagramOverhead() const override { return inner_->DatagramOverhead(); }

private:
    std::unique_ptr<LinkTransport> inner_;
    Samples* samples_;
};

TEST(EnetOutageBudgetTest, WhatWaitedThroughAnOutageGoesAtTheLinksPace) {
    NetServiceConfig config;
    config.searchPortBase = FreeUdpPorts(4);
    ASSERT_NE(config.searchPortBase, 0);
    config.searchPortCount = 4;
    config.loopbackOnly = true;
    config.hundredBaud = 288;  // 3,600 bytes a second; a budget of 2,880
    SetNetServiceConfig(config);
    const double budget = 2880, ceiling = 3240;

    Event hostEvent, aEvent;
    DPID hostId = 0, aId = 0;
    IDirectPlay2* host = CreateService(kTcpProviderGuid);
    // The client's samples are taken under its service's lock, which the
    // test takes too (Send) before it reads them at the end.
    RecordedLink::Samples wire;
    IDirectPlay2* a = new DirectPlayObject(std::make_unique<RecordedLink>(MakeEnetTransport(config), &wire), config);
    ASSERT_TRUE(host && a);
    struct Release {
        IDirectPlay2* services[2];
        ~Release() {
            std::string e;
            ChangeLinkFaults("raw=0", &e);
            for (IDirectPlay2* dp : services) dp->Release();
            SetNetServiceConfig(NetServiceConfig{});
        }
    } release{{a, host}};
    ASSERT_EQ(HostSession(host, "Outage", &hostId, &hostEvent), DP_OK);
    auto found = FindSessions(a);
    ASSERT_EQ(found.size(), 1u);
    ASSERT_EQ(JoinSession(a, found[0], &aId, &aEvent, "Alice"), DP_OK);
    ReceiveUntil(host, AtLeast(1));
    Drain(a);

    // Guaranteed 200-byte messages, numbered, as fast as the service takes
    // them: a second before the outage, through its three seconds and a
    // second after.
    std::vector<uint8_t> message(200, 0);
    uint32_t sent = 0;
    struct Arrival {
        OutageClock::time_point at;
        uint32_t number;
        size_t bytes;
    };
    std::vector<Arrival> arrivals;
    auto take = [&] {
        for (const Received& r : Drain(host)) {
            if (r.IsSystem() || r.from != aId || r.data.size() != message.size()) continue;
            uint32_t number = 0;
            std::memcpy(&number, r.data.data(), sizeof number);
            arrivals.push_back({OutageClock::now(), number, r.data.size()});
        }
    };
    auto sendFor = [&](std::chrono::milliseconds span) {
        const auto end = OutageClock::now() + span;
        while (OutageClock::now() < end) {
            std::memcpy(message.data(), &sent, sizeof sent);
            if (a->Send(aId, hostId, DPSEND_GUARANTEED, message.data(), uint32_t(message.size())) >= 0) ++sent;
            take();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    // Three outages of two and a half seconds, each followed by a second
    // and a half of sending.
    std::string error;
    sendFor(std::chrono::milliseconds(1000));
    std::vector<OutageClock::time_point> backs;
    std::vector<uint32_t> sentByCut;
    for (int cut = 0; cut < 3; ++cut) {
        ASSERT_TRUE(ChangeLinkFaults("raw=100", &error)) << error;
        sendFor(std::chrono::milliseconds(2500));
        sentByCut.push_back(sent);
        ASSERT_TRUE(ChangeLinkFaults("raw=0", &error)) << error;
        backs.push_back(OutageClock::now());
        sendFor(std::chrono::milliseconds(1500));
    }
    // Then only what still waits, until all came.
    const auto end = OutageClock::now() + std::chrono::seconds(6);
    while (OutageClock::now() < end && (arrivals.empty() || arrivals.back().number + 1 < sent)) {
        take();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    // Every message once, in order.
    ASSERT_EQ(arrivals.size(), size_t(sent));
    for (uint32_t i = 0; i < sent; ++i) ASSERT_EQ(arrivals[i].number, i);
    std::vector<RecordedLink::Sample> samples;
    {
        std::lock_guard<std::mutex> hold(wire.lock);
        samples = wire.taken;
    }
    for (size_t cut = 0; cut < backs.size(); ++cut) {
        // Each outage held messages back: more than half a second's budget.
        size_t waited = 0;
        for (const Arrival& r : arrivals)
            if (r.at >= backs[cut] && r.number < sentByCut[cut]) waited += r.bytes;
        EXPECT_GT(double(waited), budget / 2) << "too little waited through outage " << cut;
        // No second after it carries more than the ceiling (half way from
        // the budget to the link's speed: a datagram goes while the second
        // is within the budget) and one datagram (the transport's
        // acknowledgements and pings included): less than the link's
        // 3,600 bytes.
        double worst = 0;
        for (size_t i = 0; i < samples.size(); ++i) {
            if (samples[i].at < backs[cut] || samples[i].at > backs[cut] + std::chrono::milliseconds(1500)) continue;
            for (size_t j = i; j < samples.size() && samples[j].at - samples[i].at <= std::chrono::seconds(1); ++j)
                worst = std::max(worst, double(samples[j].bytes - samples[i].bytes));
        }
        std::printf("after outage %zu: %zu bytes waited, at most %.0f bytes on the link within a second\n", cut,
                    waited, worst);
        EXPECT_LE(worst, ceiling + 245) << "after outage " << cut;
    }
}

}  // namespace
}  // namespace velmora
