// The options and key pages driven through a written menu file in the grid
// device: which elements the table binds, the device choice forcing and
// freeing the options it rules, the key prompt, the two accept commands and
// the music level.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "frontend/file_dialog/file_dialog.h"
#include "frontend/front_end_state.h"
#include "frontend/game_screens.h"
#include "frontend/shell_state.h"
#include "gui/dialog/modal_box.h"
#include "network/net_game.h"
#include "gui/text/tooltip_box.h"
#include "host/input/host_mouse.h"
#include "menu/grid_item.h"
#include "options_fixture.h"
#include "platform/input/fast_mouse.h"
#include "platform/input/memory_screen.h"
#include "platform/sound/sound_globals.h"
#include "platform/sound/sound_stream.h"
#include "platform/sound/sound_test_env.h"
#include "support/wav_writer.h"

namespace velmora {
namespace {

using test::GridWorld;
using test::OptionsPages;
using test::ElementWithId;
using test::ElementNamed;
using test::kKeyPage;
using test::kOptionsPage;

constexpr uint32_t kShiftInfo = 0x2Au << 16;
constexpr uint32_t kExtended = 1u << 24;

void TestQuitFrame() {}
void TestLeaveFrame() {}

class OptionsPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        CurrentSettings = DefaultSettings();
        FrontEndSettings = DefaultSettings();
        TheOptionsServices() = OptionsServices{};
        ASSERT_TRUE(world_.Ok());
        ASSERT_TRUE(pages_.Load());
    }
    void TearDown() override {
        TheOptionsServices() = OptionsServices{};
        CurrentSettings = DefaultSettings();
        FrontEndSettings = DefaultSettings();
    }
    bool CurrentFileWritten() const { return std::filesystem::exists(world_.Dir() / "Current.str"); }

    GridWorld world_;
    OptionsPages pages_{world_};
};

TEST_F(OptionsPagesTest, TheTableBindsItsEightySixIdsAndThreeNames) {
    std::set<int> bound;
    int unboundWithId = 0;
    for (MenuScreen* s = FirstMenuScreen; s; s = s->next)
        for (MenuElement* e = s->firstElement; e; e = e->next) {
            const int id = e->CustomId();
            if (id <= 0) continue;
            if (e->handler) bound.insert(id);
            else ++unboundWithId;
        }
    std::set<int> want;
    for (int id : {15, 16, 17, 18, 63, 64, 65, 66, 67, 68, 69, 70, 80, 81, 82, 83, 84, 85}) want.insert(id);
    for (int id = 22; id <= 62; ++id) want.insert(id);
    for (int id = 90; id <= 116; ++id) want.insert(id);
    ASSERT_EQ(want.size(), 86u);
    EXPECT_EQ(bound, want);
    EXPECT_EQ(unboundWithId, 4) << "ids 19, 71, 86 and 117 are no one's";
    // The names: the title shows the edited copy's name from its binding on.
    MenuElement* title = MenuScreenAt(kOptionsPage)->firstElement;
    ASSERT_NE(title->handler, nullptr);
    EXPECT_STREQ(title->text, "Configuration:  Default Settings");
    EXPECT_NE(ElementNamed(kKeyPage, "Restore Default Keys")->handler, nullptr);
    EXPECT_NE(ElementNamed(kKeyPage, "Accept Keys")->handler, nullptr);
    // Bound, the value elements and key buttons show the edited copy.
    EXPECT_EQ(ElementWithId(kOptionsPage, 27)->selection, 2);  // option 5
    EXPECT_EQ(ElementWithId(kOptionsPage, 29)->selection, 4);  // option 7 shown as 8 - 4
    EXPECT_STREQ(ElementWithId(kKeyPage, 90)->text, "Up");
    EXPECT_STREQ(ElementWithId(kKeyPage, 116)->text, "F6");
}

