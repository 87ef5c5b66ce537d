// One machine of the two-process set-up test, driven as a player drives it:
// the connection screen runs the real connection wizard over the real
// network service (clicks and keys posted to a headless window), then the
// set-up screen runs frame by frame on posted clicks, keys and characters,
// and the host's "Play Game" starts both machines.
//   setup_game_peer host   <search port> <name> <config folder>
//   setup_game_peer client <search port> <name> <config folder>
// The host creates "Arena", waits for the client in slot 1, picks the second
// mission and makes slots 2 and 3 computers; the client joins "Arena",
// follows the host's mission, types its name and a message, checks its
// ready box; the host presses "Play Game". Each machine then checks its four
// fortress copies against their sources. Every wait is bounded; the program
// says what it saw on standard output and exits 0 when its part went as
// expected.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "fort/fort_file.h"
#include "game/hex_cells.h"
#include "support/fort/fort_tuning_fixture.h"
#include "frontend/connection_screen.h"
#include "frontend/front_end_state.h"
#include "frontend/score_screen.h"
#include "frontend/setup/last_setup.h"
#include "frontend/setup/setup_layout.h"
#include "frontend/setup/setup_screen.h"
#include "frontend/shell_state.h"
#include "gui/dialog/modal_box.h"
#include "gui/surface/gui_display.h"
#include "gui/menu/menu_list_entry.h"
#include "gui/menu/scrub_string_lists.h"
#include "host/system/host_window.h"
#include "network/net_game.h"
#include "network/net_game_object.h"
#include "network/net_session.h"
#include "network/wizard/connection_wizard.h"
#include "platform/base/byte_io.h"
#include "platform/base/game_random.h"
#include "platform/input/mouse.h"
#include "platform/input/text_line.h"
#include "support/design_file_writer.h"
#include "support/font_test_blocks.h"
#include "support/gui_test_display.h"
#include "support/mission_list_writer.h"
#include "support/mult_art_writer.h"
#include "support/net_peer/peer_say.h"
#include "support/net_peer/wizard_peer.h"
#include "support/setup_string_page.h"
#include "support/surface_picture.h"
#include "support/temp_dir.h"

