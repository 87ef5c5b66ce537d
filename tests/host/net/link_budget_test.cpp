// A host's link shared by its own small sends, another player's small
// relays and a third player's large ones: each waiting datagram goes within
// a relay's lifetime on a modem, whatever the small senders do.
#include "host/net/link_budget.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <map>

namespace velmora {
namespace {

// One sender with a datagram always ready, on a link that counts nothing
// itself: a datagram goes while the last second holds less than the
// budget, and no second holds more than the ceiling. Of full bundles (a
// thousand bytes on the link) three go a second, not two; of small ones
// the seconds fill to the budget and no further.
TEST(LinkBudgetTest, ADatagramGoesWhileTheSecondIsWithinTheBudgetUpToTheCeiling) {
    struct Case {
        uint32_t hundredBaud, bytes, budget, ceiling, perSecond;
    };
    const Case cases[] = {
        {288, 1009, 2880, 3240, 3},  // 28,800 baud, full bundles
        {288, 100, 2880, 3240, 29},  // small datagrams: the budget's worth
        {144, 1009, 1440, 1620, 1},  // 14,400 baud: one, then a second's wait
    };
    for (const Case& c : cases) {
        LinkBudget budget(c.hundredBaud);
        EXPECT_EQ(budget.Budget(), c.budget);
        EXPECT_EQ(budget.Ceiling(), c.ceiling);
        const uint32_t start = 500000;
        std::map<uint32_t, uint32_t> sentAt;
        for (uint32_t t = start; t < start + 10000; t += 10)
            while (budget.Fits(t, 1, c.bytes, {})) {
                budget.Book(t, 1, c.bytes, false);
                sentAt[t] += c.bytes;
            }
        uint32_t most = 0;
        for (auto from = sentAt.begin(); from != sentAt.end(); ++from) {
            uint32_t second = 0;
            for (auto it = from; it != sentAt.end() && it->first - from->first <= 1000; ++it) second += it->second;
            most = std::max(most, second);
        }
        EXPECT_LE(most, c.ceiling) << c.hundredBaud << " baud, " << c.bytes << " bytes";
        uint32_t total = 0;
        for (const auto& [t, bytes] : sentAt) total += bytes;
        // Ten seconds, the first datagram on an idle link included.
        EXPECT_NEAR(double(total) / c.bytes / 10.0, double(c.perSecond), 0.5)
            << c.hundredBaud << " baud, " << c.bytes << " bytes";
    }
}

// A machine whose every datagram arrives on another machine's link, beside
// those of other senders, keeps to its equal share of that link when that
// is less than its own; a far end of unknown speed leaves its own.
TEST(LinkBudgetTest, TheBudgetIsAtMostAShareOfTheFarEndsLink) {
    struct Case {
        const char* name;
        uint32_t own, far, sharers, budget, ceiling;
    };
    const Case cases[] = {
        {"two modem joiners of a modem host", 288, 288, 2, 1440, 1620},
        {"a fast joiner of a modem host, with two others", 0, 288, 3, 960, 1080},
        {"a slow joiner of a modem host, alone", 144, 288, 1, 1440, 1620},
        {"a modem joiner of a fast host", 288, 100000, 3, 2880, 3240},
        {"a host of unknown speed", 288, 0, 2, 2880, 3240},
    };
    for (const Case& c : cases) {
        LinkBudget budget(c.own);
        budget.LimitToFarEnd(c.far, c.sharers);
        EXPECT_EQ(budget.Budget(), c.budget) << c.name;
        EXPECT_EQ(budget.Ceiling(), c.ceiling) << c.name;
        // Full bundles go while the second is within the share, up to its
        // ceiling.
        const uint32_t start = 300000;
        uint32_t sent = 0;
        for (uint32_t t = start; t < start + 1000; t += 10)
            while (budget.Fits(t, 1, 500, {})) {
                budget.Book(t, 1, 500, false);
                sent += 500;
            }
        EXPECT_LE(sent, c.ceiling) << c.name;
        EXPECT_GE(sent, c.budget) << c.name;
    }
    // Back to its own link once the far end's limit goes.
    LinkBudget budget(288);
    budget.LimitToFarEnd(288, 2);
    budget.LimitToFarEnd(0, 1);
    EXPECT_EQ(budget.Budget(), 2880u);
    EXPECT_EQ(budget.Ceiling(), 3240u);
}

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
// needs room for two copies at once: of the lanes that sent as much, the
// one served longest ago goes first, so the host's message goes within
// about a second instead of never.
TEST(LinkBudgetTest, OfLanesThatSentAsMuchTheOneServedLongestAgoGoesFirst) {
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

// A modem host's link asked for more than it carries: the host's own
// message to both joiners (two full copies at once) always waiting, and
// each joiner's bundle for the other arriving once a second, at its own
// moment, to be relayed within a relay's lifetime or dropped. Whoever
// goes, no lane is left out second after second: each joiner's relays
// keep getting through, and so does the host.
TEST(LinkBudgetTest, NoLaneOfAnOverloadedLinkIsLeftOutSecondAfterSecond) {
    LinkBudget budget(288);
    constexpr uint32_t kHost = 1, kAlice = 2, kBob = 3;
    constexpr uint32_t kRelay = 1000, kToBoth = 2000, kLifetime = 861;
    const uint32_t start = 400000;
    struct Lane {
        uint32_t arrivesAt;  // within each second
        bool waits = false;
        uint32_t since = 0, sent = 0, lastSent = 0, longestGap = 0;
    };
    std::map<uint32_t, Lane> relays{{kAlice, {130}}, {kBob, {470}}};
    bool hostWaits = false;
    uint32_t hostSince = 0, hostSent = 0;
    for (uint32_t t = start; t < start + 30000; t += 10) {
        for (auto& [lane, r] : relays) {
            if ((t - start) % 1000 == r.arrivesAt && !r.waits) {
                r.waits = true;
                r.since = t;
            }
            if (r.waits && t - r.since > kLifetime) r.waits = false;
        }
        std::map<uint32_t, uint32_t> waiting;
        for (auto& [lane, r] : relays)
            if (r.waits) waiting[lane] = r.since;
        if (hostWaits) waiting[kHost] = hostSince;
        for (auto& [lane, r] : relays) {
            if (!r.waits || !budget.Fits(t, lane, kRelay, waiting)) continue;
            budget.Book(t, lane, kRelay, false);
            r.waits = false;
            waiting.erase(lane);
            if (r.sent++ > 0) r.longestGap = std::max(r.longestGap, t - r.lastSent);
            r.lastSent = t;
        }
        // The host's session asks every 30 ms; refused, its message waits.
        if ((t - start) % 30 == 0) {
            if (budget.Fits(t, kHost, kToBoth, waiting)) {
                budget.Book(t, kHost, kToBoth, false);
                ++hostSent;
                hostWaits = false;
            } else if (!hostWaits) {
                hostWaits = true;
                hostSince = t;
            }
        }
        EXPECT_LE(budget.LastSecond(t), budget.Budget() + kToBoth) << t - start;
    }
    for (const auto& [lane, r] : relays) {
        EXPECT_GE(r.sent, 10u) << "lane " << lane;
        EXPECT_LE(r.longestGap, 3000u) << "lane " << lane;
    }
    EXPECT_GE(hostSent, 10u);
}

}  // namespace
}  // namespace velmora
