// The session service on the in-process provider: program clock, no
// sockets, every run the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host/net/direct_play_object.h"
#include "host/net/loopback_network.h"
#include "host/net/net_service_config.h"
#include "host/net/service_frames.h"
#include "host/net/session_providers.h"
#include "platform/base/byte_io.h"
#include "platform/base/clock.h"
#include "session_test_support.h"
#include "support/in_process_network.h"

namespace velmora {
namespace {

using namespace velmora::testing;

std::vector<uint8_t> Text(const char* s) { return std::vector<uint8_t>(s, s + std::strlen(s)); }

class LoopbackSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&clock_);
        SetNetServiceConfig(test::InProcessServiceConfig(1000, faults_));
        network_.reset();
        network_ = std::make_unique<LoopbackNetwork>();
    }
    void TearDown() override {
        for (IDirectPlay2* dp : services_) dp->Release();
        services_.clear();
        network_.reset();
        SetNetServiceConfig(NetServiceConfig{});
        SetClock(nullptr);
    }
    IDirectPlay2* Service() {
        IDirectPlay2* dp = CreateService(LoopbackNetwork::kProviderGuid);
        EXPECT_NE(dp, nullptr);
        services_.push_back(dp);
        return dp;
    }
    // A host with its player and a session named "Battle".
    IDirectPlay2* Host(DPID* id) {
        IDirectPlay2* dp = Service();
        EXPECT_EQ(HostSession(dp, "Battle", id, &hostEvent_), DP_OK);
        return dp;
    }
    IDirectPlay2* Join(const char* name, DPID* id, HRESULT expected = DP_OK) {
        IDirectPlay2* dp = Service();
        const auto found = FindSessions(dp);
        EXPECT_EQ(found.size(), 1u);
        if (found.empty()) return dp;
        EXPECT_EQ(JoinSession(dp, found[0], id, nullptr, name), expected);
        return dp;
    }

    // A host whose link carries `hundredBaud` (0: a fast one), and Alice
    // and Bob joined on fast links (Bob's, or one of `bobHundredBaud`),
    // each knowing of the other, with nothing left to receive.
    void HostOnALinkWithTwo(uint32_t hundredBaud, DPID* hostId, IDirectPlay2** host, DPID* aId, IDirectPlay2** a,
                            DPID* bId, IDirectPlay2** b, uint32_t bobHundredBaud = 0) {
        NetServiceConfig link = test::InProcessServiceConfig(1000, faults_);
        link.hundredBaud = hundredBaud;
        SetNetServiceConfig(link);
        *host = Host(hostId);
        SetNetServiceConfig(test::InProcessServiceConfig(1000, faults_));
        *a = Join("Alice", aId);
        link.hundredBaud = bobHundredBaud;
        SetNetServiceConfig(link);
        *b = Join("Bob", bId);
        SetNetServiceConfig(test::InProcessServiceConfig(1000, faults_));
        ASSERT_TRUE(KnowsPlayer(*a, *bId, 100));
        ASSERT_TRUE(KnowsPlayer(*b, *aId, 100));
        Drain(*host), Drain(*a), Drain(*b);
    }

    // A fresh network and clock, as for a test of its own.
    void Restart() {
        TearDown();
        clock_.Set(100000);
        SetUp();
    }

    ManualClock clock_{100000};
    FaultSettings faults_;
    std::unique_ptr<LoopbackNetwork> network_;
    std::vector<IDirectPlay2*> services_;
    // The events outlive the services that set them.
    Event hostEvent_;
    Event clientEvent_;
};

TEST_F(LoopbackSessionTest, ProvidersAreListedWithTheNetworkOneFirst) {
    std::vector<std::pair<Guid, std::string>> list;
    ASSERT_EQ(DirectPlayEnumerateA(
                  [](const Guid* g, const char* name, uint32_t, uint32_t, void* context) {
                      static_cast<decltype(list)*>(context)->emplace_back(*g, name);
                      return true;
                  },
                  &list),
              DP_OK);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].first, kTcpProviderGuid);
    EXPECT_NE(list[0].second.find("TCP"), std::string::npos);
    EXPECT_EQ(list[1].first, LoopbackNetwork::kProviderGuid);
    IDirectPlay* none = nullptr;
    const Guid unknown = {1, 2, 3, {4}};
    EXPECT_EQ(DirectPlayCreate(&unknown, &none, nullptr), DPERR_UNAVAILABLE);
    EXPECT_EQ(DirectPlayCreate(&kTcpProviderGuid, &none, &list), DPERR_NOAGGREGATION);
    IDirectPlay2* dp = Service();
    void* other = nullptr;
    EXPECT_EQ(dp->QueryInterface(unknown, &other), DPERR_NOINTERFACE);
    DPCAPS caps;
    ASSERT_EQ(dp->GetCaps(&caps, 0), DP_OK);
    EXPECT_EQ(caps.dwMaxBufferSize, 1200u);
    EXPECT_EQ(caps.dwMaxQueueSize, 128u);
    EXPECT_EQ(caps.dwHundredBaud, 100000u);
    // A fast link with nothing measured yet: the least latency reported.
    EXPECT_EQ(caps.dwLatency, DirectPlayObject::kLeastLatencyMs);
    EXPECT_EQ(caps.dwMaxPlayers, 4u);
    EXPECT_EQ(caps.dwFlags & DPCAPS_NAMESERVICE, 0u);
    EXPECT_EQ(dp->GetCaps(&caps, DPGETCAPS_GUARANTEED), DP_OK);
    EXPECT_EQ(dp->GetCaps(&caps, 4), DPERR_INVALIDFLAGS);
    caps.dwSize = 36;
    EXPECT_EQ(dp->GetCaps(&caps, 0), DPERR_INVALIDPARAMS);
}