// In the front end an alternative device forces and greys the options it
// rules; going back to the normal device leaves their values but frees
// them. A device the display does not offer is refused.
TEST_F(OptionsPagesTest, TheDeviceChoiceForcesAndFreesTheOptionsItRules) {
    TheOptionsServices().deviceOffered = [](int which) { return which == 1; };
    FrontEndSettings.options[kOptionResolution] = 4;
    CurrentSettings = FrontEndSettings;
    FirstMenuScreen->ReleaseAll();
    ASSERT_TRUE(pages_.Open(kOptionsPage));
    MenuElement* device = ElementWithId(kOptionsPage, 28);
    pages_.Choose(device, 1);
    EXPECT_EQ(device->selection, 1);
    const int forced[6][2] = {{3, 1}, {4, 0}, {5, 2}, {1, 0}, {2, 2}, {0, 2}};
    for (const auto& f : forced) {
        EXPECT_EQ(FrontEndSettings.options[f[0]], f[1]) << "option " << f[0];
        EXPECT_EQ(ElementWithId(kOptionsPage, 22 + f[0])->selection, f[1]) << "option " << f[0];
    }
    EXPECT_EQ(FrontEndSettings.options[kOptionDevice], 1);
    EXPECT_STREQ(FrontEndSettings.name, "Current Settings");
    for (int id : {22, 23, 25, 26, 27}) {
        EXPECT_EQ(ElementWithId(kOptionsPage, id)->enabled, 0) << id;
        EXPECT_EQ(ElementWithId(kOptionsPage, id)->fontId, 4) << id;
    }
    EXPECT_EQ(ElementWithId(kOptionsPage, 24)->enabled, 1) << "ground quality stays editable";
    // Greyed, the resolution does not open its pop-up.
    pages_.Click(ElementWithId(kOptionsPage, 27));
    EXPECT_FALSE(pages_.device.ItemOpen());

    pages_.Choose(device, 0);
    EXPECT_EQ(FrontEndSettings.options[kOptionDevice], 0);
    EXPECT_EQ(FrontEndSettings.options[kOptionResolution], 2) << "the forced values stay";
    for (int id : {22, 23, 25, 26, 27}) {
        EXPECT_EQ(ElementWithId(kOptionsPage, id)->enabled, 1) << id;
        EXPECT_EQ(ElementWithId(kOptionsPage, id)->fontId, 0) << id;
    }
    pages_.Choose(ElementWithId(kOptionsPage, 27), 4);
    EXPECT_EQ(FrontEndSettings.options[kOptionResolution], 4);

    // The second device is not offered: its entry is disabled in the list,
    // and a value of 2 falls back to 0.
    pages_.Click(device);
    ASSERT_TRUE(pages_.device.ItemOpen());
    auto* values = static_cast<MenuValueList*>(device);
    EXPECT_EQ(values->entryEnabled, (std::vector<uint8_t>{1, 1, 0}));
    world_.Input(630, 470, false, false, {27});
    pages_.device.Frame();
    device->selection = 2;
    pages_.device.RedrawPage();
    EXPECT_EQ(device->selection, 0);
    EXPECT_EQ(FrontEndSettings.options[kOptionDevice], 0);
}

// A quick tap on a RESOLUTION entry, its press and release both given to
// the exclusive mouse before its thread reads it (a touchpad tap, a click
// sent in one go), takes the entry as a slow click does.
TEST_F(OptionsPagesTest, AQuickTapThroughTheExclusiveMouseTakesAResolution) {
    ASSERT_TRUE(pages_.Open(kOptionsPage));
    MenuElement* resolution = ElementWithId(kOptionsPage, 27);
    ASSERT_NE(resolution, nullptr);
    ASSERT_NE(resolution->selection, 4);
    pages_.Click(resolution);
    ASSERT_TRUE(pages_.device.ItemOpen());
    auto* popup = static_cast<GridPopupList*>(pages_.device.items);
    const int32_t x = popup->rect.left + 14;
    const int32_t y = popup->rect.top + test::GridArtPieceAt(23).height + 6 + 4 * popup->lineHeight + 1;

    testing::MemoryScreen screen(640, 480, /*backPage=*/true);
    FastMouse mouse;
    ASSERT_EQ(mouse.Init(&screen, /*startThread=*/false), 1);
    SetFastMouse(&mouse);
    HostMouseDeviceFeedPosition(x, y);
    mouse.ServiceOnce(0);
    world_.Quiet(x, y);
    pages_.device.Frame();
    ASSERT_TRUE(pages_.device.ItemOpen());
    EXPECT_EQ(popup->selection, 4) << "the entry under the pointer is lit";

    HostMouseDeviceFeedButton(0, true);
    HostMouseDeviceFeedButton(0, false);
    mouse.ServiceOnce(0);
    world_.Quiet(x, y);
    pages_.device.Frame();
    world_.Quiet(x, y);
    pages_.device.Frame();
    SetFastMouse(nullptr);
    EXPECT_FALSE(pages_.device.ItemOpen()) << "the tap closed the list";
    EXPECT_EQ(resolution->selection, 4);
    EXPECT_EQ(FrontEndSettings.options[kOptionResolution], 4);
}

