// Sessions on the real network service (127.0.0.1) at 28,800 baud: the
// rate a session measures for its pacing and the count the service keeps
// of its link are one count of the same bytes, each datagram with the
// headers the link carries it with.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/net/enet_transport.h"
#include "host/net/session_providers.h"
#include "enet_sessions.h"
#include "net_session_test_support.h"
#include "platform/base/send_window.h"

namespace velmora {
namespace {

using namespace velmora::testing;

const Guid kCountedProvider = {0x6c696e6b, 0x636f, 0x756e, {'t', 'e', 'd', 'E', 'N', 'e', 't', 1}};

// The real network's transport, unchanged, with a record of what the
// service reads of its link count: each growth the service books goes into
// a window of the last second as the service's own does, and the datagrams
// the service hands it are counted.
class CountedLink final : public LinkTransport {
public:
    explicit CountedLink(std::unique_ptr<LinkTransport> link) : link_(std::move(link)) {}

    void SetSink(LinkServiceSink* sink) override { link_->SetSink(sink); }
    bool Listen(uint16_t* port) override { return link_->Listen(port); }
    uint32_t Connect(const std::string& address, uint16_t port) override { return link_->Connect(address, port); }
    bool Send(uint32_t link, const uint8_t* data, size_t length, bool reliable) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++frames_;
        }
        return link_->Send(link, data, length, reliable);
    }
    void Disconnect(uint32_t link) override { link_->Disconnect(link); }
    bool Departing() override { return link_->Departing(); }
    bool Poll(LinkEvent* event) override { return link_->Poll(event); }
    uint32_t Backlog(uint32_t link) override { return link_->Backlog(link); }
    void SetTimeout(uint32_t link, uint32_t ms) override { link_->SetTimeout(link, ms); }
    bool Probe(const uint8_t* data, size_t length) override { return link_->Probe(data, length); }
    void Answer(const std::string& to, const uint8_t* data, size_t length) override { link_->Answer(to, data, length); }
    bool PollAnswer(std::string* from, std::vector<uint8_t>* data, uint32_t waitMs) override {
        return link_->PollAnswer(from, data, waitMs);
    }
    void EndProbing() override { link_->EndProbing(); }
    bool NeedsServiceThread() const override { return link_->NeedsServiceThread(); }
    std::vector<int> WaitHandles() const override { return link_->WaitHandles(); }
    void Settle() override { link_->Settle(); }
    bool WireBytesSent(uint64_t* bytes) override {
        const bool counts = link_->WireBytesSent(bytes);
        std::lock_guard<std::mutex> lock(mutex_);
        if (counts && *bytes > seen_) window_.Add(NowMs(), uint32_t(*bytes - seen_));
        if (counts) seen_ = *bytes;
        return counts;
    }
    uint32_t DatagramOverhead() const override { return link_->DatagramOverhead(); }
    uint32_t RoundTripMs() override { return link_->RoundTripMs(); }

    // The link's bytes within the last second, as the service last read
    // them.
    uint32_t LastSecond() {
        std::lock_guard<std::mutex> lock(mutex_);
        return window_.LastSecond(NowMs());
    }
    uint64_t Total() {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }
    uint64_t Frames() {
        std::lock_guard<std::mutex> lock(mutex_);
        return frames_;
    }

private:
    std::unique_ptr<LinkTransport> link_;
    std::mutex mutex_;
    SendWindow window_;
    uint64_t seen_ = 0;
    uint64_t frames_ = 0;
};

// The links of the services made, in order.
std::vector<CountedLink*>& Links() {
    static std::vector<CountedLink*> links;
    return links;
}

// Sessions whose services' links are counted (each made through the
// counted provider).
class CountedSessions : public EnetSessions {
public:
    explicit CountedSessions(uint32_t hundredBaud) : EnetSessions(hundredBaud, kCountedProvider) {
        Links().clear();
        RegisterSessionProvider(SessionProvider{kCountedProvider, "Counted link", [](const NetServiceConfig& c) {
                                                    auto link = std::make_unique<CountedLink>(MakeEnetTransport(c));
                                                    Links().push_back(link.get());
                                                    return std::unique_ptr<LinkTransport>(std::move(link));
                                                }});
    }
    ~CountedSessions() {
        CloseAll();
        UnregisterSessionProvider(kCountedProvider);
        Links().clear();
    }
};

