// Three programs on 127.0.0.1: a host and two clients find each other, join,
// relay a guaranteed message client to client with the sender kept, and the
// clients lose the session when the host closes it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "session_test_support.h"
#include "support/peer_process.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using test::PeerProcess;

PeerProcess Start(const std::string& out, std::vector<std::string> args) {
    return PeerProcess(VELMORA_NET_PEER, out, std::move(args));
}

TEST(ThreeProcessSessionTest, HostAndTwoClientsExchangeAndRelay) {
    test::TempDir dir;
    const uint16_t port = testing::FreeUdpPorts(2);
    ASSERT_NE(port, 0);
    PeerProcess host = Start(dir.File("host.txt"), {"host", std::to_string(port), "2"});
    ASSERT_TRUE(host.Started());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    PeerProcess a = Start(dir.File("a.txt"), {"client", std::to_string(port), "Alice"});
    PeerProcess b = Start(dir.File("b.txt"), {"client", std::to_string(port), "Bob"});
    PeerProcess::FinishAll({&a, &b, &host}, 30000);
    const std::string hostOut = host.Output(), aOut = a.Output(), bOut = b.Output();
    EXPECT_EQ(host.Status(), 0) << hostOut;
    EXPECT_EQ(a.Status(), 0) << aOut;
    EXPECT_EQ(b.Status(), 0) << bOut;
    EXPECT_NE(hostOut.find("host done 2 of 2"), std::string::npos) << hostOut;
    EXPECT_NE(aOut.find("relay ok from"), std::string::npos) << aOut;
    EXPECT_NE(aOut.find("'hello from Bob'"), std::string::npos) << aOut;
    EXPECT_NE(bOut.find("'hello from Alice'"), std::string::npos) << bOut;
    EXPECT_NE(aOut.find("session lost"), std::string::npos) << aOut;
    EXPECT_NE(bOut.find("session lost"), std::string::npos) << bOut;
}

}  // namespace
}  // namespace velmora
