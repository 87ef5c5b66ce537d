// The session service on the real network, 127.0.0.1 only: free ports, short
// time-outs, every wait bounded; and the bound on answers to search probes.
#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>
#include <cstring>

#include "host/net/net_service_config.h"
#include "host/net/probe_answer_limit.h"
#include "host/net/service_frames.h"
#include "host/net/session_providers.h"
#include "platform/base/clock.h"
#include "session_test_support.h"

namespace velmora {
namespace {

using namespace velmora::testing;

class EnetSessionTest : public ::testing::Test {
protected:
    void SetUp() override { Configure(FaultSettings{}); }
    void TearDown() override {
        for (IDirectPlay2* dp : services_) dp->Release();
        services_.clear();
        SetNetServiceConfig(NetServiceConfig{});
    }
    void Configure(const FaultSettings& faults) {
        NetServiceConfig config;
        config.searchPortBase = FreeUdpPorts(4);
        ASSERT_NE(config.searchPortBase, 0);
        config.searchPortCount = 4;
        config.loopbackOnly = true;
        config.peerTimeoutMs = 600;
        config.defaultSearchMs = 500;
        config.joinTimeoutMs = 2000;
        config.faults = faults;
        SetNetServiceConfig(config);
    }
    IDirectPlay2* Service() {
        IDirectPlay2* dp = CreateService(kTcpProviderGuid);
        EXPECT_NE(dp, nullptr);
        services_.push_back(dp);
        return dp;
    }
    IDirectPlay2* Join(const DPSESSIONDESC2& session, const char* name, DPID* id) {
        IDirectPlay2* dp = Service();
        FindSessions(dp);
        EXPECT_EQ(JoinSession(dp, session, id, &clientEvent_, name), DP_OK);
        return dp;
    }

    std::vector<IDirectPlay2*> services_;
    Event hostEvent_;
    Event clientEvent_;
};

TEST_F(EnetSessionTest, TwoHostsAreFoundAndClientsExchangeThroughTheHost) {
    DPID hostId = 0, otherId = 0, aId = 0, bId = 0;
    IDirectPlay2* host = Service();
    ASSERT_EQ(HostSession(host, "First", &hostId, &hostEvent_), DP_OK);
    IDirectPlay2* other = Service();
    ASSERT_EQ(HostSession(other, "Second", &otherId, nullptr, "Other"), DP_OK);

    IDirectPlay2* a = Service();
    auto found = FindSessions(a);
    ASSERT_EQ(found.size(), 2u);
    const DPSESSIONDESC2 first = found[0].sessionName == "First" ? found[0] : found[1];
    EXPECT_EQ(first.sessionName, "First");
    ASSERT_EQ(JoinSession(a, first, &aId, &clientEvent_, "Alice"), DP_OK);
    IDirectPlay2* b = Join(first, "Bob", &bId);
    ASSERT_TRUE(hostEvent_.Wait(2000));
    auto creates = ReceiveUntil(host, AtLeast(2));
    ASSERT_EQ(creates.size(), 2u);
    EXPECT_EQ(creates[0].System().id, aId);
    EXPECT_EQ(creates[1].System().id, bId);
    EXPECT_EQ(creates[1].System().currentPlayers, 3u);
    // Alice hears of Bob through the host's roster, a moment after Bob hears
    // he is in: until then a send to him is refused as an unknown player.
    ASSERT_TRUE(KnowsPlayer(a, bId));

    for (uint32_t flags : {uint32_t(DPSEND_GUARANTEED), uint32_t(DPSEND_TRYONCE)}) {
        const char text[] = "relayed";
        ASSERT_GE(a->Send(aId, bId, flags, text, sizeof text), 0);
        auto got = ReceiveUntil(b, AtLeast(1));
        ASSERT_EQ(got.size(), 1u) << flags;
        EXPECT_EQ(got[0].from, aId);
        EXPECT_EQ(got[0].to, bId);
        EXPECT_EQ(std::memcmp(got[0].data.data(), text, sizeof text), 0);
    }
    const char all[] = "everyone";
    ASSERT_GE(host->Send(hostId, DPID_ALLPLAYERS, DPSEND_GUARANTEED, all, sizeof all), 0);
    EXPECT_EQ(ReceiveUntil(a, AtLeast(1)).at(0).from, hostId);
    EXPECT_EQ(ReceiveUntil(b, AtLeast(1)).at(0).from, hostId);
    EXPECT_TRUE(Drain(host).empty());

    // The host leaves: both clients lose the session.
    ASSERT_EQ(host->Close(), DP_OK);
    for (IDirectPlay2* client : {a, b}) {
        auto got = ReceiveUntil(client, AtLeast(2));
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[0].System().type, DPSYS_DESTROYPLAYERORGROUP);
        EXPECT_EQ(got[0].System().id, hostId);
        EXPECT_EQ(got[1].System().type, DPSYS_SESSIONLOST);
    }
    found = FindSessions(Service());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].sessionName, "Second");
}

