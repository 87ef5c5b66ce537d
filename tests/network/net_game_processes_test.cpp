// The network game end to end, five programs on 127.0.0.1, each with its
// own configuration folder: a host and three clients meet through the
// scripted connection wizard and are counted; a fifth player finds the game
// closed and its forced join is refused; the ready check passes on all four
// and every program closes its game cleanly.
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

PeerProcess StartGamePeer(const std::string& out, std::vector<std::string> args) {
    return PeerProcess(VELMORA_NET_GAME_PEER, out, std::move(args));
}

TEST(NetGameProcessesTest, FourPlayersMeetThroughTheWizardAFifthIsRefusedAndTheBattleStarts) {
    test::TempDir dir;
    const uint16_t port = testing::FreeUdpPorts(2);
    ASSERT_NE(port, 0);
    const std::string p = std::to_string(port);
    PeerProcess host = StartGamePeer(dir.File("host.txt"), {"host", p, "Ann", "4", test::PeerFolder(dir, "ann")});
    ASSERT_TRUE(host.Started());
    ASSERT_TRUE(host.WaitForText("hosting: Ann", 60000)) << host.Output();
    std::vector<PeerProcess> clients;
    for (const char* name : {"Bob", "Cy", "Dee"}) {
        clients.push_back(
            StartGamePeer(dir.File(std::string(name) + ".txt"), {"client", p, name, "4", test::PeerFolder(dir, name)}));
        ASSERT_TRUE(clients.back().Started());
        ASSERT_TRUE(clients.back().WaitForText(std::string("joined: ") + name, 60000)) << clients.back().Output();
    }
    PeerProcess fifth = StartGamePeer(dir.File("eve.txt"), {"fifth", p, "Eve", "4", test::PeerFolder(dir, "eve")});
    fifth.Finish(90000);
    dir.Write("leave", "the fifth has had its try\n");  // the four may leave now
    host.Finish(120000);
    for (PeerProcess& c : clients) c.Finish(120000);
    const std::string fifthOut = fifth.Output();
    std::printf("--- Eve\n%s", fifthOut.c_str());
    EXPECT_EQ(fifth.Status(), 0) << fifthOut;
    EXPECT_NE(fifthOut.find("forced join: Cannot connect to game."), std::string::npos);
    const std::string hostOut = host.Output();
    std::printf("--- Ann\n%s", hostOut.c_str());
    EXPECT_EQ(host.Status(), 0);
    EXPECT_NE(hostOut.find("players 4, joined count 4, poll 1"), std::string::npos);
    EXPECT_NE(hostOut.find("battle 1, stands ready 3, prepared 1, game over 0"), std::string::npos);
    EXPECT_NE(hostOut.find("closed 1"), std::string::npos);
    for (PeerProcess& c : clients) {
        const std::string out = c.Output();
        std::printf("--- client\n%s", out.c_str());
        EXPECT_EQ(c.Status(), 0);
        EXPECT_NE(out.find("players 4, joined count 4, poll 1"), std::string::npos);
        EXPECT_NE(out.find("battle 1, stands ready 3, prepared 1"), std::string::npos);
        EXPECT_NE(out.find("closed 1"), std::string::npos);
    }
}

}  // namespace
}  // namespace velmora
