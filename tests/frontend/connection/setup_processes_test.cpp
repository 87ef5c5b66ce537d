// Two programs on 127.0.0.1, each with its own configuration and game
// folders: they meet through the connection screen and its wizard, the
// client follows the host's choices on the set-up screen and each sees the
// other's name and text, the host's "Play Game" starts both, and each ends
// with the four fortress files equal to their sources.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "host/net/session_test_support.h"
#include "support/peer_process.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using test::PeerProcess;

PeerProcess Start(const std::string& out, std::vector<std::string> args) {
    return PeerProcess(VELMORA_SETUP_GAME_PEER, out, std::move(args));
}

// The line of the output that starts with the text ("" when none).
std::string LineOf(const std::string& out, const std::string& start) {
    const size_t at = out.find(start);
    if (at == std::string::npos) return "";
    const size_t end = out.find('\n', at);
    return out.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

TEST(SetupProcessesTest, TwoMachinesMeetThroughTheConnectionScreenFollowTheHostAndStartTogether) {
    test::TempDir dir;
    const uint16_t port = testing::FreeUdpPorts(2);
    ASSERT_NE(port, 0);
    const std::string p = std::to_string(port);
    PeerProcess host = Start(dir.File("host.txt"), {"host", p, "Ann", test::PeerFolder(dir, "ann")});
    ASSERT_TRUE(host.Started());
    const bool hosting = host.WaitForText("set-up screen: row 0, hosting", 90000);
    if (!hosting) host.Finish(1000);
    ASSERT_TRUE(hosting) << host.Output();
    PeerProcess client = Start(dir.File("client.txt"), {"client", p, "Bea", test::PeerFolder(dir, "bea")});
    if (!client.Started()) host.Finish(1000);
    ASSERT_TRUE(client.Started());
    client.Finish(240000);
    host.Finish(240000);
    const std::string hostOut = host.Output(), clientOut = client.Output();
    std::printf("--- host\n%s--- client\n%s", hostOut.c_str(), clientOut.c_str());
    EXPECT_EQ(host.Status(), 0);
    EXPECT_EQ(client.Status(), 0);
    // The host's choices on the client; each machine's slot on the other.
    EXPECT_NE(clientOut.find("set-up screen: row 1, joined"), std::string::npos);
    EXPECT_NE(clientOut.find("client follows: mission 1 (Siege), slot 0 name Ann, local slot 1"), std::string::npos);
    EXPECT_NE(hostOut.find("host chose mission 1, slots 2 and 3 types 2 2"), std::string::npos);
    EXPECT_NE(hostOut.find("host sees slot 1: name Cleo, ready 1, text GOOD LUCK\x01SEE YOU\x01"), std::string::npos);
    EXPECT_NE(hostOut.find("picture /tmp/setup_two_machines_host.png"), std::string::npos);
    EXPECT_NE(clientOut.find("picture /tmp/setup_two_machines_client.png"), std::string::npos);
    // Both started as a network game, with every copy equal to its source.
    for (const std::string* out : {&hostOut, &clientOut}) {
        EXPECT_NE(out->find("started 1, screen 5, game kind 3, network flag 1"), std::string::npos);
        for (int k = 0; k < 4; ++k)
            EXPECT_NE(out->find("copy " + std::to_string(k) + ": "), std::string::npos);
        EXPECT_EQ(out->find("equal to its source 0"), std::string::npos);
        EXPECT_NE(out->find("line-up: Ann / Cleo, mission 22"), std::string::npos);
        EXPECT_NE(out->find("addressed by the group mask: 0"), std::string::npos);
        EXPECT_NE(out->find("closed 1"), std::string::npos);
        EXPECT_EQ(out->find("set-up box:"), std::string::npos);
    }
    // Both machines start the same game: each slot's and each team's record
    // alike on both, with the host's computers in slots 2 and 3.
    EXPECT_NE(clientOut.find("client sees slots 2 and 3: Computer type 2, Computer type 2"), std::string::npos);
    for (const std::string what : {"line-up slot ", "line-up team "}) {
        for (int k = 0; k < 4; ++k) {
            const std::string hostLine = LineOf(hostOut, what + std::to_string(k) + ":");
            EXPECT_FALSE(hostLine.empty()) << what << k;
            EXPECT_EQ(LineOf(clientOut, what + std::to_string(k) + ":"), hostLine);
        }
    }
    EXPECT_EQ(LineOf(hostOut, "line-up slot 1:").find("line-up slot 1: Cleo, team "), 0u);
    EXPECT_NE(LineOf(hostOut, "line-up slot 1:").find("in use 1, path CFD\\CFF1"), std::string::npos);
    EXPECT_EQ(LineOf(hostOut, "line-up slot 2:").find("line-up slot 2: keep2.for, team "), 0u);
    EXPECT_NE(LineOf(hostOut, "line-up slot 2:").find("in use 0, path CFD\\CFF2"), std::string::npos);
}

}  // namespace
}  // namespace velmora
