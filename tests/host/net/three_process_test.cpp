// Three programs on 127.0.0.1: a host and two clients find each other, join,
// relay a guaranteed message client to client with the sender kept, and the
// clients lose the session when the host closes it.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "session_test_support.h"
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
    args.insert(args.begin(), VELMORA_NET_PEER);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&p.pid, VELMORA_NET_PEER, &actions, nullptr, argv.data(), environ) != 0) p.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return p;
}

// Waits for every peer, at most timeoutMs in all; the ones still running
// after that are killed.
void WaitAll(std::vector<Peer*> peers, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (Peer* p : peers) {
        while (p->pid > 0) {
            int status = 0;
            const pid_t r = waitpid(p->pid, &status, WNOHANG);
            if (r == p->pid) {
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

TEST(ThreeProcessSessionTest, HostAndTwoClientsExchangeAndRelay) {
    test::TempDir dir;
    const uint16_t port = testing::FreeUdpPorts(2);
    ASSERT_NE(port, 0);
    Peer host = Start(dir.File("host.txt"), {"host", std::to_string(port), "2"});
    ASSERT_GT(host.pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Peer a = Start(dir.File("a.txt"), {"client", std::to_string(port), "Alice"});
    Peer b = Start(dir.File("b.txt"), {"client", std::to_string(port), "Bob"});
    WaitAll({&a, &b, &host}, 30000);
    const std::string hostOut = Read(host.output), aOut = Read(a.output), bOut = Read(b.output);
    EXPECT_EQ(host.status, 0) << hostOut;
    EXPECT_EQ(a.status, 0) << aOut;
    EXPECT_EQ(b.status, 0) << bOut;
    EXPECT_NE(hostOut.find("host done 2 of 2"), std::string::npos) << hostOut;
    EXPECT_NE(aOut.find("relay ok from"), std::string::npos) << aOut;
    EXPECT_NE(aOut.find("'hello from Bob'"), std::string::npos) << aOut;
    EXPECT_NE(bOut.find("'hello from Alice'"), std::string::npos) << bOut;
    EXPECT_NE(aOut.find("session lost"), std::string::npos) << aOut;
    EXPECT_NE(bOut.find("session lost"), std::string::npos) << bOut;
}

}  // namespace
}  // namespace velmora
