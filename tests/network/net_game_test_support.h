// Network games on the in-process network: every game meets the others
// through a scripted stand-in for the wizard (host, or join the first
// listed game), every session drains inline, the program clock and the
// games' clock are one ManualClock, so a run repeats exactly.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/net/loopback_network.h"
#include "host/net/net_service_config.h"
#include "host/system/registry_store.h"
#include "network/net_connection.h"
#include "network/net_console.h"
#include "network/net_game.h"
#include "network/net_game_object.h"
#include "network/net_session.h"
#include "platform/base/clock.h"
#include "support/in_process_network.h"

namespace velmora::testing {

class ScriptedConnection final : public ConnectionRunner {
public:
    ScriptedConnection(bool host, std::string name) : host_(host), name_(std::move(name)) {}
    NetSession* Run(NetConnection* c, bool, char* nameOut, uint32_t size) override {
        if (!CreateDirectPlay(c, LoopbackNetwork::kProviderGuid, nullptr, nullptr)) return nullptr;
        CopyBounded(nameOut, size, name_.c_str());
        if (host_) return velmora::HostSession(c, kVelmoraApplicationGuid, "Game", 4, 0, name_.c_str(), name_.c_str());
        GrowArray* list = EnumerateSessions(c, kVelmoraApplicationGuid, true, nullptr, 0);
        NetSession* s = velmora::JoinSession(c, list, 0, name_.c_str(), name_.c_str());
        FreeSessionList(list);
        return s;
    }

private:
    bool host_;
    std::string name_;
};

// The lines each game showed in its chat log (the routine has no context:
// the test sets the game being logged for).
inline std::vector<std::string>& ChatLines() {
    static std::vector<std::string> lines;
    return lines;
}

class NetGames {
public:
    NetGames() {
        SetClock(&clock);
        SetNetServiceConfig(test::InProcessServiceConfig(6000000));
        network = std::make_unique<LoopbackNetwork>();
        folder = std::filesystem::temp_directory_path() /
                 ("velmora_netgame_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        SetRegistryPath((folder / "registry.ini").string());
        ChatLines().clear();
    }
    ~NetGames() {
        for (auto& g : games) g->CloseSession(false);
        games.clear();
        runners.clear();
        network.reset();
        SetNetServiceConfig(NetServiceConfig{});
        SetRegistryPath(DefaultRegistryPath());
        std::filesystem::remove_all(folder);
        SetClock(nullptr);
    }

    // A started game (host or joiner); null when Start failed.
    NetGame* Add(bool host, const char* name, int32_t maxPlayers = 4, bool showConsole = false) {
        runners.push_back(std::make_unique<ScriptedConnection>(host, name));
        auto g = std::make_unique<NetGame>();
        g->runner = runners.back().get();
        g->chatLog = [](const char* text) { ChatLines().emplace_back(text); };
        if (!g->Start(0, nullptr, host, &clock, maxPlayers, showConsole, nullptr)) return nullptr;
        games.push_back(std::move(g));
        return games.back().get();
    }
    void PumpAll(uint32_t stepMs = 10) {
        network->Settle();
        for (auto& g : games)
            if (g->session) NetPump(g->session);
        network->Settle();
        clock.Advance(stepMs);
    }
    template <class Done>
    bool PumpUntil(Done done, int rounds = 200, uint32_t stepMs = 10) {
        for (int i = 0; i < rounds; ++i) {
            if (done()) return true;
            PumpAll(stepMs);
        }
        return done();
    }
    static bool ConsoleHas(const NetGame* g, const std::string& text) {
        return g->console && g->console->Text().find(text) != std::string::npos;
    }
    static bool ChatHas(const std::string& text) {
        for (const auto& l : ChatLines())
            if (l == text) return true;
        return false;
    }

    ManualClock clock{100000};
    std::unique_ptr<LoopbackNetwork> network;
    std::vector<std::unique_ptr<ScriptedConnection>> runners;
    std::vector<std::unique_ptr<NetGame>> games;
    std::filesystem::path folder;
};

}  // namespace velmora::testing
