// Providers, session lists, hosting and joining on the in-process network.
#include "network/net_connection.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/net/loopback_network.h"
#include "host/net/net_service_config.h"
#include "platform/base/clock.h"
#include "support/in_process_network.h"

namespace velmora::testing {
namespace {

// Runs connections and sessions on one in-process network and a manual clock, and owns what the
// tests make so that TearDown can take it apart in order.
class ConnectionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&clock);
        SetNetServiceConfig(test::InProcessServiceConfig(600000));
        network = std::make_unique<LoopbackNetwork>();
        // A global that keeps the last result; cleared so that an earlier test's error is not read
        // here.
        NetLastError = DP_OK;
    }
    // The order matters: sessions close while their connections and the network still exist, then
    // the connections let go of the network, then it is destroyed. The clock is a member of the
    // fixture, so it must be uninstalled before the fixture goes.
    void TearDown() override {
        for (NetSession* s : sessions) {
            s->Close();
            delete s;
        }
        for (NetConnection& c : connections) ReleaseDirectPlay(&c);
        network.reset();
        SetNetServiceConfig(NetServiceConfig{});
        SetClock(nullptr);
    }
    NetConnection* NewConnection() {
        connections.emplace_back();
        NetConnection* c = &connections.back();
        c->gameClock = &clock;
        c->receiveMode = NetSession::ReceiveMode::kInline;
        if (!CreateDirectPlay(c, LoopbackNetwork::kProviderGuid, nullptr, nullptr)) return nullptr;
        return c;
    }
    NetSession* Host(const char* game, const char* player) {
        NetConnection* c = NewConnection();
        if (!c) return nullptr;
        NetSession* s = velmora::HostSession(c, kVelmoraApplicationGuid, game, 4, 0, player, player);
        // Listed sessions are pumped and later deleted by the fixture. A session made without this
        // helper, by JoinSession for one, must be pushed by the test.
        if (s) sessions.push_back(s);
        return s;
    }
    // The network settles before the sessions are pumped, so that they find what earlier rounds
    // sent. The default 20 rounds move the clock on 200 ms.
    void Pump(int rounds = 20) {
        for (int i = 0; i < rounds; ++i) {
            network->Settle();
            for (NetSession* s : sessions) NetPump(s);
            clock.Advance(10);
        }
    }
    static std::vector<std::string> MemberNames(const SessionEntry* e) {
        std::vector<std::string> out;
        for (int32_t i = 0; i < ListCount(e->members); ++i)
            out.push_back(static_cast<const MemberRow*>(ArrayAt(e->members, i))->name);
        return out;
    }

    ManualClock clock{100000};
    std::unique_ptr<LoopbackNetwork> network;
    // A deque, since adding at its end leaves existing elements in place. NewConnection hands out
    // pointers that must outlast later additions; a vector would move its elements as it grows.
    std::deque<NetConnection> connections;
    std::vector<NetSession*> sessions;
};

TEST_F(ConnectionFixture, ProvidersListTheRealNetworkAndTheTestNetworkByName) {
    GrowArray* providers = EnumerateProviders();
    ASSERT_NE(providers, nullptr);
    ASSERT_EQ(providers->count, 2);
    EXPECT_NE(std::strstr(ProviderAt(providers, 0)->name, "TCP"), nullptr);
    EXPECT_STREQ(ProviderAt(providers, 1)->name, LoopbackNetwork::kProviderName);

    NetConnection c;
    NetLastError = DPERR_BUSY;  // a marker the failed lookup must leave alone
    EXPECT_EQ(CreateDirectPlayByName(&c, providers, "Modem", nullptr, nullptr), 0);
    EXPECT_EQ(NetLastError, DPERR_BUSY);
    EXPECT_EQ(c.directPlay, nullptr);
    DPCAPS caps, guaranteed;
    ASSERT_EQ(CreateDirectPlayByName(&c, providers, LoopbackNetwork::kProviderName, &caps, &guaranteed), 1);
    EXPECT_NE(c.directPlay, nullptr);
    EXPECT_GT(caps.dwMaxBufferSize, 0u);
    ReleaseDirectPlay(&c);
    EXPECT_EQ(c.directPlay, nullptr);
    FreeProviderList(providers);
}

TEST_F(ConnectionFixture, NoSessionsIsNoListAndNoError) {
    NetConnection* c = NewConnection();
    ASSERT_NE(c, nullptr);
    // Here the marker must be overwritten: DP_OK beside the null list is what says that there was
    // no failure, only no game.
    NetLastError = DPERR_BUSY;
    EXPECT_EQ(EnumerateSessions(c, kVelmoraApplicationGuid, true, nullptr, 0), nullptr);
    EXPECT_EQ(NetLastError, DP_OK);
}