TEST_F(LoopbackSessionTest, EnumerateJoinExchangeAndRelayWithTheSenderKept) {
    DPID hostId = 0, lockId = 0, aId = 0, bId = 0;
    IDirectPlay2* host = Host(&hostId);
    DPNAME locked;
    locked.lpszShortNameA = "locked";
    locked.lpszLongNameA = "locked";
    ASSERT_EQ(host->CreateGroup(&lockId, &locked, nullptr, 0, 0), DP_OK);
    EXPECT_TRUE(Drain(host).empty());  // nothing about its own player or group
    EXPECT_FALSE(hostEvent_.IsSet());

    IDirectPlay2* a = Service();
    auto found = FindSessions(a);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].sessionName, "Battle");
    EXPECT_EQ(found[0].dwMaxPlayers, 4u);
    EXPECT_EQ(found[0].dwCurrentPlayers, 1u);
    // The members of a session not joined: players, and groups when asked.
    auto members = Members(a, &found[0].guidInstance, DPENUMPLAYERS_SESSION | DPENUMPLAYERS_GROUP);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].id, hostId);
    EXPECT_EQ(members[0].type, DPPLAYERTYPE_PLAYER);
    EXPECT_EQ(members[0].name, "Host");
    EXPECT_EQ(members[1].id, lockId);
    EXPECT_EQ(members[1].type, DPPLAYERTYPE_GROUP);
    EXPECT_EQ(members[1].name, "locked");
    EXPECT_EQ(Members(a, &found[0].guidInstance, DPENUMPLAYERS_SESSION).size(), 1u);

    ASSERT_EQ(JoinSession(a, found[0], &aId, &clientEvent_, "Alice"), DP_OK);
    EXPECT_NE(aId, 0u);
    EXPECT_NE(aId, hostId);
    EXPECT_TRUE(hostEvent_.Wait(0));
    auto hostGot = Drain(host);
    ASSERT_EQ(hostGot.size(), 1u);
    SystemMessage create = hostGot[0].System();
    EXPECT_EQ(create.type, DPSYS_CREATEPLAYERORGROUP);
    EXPECT_EQ(create.playerType, DPPLAYERTYPE_PLAYER);
    EXPECT_EQ(create.id, aId);
    EXPECT_EQ(create.currentPlayers, 2u);
    EXPECT_EQ(create.shortName, "Alice");
    EXPECT_TRUE(Drain(a).empty());  // no create about itself

    IDirectPlay2* b = Join("Bob", &bId);
    ASSERT_NE(bId, 0u);
    EXPECT_EQ(Drain(host).size(), 1u);

    // Both kinds, host <-> client and client -> client through the host.
    struct Case {
        IDirectPlay2* from;
        DPID fromId;
        DPID to;
        uint32_t flags;
        const char* text;
    };
    const Case cases[] = {
        {a, aId, hostId, DPSEND_GUARANTEED, "a->host sure"},
        {a, aId, hostId, DPSEND_TRYONCE, "a->host once"},
        {host, hostId, aId, DPSEND_GUARANTEED, "host->a sure"},
        {host, hostId, bId, DPSEND_HIGHPRIORITY, "host->b high"},
        {a, aId, bId, DPSEND_GUARANTEED, "a->b sure"},
        {b, bId, aId, DPSEND_TRYONCE, "b->a once"},
    };
    for (const Case& c : cases) {
        const auto bytes = Text(c.text);
        ASSERT_EQ(c.from->Send(c.fromId, c.to, c.flags, bytes.data(), uint32_t(bytes.size())), DP_OK) << c.text;
        IDirectPlay2* target = c.to == hostId ? host : (c.to == aId ? a : b);
        auto got = Drain(target);
        ASSERT_EQ(got.size(), 1u) << c.text;
        EXPECT_EQ(got[0].from, c.fromId) << c.text;
        EXPECT_EQ(got[0].to, c.to) << c.text;
        EXPECT_EQ(got[0].data, bytes) << c.text;
    }

    // To all players: everyone but the sender, the sender id kept.
    const auto all = Text("to all");
    ASSERT_EQ(b->Send(bId, DPID_ALLPLAYERS, DPSEND_GUARANTEED, all.data(), uint32_t(all.size())), DP_OK);
    for (IDirectPlay2* dp : {host, a}) {
        auto got = Drain(dp);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].from, bId);
        EXPECT_EQ(got[0].data, all);
    }
    EXPECT_TRUE(Drain(b).empty());
    auto joined = Members(a, nullptr, DPENUMPLAYERS_ALL);
    EXPECT_EQ(joined.size(), 3u);
    DPCAPS caps;
    EXPECT_EQ(a->GetPlayerCaps(bId, &caps, 0), DP_OK);
    EXPECT_EQ(a->GetPlayerCaps(hostId, &caps, 0), DP_OK);
    EXPECT_NE(caps.dwFlags & DPCAPS_ISHOST, 0u);
    EXPECT_EQ(a->GetPlayerCaps(lockId, &caps, 0), DPERR_INVALIDPLAYER);
}

