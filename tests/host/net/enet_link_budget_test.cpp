// A 28,800-baud link through the real session service (127.0.0.1): every
// machine of a three-player game tries to send far more than its link
// carries. What each one puts on its link, counted as it arrives (each
// message with its frame, the transport's and the datagram's headers), stays
// within 80 % of the link, the host's relays of the clients' messages
// included, and the host's link is shared between its own messages and the
// relays.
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

TEST(EnetLinkBudgetTest, EachMachineKeepsItsLinkWithinTheBudgetRelaysIncluded) {
    NetServiceConfig config;
    config.searchPortBase = FreeUdpPorts(4);
    ASSERT_NE(config.searchPortBase, 0);
    config.searchPortCount = 4;
    config.loopbackOnly = true;
    config.hundredBaud = 288;
    SetNetServiceConfig(config);
    const double budget = 2880;

    Event hostEvent, aEvent, bEvent;
    DPID hostId = 0, aId = 0, bId = 0;
    IDirectPlay2* host = CreateService(kTcpProviderGuid);
    IDirectPlay2* a = CreateService(kTcpProviderGuid);
    IDirectPlay2* b = CreateService(kTcpProviderGuid);
    ASSERT_TRUE(host && a && b);
    ASSERT_EQ(HostSession(host, "Modem", &hostId, &hostEvent), DP_OK);
    auto found = FindSessions(a);
    ASSERT_EQ(found.size(), 1u);
    ASSERT_EQ(JoinSession(a, found[0], &aId, &aEvent, "Alice"), DP_OK);
    FindSessions(b);
    ASSERT_EQ(JoinSession(b, found[0], &bId, &bEvent, "Bob"), DP_OK);
    ASSERT_TRUE(KnowsPlayer(a, bId));
    ASSERT_TRUE(KnowsPlayer(b, aId));
    Drain(host), Drain(a), Drain(b);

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
    std::printf("on the link, bytes a second: host %.0f, Alice %.0f, Bob %.0f\n", hostOut, aOut, bOut);
    // Within the budget (the transport's acknowledgements and pings are
    // counted by the service too, so the messages alone stay below it).
    EXPECT_LE(hostOut, budget * 1.05);
    EXPECT_LE(aOut, budget * 1.05);
    EXPECT_LE(bOut, budget * 1.05);
    // And used.
    EXPECT_GE(hostOut, budget * 0.6);
    EXPECT_GE(aOut, budget * 0.6);
    EXPECT_GE(bOut, budget * 0.6);
    // The host's own messages are not crowded out by its relays, nor the
    // relays by them.
    for (int c = 1; c <= 2; ++c) {
        const uint32_t relayed = c == 1 ? m[1].countB : m[2].countA;
        EXPECT_GE(m[c].countHost * 4, m[c].countHost + relayed) << "client " << c;
        EXPECT_GE(relayed * 4, m[c].countHost + relayed) << "client " << c;
    }
    for (IDirectPlay2* dp : {b, a, host}) dp->Release();
    SetNetServiceConfig(NetServiceConfig{});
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
