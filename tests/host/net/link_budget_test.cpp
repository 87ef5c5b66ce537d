// A host's link shared by its own small sends, another player's small
// relays and a third player's large ones: each waiting datagram goes within
// a relay's lifetime on a modem, whatever the small senders do.
#include "host/net/link_budget.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <map>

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
        std::map<uint32_t, uint32_t> waiting;
        if (largeWaits) waiting[kLargeRelays] = largeSince;
        if (largeWaits && budget.Fits(t, kLargeRelays, kLarge, waiting)) {
            budget.Book(t, kLargeRelays, kLarge, false);
            ++largeSent;
            longestWait = std::max(longestWait, t - largeSince);
            largeWaits = false;
            waiting.clear();
        }
        // The small senders ask every 10 ms, as a busy host's pumps do.
        for (uint32_t lane : {kOwn, kSmallRelays}) {
            std::map<uint32_t, uint32_t> theirs = waiting;
            if (lane == kSmallRelays) theirs[kSmallRelays] = t;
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

// Two relay lanes whose large datagrams take the room in turn, each as its
// last one leaves the window, and a host's message to both players, which
// needs room for two copies at once: the lane that waited longest of those
// that sent as much goes first, so the host's message goes within about a
// second instead of never.
TEST(LinkBudgetTest, OfLanesThatSentAsMuchTheOneWaitingLongestGoesFirst) {
    LinkBudget budget(288);
    constexpr uint32_t kHost = 1, kAlice = 2, kBob = 3;
    constexpr uint32_t kRelay = 1000, kToBoth = 2000;
    const uint32_t start = 900000;
    // The relays are always ready (their senders keep sending); each
    // lane's next one came when its last one went.
    std::map<uint32_t, uint32_t> readySince{{kAlice, start}, {kBob, start}};
    uint32_t hostSince = start + 3000, hostSent = 0, longestHostWait = 0;
    uint32_t relaysSent[4] = {};
    for (uint32_t t = start; t < start + 20000; t += 10) {
        const bool hostWaits = t >= start + 3000;
        std::map<uint32_t, uint32_t> waiting = readySince;
        if (hostWaits) waiting[kHost] = hostSince;
        for (uint32_t lane : {kAlice, kBob})
            if (budget.Fits(t, lane, kRelay, waiting)) {
                budget.Book(t, lane, kRelay, false);
                ++relaysSent[lane];
                readySince[lane] = waiting[lane] = t;
            }
        if (hostWaits && budget.Fits(t, kHost, kToBoth, waiting)) {
            budget.Book(t, kHost, kToBoth, false);
            ++hostSent;
            longestHostWait = std::max(longestHostWait, t - hostSince);
            hostSince = t;
        }
        EXPECT_LE(budget.LastSecond(t), budget.Budget() + kToBoth) << t - start;
    }
    // Seventeen seconds of the host waiting all the time: its message goes
    // at least every other second or so, and the relays still go.
    EXPECT_GE(hostSent, 6u);
    EXPECT_LT(longestHostWait, 2500u);
    EXPECT_GE(relaysSent[kAlice], 8u);
    EXPECT_GE(relaysSent[kBob], 8u);
}

}  // namespace
}  // namespace velmora