TEST_F(LoopbackSessionTest, AFifthJoinIsRefusedAndALeaverFreesItsPlace) {
    DPID hostId = 0, ids[4] = {};
    IDirectPlay2* host = Host(&hostId);
    IDirectPlay2* first = Join("One", &ids[0]);
    Join("Two", &ids[1]);
    Join("Three", &ids[2]);
    IDirectPlay2* fifth = Service();
    auto found = FindSessions(fifth);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].dwCurrentPlayers, 4u);
    EXPECT_EQ(fifth->Open(&found[0], DPOPEN_JOIN), DPERR_ACCESSDENIED);
    Drain(host);

    // One leaves: the host hears of it and the place is free again.
    ASSERT_EQ(first->Close(), DP_OK);
    auto got = Drain(host);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].System().type, DPSYS_DESTROYPLAYERORGROUP);
    EXPECT_EQ(got[0].System().id, ids[0]);
    found = FindSessions(fifth);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(JoinSession(fifth, found[0], &ids[3], nullptr, "Five"), DP_OK);
    EXPECT_GT(ids[3], ids[2]);  // ids are never reused
}

TEST_F(LoopbackSessionTest, TheHostRemovesAPlayer) {
    DPID hostId = 0, aId = 0, bId = 0;
    IDirectPlay2* host = Host(&hostId);
    IDirectPlay2* a = Join("Alice", &aId);
    IDirectPlay2* b = Join("Bob", &bId);
    Drain(host);
    ASSERT_EQ(host->DestroyPlayer(aId), DP_OK);
    auto got = Drain(a);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].System().type, DPSYS_DESTROYPLAYERORGROUP);
    EXPECT_EQ(got[0].System().id, aId);
    EXPECT_EQ(got[1].System().type, DPSYS_SESSIONLOST);
    const auto hostGot = Drain(host);
    ASSERT_EQ(hostGot.size(), 1u);
    EXPECT_EQ(hostGot[0].System().id, aId);
    EXPECT_TRUE(Drain(b).empty());
    const uint8_t byte = 1;
    EXPECT_EQ(a->Send(aId, hostId, 0, &byte, 1), DPERR_NOCONNECTION);
    EXPECT_EQ(b->Send(bId, aId, 0, &byte, 1), DPERR_INVALIDPLAYER);
    EXPECT_EQ(Members(b, nullptr, DPENUMPLAYERS_ALL).size(), 2u);
    EXPECT_EQ(a->DestroyPlayer(bId), DPERR_ACCESSDENIED);  // only the host removes others
}

TEST_F(LoopbackSessionTest, AClientLosesTheSessionWhenTheHostLeavesOrFallsSilent) {
    for (const bool silent : {false, true}) {
        DPID hostId = 0, aId = 0;
        IDirectPlay2* host = Host(&hostId);
        IDirectPlay2* a = Join("Alice", &aId);
        if (silent) {
            SessionServiceGoSilent(host);
            EXPECT_TRUE(Drain(a).empty());
            clock_.Advance(999);
            EXPECT_TRUE(Drain(a).empty()) << "before the time-out";
            clock_.Advance(1);
        } else {
            ASSERT_EQ(host->Close(), DP_OK);
        }
        auto got = Drain(a);
        ASSERT_EQ(got.size(), 2u) << silent;
        EXPECT_EQ(got[0].System().type, DPSYS_DESTROYPLAYERORGROUP);
        EXPECT_EQ(got[0].System().id, hostId);
        EXPECT_EQ(got[1].System().type, DPSYS_SESSIONLOST);
        HRESULT r = DP_OK;
        const auto stale = FindSessions(Service(), &r);
        EXPECT_TRUE(stale.empty());
        EXPECT_EQ(r, DPERR_NOSESSIONS);
        const uint8_t byte = 1;
        EXPECT_EQ(a->Send(aId, hostId, DPSEND_GUARANTEED, &byte, 1), DPERR_NOCONNECTION);
        host->Close();
        a->Close();
    }
}

TEST_F(LoopbackSessionTest, TheHostHearsOfASilentClientAfterItsTimeOut) {
    DPID hostId = 0, aId = 0;
    IDirectPlay2* host = Host(&hostId);
    IDirectPlay2* a = Join("Alice", &aId);
    Drain(host);
    SessionServiceGoSilent(a);
    clock_.Advance(500);
    EXPECT_TRUE(Drain(host).empty());
    clock_.Advance(500);
    auto got = Drain(host);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].System().type, DPSYS_DESTROYPLAYERORGROUP);
    EXPECT_EQ(got[0].System().id, aId);
}

