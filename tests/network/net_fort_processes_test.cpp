// End to end over two programs on 127.0.0.1, each with its own
// configuration folder: the real network service (losing, repeating and
// reordering datagrams by a fixed seed) carries a network game between a
// host and a client. Each owner's fortress, away from the origin and
// turned, is worked through the fortress code; the other program's copy
// applies every event in order and ends with the owner's grid and units.
// Each player then types a chat line on the keyboard (key messages through
// the window procedure), and the line shows in the other's chat log.
//
// The game's clock is a manual one in both programs; only the network runs
// in real time. Each program bounds every wait (30-60 s) and this test
// bounds each program's whole run at 150 s, killing it after that.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/net/session_test_support.h"
#include "support/peer_process.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using test::PeerProcess;

PeerProcess StartFortPeer(const std::string& out, std::vector<std::string> args) {
    return PeerProcess(VELMORA_NET_FORT_PEER, out, std::move(args));
}

// The value of the first "<prefix> <row> serial <n> hash <h> units <u>"
// line: "serial hash units", or "" when there is none.
std::string PeerRecord(const std::string& out, const std::string& prefix, int row) {
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        char word[16] = {}, hash[17] = {};
        int r = -1;
        unsigned serial = 0, units = 0;
        if (std::sscanf(line.c_str(), "%15s %d serial %u hash %16s units %u", word, &r, &serial, hash, &units) == 5 &&
            prefix == word && r == row)
            return std::to_string(serial) + " " + hash + " " + std::to_string(units);
    }
    return "";
}

// Whether the output shows the chat line "<name>: done <n>".
bool ShowsDone(const std::string& out, const std::string& name) {
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        unsigned n = 0;
        char rest = 0;
        if (line.rfind("chat " + name + ": done ", 0) == 0 &&
            std::sscanf(line.c_str() + 12 + name.size(), "%u%c", &n, &rest) == 1)
            return true;
    }
    return false;
}

TEST(NetFortProcessesTest, EachCopyFollowsItsOwnersFortressEventsAndTypedChatCrosses) {
    test::TempDir dir;
    const uint16_t port = testing::FreeUdpPorts(2);
    ASSERT_NE(port, 0);
    const std::string p = std::to_string(port);
    PeerProcess host = StartFortPeer(dir.File("host.txt"), {"host", p, test::PeerFolder(dir, "ann"), "59"});
    ASSERT_TRUE(host.Started());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    PeerProcess client = StartFortPeer(dir.File("client.txt"), {"client", p, test::PeerFolder(dir, "bob"), "59"});
    ASSERT_TRUE(client.Started());
    host.Finish(150000);
    client.Finish(150000);
    const std::string a = host.Output(), b = client.Output();
    std::printf("--- host\n%s--- client\n%s", a.c_str(), b.c_str());
    EXPECT_EQ(host.Status(), 0);
    EXPECT_EQ(client.Status(), 0);

    // Each owner's fortress as its copy on the other program has it.
    for (int row = 0; row < 2; ++row) {
        const std::string& ownerOut = row == 0 ? a : b;
        const std::string& copyOut = row == 0 ? b : a;
        const std::string own = PeerRecord(ownerOut, "own", row);
        ASSERT_NE(own, "") << "row " << row;
        EXPECT_EQ(PeerRecord(copyOut, "copy", row), own) << "row " << row;
        EXPECT_NE(copyOut.find("out-of-order 0"), std::string::npos);
        // The owner's script did produce events: the serial went far.
        EXPECT_GT(std::stoi(own.substr(0, own.find(' '))), 10) << own;
    }
    // The network's faults did happen: lost messages were sent again.
    unsigned resendsA = 0, resendsB = 0, dupA = 0, dupB = 0;
    const size_t fa = a.find("finished, resends"), fb = b.find("finished, resends");
    ASSERT_NE(fa, std::string::npos);
    ASSERT_NE(fb, std::string::npos);
    std::sscanf(a.c_str() + fa, "finished, resends %u, duplicates dropped %u", &resendsA, &dupA);
    std::sscanf(b.c_str() + fb, "finished, resends %u, duplicates dropped %u", &resendsB, &dupB);
    EXPECT_GT(resendsA + resendsB, 0u);
    EXPECT_GT(dupA + dupB, 0u);
    // The lines typed on one keyboard are in the other's chat log.
    EXPECT_TRUE(ShowsDone(b, "Ann")) << b;
    EXPECT_TRUE(ShowsDone(a, "Bob")) << a;
    // The second line goes to the next target Enter finds: the other player
    // by name.
    EXPECT_NE(b.find("chat <Ann>: over"), std::string::npos);
    EXPECT_NE(a.find("chat <Bob>: over"), std::string::npos);
}

}  // namespace
}  // namespace velmora
