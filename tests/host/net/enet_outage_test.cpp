// The session service on the real network (127.0.0.1 only) with the time-outs
// a player gets: a link that drops out for twenty seconds keeps its
// players, a join waits out a host that answers late, and a machine that
// went silent for good is still reported. These take real time (the
// transport keeps its own clock): each suite runs for half a minute.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "host/net/net_service_config.h"
#include "host/net/session_providers.h"
#include "session_test_support.h"

namespace velmora {
namespace {

using namespace velmora::testing;
using Seconds = std::chrono::duration<double>;

class EnetOutageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The player's settings, but for the ports.
        NetServiceConfig config;
        config.searchPortBase = FreeUdpPorts(4);
        ASSERT_NE(config.searchPortBase, 0);
        config.searchPortCount = 4;
        config.loopbackOnly = true;
        SetNetServiceConfig(config);
    }
    void TearDown() override {
        std::string error;
        ChangeLinkFaults("dead=0", &error);
        for (IDirectPlay2* dp : services_) dp->Release();
        services_.clear();
        SetNetServiceConfig(NetServiceConfig{});
    }
    IDirectPlay2* Service() {
        IDirectPlay2* dp = CreateService(kTcpProviderGuid);
        EXPECT_NE(dp, nullptr);
        services_.push_back(dp);
        return dp;
    }
    // A host and one joined client.
    void Meet(const char* name) {
        host_ = Service();
        ASSERT_EQ(HostSession(host_, name, &hostId_, &hostEvent_), DP_OK);
        client_ = Service();
        auto found = FindSessionsWithin(client_);
        ASSERT_EQ(found.size(), 1u);
        ASSERT_EQ(JoinSession(client_, found[0], &clientId_, &clientEvent_, "Alice"), DP_OK);
        ASSERT_EQ(ReceiveUntil(host_, AtLeast(1)).size(), 1u);  // Alice's arrival
    }

    std::vector<IDirectPlay2*> services_;
    Event hostEvent_;
    Event clientEvent_;
    IDirectPlay2* host_ = nullptr;
    IDirectPlay2* client_ = nullptr;
    DPID hostId_ = 0;
    DPID clientId_ = 0;
};

using EnetOutageTest = EnetOutageFixture;
using EnetDeadPeerTest = EnetOutageFixture;

// The cable is out for 21 s, both ways, while both machines go on running
// (the transport's pings unanswered): no one leaves, and once it is back
// the link carries on at once.
TEST_F(EnetOutageTest, ALinkSilentForTwentyOneSecondsKeepsItsPlayers) {
    Meet("Outage");
    std::string error;
    ASSERT_TRUE(ChangeLinkFaults("dead=1", &error)) << error;
    std::this_thread::sleep_for(std::chrono::seconds(21));
    ASSERT_TRUE(ChangeLinkFaults("dead=0", &error)) << error;
    const auto restored = std::chrono::steady_clock::now();
    const uint8_t after[] = {'A', 2};
    ASSERT_GE(host_->Send(hostId_, clientId_, DPSEND_GUARANTEED, after, sizeof after), 0);
    ASSERT_GE(client_->Send(clientId_, hostId_, DPSEND_GUARANTEED, after, sizeof after), 0);
    for (IDirectPlay2* dp : {host_, client_}) {
        const auto got = ReceiveUntil(dp, AtLeast(1), 8000);
        const char* who = dp == host_ ? "host" : "client";
        ASSERT_EQ(got.size(), 1u) << who;
        EXPECT_EQ(got[0].from, dp == host_ ? clientId_ : hostId_) << who << " heard a departure";
        EXPECT_EQ(got[0].data[0], 'A') << who;
    }
    // Within a few seconds of the cable's return, not after a wait as long
    // as the outage.
    EXPECT_LT(Seconds(std::chrono::steady_clock::now() - restored).count(), 4.0);
    // Nothing more: no departure came after the messages either.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(Drain(host_).empty());
    EXPECT_TRUE(Drain(client_).empty());
}

// The host hears nothing for 8 s while a client joins: the join waits for
// it and gets in once the link is back.
TEST_F(EnetOutageTest, AJoinWaitsForAHostThatAnswersAfterEightSeconds) {
    host_ = Service();
    ASSERT_EQ(HostSession(host_, "Late", &hostId_, &hostEvent_), DP_OK);
    client_ = Service();
    auto found = FindSessionsWithin(client_);
    ASSERT_EQ(found.size(), 1u);
    std::string error;
    ASSERT_TRUE(ChangeLinkFaults("dead=1", &error)) << error;
    std::thread restore([] {
        std::this_thread::sleep_for(std::chrono::seconds(8));
        std::string e;
        ChangeLinkFaults("dead=0", &e);
    });
    const auto start = std::chrono::steady_clock::now();
    const HRESULT joined = JoinSession(client_, found[0], &clientId_, &clientEvent_, "Alice");
    const double waited = Seconds(std::chrono::steady_clock::now() - start).count();
    restore.join();
    ASSERT_EQ(joined, DP_OK) << "after " << waited << " s";
    EXPECT_GE(waited, 7.5);
    const auto arrival = ReceiveUntil(host_, AtLeast(1));
    ASSERT_EQ(arrival.size(), 1u);
    EXPECT_EQ(arrival[0].System().type, DPSYS_CREATEPLAYERORGROUP);
    EXPECT_EQ(arrival[0].System().id, clientId_);
}

// A machine killed (or unplugged) says nothing more: the host reports its
// player gone once the time-out has passed, not before 20 s and within
// 35 s.
TEST_F(EnetDeadPeerTest, AKilledMachineIsReportedAfterTheTimeOut) {
    Meet("Killed");
    SessionServiceGoSilent(client_);
    const auto start = std::chrono::steady_clock::now();
    const auto got = ReceiveUntil(host_, AtLeast(1), 45000);
    const double waited = Seconds(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].System().type, DPSYS_DESTROYPLAYERORGROUP);
    EXPECT_EQ(got[0].System().id, clientId_);
    EXPECT_GE(waited, 20.0);
    EXPECT_LE(waited, 35.0);
    std::printf("a killed machine was reported after %.1f s\n", waited);
}

}  // namespace
}  // namespace velmora