// The link dies without a word (here both ends are this process, so both
// lose it) while both machines go on running: neither hears anything more,
// a guaranteed message included, and each gives the other up after its own
// time-out, the client losing the session.
TEST_F(LoopbackSessionTest, ADeadLinkIsGivenUpAtBothEndsAfterTheTimeOut) {
    DPID hostId = 0, aId = 0;
    IDirectPlay2* host = Host(&hostId);
    IDirectPlay2* a = Join("Alice", &aId);
    ASSERT_EQ(Drain(host).size(), 1u);  // Alice's arrival
    std::string error;
    ASSERT_TRUE(ChangeLinkFaults("dead=1", &error)) << error;
    const std::vector<uint8_t> unheard = Text("unheard");
    EXPECT_EQ(host->Send(hostId, aId, DPSEND_GUARANTEED, unheard.data(), uint32_t(unheard.size())), DP_OK);
    EXPECT_EQ(a->Send(aId, hostId, 0, unheard.data(), uint32_t(unheard.size())), DP_OK);
    clock_.Advance(999);
    EXPECT_TRUE(Drain(a).empty()) << "before the time-out";
    EXPECT_TRUE(Drain(host).empty()) << "before the time-out";
    clock_.Advance(1);
    const auto atClient = Drain(a);
    const auto atHost = Drain(host);
    ASSERT_TRUE(ChangeLinkFaults("dead=0", &error)) << error;
    ASSERT_EQ(atClient.size(), 2u);
    EXPECT_TRUE(atClient[0].IsSystem());
    EXPECT_EQ(atClient[0].System().type, DPSYS_DESTROYPLAYERORGROUP);
    EXPECT_EQ(atClient[0].System().id, hostId);
    EXPECT_EQ(atClient[1].System().type, DPSYS_SESSIONLOST);
    ASSERT_EQ(atHost.size(), 1u);
    EXPECT_EQ(atHost[0].System().type, DPSYS_DESTROYPLAYERORGROUP);
    EXPECT_EQ(atHost[0].System().id, aId);
    // Nothing gets through afterwards, the link being gone.
    EXPECT_EQ(a->Send(aId, hostId, DPSEND_GUARANTEED, unheard.data(), uint32_t(unheard.size())), DPERR_NOCONNECTION);
}

TEST_F(LoopbackSessionTest, SendAndReceiveResults) {
    DPID hostId = 0, aId = 0, groupId = 0;
    IDirectPlay2* host = Host(&hostId);
    IDirectPlay2* a = Join("Alice", &aId);
    DPNAME g;
    g.lpszShortNameA = "locked";
    ASSERT_EQ(host->CreateGroup(&groupId, &g, nullptr, 0, 0), DP_OK);
    EXPECT_EQ(a->CreateGroup(&groupId, &g, nullptr, 0, 0), DPERR_ACCESSDENIED);
    Drain(host);
    std::vector<uint8_t> big(1201, 7);
    struct Case {
        const char* name;
        DPID from, to;
        const void* data;
        uint32_t size;
        HRESULT expected;
    };
    const Case cases[] = {
        {"fits", aId, hostId, big.data(), 1200, DP_OK},
        {"one byte", aId, DPID_ALLPLAYERS, big.data(), 1, DP_OK},
        {"too big", aId, hostId, big.data(), 1201, DPERR_SENDTOOBIG},
        {"no data", aId, hostId, nullptr, 4, E_INVALIDARG},
        {"no size", aId, hostId, big.data(), 0, E_INVALIDARG},
        {"unknown target", aId, 0x7777, big.data(), 4, DPERR_INVALIDPLAYER},
        {"group target", aId, groupId, big.data(), 4, DPERR_INVALIDPLAYER},
        {"not the local player", hostId, hostId, big.data(), 4, DPERR_INVALIDPLAYER},
    };
    for (const Case& c : cases)
        EXPECT_EQ(a->Send(c.from, c.to, DPSEND_GUARANTEED, c.data, c.size), c.expected) << c.name;

    // A short buffer: the size needed, and the message stays.
    DPID from = 0, to = 0;
    uint8_t small[10];
    uint32_t size = sizeof small;
    EXPECT_EQ(host->Receive(&from, &to, DPRECEIVE_ALL, small, &size), DPERR_BUFFERTOOSMALL);
    EXPECT_EQ(size, 1200u);
    EXPECT_EQ(host->Receive(&from, &to, DPRECEIVE_ALL, nullptr, &size), DPERR_BUFFERTOOSMALL);
    auto got = Drain(host);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].data.size(), 1200u);
    EXPECT_EQ(got[1].data.size(), 1u);
    size = sizeof small;
    EXPECT_EQ(host->Receive(&from, &to, DPRECEIVE_ALL, small, &size), DPERR_NOMESSAGES);
}