// The host leaves the way the game does it: what it sent last (more than
// one window of guaranteed messages), then its own player, then the
// session. Every client gets all of it, in order, and only then hears the
// host go and the session end.
TEST_F(EnetSessionTest, WhatTheHostSentBeforeLeavingReachesEveryClientBeforeTheSessionEnds) {
    DPID hostId = 0, aId = 0, bId = 0;
    IDirectPlay2* host = Service();
    ASSERT_EQ(HostSession(host, "Last words", &hostId, &hostEvent_), DP_OK);
    auto found = FindSessions(Service());
    ASSERT_EQ(found.size(), 1u);
    IDirectPlay2* a = Join(found[0], "Alice", &aId);
    IDirectPlay2* b = Join(found[0], "Bob", &bId);
    ReceiveUntil(host, AtLeast(2));
    ASSERT_TRUE(KnowsPlayer(a, bId));

    constexpr uint32_t kCount = 100;
    std::vector<uint8_t> message(1000);
    for (uint32_t i = 0; i < kCount; ++i) {
        message[0] = uint8_t(i);
        ASSERT_GE(host->Send(hostId, DPID_ALLPLAYERS, DPSEND_GUARANTEED, message.data(), uint32_t(message.size())), 0)
            << i;
    }
    ASSERT_EQ(host->DestroyPlayer(hostId), DP_OK);
    ASSERT_EQ(host->Close(), DP_OK);

    for (IDirectPlay2* client : {a, b}) {
        auto got = ReceiveUntil(
            client, [](const std::vector<Received>& all) {
                return !all.empty() && all.back().IsSystem() && all.back().System().type == DPSYS_SESSIONLOST;
            });
        ASSERT_EQ(got.size(), kCount + 2) << (client == a ? "Alice" : "Bob");
        for (uint32_t i = 0; i < kCount; ++i) {
            EXPECT_EQ(got[i].from, hostId);
            EXPECT_EQ(got[i].data.size(), message.size());
            EXPECT_EQ(got[i].data[0], uint8_t(i));
        }
        EXPECT_EQ(got[kCount].System().type, DPSYS_DESTROYPLAYERORGROUP);
        EXPECT_EQ(got[kCount].System().id, hostId);
        EXPECT_EQ(got[kCount + 1].System().type, DPSYS_SESSIONLOST);
    }
}

// A program whose clock stands still between its frames (a scripted run)
// gives the service the real clock: a search with no host to answer ends
// after its time-out instead of waiting for a frame that never comes.
TEST_F(EnetSessionTest, ASearchEndsOnTheServiceClockWhileTheProgramClockStands) {
    ManualClock stepped(1000);
    SetClock(&stepped);
    SystemClock real;
    NetServiceConfig config = GetNetServiceConfig();
    config.clock = &real;
    config.defaultSearchMs = 300;
    SetNetServiceConfig(config);
    IDirectPlay2* dp = Service();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(FindSessions(dp).empty());
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    SetClock(nullptr);
    EXPECT_GE(spent.count(), 250);
    EXPECT_LT(spent.count(), 3000);
}

