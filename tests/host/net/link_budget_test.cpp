// A host's link shared by its own small sends, another player's small
// relays and a third player's large ones: each waiting datagram goes within
// a relay's lifetime on a modem, whatever the small senders do.
#include "host/net/link_budget.h"

#include <gtest/gtest.h>

#include <set>

namespace velmora {
namespace {

TEST(LinkBudgetTest, ALargeDatagramWaitingGoesWhileSmallSendersKeepAsking) {
    LinkBudget budget(288);  // 28,800 baud: 2,880 bytes a second
    constexpr uint32_t kOwn = 1, kSmallRelays = 3, kLargeRelays = 2;
    constexpr uint32_t kSmall = 100, kLarge = 1000;
    const uint32_t start = 700000;
    uint32_t smallSent[4] = {};
    uint32_t largeSent = 0, largeMade = 0, longestWait = 0;
    bool largeWaits = false;
    uint32_t largeSince = 0;
    for (uint32_t t = start; t < start + 12000; t += 10) {
        // From the second second on, the large sender has a datagram ready
        // once a second (a joiner's bundle of states for another joiner).
        if (t >= start + 2000 && (t - start) % 1000 == 0 && !largeWaits) {
            largeWaits = true;
            largeSince = t;
            ++largeMade;
        }
        std::set<uint32_t> waiting;
        if (largeWaits) waiting.insert(kLargeRelays);
        if (largeWaits && budget.Fits(t, kLargeRelays, kLarge, waiting)) {
            budget.Book(t, kLargeRelays, kLarge, false);
            ++largeSent;
            longestWait = std::max(longestWait, t - largeSince);
            largeWaits = false;
            waiting.clear();
        }
        // The small senders ask every 10 ms, as a busy host's pumps do.
        for (uint32_t lane : {kOwn, kSmallRelays}) {
            std::set<uint32_t> theirs = waiting;
            if (lane == kSmallRelays) theirs.insert(kSmallRelays);
            if (budget.Fits(t, lane, kSmall, theirs)) {
                budget.Book(t, lane, kSmall, false);
                smallSent[lane] += kSmall;
            }
        }
        EXPECT_LE(budget.LastSecond(t), budget.Budget() + kLarge) << t - start;
    }
    EXPECT_EQ(largeSent, largeMade);
    // A relay on a modem lives twice a full message's time at the budget.
    EXPECT_LT(longestWait, 800u);
    // The small senders still carry their part of the link.
    for (uint32_t lane : {kOwn, kSmallRelays}) EXPECT_GT(smallSent[lane] / 12, 600u) << "lane " << lane;
}

}  // namespace
}  // namespace velmora