TEST_F(LoopbackSessionTest, ABacklogIsReportedAndTheQueueLimitGivesBusy) {
    faults_.delayMs = 50;
    SetUp();  // with held traffic: what is sent waits 50 ms on the program clock
    DPID hostId = 0, aId = 0;
    IDirectPlay2* host = Host(&hostId);
    IDirectPlay2* a = Join("Alice", &aId);
    const uint8_t byte = 9;
    for (int i = 0; i < 128; ++i) ASSERT_EQ(a->Send(aId, hostId, DPSEND_TRYONCE, &byte, 1), i + 1) << i;
    EXPECT_EQ(a->Send(aId, hostId, DPSEND_TRYONCE, &byte, 1), DPERR_BUSY);
    // Guaranteed traffic is not held back but still waits behind the queue.
    EXPECT_EQ(a->Send(aId, hostId, DPSEND_GUARANTEED, &byte, 1), DPERR_BUSY);
    EXPECT_TRUE(Drain(host).size() <= 1u);
    clock_.Advance(50);
    EXPECT_EQ(Drain(a).size(), 0u);  // lets the held traffic go
    EXPECT_EQ(Drain(host).size(), 128u);
    EXPECT_EQ(a->Send(aId, hostId, DPSEND_GUARANTEED, &byte, 1), 0);
}

// Unguaranteed traffic under loss, duplication and reordering; the
// guaranteed messages between them all arrive, in order, and the same seed
// gives the same arrivals.
TEST_F(LoopbackSessionTest, GuaranteedMessagesAllArriveUnderInjectedFaults) {
    std::vector<std::vector<uint8_t>> runs[2];
    for (int run = 0; run < 2; ++run) {
        faults_ = FaultSettings{};
        faults_.seed = 99;
        faults_.lossPercent = 20;
        faults_.duplicatePercent = 20;
        faults_.reorderPercent = 20;
        TearDown();
        SetUp();
        DPID hostId = 0, aId = 0, bId = 0;
        IDirectPlay2* host = Host(&hostId);
        IDirectPlay2* a = Join("Alice", &aId);
        IDirectPlay2* b = Join("Bob", &bId);
        Drain(host);
        for (uint8_t i = 0; i < 200; ++i) {
            const uint8_t sure[2] = {'G', i};
            const uint8_t once[2] = {'U', i};
            ASSERT_GE(a->Send(aId, bId, DPSEND_GUARANTEED, sure, 2), 0);
            ASSERT_GE(a->Send(aId, bId, DPSEND_TRYONCE, once, 2), 0);
        }
        uint32_t next = 0, unguaranteed = 0;
        for (const Received& m : Drain(b)) {
            EXPECT_EQ(m.from, aId);
            runs[run].push_back(m.data);
            if (m.data[0] == 'G') EXPECT_EQ(m.data[1], next++);
            else ++unguaranteed;
        }
        EXPECT_EQ(next, 200u);
        EXPECT_LT(unguaranteed, 400u);
        EXPECT_NE(unguaranteed, 200u);  // the faults did something
    }
    EXPECT_EQ(runs[0], runs[1]);
}

// The bad link a run asks for in VELMORA_NET_FAULTS reaches the service:
// each unguaranteed datagram waits 80 ms give or take 40 on the program
// clock, so none arrives before 40 ms, all have arrived by 120 ms, and
// they arrive out of the order they were sent in.
TEST_F(LoopbackSessionTest, TheEnvironmentsDelayAndJitterHoldAndReorderTraffic) {
    setenv("VELMORA_NET_FAULTS", "delay=80,jitter=40,seed=5", 1);
    faults_ = NetServiceConfigFromEnvironment().faults;
    unsetenv("VELMORA_NET_FAULTS");
    SetUp();
    DPID hostId = 0, aId = 0;
    IDirectPlay2* host = Host(&hostId);
    IDirectPlay2* a = Join("Alice", &aId);
    Drain(host);
    for (uint8_t i = 0; i < 40; ++i) ASSERT_GE(a->Send(aId, hostId, DPSEND_TRYONCE, &i, 1), 0);
    clock_.Advance(39);
    Drain(a);
    EXPECT_EQ(Drain(host).size(), 0u);
    std::vector<uint8_t> order;
    for (int step = 0; step < 9; ++step) {
        clock_.Advance(10);
        Drain(a);
        for (const Received& m : Drain(host)) order.push_back(m.data[0]);
    }
    ASSERT_EQ(order.size(), 40u);
    EXPECT_FALSE(std::is_sorted(order.begin(), order.end()));
    std::sort(order.begin(), order.end());
    for (uint8_t i = 0; i < 40; ++i) EXPECT_EQ(order[i], i);
}

TEST_F(LoopbackSessionTest, ACutLinkIsALostSession) {
    faults_.disconnectAfter = 5;
    SetUp();
    DPID hostId = 0, aId = 0;
    IDirectPlay2* host = Host(&hostId);
    IDirectPlay2* a = Join("Alice", &aId);
    Drain(host);
    const uint8_t byte = 1;
    for (int i = 0; i < 5; ++i) ASSERT_EQ(a->Send(aId, hostId, 0, &byte, 1), 0);
    EXPECT_EQ(Drain(host).size(), 5u);
    a->Send(aId, hostId, 0, &byte, 1);
    auto got = Drain(a);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].System().type, DPSYS_SESSIONLOST);
    auto hostGot = Drain(host);
    ASSERT_EQ(hostGot.size(), 1u);
    EXPECT_EQ(hostGot[0].System().id, aId);
}


