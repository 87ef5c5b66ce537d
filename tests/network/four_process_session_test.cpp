// Four programs on 127.0.0.1, each with its NetSession over the real
// network with seeded loss, duplication and reordering: every reliable
// message between every pair is handled exactly once, every resend is
// retired, and each program ends with empty queues and arena.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/net/session_test_support.h"
#include "support/temp_dir.h"

extern char** environ;

namespace velmora {
namespace {

struct Peer {
    pid_t pid = -1;
    std::string output;
    int status = -1;
};

Peer Start(const std::string& out, std::vector<std::string> args) {
    Peer p;
    p.output = out;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    args.insert(args.begin(), VELMORA_NET_SESSION_PEER);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&p.pid, VELMORA_NET_SESSION_PEER, &actions, nullptr, argv.data(), environ) != 0) p.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return p;
}

// Waits for every peer, at most timeoutMs in all; those still running then
// are killed.
void WaitAll(const std::vector<Peer*>& peers, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (Peer* p : peers) {
        while (p->pid > 0) {
            int status = 0;
            if (waitpid(p->pid, &status, WNOHANG) == p->pid) {
                p->status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            if (std::chrono::steady_clock::now() >= end) {
                kill(p->pid, SIGKILL);
                waitpid(p->pid, &status, 0);
                p->status = -2;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}

std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(FourProcessSessionTest, FourSessionsOverTheRealNetworkDeliverEveryReliableMessageOnce) {
    test::TempDir dir;
    const uint16_t port = testing::FreeUdpPorts(2);
    ASSERT_NE(port, 0);
    const std::string perPair = "150";
    Peer host = Start(dir.File("host.txt"), {"host", std::to_string(port), "3", perPair, "58"});
    ASSERT_GT(host.pid, 0);
    std::vector<Peer> clients;
    const char* names[] = {"Alice", "Bob", "Carol"};
    for (int i = 0; i < 3; ++i) {
        clients.push_back(Start(dir.File(std::string(names[i]) + ".txt"),
                                {"client", std::to_string(port), names[i], perPair, std::to_string(59 + i)}));
        ASSERT_GT(clients.back().pid, 0);
    }
    WaitAll({&clients[0], &clients[1], &clients[2], &host}, 240000);
    const std::string hostOut = Read(host.output);
    std::printf("%s", hostOut.c_str());
    EXPECT_EQ(host.status, 0) << hostOut;
    EXPECT_NE(hostOut.find("received 450 of 450, handled twice 0, wrong sender 0"), std::string::npos) << hostOut;
    EXPECT_NE(hostOut.find("clients done: 3 of 3"), std::string::npos) << hostOut;
    EXPECT_NE(hostOut.find("all left, resends 0, arena used 0"), std::string::npos) << hostOut;
    for (const Peer& c : clients) {
        const std::string out = Read(c.output);
        std::printf("%s", out.c_str());
        EXPECT_EQ(c.status, 0) << out;
        EXPECT_NE(out.find("received 450 of 450, handled twice 0, wrong sender 0"), std::string::npos) << out;
        EXPECT_NE(out.find("finish, resends 0, arena used 0"), std::string::npos) << out;
    }
}

}  // namespace
}  // namespace velmora
