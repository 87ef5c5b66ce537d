// A slow link's budget through real sessions on the in-process network: a
// host that has far more to say than its link allows puts at most its
// budget and one datagram into any second (headers included), still uses
// the link, shares it between the clients, sends nothing twice on a link
// that loses nothing, and every reliable message arrives once. One slow
// joiner holds back only what goes to him.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "net_session_test_support.h"

namespace velmora {
namespace {

using namespace velmora::testing;

constexpr uint8_t kReliableMark = 0xEE;
constexpr uint8_t kUnreliableMark = 0x11;

TEST(SendBudgetTest, NoSecondCarriesMoreThanTheBudgetAndOneDatagram) {
    LoopbackSessions net;
    NetServiceConfig config = test::InProcessServiceConfig(600000);
    config.hundredBaud = 288;  // a 28,800-baud modem: 2,880 bytes a second
    SetNetServiceConfig(config);
    NetSession* host = net.Host("Host");
    ASSERT_NE(host, nullptr);
    ASSERT_NE(net.Join("Alice"), nullptr);
    ASSERT_NE(net.Join("Bob"), nullptr);
    ASSERT_TRUE(net.PumpUntil([&] { return net.TablesComplete(3) && net.TablesEqual(); }, 1000));
    const uint32_t budget = host->Link().byteBudget;
    ASSERT_EQ(budget, 2880u);
    // Let the set-up's own traffic leave the measured second.
    for (int i = 0; i < 200; ++i) net.PumpAll();

    // Six seconds at 10 ms a round: four 40-byte states to each client every
    // round (over ten times the budget) and a reliable message every 100 ms.
    // What each round put on the link, as the budget counts it: the
    // datagrams with the headers the service reports they carry.
    const uint32_t headers = host->Caps(0).dwHeaderLength;
    const auto onLink = [&] { return host->Rate().totalBytes + host->Rate().totalMessages * headers; };
    struct Sample {
        uint32_t time;
        uint64_t bytes;
    };
    std::vector<Sample> sent;
    const PlayerMask others = host->Players().GroupMask(2);
    uint8_t state[40] = {kUnreliableMark};
    uint8_t reliable[8] = {kReliableMark};
    uint32_t reliableSent = 0;
    for (int round = 0; round < 600; ++round) {
        const uint32_t now = net.clock.NowMs();
        const uint64_t before = onLink();
        for (int n = 0; n < 4; ++n) {
            state[1] = uint8_t(n);
            ASSERT_EQ(NetSend(host, others, TestWireType(), state, sizeof state, false, nullptr), 1);
        }
        if (round % 10 == 0) {
            reliable[1] = uint8_t(reliableSent++);
            ASSERT_EQ(NetSend(host, others, TestWireType(), reliable, sizeof reliable, true, nullptr), 1);
        }
        net.PumpAll(10);
        sent.push_back({now, onLink() - before});
    }

    // Any second: at most the budget and one datagram (a bundle at most).
    uint64_t total = 0, worst = 0;
    for (size_t i = 0; i < sent.size(); ++i) {
        total += sent[i].bytes;
        uint64_t second = 0;
        for (size_t j = i; j < sent.size() && sent[j].time - sent[i].time < 1000; ++j) second += sent[j].bytes;
        worst = std::max(worst, second);
        EXPECT_LE(second, budget + host->Link().bundleSize + headers) << "the second from " << sent[i].time;
    }
    // The link is used: the six seconds carry at least five seconds' budget.
    EXPECT_GE(total, 5u * budget) << "worst second " << worst;
    // With what it reports as the link's latency (a full message's time on
    // it) no acknowledgement is waited for past the resend interval: timed
    // as on a fast link, a quarter of a second, the host sent 66 messages
    // again in these six seconds.
    EXPECT_EQ(host->ResendsSent(), 0u);
    // And shared: neither client waits while the other takes every moment
    // the budget frees.
    size_t states[2] = {0, 0};
    for (size_t c = 1; c <= 2; ++c)
        for (const Delivery& d : DeliveryLog::Shared().Of(net.sessions[c].get()))
            states[c - 1] += d.payload.size() == sizeof state && d.payload[0] == kUnreliableMark;
    EXPECT_GE(states[0] * 3, states[0] + states[1]) << states[0] << " and " << states[1];
    EXPECT_GE(states[1] * 3, states[0] + states[1]) << states[0] << " and " << states[1];

    // Delayed, not lost: once the flood stops, every reliable message reaches
    // each client exactly once and the host has nothing left to repeat.
    ASSERT_TRUE(net.PumpUntil([&] { return host->QueuedResends() == 0; }, 3000, 10));
    for (size_t c = 1; c <= 2; ++c) {
        std::vector<int> seen(reliableSent, 0);
        for (const Delivery& d : DeliveryLog::Shared().Of(net.sessions[c].get()))
            if (d.payload.size() == sizeof reliable && d.payload[0] == kReliableMark) ++seen[d.payload[1]];
        for (uint32_t n = 0; n < reliableSent; ++n) EXPECT_EQ(seen[n], 1) << "client " << c << " message " << n;
    }
}

// A fast host's session sends all the other players (group mask 2) a
// 160-byte message every 50 ms for ten seconds. Bob's link is slow (as his
// hello names it: 28,800 or 14,400 baud, or 100 baud, which is taken as
// the slowest link the game offers): the service refuses the host's sends
// to him while his link is full, and that holds back only what goes to
// him. Alice gets all 200, as with Bob on a fast link (the session paused
// every send while Bob's link was full, and Alice got little more than
// Bob); Bob gets what his link carries, the same at 100 baud as at 14,400.
TEST(SendBudgetTest, OneSlowJoinerDoesNotSetThePaceOfTheHostsMessagesToTheOthers) {
    const struct Case {
        const char* what;
        uint32_t bobHundredBaud;
        uint32_t bobCeiling;  // bytes a second (0: no limit)
    } cases[] = {
        {"Bob on a fast link", 0, 0},
        {"28,800 baud", 288, 3240},
        {"14,400 baud", 144, 1620},
        {"100 baud named", 1, 1620},
    };
    constexpr uint8_t kMark = 0x5A;
    size_t slowestAtBob = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackSessions net;
        NetSession* host = net.Host("Host");
        ASSERT_NE(host, nullptr);
        NetSession* alice = net.Join("Alice");
        ASSERT_NE(alice, nullptr);
        NetServiceConfig slow = test::InProcessServiceConfig(600000);
        slow.hundredBaud = c.bobHundredBaud;
        SetNetServiceConfig(slow);
        NetSession* bob = net.Join("Bob");
        ASSERT_NE(bob, nullptr);
        SetNetServiceConfig(test::InProcessServiceConfig(600000));
        ASSERT_TRUE(net.PumpUntil([&] { return net.TablesComplete(3) && net.TablesEqual(); }, 1000));
        for (int i = 0; i < 200; ++i) net.PumpAll();
        DeliveryLog::Shared().Clear();

        std::vector<uint8_t> message(160, kMark);
        for (int round = 0; round < 1000; ++round) {
            if (round % 5 == 0) {
                message[1] = uint8_t(round / 5);
                ASSERT_EQ(NetSend(host, host->Players().GroupMask(2), TestWireType(), message.data(), message.size(),
                                  false, nullptr),
                          1);
            }
            net.PumpAll(10);
        }
        const auto count = [&](NetSession* s) {
            size_t n = 0;
            for (const Delivery& d : DeliveryLog::Shared().Of(s)) n += d.payload.size() == message.size() && d.payload[0] == kMark;
            return n;
        };
        const size_t atAlice = count(alice), atBob = count(bob);
        EXPECT_EQ(atAlice, 200u);
        if (!c.bobCeiling) {
            EXPECT_EQ(atBob, 200u);
            continue;
        }
        // Within his link (each message at least its own bytes on it), and
        // served.
        EXPECT_LE(atBob * message.size(), size_t(c.bobCeiling) * 10) << atBob;
        EXPECT_GE(atBob, 40u);
        if (c.bobHundredBaud == 144) slowestAtBob = atBob;
        if (c.bobHundredBaud == 1) {
            EXPECT_EQ(atBob, slowestAtBob);
        }
    }
}

}  // namespace
}  // namespace velmora
