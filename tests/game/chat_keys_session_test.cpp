// End to end: the chat line of a running network game takes the player's
// keys as the program receives them. Each key is what the host makes of a
// real key: the key event for the keyboard tables, then the key-down (and
// the character) sent to the program's window procedure, then a game frame
// on a manual clock. The session start installs the key filter; Enter opens
// the line, characters fill it, the Left arrow erases, Esc cancels, Enter
// sends the line to the other machine's chat log. While the line is typed
// neither the hotkeys nor the fortress's helm act on the same keys, and
// Enter does not open the line while a message box is open.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_ports.h"
#include "app/game_session.h"
#include "app/window_procedure.h"
#include "fort/fort.h"
#include "fort/fort_tick.h"
#include "frontend/front_end_state.h"
#include "game/app_state.h"
#include "game/player_view.h"
#include "game/session_fixture.h"
#include "game/simulation_frame.h"
#include "frontend/mission_map/mission_map_screen.h"
#include "gui/dialog/modal_box.h"
#include "gui/dialog/modal_panel.h"
#include "gui/gui_screens.h"
#include "host/input/host_keyboard.h"
#include "network/chat_input.h"
#include "network/game_message_table.h"
#include "network/replication_machines.h"
#include "platform/input/game_keys.h"
#include "platform/input/keyboard.h"
#include "script/script_vm.h"
#include "support/fort/ascii_fort.h"
#include "support/fort/fort_design_files.h"
#include "support/fort/fort_tuning_fixture.h"

namespace velmora {
namespace {

// The display framework is not under test: every message goes on to the
// procedure's own handling.
int PassOn(int* stop, int64_t* result, WindowHandle, uint32_t, uint64_t, int64_t) {
    *stop = 0;
    *result = 0;
    return 1;
}

// An open message box. Its art is not part of this test: the box is only
// there, as after ShowMessageBox.
class OpenBox final : public ModalPanel {
public:
    OpenBox() : ModalPanel("Connection lost.", nullptr) {}
    int Update(int32_t, int32_t) override { return kModalInside; }
    static void Show() {
        DeleteModalBox();
        CurrentModalBox = new OpenBox;
    }
};

constexpr uint8_t kVkEnter = 13, kVkEsc = 27, kVkLeft = 37;

class ChatKeysSessionTest : public test::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        ASSERT_EQ(StartGameSession(0), 1);
        sessionDisplay_ = MissionMachine;
        ASSERT_NE(sessionDisplay_, nullptr);
        ASSERT_NE(TheChatInput, nullptr);
        App.appMode = kAppModeInGame;
        savedHook_ = Ports().displayWindowHook;
        Ports().displayWindowHook = PassOn;
        SetDefaultKeyMap();
        (void)MainLoopKeyboardReader();
        HostResetAsyncKeys();

        // The player's fortress, away from the origin and turned.
        test::SetRoundNumberTuning();
        test::InstallSmallUnitTable();
        test::FortDesign design;
        design.name = "helm";
        ASSERT_TRUE(test::FortDesignFromAscii(&design, {" . o o .", ". o o o", " . o o ."}, 14, 15));
        ASSERT_TRUE(test::RegisterFortDesign(&design));
        FortSpec spec;
        spec.designName = "helm";
        spec.x = 640.0f;
        spec.z = -380.0f;
        spec.heading = 1.1f;
        spec.flags = kFortPresent | kFortDrawn | kFortPlayerSpec | kFortPlayerSteered;
        fort_ = TheFortFreeList.first;
        ASSERT_NE(fort_, nullptr);
        ASSERT_EQ(fort_->InitFortFromSpec(spec, 0, 0), 1);
        ASSERT_EQ(CurrentPlayerView->followed, fort_);

        // Two machines on the in-process network; this program is machine 0.
        machines_ = std::make_unique<testing::ReplicationMachines>(2, FaultSettings{}, AddGameMessageHandlers);
        auto& net = *machines_;
        net[0].Use();
        for (int r = 0; r < 2; ++r) net[0].session->Players().SetPlayerData(r, 0, uint32_t(r));
        for (int i = 0; i < 20; ++i) net.Pump();
        for (int m = 0; m < 2; ++m) {
            scores_[m].records[0][kScoreTeamOffset] = 0;
            scores_[m].records[1][kScoreTeamOffset] = 1;
            for (int slot = 2; slot < kScorePlayerCount; ++slot) scores_[m].records[slot][kScoreTeamOffset] = 255;
            scores_[m].localPlayer = uint8_t(net[m].Row());
            ScriptVM* display = m == 0 ? sessionDisplay_ : &otherDisplay_;
            net[m].onUse = [this, m, display] {
                Score = &scores_[m];
                MissionMachine = display;
            };
        }
        net[0].Use();
    }
    void TearDown() override {
        DeleteModalBox();
        machines_.reset();
        Score = nullptr;
        MissionMachine = sessionDisplay_;
        Ports().displayWindowHook = savedHook_;
        HostResetAsyncKeys();
        RestartPending = 0;
        SessionTest::TearDown();
    }

