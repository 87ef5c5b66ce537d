// Sessions on the real network service (127.0.0.1) at 28,800 baud: the
// latency the service reports is what a full message takes on the link,
// and the sessions time their resends by it, so a link that loses nothing
// sends nothing twice.
#include <gtest/gtest.h>

#include <vector>

#include "enet_sessions.h"

namespace velmora {
namespace {

using namespace velmora::testing;

TEST(NetSessionEnetLinkTest, AModemLinksLatencyTimesTheResendsSoNoMessageGoesTwice) {
    EnetSessions net(288);
    NetSession* host = net.Host();
    ASSERT_NE(host, nullptr);
    NetSession* alice = net.Join("Alice");
    ASSERT_NE(alice, nullptr);
    net.PumpFor(1500, [] {});
    ASSERT_EQ(host->Players().UsedCount(), 2);
    // What the service reports: half the link's round trip with the time
    // a full message takes at 3,600 bytes a second (about a third of a
    // second), and the sessions' timers follow it as they always did.
    const uint32_t carry = kServiceMaxBufferSize * 1000u / 3600u;
    for (NetSession* s : {host, alice}) {
        DPCAPS caps;
        ASSERT_EQ(s->Service()->GetCaps(&caps, 0), DP_OK);
        EXPECT_GE(caps.dwLatency, carry) << (s == host ? "host" : "client");
        EXPECT_LT(caps.dwLatency, 2 * carry) << (s == host ? "host" : "client");
        // The session read the latency when it opened (a host before anyone
        // joined: the link's speed alone).
        const uint32_t opened = s->Caps(0).dwLatency;
        EXPECT_GE(opened, carry) << (s == host ? "host" : "client");
        EXPECT_EQ(s->Link().resendIntervalMs, 4 * opened);
        EXPECT_EQ(s->Link().unreliableLifetimeMs, 3 * opened);
    }
    // Five seconds of a game's traffic both ways: states of 120 bytes ten
    // times a second and a reliable message twice a second, well within the
    // budget; nothing is lost on the way, so nothing is sent twice and no
    // state runs out of time before it goes.
    const std::vector<uint8_t> state(120, 0x33), reliable = Words({1, 2, 3});
    int tick = 0;
    const uint32_t resendsBefore = host->ResendsSent() + alice->ResendsSent();
    net.PumpFor(5000, [&] {
        if (tick % 20 == 0)
            for (NetSession* s : {host, alice}) {
                const PlayerMask others = s->Players().GroupMask(2);
                NetSend(s, others, TestWireType(), state.data(), state.size(), false, nullptr);
                if (tick % 100 == 0) NetSend(s, others, TestWireType(), reliable.data(), reliable.size(), true, nullptr);
            }
        ++tick;
    });
    net.PumpFor(1500, [] {});
    EXPECT_EQ(host->ResendsSent() + alice->ResendsSent() - resendsBefore, 0u);
    EXPECT_EQ(host->ExpiredUnreliable() + alice->ExpiredUnreliable(), 0u);
    EXPECT_EQ(host->QueuedResends(), 0u);
    EXPECT_EQ(alice->QueuedResends(), 0u);
}

}  // namespace
}  // namespace velmora
