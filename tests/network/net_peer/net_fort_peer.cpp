// One machine of the two-program network-game test, host or client:
//   net_fort_peer host   <search port> <config folder> <seed>
//   net_fort_peer client <search port> <config folder> <seed>
// The machines meet over the real network service on 127.0.0.1 (its fault
// injector loses, repeats and reorders datagrams by the seed) and run the
// game's message table. Each brings its own fortress into play, away from
// the origin and turned, and then works it through the fortress code: hexes
// built, units built, a crater blasted, a hex healed, a unit lost. Every
// event goes out through the fortress's replicator; the other machine's copy
// applies them in their order. The player then types "done <serial>" on the
// keyboard: key and character messages posted to the program's window,
// through the window procedure and the game's key filter, into the chat
// line, sent with Enter. A machine that has read the other's "done" in its
// chat log and whose copy has reached that serial reports its copy.
//
// The game's time stands still at a fixed value (the fixture's manual clock,
// frozen); only the network runs in real time, on the system's clock.
// Every wait is bounded. Output lines:
//   own <row> serial <n> hash <h> units <u>
//   copy <row> serial <n> hash <h> units <u> out-of-order <k>
//   chat <line>
// Exit 0 when its part went as expected.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/app_ports.h"
#include "app/session_input.h"
#include "app/window_procedure.h"
#include "fort/for_each_fort_unit.h"
#include "fort/fort.h"
#include "frontend/front_end_state.h"
#include "game/app_state.h"
#include "game/game_clock.h"
#include "game/unit_data.h"
#include "host/net/direct_play.h"
#include "host/net/net_service_config.h"
#include "host/system/host_window.h"
#include "host/system/registry_store.h"
#include "network/chat_input.h"
#include "network/fort_replicator.h"
#include "network/game_message_table.h"
#include "network/net_game.h"
#include "network/net_game_links.h"
#include "network/net_game_object.h"
#include "network/net_object_registry.h"
#include "network/net_session.h"
#include "network/object_state_store.h"
#include "platform/base/clock.h"
#include "platform/base/game_random.h"
#include "replication/replication_support.h"
#include "script/script_vm.h"
#include "support/fort/fort_game_fixture.h"
#include "support/net_peer/loopback_service.h"
#include "support/net_peer/peer_say.h"
#include "support/net_peer/session_peer.h"
#include "unit/fort_unit.h"

