// What a session hands to the service, by kind and destination, and the
// run log's line that tells it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "fake_session.h"
#include "platform/base/run_log.h"

namespace velmora {
namespace {

using namespace velmora::testing;

TEST(TrafficTallyTest, ABundlesMessagesCountUnderTheirOwnKindsAndTheDatagramUnderItsRow) {
    FakeSession host(true);
    host.JoinOthers();
    host.clock.Advance(1000);
    NetPump(host.get());  // the table broadcasts go out
    host.dp.sent.clear();
    const TrafficTally& t = host->Traffic();
    const WireType stateType = GetWireType(8), chatType = GetWireType(9), bundleType = GetWireType(kBundleIndex);
    const TrafficTally before = t;

    Bytes state(20, 7);
    state[12] = 1;  // the update of a fortress unit
    const Bytes chat = Words({1, 2});
    ASSERT_EQ(NetSend(host.get(), RowLevelMask(2, 3), stateType, state.data(), state.size(), false, nullptr), 1);
    ASSERT_EQ(NetSend(host.get(), RowLevelMask(2, 3), chatType, chat.data(), chat.size(), true, nullptr), 1);
    host->FlushBundles(true);
    // Bundles to Bob (row 2).
    std::vector<std::vector<uint8_t>> toBob;
    size_t bobBytes = 0;
    for (const auto& sent : host.dp.sent)
        if (sent.to == kBobId) {
            ASSERT_EQ(sent.data[0], GetWireType(kBundleIndex));
            toBob.push_back(sent.data);
            bobBytes += sent.data.size();
        }
    ASSERT_FALSE(toBob.empty());
    // (with the table broadcasts' resends that Bob never acked)
    const size_t messages = host.MessagesTo(kBobId).size();
    ASSERT_GE(messages, 2u);

    // 2-byte entry header + 1-byte type + payload; the reliable one carries
    // its 4-byte number too; the bundle's own header under its kind.
    EXPECT_EQ(t.Kind(stateType).bytes - before.Kind(stateType).bytes, 2u + 1u + state.size());
    EXPECT_EQ(t.Kind(stateType).messages - before.Kind(stateType).messages, 1u);
    EXPECT_EQ(t.Kind(chatType | kSequencedBit).bytes - before.Kind(chatType).bytes, 2u + 5u + chat.size());
    EXPECT_EQ(t.Kind(chatType).messages - before.Kind(chatType).messages, 1u);
    size_t bundles = 0;
    for (const auto& sent : host.dp.sent) bundles += sent.data[0] == bundleType;
    EXPECT_EQ(t.Kind(bundleType).bytes - before.Kind(bundleType).bytes, 3u * bundles);
    EXPECT_EQ(t.ObjectState(1).bytes - before.ObjectState(1).bytes, 2u + 1u + state.size());
    EXPECT_EQ(t.ObjectState(0).messages, before.ObjectState(0).messages);
    EXPECT_EQ(t.Destination(1 + 2).bytes - before.Destination(1 + 2).bytes, bobBytes);
    EXPECT_EQ(t.Destination(1 + 2).messages - before.Destination(1 + 2).messages, toBob.size());

    // The same datagrams twice in half a second: the line gives each figure
    // a second, kinds by message number; rows that got nothing are left out.
    TrafficTally stretch;
    stretch.Start(2000);
    for (int twice = 0; twice < 2; ++twice)
        for (const auto& d : toBob) stretch.CountDatagram(1 + 2, d.data(), d.size());
    const std::string line = stretch.Line(true, 0, 500, 2500);
    const size_t n = toBob.size();
    char expect[128];
    std::snprintf(expect, sizeof expect, "traffic\thost\trow=0\tt=2.0\tspan=0.5\tbytes=%zu\tmsgs=%zu.0\tdatagrams=%zu.0",
                  bobBytes * 4, messages * 4, n * 4);
    EXPECT_EQ(line.rfind(expect, 0), 0u) << line;
    std::snprintf(expect, sizeof expect, "\tkind8=%zu/4.0\t", (2 + 1 + state.size()) * 4);
    EXPECT_NE(line.find(expect), std::string::npos) << line;
    std::snprintf(expect, sizeof expect, "\tkind9=%zu/4.0\t", (2 + 5 + chat.size()) * 4);
    EXPECT_NE(line.find(expect), std::string::npos) << line;
    std::snprintf(expect, sizeof expect, "\tstate1=%zu/4.0\t", (2 + 1 + state.size()) * 4);
    EXPECT_NE(line.find(expect), std::string::npos) << line;
    std::snprintf(expect, sizeof expect, "\tto-r2=%zu/%zu.0", bobBytes * 4, n * 4);
    EXPECT_NE(line.find(expect), std::string::npos) << line;
    EXPECT_EQ(line.find("to-r1"), std::string::npos) << line;
}

// A reliable message no one acks is repeated every resend interval; each
// repeat counts under the row it went to, which the line names.
TEST(TrafficTallyTest, ResendsCountUnderTheRowTheyGoTo) {
    FakeSession host(true);
    host.JoinOthers();
    // The table broadcasts are acked by every row; the pings are unreliable.
    for (uint32_t sequence = 1; sequence <= 3; ++sequence)
        for (DPID id : {kAliceId, kBobId, kCarolId}) host->RemoveAcked(id, sequence);
    ASSERT_EQ(host->QueuedResends(), 0u);
    const Bytes chat = Words({1, 2});
    ASSERT_EQ(NetSend(host.get(), RowLevelMask(3, 3), GetWireType(9), chat.data(), chat.size(), true, nullptr), 1);
    const TrafficTally before = host->Traffic();
    for (int i = 0; i < 4; ++i) {
        host.clock.Advance(250);
        NetPump(host.get());
    }
    const TrafficTally& t = host->Traffic();
    EXPECT_EQ(t.Resends() - before.Resends(), 4u);
    EXPECT_EQ(t.ResendsTo(1 + 3).messages - before.ResendsTo(1 + 3).messages, 4u);
    EXPECT_EQ(t.ResendsTo(1 + 3).bytes - before.ResendsTo(1 + 3).bytes, 4u * (5u + chat.size()));
    for (int32_t d : {TrafficTally::kAllPlayers, 1 + 1, 1 + 2, TrafficTally::kById})
        EXPECT_EQ(t.ResendsTo(d).messages, before.ResendsTo(d).messages) << d;
    const std::string line = t.Line(true, 0, 0, host.clock.NowMs());
    EXPECT_NE(line.find("\tresend-r3="), std::string::npos) << line;
    EXPECT_EQ(line.find("\tresend-r1="), std::string::npos) << line;
}

TEST(TrafficTallyTest, ThePumpWritesALineEveryFiveSecondsWithTheRunLogOn) {
    const std::string path = ::testing::TempDir() + "traffic_tally_run.log";
    std::remove(path.c_str());
    SetRunLogPath(path);
    {
        FakeSession host(true);
        host.JoinOthers();
        for (int i = 0; i < 12; ++i) {
            host.clock.Advance(1000);
            NetPump(host.get());
        }
    }
    SetRunLogPath("");
    std::ifstream in(path);
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        if (line.rfind("traffic\thost\trow=0\t", 0) != 0) continue;
        ++lines;
        EXPECT_NE(line.find("\tspan=5.0\t"), std::string::npos) << line;
        // The table broadcasts and the keep-alive pings went to the rows.
        EXPECT_NE(line.find("\tto-r1="), std::string::npos) << line;
    }
    EXPECT_EQ(lines, 2);
}

}  // namespace
}  // namespace velmora