namespace {

using namespace velmora;
using namespace velmora::test;
using Steady = std::chrono::steady_clock;

HeadlessWindowSystem windows;

void Post(uint32_t message, uint64_t w, int64_t l) {
    HostMessage m;
    m.message = message;
    m.wParam = w;
    m.lParam = l;
    windows.PostMessage(m);
}
int64_t Point(int32_t x, int32_t y) { return int64_t((uint32_t(y) << 16) | uint32_t(x)); }
void ClickAt(int32_t x, int32_t y) {
    Post(kMsgMouseMove, 0, Point(x, y));
    Post(kMsgLButtonDown, 1, Point(x, y));
    Post(kMsgLButtonUp, 0, Point(x, y));
}
void Key(uint32_t vk) { Post(kMsgKeyDown, vk, 0); }
void Type(const char* text) {
    for (const char* p = text; *p; ++p) Post(kMsgChar, uint8_t(*p), 0);
}

ConnectionWizard* TheWizard = nullptr;

NetGame* MakeScriptedGame() {
    auto* game = new NetGame;
    game->runner = TheWizard;
    return game;
}

// --- the data the two machines share ---

void WriteGameData(const TempDir& dir) {
    dir.Write("rdata/MultArt.blk", MultArtBlock());
    MissionListEntryDesc a;
    a.name = "Border Clash";
    a.number = 21.0f;
    for (int k = 0; k < 4; ++k) a.forts[k] = "keep" + std::to_string(k) + ".for";
    MissionListEntryDesc b = a;
    b.name = "Siege";
    b.number = 22.0f;
    dir.Write("aiscript/greyvale/multi.bin", MissionListScript({a, b}));
    for (int k = 0; k < 4; ++k) {
        DesignFileDesc d;
        d.version = DesignVersion::k12;
        d.style = uint8_t(k);
        d.name = "Keep " + std::to_string(k);
        // Each design its own style, name and cells, so that a copy of the
        // wrong one shows: the core and k + 1 of its neighbours, going round
        // it (a hull the design check keeps whole).
        const DesignCellDesc round[4] = {{17, 16}, {16, 17}, {15, 17}, {15, 16}};
        d.cells.push_back(DesignCellDesc{16, 16});
        for (int c = 0; c <= k; ++c) d.cells.push_back(round[c]);
        // Its command unit at the core: a design without one is damaged.
        d.units = {DesignUnitDesc{0, 16, 16, uint16_t(kTestUnitCommand8), kTestShortNames[kTestUnitCommand8]}};
        dir.Write("aiscript/greyvale/keep" + std::to_string(k) + ".for", WriteDesignFile(d));
    }
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// --- the set-up screen's frames ---

// Hands the posted messages on as the game's window procedure does: the
// mouse to the mouse layer, keys and characters to the keyboard's focus
// line (whose listener is the field that took the keyboard).
void DeliverMessages() {
    HostMessage m;
    while (windows.PeekMessage(&m)) {
        const int32_t x = int32_t(uint64_t(m.lParam) & 0xFFFF), y = int32_t((uint64_t(m.lParam) >> 16) & 0xFFFF);
        switch (m.message) {
            case kMsgMouseMove:
            case kMsgLButtonDown:
            case kMsgLButtonUp: ProcessMouseMessage(m.message, x, y); break;
            case kMsgKeyDown:
                if (TextLine* line = FocusTextLine()) line->OnKey(int(m.wParam));
                break;
            case kMsgChar:
                if (TextLine* line = FocusTextLine()) line->OnChar(int(m.wParam));
                break;
            default: break;
        }
    }
}

std::string lastBox;

void SetupFrame() {
    DeliverMessages();
    SnapshotMouse(FrameMouseReader());
    if (TheSetupScreen) TheSetupScreen->Frame();
    if (CurrentModalBox && CurrentModalBox->text != lastBox) {
        lastBox = CurrentModalBox->text;
        Say("set-up box: %s", lastBox.c_str());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Runs frames until done() holds or the screen is left; false on time-out.
bool FramesUntil(const char* what, const std::function<bool()>& done, int seconds = 60) {
    const auto end = Steady::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (Steady::now() >= end || !TheSetupScreen || ShellScreenId != kShellSetup) {
            Say("gave up waiting for %s", what);
            return false;
        }
        SetupFrame();
    }
    return true;
}

void ClickControl(SetupControl c, int32_t slot) {
    const DisplayRect r = SetupControlRect(c, slot);
    ClickAt(r.left + 3, r.top + 3);
}
// Entry i of the open pick list.
bool ClickPick(int32_t i) {
    if (!FramesUntil("a pick list", [] { return TheSetupScreen->pick.open; }, 10)) return false;
    const SetupPickList& p = TheSetupScreen->pick;
    ClickAt(p.x + 5, p.y + i * kPickRowHeight + 3);
    return FramesUntil("the pick list to close", [] { return !TheSetupScreen->pick.open; }, 10);
}

bool HostSetup() {
    SetupScreen* s = TheSetupScreen;
    if (!FramesUntil("the client in slot 1", [s] { return s->slots[1].present == 1; })) return false;
    Say("host sees slot 1 present, name %s", s->slots[1].name);
    ClickControl(kControlMission, -1);
    if (!ClickPick(1)) return false;
    for (int k : {2, 3}) {
        ClickControl(kControlPlayerType, k);
        if (!ClickPick(2)) return false;
    }
    Say("host chose mission %u, slots 2 and 3 types %u %u", s->selectedMission[0], s->slots[2].type,
        s->slots[3].type);
    const bool readied = FramesUntil("the client's name, text and ready box", [s] {
        return s->slots[1].ready == 1 && std::strcmp(s->slots[1].name, "Cleo") == 0 && s->slots[1].chat[0] != 0;
    });
    Say("host sees slot 1: name %s, ready %d, text %s", s->slots[1].name, s->slots[1].ready, s->slots[1].chat);
    if (!readied) return false;
    SetupFrame();
    Say("picture %s", SaveSurfacePicture(GuiBackSurface, "setup_two_machines_host").c_str());
    ClickControl(kControlPlay, -1);
    DeliverMessages();
    SnapshotMouse(FrameMouseReader());
    s->Frame();  // "Play Game": the start runs inside this frame
    return ShellScreenId == kShellLeave;
}

bool ClientSetup() {
    SetupScreen* s = TheSetupScreen;
    const bool follows = FramesUntil("the host's choice", [s] {
        return s->selectedMission[0] == 1 && std::strcmp(s->slots[0].name, "Ann") == 0;
    });
    Say("client follows: mission %u (%s), slot 0 name %s, local slot %d", s->selectedMission[0],
        s->missions[s->selectedMission[0]].name ? s->missions[s->selectedMission[0]].name : "", s->slots[0].name,
        int(s->localSlot));
    if (!follows || s->localSlot != 1) return false;
    // The name typed into its field, a message into the text box.
    ClickControl(kControlName, 1);
    SetupFrame();
    Key(36);
    Type("Cleo");
    Key(13);
    SetupFrame();
    ClickControl(kControlChat, 1);
    SetupFrame();
    Type("GOOD LUCK");
    Key(13);
    Type("SEE YOU");
    SetupFrame();
    // The host made slots 2 and 3 computers: the client sees them too
    // before it says it is ready (printed either way).
    FramesUntil("the host's slots 2 and 3", [s] {
        return s->slots[2].type == kSetupComputer && s->slots[3].type == kSetupComputer;
    }, 15);
    Say("client sees slots 2 and 3: %s type %u, %s type %u", s->slots[2].name, s->slots[2].type, s->slots[3].name,
        s->slots[3].type);
    ClickControl(kControlReady, 1);
    SetupFrame();
    Say("client typed: name %s, text %s, ready %d", s->slots[1].name, s->slots[1].chat, s->slots[1].ready);
    SetupFrame();
    Say("picture %s", SaveSurfacePicture(GuiBackSurface, "setup_two_machines_client").c_str());
    // The host's start starts this machine too.
    const auto end = Steady::now() + std::chrono::seconds(90);
    while (ShellScreenId == kShellSetup && TheSetupScreen && Steady::now() < end) SetupFrame();
    return ShellScreenId == kShellLeave;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: setup_game_peer host|client <search port> <name> <config folder>\n");
        return 2;
    }
    const bool host = std::string(argv[1]) == "host";
    SetUpWizardMachine(windows, argv[2], argv[3], argv[4]);

    // The machine's game folder, display, fonts and strings.
    TempDir data;
    GuiTestDisplay display(640, 480, 16);
    FixtureFonts fonts(data, std::vector<int>{575}, std::vector<int>{511});
    WriteGameData(data);
    const std::vector<uint8_t> strings = SetupStringPage();
    ScrubStringLists[0] = ParseScrubStringPage(strings.data(), strings.size(), 0);
    SetFortClassReader(ReadFortFileClass);
    // The unit table and hex distances the set-up's judgement of each
    // fortress reads, as a battle's start would.
    SetRoundNumberTuning();
    InstallSmallUnitTable();
    BuildHexDistanceOrder();
    GameSrand(63);
    LastSetupRecord = new LastSetup();
    TextLine focusLine(255, 32, 126);
    SetFocusTextLine(&focusLine);
    if (!display.Ok() || !ScrubStringLists[0]) {
        Say("no display or strings");
        return 1;
    }

    // The connection screen from the start menu's choice.
    ConnectionWizard wizard;
    WizardScript script(windows, host);
    wizard.onIdle = [&script](ConnectionWizard& w) { script(w); };
    TheWizard = &wizard;
    TheConnectionScreenServices.makeGame = MakeScriptedGame;
    ShellScreenId = kShellConnection;
    ReplaceConnectionScreen();
    const auto end = Steady::now() + std::chrono::seconds(90);
    while (ShellScreenId == kShellConnection && Steady::now() < end) {
        ConnectionScreenFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    DeleteConnectionScreen();
    if (ShellScreenId != kShellSetup || !TheSetupScreen || !TheNetGame) {
        Say("connection screen ended on screen %d", int(ShellScreenId));
        return 1;
    }
    Say("set-up screen: row %d, %s", int(TheSetupScreen->LocalRow()), host ? "hosting" : "joined");
    FramesUntil("the screen to run", [] { return TheSetupScreen->state == kSetupRunning; }, 10);

    const bool started = host ? HostSetup() : ClientSetup();
    Say("started %d, screen %d, game kind %d, network flag %u", started, int(ShellScreenId), int(GameKind),
        unsigned(NetworkGameFlag));
    int equal = 0;
    if (started) {
        for (int k = 0; k < 4; ++k) {
            const std::vector<uint8_t> copy = ReadBytes(data / ("CFD/CFF" + std::to_string(k)));
            const std::vector<uint8_t> source = ReadBytes(data / ("aiscript/greyvale/keep" + std::to_string(k) + ".for"));
            const bool same = !copy.empty() && copy == source;
            equal += same;
            Say("copy %d: %zu bytes, equal to its source %d", k, copy.size(), int(same));
        }
        const int32_t row = TheNetGame->session->Players().GetLocalPlayerIndex();
        const PlayerMask others = TheNetGame->session->Players().GroupMask(2);
        Say("local row %d addressed by the group mask: %u", int(row), unsigned(RowLevel(others, row)));
        Say("line-up: %s / %s, mission %d", reinterpret_cast<const char*>(Score->records[0] + 93),
            reinterpret_cast<const char*>(Score->records[1] + 93), int(CurrentMission));
        // Every slot's record and every team's as the game reads them.
        for (int k = 0; k < 4; ++k)
            Say("line-up slot %d: %s, team %d, in use %d, path %s", k,
                reinterpret_cast<const char*>(Score->records[k] + 93), int(int8_t(Score->records[k][85])),
                int(Score->records[k][90]), reinterpret_cast<const char*>(Score->records[k] + 113));
        for (int t = 0; t < 4; ++t) {
            const uint8_t* team = Score->teamRecords[t];
            Say("line-up team %d: %s, members %u (%u %u %u %u), target %d", t,
                reinterpret_cast<const char*>(team + 16), unsigned(LoadU32LE(team + 36)),
                unsigned(LoadU32LE(team + 40)), unsigned(LoadU32LE(team + 44)), unsigned(LoadU32LE(team + 48)),
                unsigned(LoadU32LE(team + 52)), int(int32_t(LoadU32LE(team + 56))));
        }
    }
    // Let the last acknowledgements go before leaving.
    const auto settle = Steady::now() + std::chrono::milliseconds(1500);
    while (TheNetGame && Steady::now() < settle) {
        NetPump(TheNetGame);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    DeleteSetupScreen();
    CloseNetGame(&TheNetGame, 1);
    Say("closed %d", TheNetGame == nullptr);
    SetFocusTextLine(nullptr);
    delete LastSetupRecord;
    LastSetupRecord = nullptr;
    DeleteModalBox();
    DeleteScoreScreen();
    FreeScrubStringLists(ScrubStringLists[0]);
    ScrubStringLists[0] = nullptr;
    SetFortClassReader(nullptr);
    return started && equal == 4 && GameKind == 3 ? 0 : 1;
}
