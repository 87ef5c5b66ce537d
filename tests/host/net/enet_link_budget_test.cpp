// A 28,800-baud link through the real session service (127.0.0.1): every
// machine of a three-player game tries to send far more than its link
// carries. What each one puts on its link, counted as it arrives (each
// message with its frame, the transport's and the datagram's headers), stays
// within 80 % of the link, the host's relays of the clients' messages
// included, and the host's link is shared between its own messages and the
// relays. What arrives on each machine's link stays within it too: the
// clients' messages all arrive on the host's link, and each client keeps to
// its share of it. On links of different speeds, what a fast host sends a
// modem player stays within the modem's link.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "host/net/net_service_config.h"
#include "host/net/service_frames.h"
#include "host/net/session_providers.h"
#include "platform/base/clock.h"
#include "session_test_support.h"

namespace velmora {
namespace {

using namespace velmora::testing;

// What one message costs on the link besides its payload: the service's
// frame (a delivery's 9 bytes; a client's data frame is 5), the
// transport's header (12) and the datagram's IP and UDP headers (28).
constexpr uint32_t kDeliveredHeaders = kDeliverFrameHeader + 12 + 28;
constexpr uint32_t kClientSentHeaders = kDataFrameHeader + 12 + 28;

// A host and two players, Alice and Bob, on 127.0.0.1, each on a link of
// its own speed in hundreds of baud (0: a fast one), the players knowing
// each other, with nothing left to receive.
struct ThreeMachines {
    Event events[3];
    IDirectPlay2* dp[3] = {};
    DPID id[3] = {};