TEST_F(OptionsPagesTest, InAGameTheDisplayOptionsAndTheFrontEndCommandsAreGreyed) {
    world_.SetPhase(kGuiPhaseInGame);
    InGameMenuPanel menu;
    TheInGameMenu = &menu;
    ASSERT_TRUE(pages_.Open(kOptionsPage));
    for (int id : {23, 25, 26, 27, 28, 18, 84}) {
        EXPECT_EQ(ElementWithId(kOptionsPage, id)->enabled, 0) << id;
        EXPECT_EQ(ElementWithId(kOptionsPage, id)->fontId, 4) << id;
    }
    for (int id : {22, 24, 29, 16, 17}) EXPECT_EQ(ElementWithId(kOptionsPage, id)->enabled, 1) << id;
    EXPECT_EQ(ElementWithId(kOptionsPage, 68)->joinMode, kJoinNone);
    EXPECT_EQ(ElementWithId(kOptionsPage, 69)->joinMode, kJoinHidden);
    // No fortress in view: neither save is offered.
    EXPECT_EQ(ElementWithId(kOptionsPage, 80)->enabled, 0);
    EXPECT_EQ(ElementWithId(kOptionsPage, 82)->enabled, 1);
    // Restart closes the panel and asks for the restart.
    // The panel is closed by its own page: the device no longer counts as
    // shown in the game (the steering keys and the chat read that) and gives
    // back the pause it held, though the render step will not run it again.
    RestartPending = 0;
    menu.open = 1;
    ASSERT_TRUE(GridDeviceIsOpenInGame());
    ASSERT_EQ(pages_.device.pauseHeld, 1);
    pages_.Click(ElementWithId(kOptionsPage, 64));
    EXPECT_EQ(RestartPending, 1);
    EXPECT_EQ(menu.open, 0);
    EXPECT_FALSE(GridDeviceIsOpenInGame());
    EXPECT_EQ(pages_.device.pauseHeld, 0);
    RestartPending = 0;
    // The game's render step runs the device with the mouse capture off.
    int32_t capture = 1;
    TheOptionsServices().mouseCapture = &capture;
    ASSERT_EQ(pages_.device.state, kGridDoorsClosing);
    const int16_t before = pages_.device.doorStep;
    RunGridDeviceInGame();
    EXPECT_EQ(capture, 0);
    EXPECT_EQ(pages_.device.doorStep, before - 1) << "one device frame ran";
    TheInGameMenu = nullptr;
}

// In a network game the menu's restart answers as the restart key: a
// machine restarting on its own would tear down the copies of the other
// machines' fortresses, which their owners never announce again. It is
// shown unavailable, and a click neither closes the menu nor asks for a
// restart; ending the game stays offered. (In a game of one machine the
// same entry restarts: InAGameTheDisplayOptionsAndTheFrontEndCommandsAreGreyed.)
TEST_F(OptionsPagesTest, InANetworkGameRestartIsGreyedAndAsksForNothing) {
    world_.SetPhase(kGuiPhaseInGame);
    InGameMenuPanel menu;
    TheInGameMenu = &menu;
    TheNetGame = CreateNetGame();
    ASSERT_TRUE(pages_.Open(kOptionsPage));
    MenuElement* restart = ElementWithId(kOptionsPage, 64);
    ASSERT_NE(restart, nullptr);
    EXPECT_EQ(restart->enabled, 0);
    EXPECT_EQ(restart->fontId, 4);
    EXPECT_EQ(ElementWithId(kOptionsPage, 67)->enabled, 1) << "the game can still be ended";
    RestartPending = 0;
    menu.open = 1;
    pages_.Click(restart);
    EXPECT_EQ(RestartPending, 0);
    EXPECT_EQ(menu.open, 1) << "the refused entry leaves the menu open";
    CloseNetGame(&TheNetGame, 0);
    TheInGameMenu = nullptr;
}