    // One pass of the main loop with a key pressed: the keyboard tables roll
    // into a new frame, the key arrives (tables, then the window's key-down
    // and character), the game frame runs; the key is let go before the
    // next pass.
    void Press(uint8_t vk, char ch = 0) {
        SnapshotKeyboard(MainLoopKeyboardReader());
        HostKeyEvent down;
        down.virtualKey = vk;
        HostDeliverKeyEvent(down);
        const int64_t info = int64_t(HostKeyEventInfo(down));
        MainWndProc(App.mainWindow, kMsgKeyDown, vk, info);
        if (ch) MainWndProc(App.mainWindow, kMsgChar, uint8_t(ch), info);
        Frame();
        HostKeyEvent up = down;
        up.keyUp = true;
        HostDeliverKeyEvent(up);
        SnapshotKeyboard(MainLoopKeyboardReader());
        Frame();
    }
    void Type(const char* text) {
        for (const char* c = text; *c; ++c) {
            const char upper = (*c >= 'a' && *c <= 'z') ? char(*c - 32) : *c;
            Press(uint8_t(upper), *c);
        }
    }
    void Frame() {
        machines_->clock.Advance(32);
        machines_->machines[0]->Use();
        SimulationFrame(0);
    }
    // Lets the other machine receive: both sessions pump a while.
    void Deliver() {
        for (int i = 0; i < 30; ++i) machines_->Pump(20);
        machines_->machines[0]->Use();
    }
    // The lines of a message display (without its separator rules).
    std::vector<std::string> Lines(const ScriptVM& display) const {
        std::vector<std::string> out;
        for (const auto& line : display.messageLines)
            if (line[0] && line[0] != '-') out.emplace_back(line);
        return out;
    }

    Fort* fort_ = nullptr;
    ScriptVM* sessionDisplay_ = nullptr;
    ScriptVM otherDisplay_;
    ScoreScreen scores_[2];
    std::unique_ptr<testing::ReplicationMachines> machines_;
    decltype(Ports().displayWindowHook) savedHook_ = nullptr;
};

TEST_F(ChatKeysSessionTest, KeysReachTheChatLineThroughTheWindowAndNotTheGameWhileTyping) {
    ChatInput& chat = *TheChatInput;
    // Before the line is open the same keys are the game's: Left turns the
    // fortress, H switches the target level.
    SnapshotKeyboard(MainLoopKeyboardReader());
    HostKeyEvent left;
    left.virtualKey = kVkLeft;
    HostDeliverKeyEvent(left);
    MainWndProc(App.mainWindow, kMsgKeyDown, kVkLeft, int64_t(HostKeyEventInfo(left)));
    Frame();
    EXPECT_NE(fort_->controlBits[0] & kControlTurnLeft, 0) << "the helm takes Left outside the chat";
    left.keyUp = true;
    HostDeliverKeyEvent(left);
    Frame();
    const uint32_t level = CurrentPlayerView->targetLevel;
    Press('H');
    EXPECT_NE(CurrentPlayerView->targetLevel, level) << "H switches the target level outside the chat";
    Press('H');
    ASSERT_EQ(CurrentPlayerView->targetLevel, level);
    EXPECT_EQ(chat.typing, 0);

    // Enter opens the line on the first valid target: with one enemy and no
    // team mate only "all players" addresses anyone.
    Press(kVkEnter);
    ASSERT_EQ(chat.typing, 1);
    EXPECT_EQ(chat.target, kChatToAll);
    Type("Hold the ridgex");
    EXPECT_STREQ(chat.text, "Hold the ridgex");
    EXPECT_EQ(CurrentPlayerView->targetLevel, level) << "the H of the line switched nothing";

    // Left erases the last character and the fortress holds its course.
    SnapshotKeyboard(MainLoopKeyboardReader());
    left.keyUp = false;
    HostDeliverKeyEvent(left);
    MainWndProc(App.mainWindow, kMsgKeyDown, kVkLeft, int64_t(HostKeyEventInfo(left)));
    Frame();
    EXPECT_EQ(fort_->controlBits[0] & kControlTurnLeft, 0) << "Left erased, it did not steer";
    left.keyUp = true;
    HostDeliverKeyEvent(left);
    Frame();
    EXPECT_STREQ(chat.text, "Hold the ridge");
    EXPECT_EQ(chat.typing, 1);

    // Enter sends: shown here at once, on the other machine once it arrives.
    Press(kVkEnter);
    EXPECT_EQ(chat.typing, 0);
    EXPECT_EQ(Lines(*sessionDisplay_), std::vector<std::string>{"Host: Hold the ridge"});
    Deliver();
    EXPECT_EQ(Lines(otherDisplay_), std::vector<std::string>{"Host: Hold the ridge"});

    // Esc cancels a line: nothing is sent.
    Press(kVkEnter);
    ASSERT_EQ(chat.typing, 1);
    Type("never mind");
    Press(kVkEsc);
    EXPECT_EQ(chat.typing, 0);
    Press(kVkEnter);  // opens a new, empty line
    EXPECT_STREQ(chat.text, "");
    Press(kVkEsc);
    Deliver();
    EXPECT_EQ(Lines(otherDisplay_), std::vector<std::string>{"Host: Hold the ridge"});

    // While a message box is open Enter is the box's and characters stay
    // out of the line.
    OpenBox::Show();
    ASSERT_NE(CurrentModalBox, nullptr);
    Press(kVkEnter);
    EXPECT_EQ(chat.typing, 0);
    DeleteModalBox();
    Press(kVkEnter);
    EXPECT_EQ(chat.typing, 1);
    OpenBox::Show();
    Type("ab");
    EXPECT_STREQ(chat.text, "");
    DeleteModalBox();
    Press(kVkEsc);
    ASSERT_EQ(chat.typing, 0);

    // The interface's other modal states keep Enter for themselves too.
    GridDeviceShownInGame = 1;  // the in-game menu
    Press(kVkEnter);
    EXPECT_EQ(chat.typing, 0) << "in-game menu";
    GridDeviceShownInGame = 0;
    ASSERT_NE(TheMissionMapScreen, nullptr);
    TheMissionMapScreen->open = 1;
    Press(kVkEnter);
    EXPECT_EQ(chat.typing, 0) << "mission map";
    TheMissionMapScreen->open = 0;
    Press(kVkEnter);
    EXPECT_EQ(chat.typing, 1);
}

}  // namespace
}  // namespace velmora