    void Start(const uint32_t (&hundredBaud)[3]) {
        NetServiceConfig config;
        config.searchPortBase = FreeUdpPorts(4);
        ASSERT_NE(config.searchPortBase, 0);
        config.searchPortCount = 4;
        config.loopbackOnly = true;
        for (int i = 0; i < 3; ++i) {
            config.hundredBaud = hundredBaud[i];
            SetNetServiceConfig(config);
            dp[i] = CreateService(kTcpProviderGuid);
            ASSERT_TRUE(dp[i]);
        }
        ASSERT_EQ(HostSession(dp[0], "Links", &id[0], &events[0]), DP_OK);
        auto found = FindSessions(dp[1]);
        ASSERT_EQ(found.size(), 1u);
        ASSERT_EQ(JoinSession(dp[1], found[0], &id[1], &events[1], "Alice"), DP_OK);
        FindSessions(dp[2]);
        ASSERT_EQ(JoinSession(dp[2], found[0], &id[2], &events[2], "Bob"), DP_OK);
        ASSERT_TRUE(KnowsPlayer(dp[1], id[2]));
        ASSERT_TRUE(KnowsPlayer(dp[2], id[1]));
        for (IDirectPlay2* x : dp) Drain(x);
    }
    ~ThreeMachines() {
        for (int i = 2; i >= 0; --i)
            if (dp[i]) dp[i]->Release();
        SetNetServiceConfig(NetServiceConfig{});
    }
};

TEST(EnetLinkBudgetTest, EachMachineKeepsItsLinkWithinTheBudgetRelaysIncluded) {
    ThreeMachines three;
    ASSERT_NO_FATAL_FAILURE(three.Start({288, 288, 288}));
    const double budget = 2880;
    IDirectPlay2 *host = three.dp[0], *a = three.dp[1], *b = three.dp[2];
    const DPID hostId = three.id[0], aId = three.id[1], bId = three.id[2];

    // Everyone sends 200-byte states to all as fast as the service takes
    // them, for four seconds; the last three are measured.
    std::vector<uint8_t> state(200, 0);
    struct Machine {
        IDirectPlay2* dp;
        DPID id;
        uint64_t fromHost = 0, fromA = 0, fromB = 0;  // bytes received in the measured span
        uint32_t countHost = 0, countA = 0, countB = 0;
    };
    Machine m[3] = {{host, hostId}, {a, aId}, {b, bId}};
    const auto start = std::chrono::steady_clock::now();
    const auto measureFrom = start + std::chrono::seconds(1);
    const auto end = start + std::chrono::seconds(4);
    for (auto now = start; now < end; now = std::chrono::steady_clock::now()) {
        for (Machine& x : m) x.dp->Send(x.id, DPID_ALLPLAYERS, DPSEND_TRYONCE, state.data(), uint32_t(state.size()));
        const bool measuring = now >= measureFrom;
        for (Machine& x : m) {
            for (const Received& r : Drain(x.dp)) {
                if (!measuring || r.IsSystem()) continue;
                if (r.from == hostId) x.fromHost += r.data.size(), ++x.countHost;
                if (r.from == aId) x.fromA += r.data.size(), ++x.countA;
                if (r.from == bId) x.fromB += r.data.size(), ++x.countB;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double seconds = 3.0;
    // The host's link: everything the clients got (its own and its relays).
    const double hostOut = double(m[1].fromHost + m[1].fromB + m[2].fromHost + m[2].fromA +
                                  uint64_t(m[1].countHost + m[1].countB + m[2].countHost + m[2].countA) *
                                      kDeliveredHeaders) /
                           seconds;
    // A client's link: its messages, once each to the host.
    const double aOut = double(m[0].fromA + uint64_t(m[0].countA) * kClientSentHeaders) / seconds;
    const double bOut = double(m[0].fromB + uint64_t(m[0].countB) * kClientSentHeaders) / seconds;
    // Both arrive on the host's link.
    const double hostIn = aOut + bOut;
    std::printf("on the link, bytes a second: host %.0f (and %.0f arriving), Alice %.0f, Bob %.0f\n", hostOut, hostIn,
                aOut, bOut);
    // Within the budget (the transport's acknowledgements and pings are
    // counted by the service too, so the messages alone stay below it),
    // and what the clients send the host within its link's budget too
    // (each sent its whole budget before, twice what the host's link
    // carries).
    EXPECT_LE(hostOut, budget * 1.05);
    EXPECT_LE(hostIn, budget * 1.05);
    // And used: the host's link, and by each client its half of the
    // host's.
    EXPECT_GE(hostOut, budget * 0.6);
    EXPECT_GE(aOut, budget / 2 * 0.6);
    EXPECT_GE(bOut, budget / 2 * 0.6);
    // The host's own messages are not crowded out by its relays, nor the
    // relays by them.
    for (int c = 1; c <= 2; ++c) {
        const uint32_t relayed = c == 1 ? m[1].countB : m[2].countA;
        EXPECT_GE(m[c].countHost * 4, m[c].countHost + relayed) << "client " << c;
        EXPECT_GE(relayed * 4, m[c].countHost + relayed) << "client " << c;
    }
}

// A host on a fast link, a modem player (28,800 baud) and another fast
// player: each sends every other player 200-byte messages as fast as the
// service takes them, one player at a time, as the session sends them.
// What arrives on the modem's link (the host's messages and its relays of
// the fast player's) stays within the modem's budget, and the fast player
// is not held to it.
TEST(EnetLinkBudgetTest, AFastHostKeepsWhatItSendsAModemPlayerWithinTheModemsLink) {
    ThreeMachines three;
    // Alice on the modem.
    ASSERT_NO_FATAL_FAILURE(three.Start({0, 288, 0}));
    // The modem's budget, and the most a second may hold once a datagram
    // that began within it is on the link (half way to the link's 3,600).
    const double budget = 2880, ceiling = 3240;
    IDirectPlay2* host = three.dp[0];
    const DPID hostId = three.id[0];

    std::vector<uint8_t> state(200, 0);
    struct Machine {
        IDirectPlay2* dp;
        DPID id;
        uint64_t bytesIn = 0;  // in the measured span, as its link carried them
        uint64_t fromHost = 0;
    };
    Machine m[3] = {{host, hostId}, {three.dp[1], three.id[1]}, {three.dp[2], three.id[2]}};
    const auto start = std::chrono::steady_clock::now();
    const auto measureFrom = start + std::chrono::seconds(1);
    const auto end = start + std::chrono::seconds(4);
    uint32_t rounds = 0;
    for (auto now = start; now < end; now = std::chrono::steady_clock::now(), ++rounds) {
        // Up to ten messages for each player, until one is refused.
        for (Machine& x : m)
            for (const Machine& to : m)
                for (int k = 0; to.id != x.id && k < 10; ++k)
                    if (x.dp->Send(x.id, to.id, DPSEND_TRYONCE, state.data(), uint32_t(state.size())) < 0) break;
        const bool measuring = now >= measureFrom;
        for (Machine& x : m) {
            for (const Received& r : Drain(x.dp)) {
                if (!measuring || r.IsSystem()) continue;
                const uint32_t headers = x.dp == host ? kClientSentHeaders : kDeliveredHeaders;
                x.bytesIn += r.data.size() + headers;
                if (r.from == hostId) x.fromHost += r.data.size() + headers;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double seconds = 3.0;
    const double modemIn = double(m[1].bytesIn) / seconds;
    const double fastFromHost = double(m[2].fromHost) / seconds;
    std::printf("arriving, bytes a second: at the modem %.0f, at the fast player from the host %.0f (%u rounds)\n",
                modemIn, fastFromHost, rounds);
    EXPECT_LE(modemIn, ceiling);
    EXPECT_GE(modemIn, budget * 0.6);
    EXPECT_GE(fastFromHost, budget * 3);
}

// A program stepped per frame (a scripted run) keeps the service's waits
// on real time but plays the game on its own clock, and the session paces
// its sends by that clock: the link's budget is counted in the same
// seconds, so that both agree on what a second of the game may send. (By
// the wall clock, a run playing twenty seconds of the game in one would
// find the budget full of twenty seconds' messages, and the sessions'
// sends held back until almost none went.)
TEST(EnetLinkBudgetTest, TheBudgetCountsTheProgramsOwnSeconds) {
    SystemClock realClock;
    NetServiceConfig config;
    config.searchPortBase = FreeUdpPorts(4);
    ASSERT_NE(config.searchPortBase, 0);
    config.searchPortCount = 4;
    config.loopbackOnly = true;
    config.hundredBaud = 288;
    config.clock = &realClock;
    SetNetServiceConfig(config);
    ManualClock frames(5000);
    frames.SetWaitsInRealTime(true);

    Event hostEvent, aEvent;
    DPID hostId = 0, aId = 0;
    IDirectPlay2* host = CreateService(kTcpProviderGuid);
    IDirectPlay2* a = CreateService(kTcpProviderGuid);
    ASSERT_TRUE(host && a);
    ASSERT_EQ(HostSession(host, "Frames", &hostId, &hostEvent), DP_OK);
    auto found = FindSessions(a);
    ASSERT_EQ(found.size(), 1u);
    ASSERT_EQ(JoinSession(a, found[0], &aId, &aEvent, "Alice"), DP_OK);
    Drain(host), Drain(a);
    SetClock(&frames);

    std::vector<uint8_t> state(200, 0);
    auto sendUntilBusy = [&] {
        int sent = 0;
        while (sent < 100 && a->Send(aId, hostId, DPSEND_TRYONCE, state.data(), uint32_t(state.size())) >= 0) ++sent;
        return sent;
    };
    // A second of the program's budget: some 2,880 bytes of 245-byte
    // datagrams, then "busy".
    const int first = sendUntilBusy();
    EXPECT_GE(first, 8);
    EXPECT_LE(first, 13);
    // The wall clock moving on opens nothing while the program's stands.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(a->Send(aId, hostId, DPSEND_TRYONCE, state.data(), uint32_t(state.size())), DPERR_BUSY);
    // A second of the program's clock later (and the budget's slot of
    // 20 ms: bytes leave its count once they are more than a second old)
    // the link has room again, at once by the wall clock.
    frames.Advance(1020);
    const int second = sendUntilBusy();
    EXPECT_GE(second, 8);
    EXPECT_LE(second, 13);

    for (IDirectPlay2* dp : {a, host}) dp->Release();
    SetClock(nullptr);
    SetNetServiceConfig(NetServiceConfig{});
}

}  // namespace
}  // namespace velmora
