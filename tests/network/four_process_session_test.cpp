// Four programs on 127.0.0.1, each with its NetSession over the real
// network with seeded loss, duplication and reordering: every reliable
// message between every pair is handled exactly once, every resend is
// retired, and each program ends with empty queues and arena.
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

PeerProcess StartSessionPeer(const std::string& out, std::vector<std::string> args) {
    return PeerProcess(VELMORA_NET_SESSION_PEER, out, std::move(args));
}

TEST(FourProcessSessionTest, FourSessionsOverTheRealNetworkDeliverEveryReliableMessageOnce) {
    test::TempDir dir;
    const uint16_t port = testing::FreeUdpPorts(2);
    ASSERT_NE(port, 0);
    const std::string perPair = "150";
    PeerProcess host = StartSessionPeer(dir.File("host.txt"), {"host", std::to_string(port), "3", perPair, "58"});
    ASSERT_TRUE(host.Started());
    std::vector<PeerProcess> clients;
    const char* names[] = {"Alice", "Bob", "Carol"};
    for (int i = 0; i < 3; ++i) {
        clients.push_back(StartSessionPeer(dir.File(std::string(names[i]) + ".txt"),
                                {"client", std::to_string(port), names[i], perPair, std::to_string(59 + i)}));
        ASSERT_TRUE(clients.back().Started());
    }
    PeerProcess::FinishAll({&clients[0], &clients[1], &clients[2], &host}, 240000);
    const std::string hostOut = host.Output();
    std::printf("%s", hostOut.c_str());
    EXPECT_EQ(host.Status(), 0) << hostOut;
    EXPECT_NE(hostOut.find("received 450 of 450, handled twice 0, wrong sender 0"), std::string::npos) << hostOut;
    EXPECT_NE(hostOut.find("clients done: 3 of 3"), std::string::npos) << hostOut;
    EXPECT_NE(hostOut.find("all left, resends 0, arena used 0"), std::string::npos) << hostOut;
    for (const PeerProcess& c : clients) {
        const std::string out = c.Output();
        std::printf("%s", out.c_str());
        EXPECT_EQ(c.Status(), 0) << out;
        EXPECT_NE(out.find("received 450 of 450, handled twice 0, wrong sender 0"), std::string::npos) << out;
        EXPECT_NE(out.find("finish, resends 0, arena used 0"), std::string::npos) << out;
    }
}

}  // namespace
}  // namespace velmora