// A host and a client send each other a game's states (8 bytes, one each
// 25 ms at the most) for five seconds or more, each state in a datagram of
// its own (a bundle
// holds a state at most 33 ms), below the budget. On each machine, what its
// session counted (each datagram with the headers the service reports) is
// what the service's count of its link grew by, and the session's rate of
// the last second is the link's: the link carries besides only the
// transport's acknowledgements and pings, at most two datagrams of 40
// bytes a second. (A client once counted 4 bytes a datagram more than the
// link carried, and paced itself below the budget by them.)
TEST(NetSessionLinkCountTest, TheSessionsRateIsTheLinksCountOfItsOwnDatagrams) {
    CountedSessions net(288);
    NetSession* host = net.Host();
    ASSERT_NE(host, nullptr);
    NetSession* alice = net.Join("Alice");
    ASSERT_NE(alice, nullptr);
    ASSERT_EQ(Links().size(), 2u);
    ASSERT_TRUE(net.PumpUntil([&] { return host->Players().UsedCount() == 2 && alice->Players().UsedCount() == 2; },
                              20000))
        << "the host knows " << host->Players().UsedCount() << " players, the client "
        << alice->Players().UsedCount();

    struct Machine {
        const char* name;
        NetSession* session;
        CountedLink* link;
        uint32_t headers = 0;
        uint64_t sessionStart = 0, linkStart = 0, framesStart = 0, datagramsStart = 0;
        double rateSum = 0, linkSum = 0;
        // What the session counted on the link so far.
        uint64_t Counted() const { return session->Rate().totalBytes + session->Rate().totalMessages * headers; }
    };
    std::vector<Machine> machines = {{"host", host, Links()[0]}, {"client", alice, Links()[1]}};
    for (Machine& m : machines) {
        DPCAPS caps;
        ASSERT_EQ(m.session->Service()->GetCaps(&caps, 0), DP_OK);
        m.headers = caps.dwHeaderLength;
        m.sessionStart = m.Counted();
        m.linkStart = m.link->Total();
        m.framesStart = m.link->Frames();
        m.datagramsStart = m.session->Rate().totalMessages;
    }
    const std::vector<uint8_t> state(8, 0x5A);
    const auto start = std::chrono::steady_clock::now();
    auto nextState = start;
    int samples = 0, states = 0;
    // Five seconds of traffic at the least, and the rates sampled often
    // enough: a loaded machine pumps less often, and takes longer for both.
    ASSERT_TRUE(net.PumpUntil(
        [&] {
            const auto now = std::chrono::steady_clock::now();
            if (now - start >= std::chrono::milliseconds(5000) && samples > 100) return true;
            // A state at most every 25 ms: one the pump comes late for is
            // not made up by two at once.
            if (now >= nextState) {
                nextState = now + std::chrono::milliseconds(25);
                for (Machine& m : machines)
                    NetSend(m.session, m.session->Players().GroupMask(2), TestWireType(), state.data(), state.size(),
                            false, nullptr);
                ++states;
            }
            // The rates, once a whole second of the traffic lies behind.
            if (now - start < std::chrono::milliseconds(1500)) return false;
            for (Machine& m : machines) {
                m.rateSum += m.session->Rate().bytesPerSecond;
                m.linkSum += m.link->LastSecond();
            }
            ++samples;
            return false;
        },
        60000))
        << samples << " samples of the rates";
    // Every datagram the sessions counted handed to their links: a loaded
    // machine's service thread may not have put out the last ones yet.
    auto handedOver = [&] {
        for (const Machine& m : machines)
            if (m.link->Frames() - m.framesStart < m.session->Rate().totalMessages - m.datagramsStart) return false;
        return true;
    };
    ASSERT_TRUE(net.PumpUntil(handedOver, 10000));
    // The service reads its link's count as it books its next datagram:
    // one more state each, once the others went, brings their count in.
    std::vector<uint64_t> framesBefore;
    for (Machine& m : machines) {
        framesBefore.push_back(m.link->Frames());
        NetSend(m.session, m.session->Players().GroupMask(2), TestWireType(), state.data(), state.size(), false,
                nullptr);
    }
    ++states;
    ASSERT_TRUE(net.PumpUntil(
        [&] {
            for (size_t i = 0; i < machines.size(); ++i)
                if (machines[i].link->Frames() <= framesBefore[i]) return false;
            return handedOver();
        },
        10000));
    const double budget = 2880, seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const Machine& m : machines) {
        const double counted = double(m.Counted() - m.sessionStart), carried = double(m.link->Total() - m.linkStart);
        const double datagrams = double(m.link->Frames() - m.framesStart);
        const double rate = m.rateSum / samples, linkRate = m.linkSum / samples;
        SCOPED_TRACE(std::string(m.name) + ": " + std::to_string(states) + " states in " + std::to_string(seconds) + " s, counted " + std::to_string(counted) + ", carried " +
                     std::to_string(carried) + " in " + std::to_string(datagrams) + " datagrams; rate " +
                     std::to_string(rate) + ", link " + std::to_string(linkRate));
        // Every state went, one a datagram (a bundle holds states for
        // 33 ms at the most), within the budget.
        EXPECT_GT(datagrams, 0.8 * states * 25 / 33);
        EXPECT_LT(carried, budget * seconds);
        // Counted as carried: at most a byte a datagram under (a datagram
        // counted that the link had not put out yet), and over only by the
        // transport's own datagrams.
        EXPECT_GE(carried, counted - datagrams);
        EXPECT_LE(carried, counted + 2 * 40 * seconds);
        // The two one-second figures, sampled every pump, agree the same way
        // (the service reads its link's count when it books a datagram, so
        // its figure may trail by the last one now and then).
        EXPECT_GE(linkRate, rate - 40);
        EXPECT_LE(linkRate, rate + 2 * 40);
    }
}

}  // namespace
}  // namespace velmora
