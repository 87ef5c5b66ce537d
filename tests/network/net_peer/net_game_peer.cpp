// One machine of the network-game end-to-end test, driven as a player would
// drive it: the real connection wizard on clicks and keys posted to a
// headless window, then the real NetGame (counting, the host's start, the
// ready check, closing).
//   net_game_peer host   <search port> <name> <players> <config folder>
//   net_game_peer client <search port> <name> <players> <config folder>
//   net_game_peer fifth  <search port> <name> <players> <config folder>
// The host creates "Arena"; a client lists the games, selects "Arena" and
// joins; the fifth finds the game shown closed, cannot finish, and its
// forced join is refused; the four leave when the test has written "leave"
// beside their folders. Every wait is bounded; the program says what it
// saw on standard output and exits 0 when its part went as expected.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "host/net/direct_play.h"
#include "host/system/host_window.h"
#include "network/net_connection.h"
#include "network/net_game.h"
#include "network/net_game_object.h"
#include "network/net_game_start.h"
#include "network/net_session.h"
#include "network/wizard/connection_wizard.h"
#include "support/net_peer/peer_say.h"
#include "support/net_peer/wizard_peer.h"

namespace {

using namespace velmora;
using namespace velmora::test;
using Steady = std::chrono::steady_clock;

HeadlessWindowSystem windows;

// The wizard's script; the fifth player finds "Arena" shown closed, cannot
// finish, and then forces a join past the mark.
class Script final : public WizardScript {
public:
    explicit Script(const std::string& role) : WizardScript(windows, role == "host"), fifth_(role == "fifth") {}

    bool sawClosed = false;
    bool finishRefused = false;
    bool forcedRefused = false;

private:
    void Step(ConnectionWizard& w) override {
        if (!fifth_ || step < 5) return WizardScript::Step(w);
        if (step == 5) {
            const TreeView::Item item = w.games.Selected();
            if (!item) return;
            if (w.games.Icon(item) != w.closedIcon) {
                ClickRow(w.games.rect, TreeView::kRowHeight, ArenaRow(w));
                return;
            }
            sawClosed = true;
            finishRefused = w.frame.finish.disabled;
            Key(13);  // Enter on a disabled Finish does nothing
            ++step;
        } else if (step == 6) {
            // A join forced past the closed mark is refused by the host.
            NetConnection c;
            CreateDirectPlay(&c, kTcpProviderGuid, nullptr, nullptr);
            GrowArray* list = EnumerateSessions(&c, kVelmoraApplicationGuid, true, nullptr, 0);
            NetSession* s = JoinSession(&c, list, 0, "Fifth", "Fifth");
            forcedRefused = s == nullptr;
            if (s) s->Close(), delete s;
            FreeSessionList(list);
            ReleaseDirectPlay(&c);
            if (forcedRefused) Say("forced join: Cannot connect to game.");
            w.PressCancel();
            ++step;
        }
    }

    bool fifth_;
};

std::vector<std::string> chatLines;

int AcceptAndGiveSlot(void* argument, int32_t row, const char*) {
    auto* game = static_cast<NetGame*>(argument);
    if (game->session && game->session->IsHost()) game->SetPlayerSlot(row, row);
    return 1;
}

template <class Condition>
bool PumpUntil(NetGame* game, Condition done, int seconds) {
    const auto end = Steady::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (Steady::now() >= end) return false;
        if (game->session) NetPump(game->session);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: net_game_peer host|client|fifth <search port> <name> <players> <config folder>\n");
        return 2;
    }
    const std::string role = argv[1];
    const int players = std::atoi(argv[4]);
    // The name the wizard offers comes from the registry.
    SetUpWizardMachine(windows, argv[2], argv[3], argv[5]);

    Script script(role);
    ConnectionWizard wizard;
    wizard.onIdle = [&](ConnectionWizard& w) { script(w); };
    auto* game = new NetGame;
    game->runner = &wizard;
    game->chatLog = [](const char* text) { chatLines.emplace_back(text); };
    game->SetGameParams(game, AcceptAndGiveSlot, nullptr, nullptr);
    const int started = game->Start(0, nullptr, true, nullptr, players, false, nullptr);
    if (role == "fifth") {
        Say("fifth: started %d, saw closed %d, finish refused %d, forced refused %d", started, script.sawClosed,
            script.finishRefused, script.forcedRefused);
        CloseNetGame(&game, 0);
        return !started && script.sawClosed && script.finishRefused && script.forcedRefused ? 0 : 1;
    }
    if (!started) {
        Say("start failed");
        delete game;
        return 1;
    }
    Say("%s: %s", game->session->IsHost() ? "hosting" : "joined", game->playerName);

    // Everyone waits for the full game and for the host's start.
    int32_t poll = 0;
    const bool full = PumpUntil(
        game,
        [&] {
            poll = game->PollStart();
            return game->session->Players().UsedCount() == players && poll == 1;
        },
        90);
    Say("players %d, joined count %d, poll %d", int(game->session->Players().UsedCount()), int(game->joinedCount),
        int(poll));
    if (!full) {
        CloseNetGame(&game, 0);
        return 1;
    }

    // The start of the battle (its phase began with Start): everyone
    // reports ready; the host says when.
    const bool battle = PumpUntil(
        game,
        [&] {
            NetGameStartStep(game);
            return game->phaseActive == 0 || game->gameOver;
        },
        60);
    int ready = 0;
    for (const auto& l : chatLines) ready += l.find(" stands ready.") != std::string::npos;
    bool prepared = false;
    for (const auto& l : chatLines) prepared |= l == "Prepare for battle!.";
    Say("battle %d, stands ready %d, prepared %d, game over %d", battle, ready, prepared, int(game->gameOver));
    // Everyone stays in the full game until the fifth player has had its
    // try: the test then writes "leave" beside the players' folders (at
    // most 90 s). Leaving earlier would let a slow fifth find no game.
    const std::filesystem::path leave = std::filesystem::path(argv[5]).parent_path() / "leave";
    const auto until = Steady::now() + std::chrono::seconds(90);
    while (!std::filesystem::exists(leave) && Steady::now() < until) {
        NetPump(game->session);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Let the last acknowledgements go before leaving.
    const auto settle = Steady::now() + std::chrono::milliseconds(1500);
    while (Steady::now() < settle) {
        NetPump(game->session);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    CloseNetGame(&game, 1);
    Say("closed %d", game == nullptr);
    return battle && ready == players - 1 && prepared ? 0 : 1;
}