namespace {

using namespace velmora;
using Steady = std::chrono::steady_clock;
using test::CreateTcpService;
using test::FindSessions;
using test::LoopbackServiceConfig;
using test::Say;
using test::ServiceKnowsTable;

const Guid kApplication = {0x5eed0060, 0x0059, 0x4f0a, {1, 2, 3, 4, 5, 6, 7, 59}};

// The program's window on the headless window system, its messages run
// through the window procedure as the main loop runs them.
HeadlessWindowSystem windows;

int PassOn(int* stop, int64_t* result, WindowHandle, uint32_t, uint64_t, int64_t) {
    *stop = 0;
    *result = 0;
    return 1;
}

void Post(uint32_t message, uint64_t w) {
    HostMessage m;
    m.window = App.mainWindow;
    m.message = message;
    m.wParam = w;
    m.lParam = 1;
    windows.PostMessage(m);
}

void RunWindowMessages() {
    HostMessage m;
    while (windows.PeekMessage(&m)) MainWndProc(m.window, m.message, m.wParam, m.lParam);
}

// The keys of a line typed into the chat: Enter opens it, each character
// comes as its key-down and its character message, Enter sends.
void TypeChatLine(const std::string& text) {
    Post(kMsgKeyDown, 13);
    for (char c : text) {
        const char key = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
        Post(kMsgKeyDown, uint8_t(key));
        Post(kMsgChar, uint8_t(c));
    }
    Post(kMsgKeyDown, 13);
    RunWindowMessages();
}

ScriptVM display;  // the message display the chat log writes to
std::set<std::string> shownLines;

// Reports every new line of the message display.
void ReportChat() {
    for (const auto& line : display.messageLines) {
        if (!line[0]) continue;
        if (shownLines.insert(line).second) Say("chat %s", line);
    }
}

// Whether the display shows the other's line, to all ("Bob: text") or to
// this player by name ("<Bob>: text").
bool ChatHasFrom(const std::string& name, const std::string& text) {
    for (const auto& l : display.messageLines)
        if (name + ": " + text == l || "<" + name + ">: " + text == l) return true;
    return false;
}

struct Machine {
    NetSession* session = nullptr;
    NetGame* game = nullptr;
};

template <class Condition>
bool PumpUntil(Machine& m, Condition done, int seconds) {
    const auto end = Steady::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (Steady::now() >= end) return false;
        NetPump(m.session);
        ReportChat();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void PumpFor(Machine& m, int ms) {
    const auto end = Steady::now() + std::chrono::milliseconds(ms);
    PumpUntil(m, [&] { return Steady::now() >= end; }, 60);
}

uint64_t Mix(uint64_t h, uint64_t v) {
    for (int i = 0; i < 8; ++i) h = (h ^ ((v >> (8 * i)) & 0xFF)) * 1099511628211ull;
    return h;
}

// What every copy must agree on: the replicated bits of each cell, the
// units by id, cell, type and facing, the place and heading, the id.
uint64_t FortHash(const Fort& fort) {
    uint64_t h = 14695981039346656037ull;
    for (HexCell c : fort.hexGrid) h = Mix(h, test::ReplicatedBits(c));
    auto units = test::UnitKeys(fort);
    std::sort(units.begin(), units.end(), [](const test::UnitKey& a, const test::UnitKey& b) { return a.id < b.id; });
    for (const auto& u : units) {
        h = Mix(h, u.id);
        h = Mix(h, (uint64_t(u.x) << 8) | u.y);
        h = Mix(h, (uint64_t(uint32_t(u.type)) << 8) | u.facing);
    }
    uint32_t place[3];
    std::memcpy(&place[0], &fort.x, 4);
    std::memcpy(&place[1], &fort.z, 4);
    std::memcpy(&place[2], &fort.heading, 4);
    for (uint32_t word : place) h = Mix(h, word);
    return Mix(h, fort.networkId);
}


bool KeepCell(int x, int y) {
    if (y >= 12 && y <= 19) return x >= 12 && x <= 19;
    if (y >= 20 && y <= 27) return x == 15 || x == 16;
    return false;
}

FortUnit* BuildSmallUnit(Fort* fort, HexPos at, int facing) {
    auto* unit = new FortUnit;
    if (BuildFortUnit(unit, fort, fort, &at, facing, UnitTypeAt(test::kTestUnitSmall), 1, nullptr)) return unit;
    delete unit;
    return nullptr;
}

// The owner's script, the network pumped now and then between its steps.
bool WorkTheFortress(Machine& m, Fort* fort, uint32_t seed) {
    GameSrand(seed);
    if (test::BuildHexes(fort, KeepCell) <= 0) return false;
    PumpFor(m, 50);
    FortUnit* a = BuildSmallUnit(fort, HexPos{13, 13}, 1);
    FortUnit* b = BuildSmallUnit(fort, HexPos{18, 18}, 4);
    FortUnit* c = BuildSmallUnit(fort, HexPos{15, 24}, 2);
    if (!a || !b || !c) return false;
    PumpFor(m, 50);
    fort->CraterFortHex(HexPos{16, 26}, 1);  // a hit on the tail
    fort->CraterFortHex(HexPos{14, 14}, 1);
    fort->CraterFortHex(HexPos{17, 17}, 1);
    PumpFor(m, 50);
    fort->HealFortHex(HexPos{14, 14}, 0);
    DiscardFortUnit(b);
    for (uint32_t k = 0; k < 6; ++k) fort->SetFortHex(HexPos{20, 12 + k}, (k & 1) ? 3 : 2, 0);
    return true;
}

Fort* TheCopy(const Fort* own) {
    for (Fort* f = TheFortList.first; f; f = f->next)
        if (f != own && !f->authoritative) return f;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: net_fort_peer host|client <search port> <config folder> <seed>\n");
        return 2;
    }
    const bool host = std::strcmp(argv[1], "host") == 0;
    const uint32_t seed = uint32_t(std::atoi(argv[4]));
    SetRegistryPath(std::string(argv[3]) + "/registry.ini");
    if (chdir(argv[3]) != 0) return 2;

    NetServiceConfig config = LoopbackServiceConfig(argv[2], 10000);
    config.faults.seed = seed + (host ? 0 : 1);
    config.faults.lossPercent = 10;
    config.faults.duplicatePercent = 10;
    config.faults.reorderPercent = 20;
    SetNetServiceConfig(config);

    // The game: the test fortress tables, the manual program clock, the
    // score records and a message display; the window and its key filter.
    test::FortGameFixture fixture;
    // The game's time stands still at the fixture's start (the program clock
    // is still its manual one here); the network service and the sessions
    // run on the system's clock from now on.
    TheGameClock.Freeze();
    SystemClock realTime;
    SetClock(&realTime);
    if (!test::RegisterDesign("keep", {{17, 16}})) return 2;
    MissionMachine = &display;
    SetWindowSystem(&windows);
    App.mainWindow = windows.CreateMainWindow("Velmora", 640, 480, false, MainWndProc);
    Ports().displayWindowHook = PassOn;
    App.appMode = kAppModeInGame;
    TheChatInput = new ChatInput;
    InstallGameKeyHandlers();

    IDirectPlay2* dp = CreateTcpService();
    if (!dp) return 2;
    auto* handlers = new HandlerList;
    AddGameMessageHandlers(handlers);
    Machine m;
    if (host) {
        m.session = new HostingNetSession(dp, handlers, &realTime);
        DPSESSIONDESC2 desc;
        desc.guidApplication = kApplication;
        desc.dwMaxPlayers = 4;
        desc.sessionName = "Skirmish";
        if (!m.session->Open(desc, true, "Ann", "Ann")) return Say("hosting failed"), 3;
    } else {
        const std::vector<DPSESSIONDESC2> found = FindSessions(dp, kApplication, 60);
        if (found.empty()) return Say("no game found"), 3;
        m.session = new JoiningNetSession(dp, handlers, &realTime);
        if (!m.session->Open(found[0], false, "Bob", "Bob")) return Say("joining failed"), 3;
    }
    dp->Release();
    m.game = CreateNetGame();
    m.game->session = m.session;
    BindNetGameSession(m.game, m.session);
    TheNetGame = m.game;
    ObjectStateStore store(&TheGameClock);
    TheObjectStateStore = &store;

    // Both players in the table; the host hands each row its game slot.
    bool ok = PumpUntil(
        m,
        [&] {
            return m.session->Players().UsedCount() == 2 && m.session->Players().GetLocalPlayerIndex() >= 0 &&
                   ServiceKnowsTable(m.session);
        },
        30);
    const int32_t row = m.session->Players().GetLocalPlayerIndex();
    m.game->ownRow = row;
    if (ok && host)
        for (int r = 0; r < 2; ++r) m.session->Players().SetPlayerData(r, 0, uint32_t(r));
    ok = ok && PumpUntil(m, [&] { return m.game->FindRowBySlot(0) == 0 && m.game->FindRowBySlot(1) == 1; }, 30);
    Say("row %d, table %s", row, ok ? "complete" : "INCOMPLETE");
    if (!ok) return 4;
    Score->records[0][kScoreTeamOffset] = 0;
    Score->records[1][kScoreTeamOffset] = 1;
    for (int slot = 2; slot < kScorePlayerCount; ++slot) Score->records[slot][kScoreTeamOffset] = 255;
    Score->localPlayer = uint8_t(row);
    FlushPendingNetMessages(m.game, 1);

    // Each owner's fortress, away from the origin and turned.
    Fort* own = test::InitFortOnCurrentMachine("keep", row == 0 ? 420.0f : -1300.0f, row == 0 ? -260.0f : 900.0f,
                                               row == 0 ? 2.2f : -0.7f, uint8_t(row));
    if (!own || !own->replicator) return Say("no fortress"), 5;
    // The other machine must hold its copy before the events begin, or they
    // wait in its registry until it does; either way they apply in order.
    ok = PumpUntil(m, [&] { return TheCopy(own) != nullptr; }, 30);
    if (!WorkTheFortress(m, own, seed + uint32_t(row))) return Say("the fortress script failed"), 6;
    const uint32_t serial = own->replicator->serial;
    Say("own %d serial %u hash %016llx units %d", row, serial, (unsigned long long)FortHash(*own), FortUnitCount(own));

    char line[64];
    std::snprintf(line, sizeof line, "done %u", serial);
    TypeChatLine(line);
    if (TheChatInput->typing) Say("the chat line is still open");

    // The other's "done" in the chat log and its copy at that serial.
    const char* other = row == 0 ? "Bob" : "Ann";
    uint32_t expected = 0;
    ok = ok && PumpUntil(
                   m,
                   [&] {
                       for (const auto& l : display.messageLines) {
                           unsigned n = 0;
                           char name[8] = {};
                           if (std::sscanf(l, "%7[^:]: done %u", name, &n) == 2 && std::strcmp(name, other) == 0) {
                               expected = n;
                               Fort* copy = TheCopy(own);
                               return copy && copy->replicator && copy->replicator->serial == expected;
                           }
                       }
                       return false;
                   },
                   60);
    Fort* copy = TheCopy(own);
    if (copy && copy->replicator)
        Say("copy %d serial %u hash %016llx units %d out-of-order %zu", 1 - row, copy->replicator->serial,
            (unsigned long long)FortHash(*copy), FortUnitCount(copy), copy->replicator->outOfOrder.size());
    else
        Say("no copy");

    // Neither leaves before the other has what it needs.
    TypeChatLine("over");
    const bool over = PumpUntil(m, [&] { return ChatHasFrom(other, "over"); }, 60);
    PumpFor(m, 1500);
    ReportChat();
    Say("%s, resends %u, duplicates dropped %u", ok && over ? "finished" : "FAILED", m.session->ResendsSent(),
        m.session->DuplicatesDropped());

    TheObjectStateStore = nullptr;
    BindNetGameSession(m.game, nullptr);
    m.game->session = nullptr;
    m.session->Close();
    delete m.session;
    CloseNetGame(&m.game);
    TheNetGame = nullptr;
    delete TheChatInput;
    TheChatInput = nullptr;
    MissionMachine = nullptr;
    // The window is left to the end of the program: its destruction would
    // run the program's shutdown, and the game here is the fixture's.
    App.mainWindow = 0;
    SetWindowSystem(nullptr);
    SetClock(nullptr);
    return ok && over && copy ? 0 : 1;
}