TEST_F(ConnectionFixture, TwoGamesAreListedSortedWithMembersAndJoinedByIndex) {
    NetSession* a = Host("Alpha", "Ann");
    NetSession* b = Host("Beta", "Bob");
    ASSERT_TRUE(a && b);
    NetConnection* c = NewConnection();
    GrowArray* list = EnumerateSessions(c, kVelmoraApplicationGuid, true, nullptr, 0);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 2);
    SortSessions(list, true);
    const SessionEntry* first = SessionAt(list, 0);
    const SessionEntry* second = SessionAt(list, 1);
    // The sort key is the instance GUID as 16 raw bytes, not the name. On a little-endian machine
    // that differs from comparing the GUID's numbers: a first field of 0x0100 is stored 00 01 and
    // comes before 0x0002, stored 02 00.
    uint8_t x[16], y[16];
    std::memcpy(x, &first->desc.guidInstance, 16);
    std::memcpy(y, &second->desc.guidInstance, 16);
    EXPECT_LT(std::memcmp(x, y, 16), 0);
    // The GUIDs decide the order, so either game may be first and the test asks which.
    const bool alphaFirst = first->desc.sessionName == "Alpha";
    EXPECT_EQ(MemberNames(alphaFirst ? first : second), std::vector<std::string>{"Ann"});
    EXPECT_EQ(MemberNames(alphaFirst ? second : first), std::vector<std::string>{"Bob"});
    EXPECT_FALSE(SessionClosed(*first));

    // -1 joins the last listed game; past the end fails.
    EXPECT_EQ(JoinSession(c, list, 2, "Cy", "Cy"), nullptr);
    EXPECT_EQ(JoinSession(c, list, 99, "Cy", "Cy"), nullptr);
    NetSession* joined = JoinSession(c, list, -1, "Cy", "Cy");
    ASSERT_NE(joined, nullptr);
    sessions.push_back(joined);
    Pump();
    // Index -1 took the second entry, so it is that game's host that must count two players.
    NetSession* lastHost = second->desc.sessionName == "Alpha" ? a : b;
    EXPECT_EQ(lastHost->Players().UsedCount(), 2);
    FreeSessionList(list);
}

TEST_F(ConnectionFixture, OrderOnlyDifferencesCompareEqualAfterSorting) {
    ASSERT_TRUE(Host("One", "P1") && Host("Two", "P2") && Host("Three", "P3"));
    NetConnection* c = NewConnection();
    GrowArray* x = EnumerateSessions(c, kVelmoraApplicationGuid, true, nullptr, 0);
    GrowArray* y = EnumerateSessions(c, kVelmoraApplicationGuid, true, nullptr, 0);
    ASSERT_TRUE(x && y);
    ASSERT_EQ(x->count, 3);
    // Reverse one list as another report order would have it.
    auto* e = reinterpret_cast<SessionEntry**>(y->data);
    std::swap(e[0], e[2]);
    SortSessions(x, true);
    // The comparison goes position by position, so the same games in another order differ until
    // both lists are sorted.
    EXPECT_EQ(SessionListsEqual(x, y), 0);
    SortSessions(y, true);
    EXPECT_EQ(SessionListsEqual(x, y), 1);
    // EnumerateSessions answers null when there are no games, so two nulls are two equal empty
    // lists.
    EXPECT_EQ(SessionListsEqual(nullptr, nullptr), 1);
    EXPECT_EQ(SessionListsEqual(x, nullptr), 0);
    // A different member name makes them differ.
    std::strcpy(static_cast<MemberRow*>(ArrayAt(SessionAt(y, 1)->members, 0))->name, "Zed");
    EXPECT_EQ(SessionListsEqual(x, y), 0);
    FreeSessionList(x);
    FreeSessionList(y);
}

TEST_F(ConnectionFixture, ALockedOrFullGameIsClosed) {
    NetSession* host = Host("Locked", "Host");
    ASSERT_NE(host, nullptr);
    ASSERT_EQ(host->Lock(), 1);
    NetConnection* c = NewConnection();
    GrowArray* list = EnumerateSessions(c, kVelmoraApplicationGuid, true, nullptr, 0);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 1);
    // The host is alone in the game, so the lock and not the player count closes it.
    EXPECT_TRUE(SessionClosed(*SessionAt(list, 0)));
    // Member rows: the group sorts before the player.
    SortSessions(list, true);
    // By name alone Host would come first, as H sorts before l; the group's place ahead of the
    // players decides.
    EXPECT_EQ(MemberNames(SessionAt(list, 0)), (std::vector<std::string>{"locked", "Host"}));
    FreeSessionList(list);

    // Current players at or beyond the maximum is closed, whatever the members.
    struct Case {
        uint32_t current, max;
        bool closed;
    } cases[] = {{3, 4, false}, {4, 4, true}, {5, 4, true}, {0, 0, true}};
    // 0 of 0 is closed too: the rule is current >= max, and a maximum of zero does not mean
    // unlimited.
    for (const Case& k : cases) {
        SessionEntry e;
        e.desc.dwCurrentPlayers = k.current;
        e.desc.dwMaxPlayers = k.max;
        EXPECT_EQ(SessionClosed(e), k.closed) << k.current << "/" << k.max;
    }
}