// A game torn down while its menu shows (a game loaded from the menu's
// page, the end of the session) takes the menu's shown flag with its device.
TEST_F(OptionsPagesTest, ADeviceDeletedWhileShownInAGameLeavesNoMenuBehind) {
    world_.SetPhase(kGuiPhaseInGame);
    InGameMenuPanel menu;
    TheInGameMenu = &menu;
    auto device = std::make_unique<GridDevice>();
    TheGridDevice = device.get();
    OpenGridDevicePage(kOptionsPage);
    for (int frame = 0; frame < 60 && device->state != kGridRunning; ++frame) {
        world_.Quiet(630, 470);
        device->Frame();
    }
    ASSERT_EQ(device->state, kGridRunning);
    ASSERT_TRUE(GridDeviceIsOpenInGame());
    device.reset();
    EXPECT_FALSE(GridDeviceIsOpenInGame());
    EXPECT_EQ(TheGridDevice, nullptr);
    TheInGameMenu = nullptr;
}

// Opened from the main menu there is no game: restart and end game are
// shown unavailable and a click on them neither asks for a restart nor
// leaves for a game that is not there.
TEST_F(OptionsPagesTest, WithNoGameRestartAndEndGameAreGreyedAndDoNothing) {
    TheOptionsServices().leaveFrame = TestLeaveFrame;
    const FrameFunction savedFrame = App.frameFunction;
    ASSERT_TRUE(pages_.Open(kOptionsPage));
    for (int id : {64, 67}) {
        EXPECT_EQ(ElementWithId(kOptionsPage, id)->enabled, 0) << id;
        EXPECT_EQ(ElementWithId(kOptionsPage, id)->fontId, 4) << id;
    }
    RestartPending = 0;
    InGameMenuEndFlag = 0;
    ShellActive = 1;
    pages_.Click(ElementWithId(kOptionsPage, 64));
    pages_.Click(ElementWithId(kOptionsPage, 67));
    EXPECT_EQ(RestartPending, 0);
    EXPECT_EQ(InGameMenuEndFlag, 0);
    EXPECT_NE(App.frameFunction, &TestLeaveFrame);
    App.frameFunction = savedFrame;
}

// The mission pick chooses the next game in the front end; shown inside a
// game (a career mission here) it leaves the running game's kind and
// mission alone, so that its save names its own files.
TEST_F(OptionsPagesTest, TheMissionPickSetsTheNextGameOnlyInTheFrontEnd) {
    struct Case {
        uint8_t phase;
        int32_t kind;
        int16_t mission;
    };
    for (const Case c : {Case{kGuiPhaseInGame, 1, 4}, Case{kGuiPhaseFrontEndRunning, 2, 13}}) {
        world_.SetPhase(c.phase);
        InGameMenuPanel menu;
        TheInGameMenu = c.phase == kGuiPhaseInGame ? &menu : nullptr;
        GameKind = 1;
        CurrentMission = 4;
        ASSERT_NE(ElementWithId(test::kMissionPickPage, 70), nullptr);
        ASSERT_TRUE(pages_.Open(test::kMissionPickPage));
        EXPECT_EQ(GameKind, c.kind) << c.phase;
        EXPECT_EQ(CurrentMission, c.mission) << c.phase;
        EXPECT_EQ(ElementWithId(kOptionsPage, 70), nullptr) << "the options page a game opens has no mission pick";
        TheInGameMenu = nullptr;
    }
    GameKind = 0;
    CurrentMission = kNoMission;
}