// A host relaying to a machine whose link carries far less than another
// client sends it holds the relays back (what the host sends that machine
// stays within its link); beyond the limit, all of them guaranteed, the
// machine they wait for does not keep up: its link is given up and its
// player reported lost (the host hears of its departure, the sender's list
// of players drops it, it loses the session), as a time-out reports it,
// instead of the relays piling up without end.
TEST_F(LoopbackSessionTest, AMachineThatCannotTakeItsRelaysIsGivenUp) {
    DPID hostId = 0, aId = 0, bId = 0;
    IDirectPlay2 *host = nullptr, *a = nullptr, *b = nullptr;
    // Bob's link is the slowest the game offers (14,400 baud): in a second
    // it carries one of these relays of a thousand bytes, then none.
    ASSERT_NO_FATAL_FAILURE(HostOnALinkWithTwo(0, &hostId, &host, &aId, &a, &bId, &b, kLeastLinkHundredBaud));

    // The clock stands: Bob's link never has room for more.
    const uint8_t state[1000] = {9};
    const size_t limit = DirectPlayObject::kRelayLimit;
    for (size_t i = 0; i < limit; ++i) ASSERT_GE(a->Send(aId, bId, DPSEND_GUARANTEED, state, sizeof state), 0);
    // Held back, not yet too many: everyone is still in the game.
    EXPECT_TRUE(Drain(host).empty());
    EXPECT_TRUE(Drain(a).empty());
    // The next guaranteed relays overflow Bob's queue.
    for (int i = 0; i < 2; ++i) a->Send(aId, bId, DPSEND_GUARANTEED, state, sizeof state);
    auto hostGot = Drain(host);
    ASSERT_EQ(hostGot.size(), 1u);
    EXPECT_EQ(hostGot[0].System().type, DPSYS_DESTROYPLAYERORGROUP);
    EXPECT_EQ(hostGot[0].System().id, bId);
    // The sender's list of players no longer holds Bob (its session hears
    // of the departure in the host's table).
    Drain(a);
    const auto aKnows = Members(a, nullptr, 0);
    EXPECT_EQ(aKnows.size(), 2u);
    EXPECT_TRUE(std::none_of(aKnows.begin(), aKnows.end(), [&](const Member& m) { return m.id == bId; }));
    bool bLost = false;
    for (const Received& r : Drain(b)) bLost |= r.IsSystem() && r.System().type == DPSYS_SESSIONLOST;
    EXPECT_TRUE(bLost);
    // Alice plays on with the host.
    EXPECT_GE(a->Send(aId, hostId, DPSEND_GUARANTEED, state, sizeof state), 0);
}

// A client's every message arrives on its host's link, beside the other
// clients': of a modem host (28,800 baud, 2,880 bytes a second) each of
// two fast clients has half (each had the whole before, and their
// messages together took twice what the host's link carries); Bob gone,
// Alice has the whole of it.
TEST_F(LoopbackSessionTest, EachClientOfAModemHostKeepsToItsShareOfTheHostsLink) {
    DPID hostId = 0, aId = 0, bId = 0;
    IDirectPlay2 *host = nullptr, *a = nullptr, *b = nullptr;
    ASSERT_NO_FATAL_FAILURE(HostOnALinkWithTwo(288, &hostId, &host, &aId, &a, &bId, &b));
    clock_.Advance(2000);
    // 100 bytes and the data frame's 5: what the link carries of each
    // (the in-process links add nothing).
    const std::vector<uint8_t> state(100, 3);
    const double wire = 105;
    const auto bytesUntilBusy = [&](IDirectPlay2* dp, DPID from) {
        int sent = 0;
        while (sent < 100 && dp->Send(from, hostId, 0, state.data(), uint32_t(state.size())) >= 0) ++sent;
        return sent * wire;
    };
    // The clock stands: a second's room each, Bob's beside Alice's.
    EXPECT_NEAR(bytesUntilBusy(a, aId), 1440, wire);
    EXPECT_NEAR(bytesUntilBusy(b, bId), 1440, wire);
    // A second and one of the budget's slots later the room is back; Bob
    // is gone meanwhile (the host removed him, and Alice has heard).
    clock_.Advance(1020);
    ASSERT_EQ(host->DestroyPlayer(bId), DP_OK);
    Drain(a);
    EXPECT_FALSE(KnowsPlayer(a, bId, 100));
    EXPECT_NEAR(bytesUntilBusy(a, aId), 2880, wire);
}

