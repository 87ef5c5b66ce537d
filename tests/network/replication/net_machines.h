// Machines of a network game in one process over the in-process provider:
// each has its session (with the game's handler table), its NetGame and
// its ScoreScreen, switched in around that machine's calls; the program
// clock is a ManualClock, so a run repeats exactly.
#pragma once

#include <vector>

#include "frontend/front_end_state.h"
#include "network/game_message_table.h"
#include "network/net_game.h"
#include "network/net_game_links.h"
#include "network/net_session_test_support.h"

namespace velmora::test {

class NetMachines {
public:
    explicit NetMachines(int count, const FaultSettings& faults = {}) : net(faults), savedScore_(Score) {
        net.makeHandlers = MakeGameHandlerList;
        static const char* const kNames[] = {"Host", "Alice", "Bob", "Carol"};
        bool ok = net.Host(kNames[0]) != nullptr;
        for (int i = 1; i < count && ok; ++i) ok = net.Join(kNames[i]) != nullptr;
        ok = ok && net.PumpUntil([&] { return net.TablesComplete(count) && net.TablesEqual(); }, 2000);
        ready = ok;
        for (auto& s : net.sessions) {
            NetGame* g = CreateNetGame();
            SetNetGameSession(g, s.get());
            games.push_back(g);
            scores.push_back(new ScoreScreen);
        }
        net.beforePump = [this](size_t i) { Use(int(i)); };
    }
    ~NetMachines() {
        TheNetGame = nullptr;
        Score = savedScore_;
        for (NetGame*& g : games) {
            SetNetGameSession(g, nullptr);
            CloseNetGame(&g);
        }
        for (ScoreScreen* s : scores) delete s;
    }
    NetMachines(const NetMachines&) = delete;
    NetMachines& operator=(const NetMachines&) = delete;

    void Use(int i) {
        TheNetGame = games[size_t(i)];
        Score = scores[size_t(i)];
    }
    NetSession* Session(int i) { return net.sessions[size_t(i)].get(); }
    // Pumps until no machine has a reliable message waiting for its
    // acknowledgement (at most `rounds` rounds), then machine 0 is current.
    bool Settle(int rounds = 3000) {
        const bool quiet = net.PumpUntil(
            [&] {
                for (auto& s : net.sessions)
                    if (s->QueuedResends() != 0) return false;
                return true;
            },
            rounds);
        // Acknowledged means received, not yet handled everywhere: a few
        // more rounds let every machine dispatch what it holds.
        for (int i = 0; i < 5; ++i) net.PumpAll();
        Use(0);
        return quiet;
    }

    testing::LoopbackSessions net;
    std::vector<NetGame*> games;
    std::vector<ScoreScreen*> scores;
    bool ready = false;

private:
    ScoreScreen* savedScore_;
};

}  // namespace velmora::test
