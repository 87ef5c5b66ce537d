// Two programs on 127.0.0.1, each with its own configuration and game
// folders: they meet through the connection screen and its wizard, the
// client follows the host's choices on the set-up screen and each sees the
// other's name and text, the host's "Play Game" starts both, and each ends
// with the four fortress files equal to their sources.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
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
    args.insert(args.begin(), VELMORA_SETUP_GAME_PEER);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&p.pid, VELMORA_SETUP_GAME_PEER, &actions, nullptr, argv.data(), environ) != 0) p.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return p;
}

std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Collects the program's exit status, or ends it after timeoutMs (-2).
void Wait(Peer& p, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (p.pid > 0) {
        int status = 0;
        if (waitpid(p.pid, &status, WNOHANG) == p.pid) {
            p.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            p.pid = -1;
            return;
        }
        if (std::chrono::steady_clock::now() >= end) {
            kill(p.pid, SIGKILL);
            waitpid(p.pid, &status, 0);
            p.status = -2;
            p.pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Waits until the program's output holds the text (false when it ended
// without it or the time ran out).
bool WaitForText(Peer& p, const std::string& text, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (Read(p.output).find(text) != std::string::npos) return true;
        int status = 0;
        if (waitpid(p.pid, &status, WNOHANG) == p.pid) {
            p.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            p.pid = -1;
            return Read(p.output).find(text) != std::string::npos;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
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
    auto folder = [&](const std::string& name) {
        const std::string f = dir.File(name);
        std::filesystem::create_directories(f);
        return f;
    };
    const std::string p = std::to_string(port);
    Peer host = Start(dir.File("host.txt"), {"host", p, "Ann", folder("ann")});
    ASSERT_GT(host.pid, 0);
    const bool hosting = WaitForText(host, "set-up screen: row 0, hosting", 90000);
    if (!hosting) Wait(host, 1000);
    ASSERT_TRUE(hosting) << Read(host.output);
    Peer client = Start(dir.File("client.txt"), {"client", p, "Bea", folder("bea")});
    if (client.pid <= 0) Wait(host, 1000);
    ASSERT_GT(client.pid, 0);
    Wait(client, 240000);
    Wait(host, 240000);
    const std::string hostOut = Read(host.output), clientOut = Read(client.output);
    std::printf("--- host\n%s--- client\n%s", hostOut.c_str(), clientOut.c_str());
    EXPECT_EQ(host.status, 0);
    EXPECT_EQ(client.status, 0);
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