// A host on a modem relaying two players' steady small messages to each
// other, more than its link carries, still gets its own large message to
// all players out at its share: while it waits for room for both copies,
// the relay lanes that sent more wait for it, instead of taking the room
// bit by bit as it comes free, and the relays waiting at the host do not
// count as its own queue (the joiners saw the host's fortress stand still
// for the rest of the game).
TEST_F(LoopbackSessionTest, AHostsOwnMessageToAllIsNotStarvedByItsRelays) {
    DPID hostId = 0, aId = 0, bId = 0;
    IDirectPlay2 *host = nullptr, *a = nullptr, *b = nullptr;
    // 28,800 baud: 2,880 bytes a second.
    ASSERT_NO_FATAL_FAILURE(HostOnALinkWithTwo(288, &hostId, &host, &aId, &a, &bId, &b));
    clock_.Advance(2000);

    const std::vector<uint8_t> small(40, 7);
    const std::vector<uint8_t> bundle(900, 5);
    int hostSent = 0, relayedToB = 0, relayedToA = 0, hostReachedA = 0, hostReachedB = 0;
    for (int step = 0; step < 1000; ++step) {  // ten seconds
        // Far more than the host's link carries: their relays pile up at
        // the host, and are no part of its own queue.
        for (int k = 0; k < 3; ++k) {
            a->Send(aId, bId, 0, small.data(), uint32_t(small.size()));
            b->Send(bId, aId, 0, small.data(), uint32_t(small.size()));
        }
        if (host->Send(hostId, DPID_ALLPLAYERS, 0, bundle.data(), uint32_t(bundle.size())) >= 0) ++hostSent;
        for (const Received& r : Drain(a)) {
            if (r.IsSystem()) continue;
            ++(r.from == hostId ? hostReachedA : relayedToA);
        }
        for (const Received& r : Drain(b)) {
            if (r.IsSystem()) continue;
            ++(r.from == hostId ? hostReachedB : relayedToB);
        }
        Drain(host);
        clock_.Advance(10);
    }
    // About a third of the link each: the host's two copies of 900 bytes
    // go some once a second, each player's relays a few hundred bytes'
    // worth a second.
    EXPECT_GE(hostSent, 5);
    EXPECT_EQ(hostReachedA, hostSent);
    EXPECT_EQ(hostReachedB, hostSent);
    EXPECT_GE(relayedToA, 80);
    EXPECT_GE(relayedToB, 80);
}

// A fast host beside a fast player, Alice, who sends Bob, on 14,400 baud,
// far more small messages than his link carries: the host's own large
// messages to Bob, a hundred a second, share his link with her relays.
// Those his link has no room for wait at the host among the relays (in the
// host's own lane for his link), and are not refused: refused as busy,
// the host's session let what it had for him grow into a full bundle that
// went once a second, and its fortress stood still on his machine for two
// seconds at a time. While the host's waits for room, her relay lane,
// having sent more, waits for it in turn; each keeps its share of the
// link, in order.
TEST_F(LoopbackSessionTest, AFastHostsOwnMessagesShareASlowPlayersLinkWithItsRelaysToHim) {
    DPID hostId = 0, aId = 0, bId = 0;
    IDirectPlay2 *host = nullptr, *a = nullptr, *b = nullptr;
    ASSERT_NO_FATAL_FAILURE(HostOnALinkWithTwo(0, &hostId, &host, &aId, &a, &bId, &b, 144));
    clock_.Advance(2000);

    // Each message carries its number: what reaches Bob of each sender must
    // come in order.
    std::vector<uint8_t> small(40, 7), large(900, 5);
    uint32_t hostSent = 0, aliceSent = 0;
    uint32_t fromHost = 0, fromAlice = 0;  // how many reached Bob
    uint32_t nextHost = 0, nextAlice = 0;  // the least number that may come next
    bool inOrder = true;
    uint64_t bytesAtBob = 0;
    const auto hear = [&] {
        for (const Received& r : Drain(b)) {
            if (r.IsSystem()) continue;
            bytesAtBob += r.data.size() + kDeliverFrameHeader;
            ++(r.from == hostId ? fromHost : fromAlice);
            uint32_t& next = r.from == hostId ? nextHost : nextAlice;
            if (LoadU32LE(r.data.data()) < next) inOrder = false;
            next = LoadU32LE(r.data.data()) + 1;
        }
    };
    for (int step = 0; step < 1000; ++step) {  // ten seconds
        for (int k = 0; k < 3; ++k) {
            StoreU32LE(small.data(), aliceSent);
            if (a->Send(aId, bId, 0, small.data(), uint32_t(small.size())) >= 0) ++aliceSent;
        }
        // The host offers a message every 10 ms, the next once one is
        // taken (refused, as its session does, it tries again).
        StoreU32LE(large.data(), hostSent);
        if (host->Send(hostId, bId, 0, large.data(), uint32_t(large.size())) >= 0) ++hostSent;
        hear();
        Drain(a), Drain(host);
        clock_.Advance(10);
    }
    // What went last arrives (the in-process links deliver as they settle).
    hear();
    // Bob's link: 1,440 bytes a second, up to its ceiling of 1,620 with a
    // datagram begun within it. Of the host's 909 bytes some go once in a
    // second and a half (half the link each), Alice's relays of 49 bytes a
    // dozen times a second; each in order (unguaranteed, those that waited
    // too long were dropped as out of date).
    EXPECT_LE(bytesAtBob, 1620u * 10 + 909);
    EXPECT_GE(bytesAtBob, 1440u * 10 * 8 / 10);
    // The host is not refused for Bob's link (what his link has no room
    // for waits at the host, in the host's lane for it), and its messages
    // get their share of the link.
    EXPECT_EQ(hostSent, 1000u);
    EXPECT_GE(fromHost, 5u);
    EXPECT_GE(fromAlice, 100u);
    EXPECT_TRUE(inOrder);
}