// Quit installs the quit frame and ends the shell; a link leads to the
// page for the screen's width; in a game started from the shell the end
// command marks the game ended by the player, closes the panel and
// installs the leave frame.
TEST_F(OptionsPagesTest, QuitLinksAndEndGameReachTheirFramesAndPages) {
    TheOptionsServices().quitFrame = TestQuitFrame;
    TheOptionsServices().leaveFrame = TestLeaveFrame;
    const FrameFunction savedFrame = App.frameFunction;
    ASSERT_TRUE(pages_.Open(kOptionsPage));
    ShellActive = 1;
    pages_.Click(ElementWithId(kOptionsPage, 15));
    EXPECT_EQ(App.frameFunction, &TestQuitFrame);
    EXPECT_EQ(ShellActive, 0);

    MenuElement* link = ElementWithId(kOptionsPage, 65);
    world_.Input(link->drawnX + 1, link->drawnY + 1, true);
    pages_.device.Frame();
    ASSERT_TRUE(pages_.RunUntilRunning());
    EXPECT_EQ(pages_.device.screen, MenuScreenAt(5)) << "640 wide: the wide page";

    world_.SetPhase(kGuiPhaseInGame);
    InGameMenuPanel menu;
    menu.open = 1;
    TheInGameMenu = &menu;
    // A game started from the shell: its teardown cleared FrontEndEnabled,
    // the shell was not quit.
    const uint8_t savedFrontEnd = FrontEndEnabled;
    FrontEndEnabled = 0;
    ShellActive = 1;
    InGameMenuEndFlag = 0;
    pages_.device.screenIndex = kOptionsPage;
    pages_.device.state = kGridBuild;
    ASSERT_TRUE(pages_.RunUntilRunning());
    ASSERT_TRUE(GridDeviceIsOpenInGame());
    pages_.Click(ElementWithId(kOptionsPage, 67));
    EXPECT_EQ(InGameMenuEndFlag, 1);
    EXPECT_EQ(menu.open, 0);
    EXPECT_FALSE(GridDeviceIsOpenInGame()) << "the next game's keys are not held by this menu";
    EXPECT_EQ(pages_.device.pauseHeld, 0);
    EXPECT_EQ(App.frameFunction, &TestLeaveFrame);
    InGameMenuEndFlag = 0;
    FrontEndEnabled = savedFrontEnd;
    TheInGameMenu = nullptr;
    App.frameFunction = savedFrame;
}

// The settings buttons open the file dialog inside the device, which goes
// back to its page once the dialog has ended.
TEST_F(OptionsPagesTest, TheSettingsButtonsOpenTheFileDialogInTheDevice) {
    ASSERT_TRUE(pages_.Open(kOptionsPage));
    EXPECT_EQ(ElementWithId(kOptionsPage, 84)->enabled, 1) << "settings load is a front-end button";
    EXPECT_EQ(ElementWithId(kOptionsPage, 80)->enabled, 0) << "no fortress to save";
    pages_.Click(ElementWithId(kOptionsPage, 83));
    ASSERT_NE(TheFileDialog, nullptr);
    EXPECT_EQ(TheFileDialog->extension, ".str");
    EXPECT_EQ(TheFileDialog->mode, 1);
    EXPECT_EQ(TheFileDialog->owner, kFileDialogOptions);
    EXPECT_EQ(pages_.device.state, kGridFileDialog);
    delete TheFileDialog;
    ASSERT_EQ(TheFileDialog, nullptr);
    world_.Quiet(630, 470);
    pages_.device.Frame();
    EXPECT_EQ(pages_.device.state, kGridBuild);
    EXPECT_TRUE(pages_.RunUntilRunning());
}

// The hover tooltip appears from the tick after the pointer came to rest,
// beside the pointer away from the area's centre, inside the area.
TEST_F(OptionsPagesTest, TheHoverTooltipWaitsATickAndStaysInsideItsArea) {
    ManualClock clock(5000);
    SetClock(&clock);
    static char text[] = "A CAPTION";
    const DisplayRect area{0, 0, 640, 480};
    struct Case {
        int32_t x, y;
        bool right, below;
    } cases[] = {{100, 100, true, true}, {600, 400, false, false}, {630, 20, false, true}};
    for (const Case& c : cases) {
        world_.Quiet(c.x, c.y);
        ShowOptionTooltip(text, &area);
        EXPECT_EQ(OptionTooltip(), nullptr) << "not on the first frame";
        ShowOptionTooltip(text, &area);
        EXPECT_EQ(OptionTooltip(), nullptr) << "not within the same tick";
        clock.Advance(1);
        ShowOptionTooltip(text, &area);
        const TooltipBox* box = OptionTooltip();
        ASSERT_NE(box, nullptr);
        if (c.right) EXPECT_EQ(box->rect.left, c.x + 8);
        else EXPECT_EQ(box->rect.right, c.x - 8);
        if (c.below) EXPECT_EQ(box->rect.top, c.y + 8);
        else EXPECT_EQ(box->rect.bottom, c.y - 8);
        EXPECT_GE(box->rect.left, 0);
        EXPECT_LE(box->rect.right, 640);
        // Another element hovered: the box goes.
        static char other[] = "OTHER";
        ShowOptionTooltip(other, &area);
        EXPECT_EQ(OptionTooltip(), nullptr);
        CloseOptionTooltip();
    }
    SetClock(nullptr);
}

