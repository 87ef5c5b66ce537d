// The network game end to end, five programs on 127.0.0.1, each with its
// own configuration folder: a host and three clients meet through the
// scripted connection wizard and are counted; a fifth player finds the game
// closed and its forced join is refused; the ready check passes on all four
// and every program closes its game cleanly.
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
    args.insert(args.begin(), VELMORA_NET_GAME_PEER);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&p.pid, VELMORA_NET_GAME_PEER, &actions, nullptr, argv.data(), environ) != 0) p.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return p;
}

std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Waits until the program's output holds the text (or it ended), at most
// timeoutMs.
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

TEST(NetGameProcessesTest, FourPlayersMeetThroughTheWizardAFifthIsRefusedAndTheBattleStarts) {
    test::TempDir dir;
    const uint16_t port = testing::FreeUdpPorts(2);
    ASSERT_NE(port, 0);
    auto folder = [&](const std::string& name) {
        const std::string f = dir.File(name);
        std::filesystem::create_directories(f);
        return f;
    };
    const std::string p = std::to_string(port);
    Peer host = Start(dir.File("host.txt"), {"host", p, "Ann", "4", folder("ann")});
    ASSERT_GT(host.pid, 0);
    ASSERT_TRUE(WaitForText(host, "hosting: Ann", 60000)) << Read(host.output);
    std::vector<Peer> clients;
    for (const char* name : {"Bob", "Cy", "Dee"}) {
        clients.push_back(Start(dir.File(std::string(name) + ".txt"), {"client", p, name, "4", folder(name)}));
        ASSERT_GT(clients.back().pid, 0);
        ASSERT_TRUE(WaitForText(clients.back(), std::string("joined: ") + name, 60000)) << Read(clients.back().output);
    }
    Peer fifth = Start(dir.File("eve.txt"), {"fifth", p, "Eve", "4", folder("eve")});
    Wait(fifth, 90000);
    Wait(host, 120000);
    for (Peer& c : clients) Wait(c, 120000);
    const std::string fifthOut = Read(fifth.output);
    std::printf("--- Eve\n%s", fifthOut.c_str());
    EXPECT_EQ(fifth.status, 0) << fifthOut;
    EXPECT_NE(fifthOut.find("forced join: Cannot connect to game."), std::string::npos);
    const std::string hostOut = Read(host.output);
    std::printf("--- Ann\n%s", hostOut.c_str());
    EXPECT_EQ(host.status, 0);
    EXPECT_NE(hostOut.find("players 4, joined count 4, poll 1"), std::string::npos);
    EXPECT_NE(hostOut.find("battle 1, stands ready 3, prepared 1, game over 0"), std::string::npos);
    EXPECT_NE(hostOut.find("closed 1"), std::string::npos);
    for (Peer& c : clients) {
        const std::string out = Read(c.output);
        std::printf("--- client\n%s", out.c_str());
        EXPECT_EQ(c.status, 0);
        EXPECT_NE(out.find("players 4, joined count 4, poll 1"), std::string::npos);
        EXPECT_NE(out.find("battle 1, stands ready 3, prepared 1"), std::string::npos);
        EXPECT_NE(out.find("closed 1"), std::string::npos);
    }
}

}  // namespace
}  // namespace velmora