TEST_F(ConnectionFixture, AHandlerKeyGivenTwiceKeepsTheLaterFactory) {
    // Static, because the factories are lambdas used as plain function pointers and cannot
    // capture.
    static int made[2];
    struct H0 : NetMessageHandler {
        int Handle(NetSession*, const uint32_t*, const uint32_t*, uint32_t, const uint8_t*, size_t) override {
            return 1;
        }
    };
    const NetHandlerEntry entries[] = {
        {0x20, [] { ++made[0]; return static_cast<NetMessageHandler*>(new H0); }, nullptr},
        {0x20, [] { ++made[1]; return static_cast<NetMessageHandler*>(new H0); }, nullptr},
    };
    NetConnection* c = NewConnection();
    c->handlerEntries = entries;
    c->handlerCount = 2;
    made[0] = made[1] = 0;
    // Called directly, since the fixture's Host would make a fresh connection without these
    // handler entries.
    NetSession* s = velmora::HostSession(c, kVelmoraApplicationGuid, "G", 4, 0, "H", "H");
    ASSERT_NE(s, nullptr);
    sessions.push_back(s);
    // The first factory is never called: the duplicate key is settled before objects are made.
    EXPECT_EQ(made[0], 0);
    EXPECT_EQ(made[1], 1);
}

TEST(CopyBoundedTest, CutsAndTerminates) {
    char out[4];
    // The filler would show a missing terminator. Four bytes hold abc and its end; a null source
    // gives an empty string.
    std::memset(out, 'x', sizeof out);
    CopyBounded(out, sizeof out, "abcdef");
    EXPECT_STREQ(out, "abc");
    CopyBounded(out, sizeof out, nullptr);
    EXPECT_STREQ(out, "");
}

// The link's speed is the service's own figure unless the player's setting
// names one; the session paces its sends to 80 % of it.
TEST_F(ConnectionFixture, TheLinkSpeedSettingSetsTheSessionsByteBudget) {
    struct Case {
        const char* setting;  // null: none
        uint32_t hundredBaud;
        // Bytes per second: 28800 bits are 3600 bytes, and 80 % of that is 2880, or ten times
        // hundredBaud.
        uint32_t budget;
    } cases[] = {
        {nullptr, 100000, 1000000},
        {"28800", 288, 2880},
        {"56000", 560, 5600},
        {"fast", 100000, 1000000},  // not a speed: ignored
        // Slower than the slowest link the game offers: paced as that, not
        // as a fast network.
        {"99", 144, 1440},
        {"9600", 144, 1440},
    };
    for (const Case& c : cases) {
        if (c.setting) setenv("VELMORA_NET_BAUD", c.setting, 1);
        else unsetenv("VELMORA_NET_BAUD");
        NetServiceConfig config = test::InProcessServiceConfig(600000);
        // The variable must be set before this read, and the result installed before Host makes
        // its connection. Just the speed is taken from the environment; the other settings stay
        // those of the in-process network.
        config.hundredBaud = NetServiceConfigFromEnvironment().hundredBaud;
        SetNetServiceConfig(config);
        NetSession* s = Host(c.setting ? c.setting : "none", "Host");
        ASSERT_NE(s, nullptr) << (c.setting ? c.setting : "none");
        EXPECT_EQ(s->Caps(0).dwHundredBaud, c.hundredBaud) << (c.setting ? c.setting : "none");
        EXPECT_EQ(s->Link().byteBudget, c.budget) << (c.setting ? c.setting : "none");
    }
    // The environment belongs to the whole process and would reach later tests.
    unsetenv("VELMORA_NET_BAUD");
}

TEST(LinkBaudTest, OnlyDigitsOfAPlausibleSpeedAreReadAndASlowerOneIsTheSlowestLink) {
    const struct {
        const char* text;
        bool read;
        uint32_t hundredBaud;
        bool raised;
    } cases[] = {{"28800", true, 288, false},  {"14400", true, 144, false},  {"100000000", true, 1000000, false},
                 {"", false, 7, false},        {"2880O", false, 7, false},   {"-28800", false, 7, false},
                 {"100000001", false, 7, false}, {"28800 ", false, 7, false}, {"9999999999", false, 7, false},
                 // Below the slowest link the game offers: taken as that
                 // (ignored, they gave the fast network's budget).
                 {"14399", true, 144, true},   {"9600", true, 144, true},    {"100", true, 144, true},
                 {"99", true, 144, true},      {"0", true, 144, true}};
    for (const auto& c : cases) {
        // 7 marks an untouched value: a rejected text must leave it. The flag starts as the
        // opposite of what is expected, so it must be written in each case, rejected texts
        // included.
        uint32_t hundredBaud = 7;
        bool raised = !c.raised;
        EXPECT_EQ(ParseLinkBaud(c.text, &hundredBaud, &raised), c.read) << c.text;
        EXPECT_EQ(hundredBaud, c.hundredBaud) << c.text;
        EXPECT_EQ(raised, c.raised) << c.text;
    }
}

}  // namespace
}  // namespace velmora::testing