TEST_F(EnetSessionTest, ASilentHostIsGivenUpAfterTheTimeOut) {
    DPID hostId = 0, aId = 0;
    IDirectPlay2* host = Service();
    ASSERT_EQ(HostSession(host, "Quiet", &hostId, &hostEvent_), DP_OK);
    auto found = FindSessions(Service());
    ASSERT_EQ(found.size(), 1u);
    IDirectPlay2* a = Join(found[0], "Alice", &aId);
    SessionServiceGoSilent(host);
    const auto start = std::chrono::steady_clock::now();
    auto got = ReceiveUntil(a, AtLeast(2), 5000);
    const auto waited = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].System().id, hostId);
    EXPECT_EQ(got[1].System().type, DPSYS_SESSIONLOST);
    EXPECT_GE(waited, std::chrono::milliseconds(400));
}

// The link dies without a word in the middle of a session (here both ends
// are this program, so both lose it): neither hears anything more, the
// host gives the client up and the client loses the session, each after
// its time-out, while both go on being serviced.
TEST_F(EnetSessionTest, ADeadLinkIsGivenUpAtBothEndsAfterTheTimeOut) {
    DPID hostId = 0, aId = 0;
    IDirectPlay2* host = Service();
    ASSERT_EQ(HostSession(host, "Cable", &hostId, &hostEvent_), DP_OK);
    auto found = FindSessions(Service());
    ASSERT_EQ(found.size(), 1u);
    IDirectPlay2* a = Join(found[0], "Alice", &aId);
    ASSERT_TRUE(hostEvent_.Wait(2000));
    ASSERT_EQ(ReceiveUntil(host, AtLeast(1)).size(), 1u);  // Alice's arrival
    std::string error;
    ASSERT_TRUE(ChangeLinkFaults("dead=1", &error)) << error;
    const std::vector<uint8_t> unheard = {1, 2, 3};
    // Accepted: a send succeeds with the count of messages still waiting
    // for that player, which is 1 when the link thread has not yet taken it.
    EXPECT_GE(host->Send(hostId, aId, DPSEND_GUARANTEED, unheard.data(), uint32_t(unheard.size())), DP_OK);
    const auto start = std::chrono::steady_clock::now();
    // Generous limits: a loaded machine may service the links late, and
    // the waits end as soon as the events are there.
    auto atClient = ReceiveUntil(a, AtLeast(2), 20000);
    auto atHost = ReceiveUntil(host, AtLeast(1), 20000);
    const auto waited = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(ChangeLinkFaults("dead=0", &error)) << error;
    // The client hears neither the message nor the host's goodbye: only
    // its own time-out (the host's player gone, then the session).
    ASSERT_EQ(atClient.size(), 2u);
    EXPECT_TRUE(atClient[0].IsSystem());
    EXPECT_EQ(atClient[0].System().id, hostId);
    EXPECT_EQ(atClient[1].System().type, DPSYS_SESSIONLOST);
    ASSERT_EQ(atHost.size(), 1u);
    EXPECT_EQ(atHost[0].System().type, DPSYS_DESTROYPLAYERORGROUP);
    EXPECT_EQ(atHost[0].System().id, aId);
    EXPECT_GE(waited, std::chrono::milliseconds(400));
}

