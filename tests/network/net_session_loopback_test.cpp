// Sessions of a host and three clients on the in-process network: the
// tables they build, names and slots passed through the host, the host
// leaving, and a flood with the real receive threads.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "host/net/session_providers.h"
#include "net_session_test_support.h"

namespace velmora {
namespace {

using namespace velmora::testing;

TEST(NetSessionLoopbackTest, AHostAndThreeClientsHoldEqualTablesAfterNamesAndSlotsChange) {
    LoopbackSessions net;
    NetSession* host = net.Host("Host");
    ASSERT_NE(host, nullptr);
    NetSession* clients[3] = {net.Join("Alice"), net.Join("Bob"), net.Join("Carol")};
    for (NetSession* c : clients) ASSERT_NE(c, nullptr);
    ASSERT_TRUE(net.PumpUntil([&] { return net.TablesComplete(4) && net.TablesEqual(); }, 500));
    EXPECT_STREQ(clients[2]->Players().Row(3).name, "Carol");
    EXPECT_EQ(clients[1]->Players().GetLocalPlayerIndex(), 2);
    EXPECT_EQ(clients[1]->Players().GroupMask(2), 0x8Au);  // rows 0, 1 and 3

    // Each client changes its own row; the host takes it and tells everyone.
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t row = clients[i]->Players().GetLocalPlayerIndex();
        ASSERT_EQ(clients[i]->Players().SetPlayerData2(row, uint32_t(3 - i), uint32_t(100 + i)), 1);
    }
    ASSERT_EQ(clients[0]->Players().SetPlayerName(1, "Alicia"), 1);
    ASSERT_EQ(host->Players().SetPlayerData(0, 0, 0), 1);
    ASSERT_TRUE(net.PumpUntil([&] { return net.TablesEqual() && host->Players().Row(3).data1 == 102; }, 500));
    for (auto& s : net.sessions) {
        EXPECT_STREQ(s->Players().Row(1).name, "Alicia");
        EXPECT_EQ(s->Players().Row(0).data0, 0u);
        EXPECT_EQ(s->Players().Row(2).data0, 2u);
        EXPECT_EQ(s->Players().Row(3).data1, 102u);
    }
    // A client claiming another's row changes nothing anywhere.
    ASSERT_EQ(clients[0]->Players().SetPlayerData2(2, 9, 9), 1);
    for (int i = 0; i < 50; ++i) net.PumpAll();
    EXPECT_EQ(host->Players().Row(2).data0, 2u);
    EXPECT_EQ(clients[1]->Players().Row(2).data0, 2u);
}

// What a session has sent, as its own totals and as the frames its service
// put on the links, which carry each datagram behind a 5-byte header from a
// client: both count every datagram once, also while the rate window that
// the pacing reads restarts every second.
TEST(NetSessionLoopbackTest, TheSessionsTotalsCountEveryDatagramItsServiceSendsOnce) {
    LoopbackSessions net;
    NetSession* host = net.Host("Host");
    ASSERT_NE(host, nullptr);
    NetSession* client = net.Join("Alice");
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(net.PumpUntil([&] { return net.TablesComplete(2) && net.TablesEqual(); }, 500));
    const auto clientLinks = [&] {
        for (const LoopbackNetwork::LinkTraffic& t : net.Network().SentPerEndpoint())
            if (!t.listening) return t;
        return LoopbackNetwork::LinkTraffic{};
    };
    const LoopbackNetwork::LinkTraffic linksBefore = clientLinks();
    const RateStatistics before = client->Rate();
    const uint8_t payload[20] = {7};
    // Three seconds of sends, some rounds with two (bundled), some none.
    for (int round = 0; round < 300; ++round) {
        for (int n = 0; n < round % 3; ++n)
            ASSERT_EQ(NetSend(client, RowLevelMask(0, 2), TestWireType(), payload, sizeof payload, false,
                              nullptr),
                      1);
        net.PumpAll();
    }
    const LoopbackNetwork::LinkTraffic linksAfter = clientLinks();
    const RateStatistics after = client->Rate();
    const uint64_t datagrams = after.totalMessages - before.totalMessages;
    const uint64_t bytes = after.totalBytes - before.totalBytes;
    EXPECT_GT(datagrams, 60u);  // bundles, held up to 33 ms each
    EXPECT_EQ(linksAfter.frames - linksBefore.frames, datagrams);
    EXPECT_EQ(linksAfter.bytes - linksBefore.bytes, bytes + 5 * datagrams);
    // At least the 300 messages, each 1 + 20 bytes, plus bundle framing.
    EXPECT_GE(bytes, 300u * 21u);
}

TEST(NetSessionLoopbackTest, EveryClientSeesTheHostLeave) {
    LoopbackSessions net;
    NetSession* host = net.Host("Host");
    ASSERT_NE(host, nullptr);
    for (const char* name : {"Alice", "Bob", "Carol"}) ASSERT_NE(net.Join(name), nullptr);
    ASSERT_TRUE(net.PumpUntil([&] { return net.TablesComplete(4) && net.TablesEqual(); }, 500));
    struct Seen {
        int hostLeft = 0;
        int lost = 0;
    } seen[3];
    for (int i = 0; i < 3; ++i)
        net.sessions[size_t(i + 1)]->Players().SetCallbacks(
            &seen[i], nullptr,
            [](void* c, int32_t row, const PlayerRecord&, const char*) {
                if (row == 0) ++static_cast<Seen*>(c)->hostLeft;
            },
            [](void* c) { ++static_cast<Seen*>(c)->lost; });
    host->Close();
    ASSERT_TRUE(net.PumpUntil(
        [&] {
            for (const Seen& s : seen)
                if (!s.hostLeft || !s.lost) return false;
            return true;
        },
        500));
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(net.sessions[size_t(i)]->Players().IdOfRow(0), 0u);
}

TEST(NetSessionLoopbackTest, KeepAlivePingsTellWhichMachinesAreStillThere) {
    LoopbackSessions net;
    NetSession* host = net.Host("Host");
    ASSERT_NE(host, nullptr);
    for (const char* name : {"Alice", "Bob"}) ASSERT_NE(net.Join(name), nullptr);
    ASSERT_TRUE(net.PumpUntil([&] { return net.TablesComplete(3) && net.TablesEqual(); }, 500));
    // A minute and more of pumping: everyone pings once a second.
    for (int i = 0; i < 700; ++i) net.PumpAll(100);
    EXPECT_TRUE(host->KeepAliveRecord().RowAlive(1));
    EXPECT_TRUE(host->KeepAliveRecord().RowAlive(2));
    EXPECT_TRUE(net.sessions[1]->KeepAliveRecord().ServerAlive());
    // Bob stops pumping (and so pinging); after 60 s the host counts him gone.
    for (int i = 0; i < 580; ++i) {  // 58 s: his last ping is at most a second older
        NetPump(host);
        NetPump(net.sessions[1].get());
        net.clock.Advance(100);
    }
    EXPECT_TRUE(host->KeepAliveRecord().RowAlive(2));
    for (int i = 0; i < 30; ++i) {
        NetPump(host);
        NetPump(net.sessions[1].get());
        net.clock.Advance(100);
    }
    EXPECT_FALSE(host->KeepAliveRecord().RowAlive(2));
    EXPECT_TRUE(host->KeepAliveRecord().RowAlive(1));
    EXPECT_TRUE(net.sessions[1]->KeepAliveRecord().ServerAlive());
    EXPECT_FALSE(net.sessions[2]->KeepAliveRecord().ServerAlive());  // Bob heard nothing either
}

TEST(NetSessionLoopbackTest, FourSessionsWithReceiveThreadsCarryAFloodWhileTheMainThreadPumps) {
    LoopbackSessions net({}, NetSession::ReceiveMode::kThread);
    ASSERT_NE(net.Host("Host"), nullptr);
    for (const char* name : {"Alice", "Bob", "Carol"}) ASSERT_NE(net.Join(name), nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto pumpUntil = [&](auto done) {
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            net.PumpAll(5);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    ASSERT_TRUE(pumpUntil([&] { return net.TablesComplete(4) && net.TablesEqual(); }));
    constexpr uint32_t kPerPair = 300;
    for (uint32_t i = 0; i < kPerPair; ++i) {
        for (auto& s : net.sessions) {
            const auto payload = Words({uint32_t(s->Players().GetLocalPlayerIndex()), i});
            ASSERT_EQ(NetSend(s.get(), s->Players().GroupMask(2), TestWireType(), payload.data(), payload.size(), true, nullptr), 1);
        }
        if (i % 10 == 9) net.PumpAll(5);
    }
    ASSERT_TRUE(pumpUntil([&] {
        for (auto& s : net.sessions)
            if (DeliveryLog::Shared().CountOf(s.get()) < 3 * kPerPair || s->QueuedResends()) return false;
        return true;
    }));
    for (auto& s : net.sessions) {
        std::map<std::pair<uint32_t, uint32_t>, int> seen;
        for (const Delivery& d : DeliveryLog::Shared().Of(s.get()))
            ++seen[{LoadU32LE(d.payload.data()), LoadU32LE(d.payload.data() + 4)}];
        EXPECT_EQ(seen.size(), 3 * kPerPair);
        for (const auto& [key, count] : seen) EXPECT_EQ(count, 1) << key.first << " " << key.second;
        EXPECT_EQ(s->DroppedReceives(), 0u);
    }
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

using namespace velmora::testing;

// A machine killed without a word, while the game goes on sending reliable
// messages to everyone: once it has been silent for kSilentRowMs the host
// sends it only its oldest message again, once a resend interval, however
// many are queued for it since; the machine still there gets everything.
TEST(NetSessionLoopbackTest, AKilledMachineGetsOneProbeAResendIntervalNotItsBacklog) {
    LoopbackSessions net;
    NetSession* host = net.Host("Host");
    ASSERT_NE(host, nullptr);
    for (const char* name : {"Alice", "Bob"}) ASSERT_NE(net.Join(name), nullptr);
    ASSERT_TRUE(net.PumpUntil([&] { return net.TablesComplete(3) && net.TablesEqual(); }, 500));
    NetSession* alice = net.sessions[1].get();
    NetSession* bob = net.sessions[2].get();
    SessionServiceGoSilent(bob->Service());
    const std::vector<uint8_t> payload = Words({0x11223344, 0x55667788});
    const uint32_t interval = host->Link().resendIntervalMs;
    ASSERT_GT(interval, 0u);
    // Ten reliable messages a second to everyone, for 26 s; Bob's session
    // is not pumped (its program is gone).
    uint32_t sent = 0, resendsAtSilence = 0;
    const uint32_t start = net.clock.NowMs();
    for (int tick = 0; tick < 2600; ++tick) {
        if (tick % 10 == 0) {
            ASSERT_EQ(NetSend(host, host->Players().GroupMask(2), TestWireType(), payload.data(), payload.size(), true,
                              nullptr),
                      1);
            ++sent;
        }
        net.Network().Settle();
        NetPump(host);
        NetPump(alice);
        net.Network().Settle();
        net.clock.Advance(10);
        if (net.clock.NowMs() - start == NetSession::kSilentRowMs + 1000) resendsAtSilence = host->ResendsSent();
    }
    const uint32_t silentFor = 2600 * 10 - (NetSession::kSilentRowMs + 1000);
    const uint32_t probes = host->ResendsSent() - resendsAtSilence;
    EXPECT_LE(probes, silentFor / interval + 2) << "resends to a silent machine in " << silentFor << " ms";
    EXPECT_GE(probes, silentFor / interval / 2) << "the silent machine is still probed";
    // Alice, who answers, got every message once.
    for (int i = 0; i < 100; ++i) net.PumpAll();
    size_t toAlice = 0;
    for (const Delivery& d : DeliveryLog::Shared().Of(alice))
        if (d.payload == payload) ++toAlice;
    EXPECT_EQ(toAlice, sent);
}

// A machine killed without a word while the game goes on: the host and the
// other joiner each send every other machine a state ten times a second
// and a reliable message twice a second. Once the killed machine has not
// answered for a ping period and a resend interval, only its oldest
// message is repeated, once a resend interval, as a probe; from
// kSilentRowMs on nothing unreliable goes to it either, from the host nor
// through it from the other joiner, so that what still reaches its link is
// the probes. Before, the host repeated every queued message each resend
// interval for the first five seconds, the other joiner until it was given
// up, and both kept sending it their states until then, half a minute
// later. The machines still there get everything.
TEST(NetSessionLoopbackTest, AKilledMachineGetsOnlyProbesFromItsSilenceOn) {
    LoopbackSessions net;
    NetSession* host = net.Host("Host");
    ASSERT_NE(host, nullptr);
    for (const char* name : {"Alice", "Bob"}) ASSERT_NE(net.Join(name), nullptr);
    ASSERT_TRUE(net.PumpUntil([&] { return net.TablesComplete(3) && net.TablesEqual(); }, 500));
    NetSession* alice = net.sessions[1].get();
    NetSession* bob = net.sessions[2].get();
    NetSession* living[2] = {host, alice};
    const std::vector<uint8_t> sure = Words({0x5EC0ED, 1}), state = Words({1, 2, 3, 4, 5, 6, 7, 8});
    const uint32_t interval = host->Link().resendIntervalMs;
    const auto arrivedAtBob = [&] { return net.Network().SentPerEndpoint()[2].arrivedBytes; };
    uint32_t sentSure = 0;
    const auto play = [&](int ticks, bool bobThere) {
        for (int tick = 0; tick < ticks; ++tick) {
            for (NetSession* s : living) {
                if (tick % 10 == 0) {
                    ASSERT_EQ(NetSend(s, s->Players().GroupMask(2), TestWireType(), state.data(), state.size(), false,
                                      nullptr),
                              1);
                }
                if (tick % 50 == 0) {
                    ASSERT_EQ(NetSend(s, s->Players().GroupMask(2), TestWireType(), sure.data(), sure.size(), true,
                                      nullptr),
                              1);
                    if (s == host) ++sentSure;
                }
            }
            net.Network().Settle();
            NetPump(host);
            NetPump(alice);
            if (bobThere) NetPump(bob);
            net.Network().Settle();
            net.clock.Advance(10);
        }
    };
    play(300, true);
    SessionServiceGoSilent(bob->Service());
    const uint32_t resendsAtSilence[2] = {host->ResendsSent(), alice->ResendsSent()};
    const uint64_t atSilence = arrivedAtBob();
    play(int(NetSession::kSilentRowMs / 10), false);
    const uint32_t resendsAtFive[2] = {host->ResendsSent(), alice->ResendsSent()};
    const uint64_t atFive = arrivedAtBob();
    play(1500, false);  // fifteen seconds more
    const uint64_t atTwenty = arrivedAtBob();
    // In the first five seconds: a probe a resend interval, and while he
    // still counted as answering (a ping period and a resend interval) the
    // messages owed him then (two a second) each interval; in the fifteen
    // after, the probes alone.
    const uint32_t answering = 1000 + interval;
    const uint32_t owed = answering * 2 / 1000 + 2;
    const uint32_t firstFive = NetSession::kSilentRowMs / interval + 2 + owed * (answering / interval + 1);
    for (int i = 0; i < 2; ++i) {
        const char* who = i ? "Alice" : "host";
        EXPECT_LE(resendsAtFive[i] - resendsAtSilence[i], firstFive) << who;
        EXPECT_LE(living[i]->ResendsSent() - resendsAtFive[i], 15000 / interval + 2) << who;
        EXPECT_GT(living[i]->WithheldUnreliable(), 0u) << who;
        EXPECT_TRUE(living[i]->RowSilent(living[i]->Players().FindById(bob->LocalId()))) << who;
    }
    // What Bob's link carried in the last fifteen seconds: the two
    // machines' probes, each a small datagram a resend interval (some 30
    // bytes), against ten states a second from each of them before.
    const double perSecondLater = double(atTwenty - atFive) / 15.0;
    EXPECT_LE(perSecondLater, 2.0 * 1000.0 / interval * 40.0) << "bytes a second to the silent machine";
    EXPECT_GT(atFive, atSilence) << "his states still went while he was not yet silent";
    // Alice, who answers, got every message of the host's once.
    for (int i = 0; i < 100; ++i) {
        net.Network().Settle();
        NetPump(host);
        NetPump(alice);
        net.clock.Advance(10);
    }
    size_t toAlice = 0;
    for (const Delivery& d : DeliveryLog::Shared().Of(alice))
        if (d.from == host->LocalId() && d.payload == sure) ++toAlice;
    EXPECT_EQ(toAlice, sentSure);
}

// Every link dies without a word for eight seconds, longer than a row
// takes to count as silent, and comes back: each machine counted every
// other silent meanwhile and sent it nothing unreliable, but the pings go
// on, so within two seconds of the links' return every machine hears
// every other again, and each sends the others its states as before. (Had
// the pings been held back as the rest, neither end of a link would ever
// have heard from the other again.)
TEST(NetSessionLoopbackTest, LinksThatComeBackAfterTheSilenceCarryEverythingAgain) {
    LoopbackSessions net;
    ASSERT_NE(net.Host("Host"), nullptr);
    for (const char* name : {"Alice", "Bob"}) ASSERT_NE(net.Join(name), nullptr);
    ASSERT_TRUE(net.PumpUntil([&] { return net.TablesComplete(3) && net.TablesEqual(); }, 500));
    const std::vector<uint8_t> state = Words({7, 7, 7});
    const auto play = [&](int ticks) {
        for (int tick = 0; tick < ticks; ++tick) {
            if (tick % 10 == 0)
                for (auto& s : net.sessions)
                    NetSend(s.get(), s->Players().GroupMask(2), TestWireType(), state.data(), state.size(), false,
                            nullptr);
            net.PumpAll();
        }
    };
    play(100);
    std::string error;
    ASSERT_TRUE(ChangeLinkFaults("dead=1", &error)) << error;
    play(800);
    for (auto& s : net.sessions)
        for (int32_t row = 0; row < 3; ++row) {
            if (row == s->Players().GetLocalPlayerIndex()) continue;
            EXPECT_TRUE(s->RowSilent(row)) << "cut off";
        }
    ASSERT_TRUE(ChangeLinkFaults("dead=0", &error)) << error;
    play(200);
    DeliveryLog::Shared().Clear();
    play(100);
    for (auto& s : net.sessions) {
        for (int32_t row = 0; row < 3; ++row) {
            if (row == s->Players().GetLocalPlayerIndex()) continue;
            EXPECT_FALSE(s->RowSilent(row)) << "back";
        }
        std::map<DPID, int> from;
        for (const Delivery& d : DeliveryLog::Shared().Of(s.get()))
            if (d.payload == state) ++from[d.from];
        EXPECT_EQ(from.size(), 2u) << "states from both others in the last second";
        for (const auto& [id, count] : from) EXPECT_GE(count, 8) << id;
    }
}

// A machine that is slow, not dead: it takes in nothing for 4.5 s (its
// acknowledgements are late, as behind a slow, busy link) while what it
// sends keeps coming over its link. It is not silent: the host keeps sending
// it every message again each resend interval, not only the oldest, and once
// it takes them in it has every one. (A machine that hears nothing at all
// for kSilentRowMs counts the others silent in turn and sends them probes
// only: it takes in nothing for less than that here.)
TEST(NetSessionLoopbackTest, AMachineWhoseAcknowledgementsAreLateButWhoKeepsSendingGetsEveryMessageAgain) {
    LoopbackSessions net;
    NetSession* host = net.Host("Host");
    ASSERT_NE(host, nullptr);
    for (const char* name : {"Alice", "Bob"}) ASSERT_NE(net.Join(name), nullptr);
    ASSERT_TRUE(net.PumpUntil([&] { return net.TablesComplete(3) && net.TablesEqual(); }, 500));
    NetSession* alice = net.sessions[1].get();
    NetSession* bob = net.sessions[2].get();
    const int32_t bobRow = host->Players().FindById(bob->LocalId());
    ASSERT_GE(bobRow, 0);
    const std::vector<uint8_t> payload = Words({0x0BADF00D, 7}), state = Words({1, 2, 3, 4});
    const uint32_t interval = host->Link().resendIntervalMs;
    uint32_t sent = 0, resendsLate = 0;
    // Four and a half seconds: a reliable message to Bob every 100 ms for
    // two; Bob is not pumped but sends the host a state every 100 ms.
    for (int tick = 0; tick < 450; ++tick) {
        if (tick % 10 == 0 && tick < 200) {
            ASSERT_EQ(NetSend(host, RowLevelMask(bobRow, 2), TestWireType(), payload.data(), payload.size(), true,
                              nullptr),
                      1);
            ++sent;
        }
        if (tick % 10 == 0) {
            ASSERT_EQ(NetSend(bob, RowLevelMask(0, 2), TestWireType(), state.data(), state.size(), false, nullptr), 1);
        }
        if (tick == 250) resendsLate = host->ResendsSent();
        net.Network().Settle();
        NetPump(host);
        NetPump(alice);
        net.Network().Settle();
        net.clock.Advance(10);
    }
    // In the last two seconds (its 20 messages all acknowledged by none)
    // each went again at every resend interval.
    EXPECT_GE(host->ResendsSent() - resendsLate, sent * (2000 / interval - 1))
        << "the host held a live machine's messages back";
    // Bob takes everything in: every message once, and the host's queue for
    // him empties.
    for (int i = 0; i < 100; ++i) net.PumpAll();
    size_t toBob = 0;
    for (const Delivery& d : DeliveryLog::Shared().Of(bob))
        if (d.payload == payload) ++toBob;
    EXPECT_EQ(toBob, sent);
    EXPECT_EQ(host->QueuedResends(), 0u);
}

}  // namespace
}  // namespace velmora
