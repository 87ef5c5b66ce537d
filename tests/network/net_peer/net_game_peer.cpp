// One machine of the network-game end-to-end test, driven as a player would
// drive it: the real connection wizard on clicks and keys posted to a
// headless window, then the real NetGame (counting, the host's start, the
// ready check, closing).
//   net_game_peer host   <search port> <name> <players> <config folder>
//   net_game_peer client <search port> <name> <players> <config folder>
//   net_game_peer fifth  <search port> <name> <players> <config folder>
// The host creates "Arena"; a client lists the games, selects "Arena" and
// joins; the fifth finds the game shown closed, cannot finish, and its
// forced join is refused. Every wait is bounded; the program says what it
// saw on standard output and exits 0 when its part went as expected.
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "host/net/direct_play.h"
#include "host/net/net_service_config.h"
#include "host/system/host_window.h"
#include "host/system/message_box.h"
#include "host/system/registry_store.h"
#include "network/net_connection.h"
#include "network/net_game.h"
#include "network/net_game_object.h"
#include "network/net_game_start.h"
#include "network/net_session.h"
#include "network/wizard/connection_wizard.h"

namespace {

using namespace velmora;
using Steady = std::chrono::steady_clock;

void Say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::printf("\n");
    std::fflush(stdout);
}

HeadlessWindowSystem windows;

void Post(uint32_t message, uint64_t w, int64_t l) {
    HostMessage m;
    m.message = message;
    m.wParam = w;
    m.lParam = l;
    windows.PostMessage(m);
}
void ClickAt(int32_t x, int32_t y) { Post(kMsgLButtonDown, 1, int64_t((uint32_t(y) << 16) | uint32_t(x))); }
void Click(const WidgetRect& r) { ClickAt(r.x + r.w / 2, r.y + r.h / 2); }
void ClickRow(const WidgetRect& r, int32_t rowHeight, int32_t row) {
    ClickAt(r.x + 20, r.y + 2 + row * rowHeight + rowHeight / 2);
}
void Key(uint32_t vk) { Post(kMsgKeyDown, vk, 0); }
void Type(const char* text) {
    for (const char* p = text; *p; ++p) Post(kMsgChar, uint8_t(*p), 0);
}

// The row of the game list that shows "Arena" (-1: not shown).
int32_t ArenaRow(const ConnectionWizard& w) {
    const auto shown = w.games.Visible();
    for (size_t i = 0; i < shown.size(); ++i)
        if (w.games.Data(shown[i].first) >= 0 && w.games.Text(shown[i].first) == "Arena") return int32_t(i);
    return -1;
}

// The wizard's script: one step a pass, each when its page has come.
struct Script {
    std::string role;
    int step = 0;
    Steady::time_point end = Steady::now() + std::chrono::seconds(60);
    bool sawClosed = false;
    bool finishRefused = false;
    bool forcedRefused = false;

    void operator()(ConnectionWizard& w) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (Steady::now() > end) {
            Say("wizard timed out at step %d on page %d", step, w.Page());
            w.PressCancel();
            return;
        }
        const bool host = role == "host";
        switch (step) {
            case 0:  // the real network's provider is the first row
                if (w.Page() == 110) ClickRow(w.providers.rect, ListBox::kRowHeight, 0), ++step;
                break;
            case 1:
                if (w.providers.Selected() == 0) Key(13), ++step;
                break;
            case 2:
                if (w.Page() == 111) {
                    Click(w.ControlRect(host ? 1008 : 1009));
                    Key(13);
                    ++step;
                }
                break;
            case 3:
                if (host && w.Page() == 112) Type("Arena"), ++step;
                if (!host && w.Page() == 113 && w.prompt.open) Key(13), ++step;  // the local network only
                break;
            case 4:
                if (host && !w.frame.finish.disabled) Key(13), ++step;
                if (!host && ArenaRow(w) >= 0) {
                    const int32_t row = ArenaRow(w);
                    ClickRow(w.games.rect, TreeView::kRowHeight, row);
                    ++step;
                }
                break;
            case 5: {
                const TreeView::Item item = w.games.Selected();
                if (!item) break;
                const bool closed = w.games.Icon(item) == w.closedIcon;
                if (role == "fifth") {
                    if (!closed) {
                        ClickRow(w.games.rect, TreeView::kRowHeight, ArenaRow(w));
                        break;
                    }
                    sawClosed = true;
                    finishRefused = w.frame.finish.disabled;
                    Key(13);  // Enter on a disabled Finish does nothing
                    ++step;
                    break;
                }
                if (!w.frame.finish.disabled) Key(13), ++step;
                break;
            }
            case 6:
                if (role == "fifth") {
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
                break;
            default: break;
        }
    }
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
    SetRegistryPath(std::string(argv[5]) + "/registry.ini");
    SetWindowSystem(&windows);
    SetHeadlessMessageBoxAnswerer([](const char* text, const char* caption, uint32_t) {
        Say("box %s: %s", caption, text);
        return kIdOk;
    });
    NetServiceConfig config;
    config.searchPortBase = uint16_t(std::atoi(argv[2]));
    config.searchPortCount = 2;
    config.loopbackOnly = true;
    config.peerTimeoutMs = 10000;
    config.defaultSearchMs = 300;
    SetNetServiceConfig(config);

    // The name the wizard offers comes from the registry.
    SavePlayerName(argv[3]);

    Script script;
    script.role = role;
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