// A modem host whose own message to all (two full copies, room for nothing
// else beside them) always waits, and each joiner's full bundle for the
// other arriving once a second at a moment of its own, as in a three-player
// game: more than the link carries, so it goes in bursts as room comes back
// each second. Each joiner's relays get their turn, and the host's message
// still goes. A relay that lived less than the budget's second ran out of
// time just before the room came back whenever it arrived just after a
// burst, second after second (Alice heard nothing of Bob for 9.2 s); one
// whose lane was always put after the others' never went at all.
TEST_F(LoopbackSessionTest, EachJoinersRelaysGetTheirTurnOnAnOverloadedModemHost) {
    DPID hostId = 0, aId = 0, bId = 0;
    IDirectPlay2 *host = nullptr, *a = nullptr, *b = nullptr;
    ASSERT_NO_FATAL_FAILURE(HostOnALinkWithTwo(288, &hostId, &host, &aId, &a, &bId, &b));
    clock_.Advance(2000);

    const std::vector<uint8_t> full(940, 5);
    int hostSent = 0;
    struct Heard {
        int relays = 0;
        uint32_t last = 0;
        uint32_t longestGap = 0;
    } atA, atB;
    const uint32_t start = clock_.NowMs();
    const auto hear = [&](Heard& h, IDirectPlay2* dp) {
        for (const Received& r : Drain(dp)) {
            if (r.IsSystem() || r.from == hostId) continue;
            const uint32_t now = clock_.NowMs();
            h.longestGap = std::max(h.longestGap, now - (h.relays ? h.last : start));
            h.last = now;
            ++h.relays;
        }
    };
    for (int step = 0; step < 3000; ++step) {  // thirty seconds
        const uint32_t phase = (step * 10) % 1000;
        if (phase == 0) a->Send(aId, bId, 0, full.data(), uint32_t(full.size()));
        if (phase == 370) b->Send(bId, aId, 0, full.data(), uint32_t(full.size()));
        if (host->Send(hostId, DPID_ALLPLAYERS, 0, full.data(), uint32_t(full.size())) >= 0) ++hostSent;
        hear(atA, a);
        hear(atB, b);
        Drain(host);
        clock_.Advance(10);
    }
    // The link carries some three of these bundles a second: the host's
    // two copies and one relay, or two relays and room left over.
    EXPECT_GE(hostSent, 8);
    for (const Heard* h : {&atA, &atB}) {
        const char* who = h == &atA ? "Alice" : "Bob";
        EXPECT_GE(h->relays, 8) << who;
        EXPECT_LE(h->longestGap, 4000u) << who;
    }
}

// A fast host sends all players a message every 50 ms for ten seconds:
// each copy goes as its own player's link allows. One joiner on a slow
// link (as his hello names it: 28,800 or 14,400 baud, or 100 baud, which
// is taken as the slowest link the game offers) does not hold back the
// other's: Alice gets all 200, as with no speed named (she got 137, 70 and
// 10 of them, the host's sends refused as busy while Bob's link was full).
// Bob is sent what his link carries.
TEST_F(LoopbackSessionTest, AHostsMessageToAllGoesToEachPlayerAsHisOwnLinkAllows) {
    const struct Case {
        const char* what;
        uint32_t bobHundredBaud;
        uint32_t bobBudget, bobCeiling;  // bytes a second (0: no limit)
    } cases[] = {
        {"no speed named", 0, 0, 0},
        {"28,800 baud", 288, 2880, 3240},
        {"14,400 baud", 144, 1440, 1620},
        {"100 baud named", 1, 1440, 1620},
    };
    // 160 bytes and the delivery's frame of 9 (the in-process links add
    // nothing): 3,380 bytes a second to each player.
    const std::vector<uint8_t> message(160, 9);
    const uint32_t wire = 169;
    int slowestAtBob = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        DPID hostId = 0, aId = 0, bId = 0;
        IDirectPlay2 *host = nullptr, *a = nullptr, *b = nullptr;
        ASSERT_NO_FATAL_FAILURE(HostOnALinkWithTwo(0, &hostId, &host, &aId, &a, &bId, &b, c.bobHundredBaud));
        clock_.Advance(2000);
        int accepted = 0, atAlice = 0, atBob = 0;
        for (int step = 0; step < 1000; ++step) {
            if (step % 5 == 0 && host->Send(hostId, DPID_ALLPLAYERS, 0, message.data(), uint32_t(message.size())) >= 0)
                ++accepted;
            for (const Received& r : Drain(a)) atAlice += !r.IsSystem() && r.from == hostId;
            for (const Received& r : Drain(b)) atBob += !r.IsSystem() && r.from == hostId;
            Drain(host);
            clock_.Advance(10);
        }
        EXPECT_EQ(accepted, 200);
        EXPECT_EQ(atAlice, 200);
        if (!c.bobBudget) {
            EXPECT_EQ(atBob, 200);
            continue;
        }
        // Within his link over the ten seconds (and a datagram), and using
        // it.
        EXPECT_LE(uint64_t(atBob) * wire, uint64_t(c.bobCeiling) * 10 + wire) << atBob;
        EXPECT_GE(uint64_t(atBob) * wire, uint64_t(c.bobBudget) * 10 * 8 / 10) << atBob;
        // A speed below the slowest link is that link's: Bob fares alike.
        if (c.bobHundredBaud == 144) slowestAtBob = atBob;
        if (c.bobHundredBaud == 1) {
            EXPECT_EQ(atBob, slowestAtBob);
        }
    }
}

}  // namespace
}  // namespace velmora
