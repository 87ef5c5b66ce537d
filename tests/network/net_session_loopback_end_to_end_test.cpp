// Four sessions on the in-process network with a hostile link: every
// reliable message between every pair is handled exactly once, the acks
// retire every resend, and the queues, pools and arenas end empty.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "net_session_test_support.h"

namespace velmora {
namespace {

using namespace velmora::testing;

TEST(NetSessionLoopbackEndToEndTest, FourSessionsDeliverEveryReliableMessageOnceThroughLossDuplicationAndReordering) {
    FaultSettings faults;
    faults.seed = 58;
    faults.lossPercent = 30;
    faults.duplicatePercent = 30;
    faults.reorderPercent = 30;
    LoopbackSessions net(faults);
    NetSession* host = net.Host("Host");
    ASSERT_NE(host, nullptr);
    const char* names[] = {"Alice", "Bob", "Carol"};
    for (const char* name : names) ASSERT_NE(net.Join(name), nullptr) << name;
    ASSERT_TRUE(net.PumpUntil([&] { return net.TablesComplete(4) && net.TablesEqual(); }, 2000));

    // Every session sends kPerPair messages to every other row, a few per
    // round, each {sender row, receiver row, counter}.
    constexpr uint32_t kPerPair = 250;
    constexpr uint32_t kPerRound = 5;
    uint32_t sent = 0;
    for (uint32_t base = 0; base < kPerPair; base += kPerRound) {
        for (auto& s : net.sessions) {
            const int32_t me = s->Players().GetLocalPlayerIndex();
            for (int32_t to = 0; to < 4; ++to) {
                if (to == me) continue;
                for (uint32_t i = base; i < base + kPerRound; ++i) {
                    const auto payload = Words({uint32_t(me), uint32_t(to), i});
                    ASSERT_EQ(NetSend(s.get(), RowLevelMask(to, 2), TestWireType(), payload.data(), payload.size(),
                                      true, nullptr),
                              1);
                    ++sent;
                }
            }
        }
        net.PumpAll();
    }
    EXPECT_EQ(sent, 4u * 3u * kPerPair);

    auto allDelivered = [&] {
        for (auto& s : net.sessions)
            if (DeliveryLog::Shared().CountOf(s.get()) < 3 * kPerPair) return false;
        return true;
    };
    auto allRetired = [&] {
        for (auto& s : net.sessions)
            if (s->QueuedResends() != 0) return false;
        return true;
    };
    ASSERT_TRUE(net.PumpUntil([&] { return allDelivered() && allRetired(); }, 20000)) << "undelivered or unacked";
    // Let the last acks and pings go and the unreliable entries expire.
    for (int i = 0; i < 50; ++i) net.PumpAll();

    uint32_t resends = 0, duplicates = 0;
    for (auto& s : net.sessions) {
        resends += s->ResendsSent();
        duplicates += s->DuplicatesDropped();
    }
    // The link did lose and repeat messages: the layer had work to do.
    EXPECT_GT(resends, sent / 10);
    EXPECT_GT(duplicates, sent / 10);
    std::printf("%u messages, %u resends, %u duplicates dropped\n", sent, resends, duplicates);

    for (auto& s : net.sessions) {
        const int32_t me = s->Players().GetLocalPlayerIndex();
        std::map<int32_t, std::multiset<uint32_t>> bySender;
        for (const Delivery& d : DeliveryLog::Shared().Of(s.get())) {
            ASSERT_EQ(d.payload.size(), 12u);
            const int32_t from = int32_t(LoadU32LE(d.payload.data()));
            EXPECT_EQ(int32_t(LoadU32LE(d.payload.data() + 4)), me);
            // The service's sender id is the sending row's player.
            EXPECT_EQ(d.from, s->Players().IdOfRow(from));
            bySender[from].insert(LoadU32LE(d.payload.data() + 8));
        }
        for (int32_t from = 0; from < 4; ++from) {
            if (from == me) continue;
            const auto& got = bySender[from];
            EXPECT_EQ(got.size(), kPerPair) << "row " << me << " from row " << from;
            for (uint32_t i = 0; i < kPerPair; ++i) EXPECT_EQ(got.count(i), 1u) << me << " from " << from << " #" << i;
        }
        EXPECT_EQ(s->QueuedResends(), 0u);
        EXPECT_EQ(s->ResendPoolInUse(), 0u);
        for (int32_t level = 1; level <= 3; ++level) EXPECT_EQ(s->QueuedUnreliable(level), 0u);
        EXPECT_EQ(s->UnreliablePoolInUse(), 0u);
        EXPECT_EQ(s->Arena().UsedBlockCount(), 0u);
        EXPECT_EQ(s->Arena().FreeBlockCount(), 1u);
    }
}

}  // namespace
}  // namespace velmora