// A fifth of all datagrams lost on arrival, both ways: every guaranteed
// message still arrives, once and in order.
TEST_F(EnetSessionTest, GuaranteedMessagesAllArriveUnderDatagramLoss) {
    FaultSettings faults;
    faults.seed = 5;
    faults.rawLossPercent = 20;
    faults.lossPercent = 30;
    Configure(faults);
    DPID hostId = 0, aId = 0;
    IDirectPlay2* host = Service();
    ASSERT_EQ(HostSession(host, "Lossy", &hostId, &hostEvent_), DP_OK);
    auto found = FindSessions(Service(), nullptr, 1000);
    ASSERT_EQ(found.size(), 1u);
    IDirectPlay2* a = Join(found[0], "Alice", &aId);
    ReceiveUntil(host, AtLeast(1));
    constexpr uint32_t kCount = 300;
    for (uint32_t i = 0; i < kCount; ++i) {
        uint8_t sure[4] = {'G', uint8_t(i), uint8_t(i >> 8), 0};
        uint8_t once[4] = {'U', uint8_t(i), uint8_t(i >> 8), 0};
        HRESULT r;
        while ((r = a->Send(aId, hostId, DPSEND_GUARANTEED, sure, 4)) == DPERR_BUSY)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_GE(r, 0);
        a->Send(aId, hostId, DPSEND_TRYONCE, once, 4);
    }
    uint32_t guaranteed = 0;
    auto got = ReceiveUntil(
        host,
        [&](const std::vector<Received>& all) {
            guaranteed = 0;
            for (const Received& m : all) guaranteed += m.data[0] == 'G';
            return guaranteed >= kCount;
        },
        15000);
    uint32_t next = 0, unguaranteed = 0;
    for (const Received& m : got) {
        if (m.data[0] != 'G') {
            ++unguaranteed;
            continue;
        }
        EXPECT_EQ(m.data[1] | (m.data[2] << 8), int(next)) << next;
        ++next;
    }
    EXPECT_EQ(next, kCount);
    EXPECT_LT(unguaranteed, kCount);
}

// Probes with a forged sender: one socket floods the host's search ports
// with probes as fast as it can; the host answers only a few of them, and
// an honest search a second later still finds the game.
TEST_F(EnetSessionTest, TheHostAnswersAFloodOfProbesFromOneSenderOnlyAFewTimesASecond) {
    DPID hostId = 0;
    IDirectPlay2* host = Service();
    ASSERT_EQ(HostSession(host, "Target", &hostId, &hostEvent_), DP_OK);

    const int flood = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(flood, 0);
    const std::vector<uint8_t> probe = WriteProbeFrame(kTestApplication);
    const NetServiceConfig config = GetNetServiceConfig();
    constexpr int kProbes = 100;
    for (int i = 0; i < kProbes; ++i)
        for (uint32_t p = 0; p < config.searchPortCount; ++p) {
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(uint16_t(config.searchPortBase + p));
            ::sendto(flood, probe.data(), probe.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
        }
    int answers = 0;
    uint8_t buffer[2048];
    for (;;) {
        pollfd wait{flood, POLLIN, 0};
        if (::poll(&wait, 1, 400) <= 0) break;
        const ssize_t n = ::recv(flood, buffer, sizeof buffer, 0);
        ServiceFrame frame;
        if (n > 0 && ReadServiceFrame(buffer, size_t(n), 0, &frame) && frame.kind == FrameKind::kAnswer) ++answers;
    }
    ::close(flood);
    EXPECT_GE(answers, 1);
    EXPECT_LE(answers, int(ProbeAnswerLimit::kPerSenderPerSecond));

    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    const auto found = FindSessions(Service());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].sessionName, "Target");
}

// The bound itself, on a hand-stepped time: per address (the port is not
// part of it), for all senders together, and afresh each second.
TEST(ProbeAnswerLimitTest, BoundsAnswersPerAddressAndInAllWithinASecond) {
    ProbeAnswerLimit limit;
    for (uint32_t i = 0; i < ProbeAnswerLimit::kPerSenderPerSecond; ++i)
        EXPECT_TRUE(limit.Allow("10.0.0.1:" + std::to_string(5000 + i), 100 + i));
    EXPECT_FALSE(limit.Allow("10.0.0.1:5000", 200));
    EXPECT_FALSE(limit.Allow("10.0.0.1", 1099));
    EXPECT_TRUE(limit.Allow("10.0.0.2:5000", 1099));
    // The next second: the address is answered again.
    EXPECT_TRUE(limit.Allow("10.0.0.1:5000", 1100));

    ProbeAnswerLimit all;
    uint32_t allowed = 0;
    for (uint32_t i = 0; i < ProbeAnswerLimit::kAllPerSecond * 2; ++i)
        allowed += all.Allow("10.1." + std::to_string(i / 250) + "." + std::to_string(i % 250), 0) ? 1 : 0;
    EXPECT_EQ(allowed, ProbeAnswerLimit::kAllPerSecond);
    EXPECT_TRUE(all.Allow("10.9.9.9", 1000));
}

}  // namespace
}  // namespace velmora