// The prompt as the player meets it: Shift alone waits, the keypad Enter
// has a name of its own, Esc leaves the binding, a key that may not be
// bound is refused, a key bound twice leaves the other game key unbound.
TEST_F(OptionsPagesTest, TheKeyPromptBindsSkipsRefusesAndUnbinds) {
    ASSERT_TRUE(pages_.Open(kKeyPage));
    world_.sound.keys.clear();
    MenuElement* up = ElementWithId(kKeyPage, 90);
    pages_.Click(up);
    ASSERT_EQ(KeyPromptButton, up);
    EXPECT_TRUE(IsKeyPromptActive());
    world_.sound.keys.clear();
    pages_.Keys({{16, kShiftInfo}});
    EXPECT_EQ(KeyPromptButton, up) << "Shift is passed over";
    EXPECT_TRUE(world_.sound.keys.empty());
    pages_.Keys({{'K', 0}});
    EXPECT_EQ(KeyPromptButton, nullptr);
    EXPECT_EQ(FrontEndSettings.keyRemap[0x26], 'K');
    EXPECT_STREQ(up->text, "K");
    EXPECT_EQ(world_.sound.keys, std::vector<int>{0});
    EXPECT_STREQ(FrontEndSettings.name, "Current Settings");

    struct Case {
        const char* what;
        int button;
        std::pair<uint32_t, uint32_t> key;
        uint8_t bound;
        std::vector<int> sounds;
    };
    const Case cases[] = {
        {"keypad Enter", 91, {13, kExtended}, 95, {0}},
        {"Esc cancels quietly", 92, {27, 0}, 0x25, {}},
        {"A may not be bound", 93, {'A', 0}, 0x27, {1}},
        {"F1 may not be bound", 93, {112, 0}, 0x27, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pages_.Click(ElementWithId(kKeyPage, c.button));
        ASSERT_TRUE(IsKeyPromptActive());
        world_.sound.keys.clear();
        pages_.Keys({c.key});
        EXPECT_FALSE(IsKeyPromptActive());
        EXPECT_EQ(FrontEndSettings.keyRemap[test::KeyButtonCode(c.button)], c.bound);
        EXPECT_EQ(world_.sound.keys, c.sounds);
        EXPECT_EQ(pages_.device.state, kGridRunning) << "Esc answers the prompt, not the device";
    }
    EXPECT_STREQ(ElementWithId(kKeyPage, 91)->text, "PAD Ent");

    // K again, for Home: Up loses it.
    pages_.Click(ElementWithId(kKeyPage, 94));
    pages_.Keys({{'K', 0}});
    EXPECT_EQ(FrontEndSettings.keyRemap[0x24], 'K');
    EXPECT_EQ(FrontEndSettings.keyRemap[0x26], 0);
    EXPECT_STREQ(up->text, "None");

    // A prompt still waiting when the pages are freed ends with them.
    pages_.Click(ElementWithId(kKeyPage, 95));
    ASSERT_TRUE(IsKeyPromptActive());
    FreeMenuScreens();
    EXPECT_FALSE(IsKeyPromptActive());
    EXPECT_FALSE(ShowKeyPrompt());
}

// "Restore Default Keys" edits only the copy: Cancel brings the applied
// keys back.
TEST_F(OptionsPagesTest, RestoringTheDefaultKeysIsUndoneByCancel) {
    CurrentSettings.keyRemap[0x26] = 'K';
    FrontEndSettings = CurrentSettings;
    FirstMenuScreen->ReleaseAll();
    ASSERT_TRUE(pages_.Open(kKeyPage));
    MenuElement* up = ElementWithId(kKeyPage, 90);
    EXPECT_STREQ(up->text, "K");
    pages_.Click(ElementNamed(kKeyPage, "Restore Default Keys"));
    EXPECT_EQ(FrontEndSettings.keyRemap[0x26], 0x26);
    EXPECT_STREQ(up->text, "Up");
    EXPECT_EQ(CurrentSettings.keyRemap[0x26], 'K');
    pages_.Click(ElementWithId(kKeyPage, 17));
    EXPECT_EQ(FrontEndSettings.keyRemap[0x26], 'K');
    EXPECT_STREQ(up->text, "K");
    EXPECT_FALSE(CurrentFileWritten());
}

// With a game key unbound "Accept Keys" leads to the page that says so and
// applies nothing; with all bound it accepts and goes back to the options.
TEST_F(OptionsPagesTest, AcceptKeysRefusesWhileAGameKeyIsUnbound) {
    ASSERT_TRUE(pages_.Open(kKeyPage));
    pages_.Click(ElementWithId(kKeyPage, 94));  // Home takes Up's key
    pages_.Keys({{0x26, 0}});
    ASSERT_EQ(FrontEndSettings.keyRemap[0x26], 0);
    MenuElement* accept = ElementNamed(kKeyPage, "Accept Keys");
    world_.Input(accept->drawnX + 1, accept->drawnY + 1, true);
    pages_.device.Frame();
    ASSERT_TRUE(pages_.RunUntilRunning());
    EXPECT_EQ(pages_.device.screen, MenuScreenAt(4));
    EXPECT_EQ(CurrentSettings.keyRemap[0x24], 0x24) << "nothing applied";
    EXPECT_FALSE(CurrentFileWritten());

    pages_.device.screenIndex = kKeyPage;
    pages_.device.state = kGridBuild;
    ASSERT_TRUE(pages_.RunUntilRunning());
    pages_.Click(ElementWithId(kKeyPage, 90));
    pages_.Keys({{'U', 0}});
    world_.Input(accept->drawnX + 1, accept->drawnY + 1, true);
    pages_.device.Frame();
    ASSERT_TRUE(pages_.RunUntilRunning());
    EXPECT_EQ(pages_.device.screen, MenuScreenAt(1));
    EXPECT_EQ(CurrentSettings.keyRemap[0x26], 'U');
    EXPECT_EQ(CurrentSettings.keyRemap[0x24], 0x26);
    EXPECT_TRUE(CurrentFileWritten());
}

// Accept applies the copy and writes it to "Current.str"; Cancel before it
// would have thrown the edit away.
TEST_F(OptionsPagesTest, AcceptWritesTheEditedCopyToCurrentStr) {
    ASSERT_TRUE(pages_.Open(kOptionsPage));
    pages_.Click(ElementWithId(kOptionsPage, 30 + 2));  // effects level 2
    EXPECT_EQ(FrontEndSettings.effectsLevel, 2u);
    EXPECT_EQ(CurrentSettings.effectsLevel, 7u);
    EXPECT_EQ(ElementWithId(kOptionsPage, 32)->fontId, 1) << "the chosen level in the selected font";
    EXPECT_EQ(ElementWithId(kOptionsPage, 37)->fontId, 0);
    pages_.Choose(ElementWithId(kOptionsPage, 22), 0);  // model detail 0
    pages_.Click(ElementWithId(kOptionsPage, 16));
    EXPECT_EQ(CurrentSettings.effectsLevel, 2u);
    ASSERT_TRUE(CurrentFileWritten());
    SettingsRecord back;
    ASSERT_EQ(LoadSettingsFile(&back, "Current.str"), 1);
    EXPECT_EQ(back.effectsLevel, 2u);
    EXPECT_EQ(back.options[kOptionModelDetail], 0);
    EXPECT_STREQ(back.name, "Current Settings");
    EXPECT_STREQ(MenuScreenAt(kOptionsPage)->firstElement->text, "Configuration:  Current Settings");
    EXPECT_TRUE(std::filesystem::exists(world_.Dir() / "Default.str"));
}

// A settings file that cannot be written (a full disk, a folder that
// cannot take it) says so in a box, for Accept and for the defaults
// button alike, naming the file; the old file stays whole.
TEST_F(OptionsPagesTest, AcceptAndDefaultsSayWhichSettingsFileCannotBeWritten) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        int button;
        const char* blocked;     // what cannot be written beside the file
        bool defaultsExist;
        const char* box;
    } cases[] = {
        {"accept, Current.str", 16, "Current.str.tmp", true, "Current.str cannot be written."},
        {"accept, Default.str made the first time", 16, "Default.str.tmp", false, "Default.str cannot be written."},
        {"defaults, Current.str", 18, "Current.str.tmp", true, "Current.str cannot be written."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteModalBox();
        fs::remove_all(world_.Dir() / "Current.str.tmp");
        fs::remove_all(world_.Dir() / "Default.str.tmp");
        fs::remove(world_.Dir() / "Default.str");
        {
            std::ofstream(world_.Dir() / "Current.str") << "the settings before";
        }
        if (c.defaultsExist) {
            ASSERT_EQ(SaveSettings(DefaultSettings(), "Default.str"), 1);
        }
        // A folder in the way of the temporary file: no write can land.
        fs::create_directories(world_.Dir() / c.blocked);
        // Accept closes the pages: each case opens them anew.
        ASSERT_TRUE(pages_.Open(kOptionsPage));
        pages_.Click(ElementWithId(kOptionsPage, 30 + 2));
        pages_.Click(ElementWithId(kOptionsPage, c.button));
        ASSERT_NE(CurrentModalBox, nullptr) << "the failure is shown";
        EXPECT_EQ(std::string(CurrentModalBox->text), c.box);
        if (std::string(c.blocked) == "Current.str.tmp") {
            std::ifstream in(world_.Dir() / "Current.str");
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the settings before");
        }
        DeleteModalBox();
    }
    // Written: no box.
    fs::remove_all(world_.Dir() / "Current.str.tmp");
    ASSERT_TRUE(pages_.Open(kOptionsPage));
    pages_.Click(ElementWithId(kOptionsPage, 16));
    EXPECT_EQ(CurrentModalBox, nullptr);
}

// Music level 0 stops the shell music at once; raising it starts the
// stopped stream again, looping, at the level's volume.
TEST_F(OptionsPagesTest, MusicLevelZeroStopsTheShellMusicAndRaisingItRestartsIt) {
    FileSystem files(world_.Dir().Path());
    test::TestSoundEnvironment env(files);
    SoundManager::Options options;
    options.driveMode = host::SoundDriveMode::kManual;
    options.startThread = false;
    SoundManager sound(nullptr, env, options);
    test::WavSpec spec;
    world_.Dir().Write("music/shell/shell_mx.wav", test::MakeWav(spec, test::RampPcm16(400000)));
    ASSERT_EQ(sound.CreateStreamSound(".\\music\\shell\\shell_mx.wav", &ShellMusicStream), kSoundDone);
    ASSERT_EQ(sound.StartStream(ShellMusicStream, -1), 1);
    TheSoundManager = &sound;
    ASSERT_TRUE(pages_.Open(kOptionsPage));

    pages_.Click(ElementWithId(kOptionsPage, 41));
    EXPECT_EQ(sound.StreamOf(ShellMusicStream)->state, kStreamStopped);
    pages_.Click(ElementWithId(kOptionsPage, 41 + 8));
    EXPECT_EQ(sound.StreamOf(ShellMusicStream)->state, kStreamPlaying);
    EXPECT_EQ(sound.IsSoundPlaying(ShellMusicStream), 1);
    int32_t volume = 1;
    ShellMusicStream.node->buffer->GetVolume(&volume);
    EXPECT_EQ(volume, SoundLevelVolume(8));
    EXPECT_EQ(FrontEndSettings.musicLevel, 8u);
    // Cancel puts the applied level back.
    pages_.Click(ElementWithId(kOptionsPage, 17));
    ShellMusicStream.node->buffer->GetVolume(&volume);
    EXPECT_EQ(volume, SoundLevelVolume(5));

    TheSoundManager = nullptr;
    sound.DeleteSound(ShellMusicStream);
    ShellMusicStream = SoundHandle{};
}

}  // namespace
}  // namespace velmora
