// End to end: the real start-up and shell frames on the front end's data
// set in a temporary folder, headless, with the manual clock and input
// given as the host's pump gives it: after the pass's snapshots. A settings file saved by the program before
// start-up is loaded and applied; the title runs into the main menu (whose
// back buffer is compared with the expected picture); the start button
// opens the start menu, a click outside closes it; Esc opens the options
// pages, a key is rebound on the key page and "Accept Keys" writes
// "Current.str"; the builder button leaves the shell for the fortress
// builder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/app_ports.h"
#include "app/frame_functions.h"
#include "app/registry_key.h"
#include "app/shell.h"
#include "app/shutdown.h"
#include "app/win_main.h"
#include "game/app_state.h"
#include "app_fixture.h"
#include "frontend/career/chronicle_device.h"
#include "frontend/career/mission_select_switch.h"
#include "frontend/front_end_cursor_shape.h"
#include "platform/input/cursor_set.h"
#include "platform/input/text_line.h"
#include "app/window_procedure.h"
#include "host/system/window_messages.h"
#include "frontend/front_end_state.h"
#include "frontend/mission_map/mission_map_screen.h"
#include "frontend/file_dialog/file_dialog.h"
#include "frontend/file_dialog/file_dialog_page.h"
#include "frontend/main_menu.h"
#include "frontend/main_menu_page.h"
#include "frontend/options_handlers.h"
#include "frontend/render_detail.h"
#include "frontend/settings.h"
#include "render/framework/scene_values.h"
#include "frontend/shell_art.h"
#include "frontend/shell_sounds.h"
#include "menu/grid_device.h"
#include "menu/menu_element.h"
#include "menu/menu_screen.h"
#include "frontend/library/unit_library.h"
#include "gui/gui_screens.h"
#include "frontend/start_menu.h"
#include "frontend/title_screen.h"
#include "gui/art/mart_image.h"
#include "gui/dialog/modal_box.h"
#include "gui/gui_objects.h"
#include "gui/surface/dirty_page.h"
#include "gui/surface/quick_surface.h"
#include "gui/surface/surface_fill.h"
#include "gui/text/tooltip_box.h"
#include "gui/menu/scrub_string_lists.h"
#include "host/input/host_keyboard.h"
#include "host/input/host_mouse.h"
#include "host/system/registry_store.h"
#include "platform/file/file_system.h"
#include "platform/input/game_keys.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "support/career_fixture.h"
#include "support/file_art_fixture.h"
#include "support/front_end_data_set.h"
#include "support/grid_art_fixture.h"
#include "support/options_pages_menu.h"
#include "support/gui_test_display.h"
#include "support/surface_picture.h"

namespace velmora {
namespace {

using namespace test;

// The main menu once the title has run: backdrop, title's last frame gone,
// banner strip (its first word whole in the window), four resting buttons
// and the version line; the arrow in the corner, its tip at the pointer's
// place (0, 0). (The same arrow in the two pictures below.)
constexpr uint64_t kMainMenuPicture = 9029110064053114260ull;
// The options page in the grid device over the main menu: the settings
// saved before start-up shown in its value elements (no mission pick: it
// has a page of its own).
constexpr uint64_t kOptionsPicture = 11109206210625683290ull;
// The key page with game key W rebound to Q.
constexpr uint64_t kKeyPagePicture = 11450524498772214530ull;

// Pixels of a and b that differ outside the rectangles left out.
int PixelsThatDiffer(Surface* a, Surface* b, std::initializer_list<DisplayRect> leftOut) {
    const std::vector<uint16_t> pa = SurfacePixels16(a), pb = SurfacePixels16(b);
    if (pa.size() != pb.size() || pa.empty()) return -1;
    int differ = 0;
    for (int32_t y = 0; y < a->Height(); ++y)
        for (int32_t x = 0; x < a->Width(); ++x) {
            bool out = false;
            for (const DisplayRect& r : leftOut) out = out || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
            if (!out && pa[size_t(y) * size_t(a->Width()) + size_t(x)] != pb[size_t(y) * size_t(a->Width()) + size_t(x)])
                ++differ;
        }
    return differ;
}

// A 4 x 4 mark painted onto the back surface at (x, y), and whether it is
// still there.
struct PaintedMark {
    static constexpr uint16_t kColour = 0x1234;
    DisplayRect rect;
    PaintedMark(Surface* back, int32_t x, int32_t y) : rect{x, y, x + 4, y + 4} { SurfaceFill(back, &rect, kColour); }
    bool There(Surface* back) const {
        const std::vector<uint16_t> p = SurfacePixels16(back);
        for (int32_t y = rect.top; y < rect.bottom; ++y)
            for (int32_t x = rect.left; x < rect.right; ++x)
                if (p[size_t(y) * size_t(back->Width()) + size_t(x)] != kColour) return false;
        return true;
    }
};

// Interface sounds that play for as long as the test says.
class FakeShellSounds final : public ShellSounds {
public:
    struct Played {
        int key;
        int32_t volume, pan;
    };
    uint32_t Play(int key, int32_t volume, int32_t pan) override {
        plays.push_back({key, volume, pan});
        return uint32_t(plays.size());
    }
    bool IsPlaying(uint32_t voice) override { return voice != 0 && playing; }
    std::vector<Played> plays;
    bool playing = true;
};

// The element of a menu screen whose text is `text`, null when none.
MenuElement* ElementNamed(int screen, const char* text) {
    for (MenuElement* e = MenuScreenAt(screen)->firstElement; e; e = e->next)
        if (e->text && std::strcmp(e->text, text) == 0) return e;
    return nullptr;
}
MenuElement* ElementWithId(int screen, int id) {
    for (MenuElement* e = MenuScreenAt(screen)->firstElement; e; e = e->next)
        if (e->CustomId() == id) return e;
    return nullptr;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && written;
}

class ShellEndToEnd : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Every key up, as for a program just started: a key an earlier
        // test left down would not count as newly pressed.
        for (KeyTable* table : {&KeyHeld, &KeyThisFrame, &KeyReleased, &KeyPrevFrame, &KeyPrevReleased})
            std::memset(table, 0, sizeof *table);
        for (uint8_t key = 0, flags = 0; PopKeyEvent(&key, &flags);) {
        }
        // A fatal report of the shell ends the program: its text is shown.
        StopCapturingStderr();
        ASSERT_TRUE(WriteFrontEndDataSet(dir_, places_));
        // The menu definitions (the options page 1 and the key page 2 with
        // every id and name their handlers bind) and the grid device's art,
        // by their own writers.
        ASSERT_TRUE(WriteFile(dir_ + "/rdata/menu.bin", OptionsPagesMenu().Bytes()));
        ASSERT_TRUE(WriteFile(dir_ + "/rdata/GridHi16.blk", GridArtBlock()));
        ASSERT_TRUE(getcwd(here_, sizeof here_));
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        system_.currentDirectory = dir_;
    }
    void TearDown() override {
        if (App.frameFunction == &ShellFrame) {
            ShellScreenId = kShellLeave;
            Frame();
            Frame();
        }
        display_.reset();
        CloseArtBlockFile();
        // The program's end: its objects, the shutdown, the sound manager
        // and the string lists go.
        TeardownApp();
        ShutdownApp();
        FinishAfterMainLoop();
        for (ScrubStringPage& page : ScrubStringLists) {
            FreeScrubStringLists(page);
            page = nullptr;
        }
        BuilderFlag = 0;
        DeleteScoreScreen();
        SetShellSounds(nullptr);
        if (chdir(here_) != 0) ADD_FAILURE() << "could not go back to " << here_;
        AppTest::TearDown();
    }
    // Start-up (no start menu over the title unless asked) and ShellInit.
    // A display of two pages (full screen) flips them at each present, as
    // the framework does.
    void StartShell(bool showStartMenu = false, const char* commandLine = "window nointro", int32_t pages = 1) {
        RegistryKey key;
        ASSERT_TRUE(key.Open(kGameRegistryKey));
        const uint32_t value = showStartMenu ? 1 : 0;
        ASSERT_TRUE(key.SetValue("Show Tutorial Menu", kRegDword, &value, sizeof value));
        key.Close();
        FakeDisplay.backBufferBits = 16;
        ASSERT_EQ(StartUp(0, commandLine), 1);
        ASSERT_EQ(App.frameFunction, &ShellInit);
        display_ = std::make_unique<GuiTestDisplay>(640, 480, 16, PixelFormatRgb565(), pages);
        ASSERT_TRUE(display_->Ok());
        if (pages == 2) {
            Ports().showBackBuffer = [](int) {
                if (!GuiPrimarySurface || Failed(GuiPrimarySurface->Flip(nullptr, DDFLIP_WAIT))) return 0;
                AdvanceDirtyPage();
                return 1;
            };
        }
        Frame();
        ASSERT_EQ(App.frameFunction, &ShellFrame);
    }
    // Runs the title to its end (state 5).
    void RunTitle() {
        Frame();
        Frames(1, 4001);
        Frames(15, 41);
        ASSERT_EQ(TheTitleScreen->state, 5);
    }
    // One pass of the main loop: the input snapshots, the input the pump
    // brings (to the host's keyboard and mouse hooks, as the window's
    // messages are taken), then the frame.
    void Frame() {
        ASSERT_NE(App.frameFunction, nullptr);
        Ports().snapshotKeyboard();
        Ports().enterMouseButtonKeys();
        Ports().snapshotMouse();
        std::vector<PumpedInput> input;
        input.swap(input_);
        for (const PumpedInput& i : input) {
            if (i.isKey) HostDeliverKeyEvent(i.key);
            else HostDeliverMouseMessage(i.message, i.x, i.y);
        }
        App.frameFunction();
    }
    // A key that goes down, or up, during the next pass.
    void PressKey(uint8_t key) { PumpKey(key, false); }
    void ReleaseKey(uint8_t key) { PumpKey(key, true); }
    void PumpKey(uint8_t key, bool up) {
        PumpedInput i;
        i.isKey = true;
        i.key.virtualKey = key;
        i.key.keyUp = up;
        input_.push_back(i);
    }
    void PumpMouse(uint32_t message, int x, int y) {
        PumpedInput i;
        i.message = message;
        i.x = x;
        i.y = y;
        input_.push_back(i);
    }
    void Frames(int n, uint32_t msEach) {
        for (int i = 0; i < n; ++i) {
            clock_.Advance(msEach);
            Frame();
        }
    }
    // The pointer moved, or a click (down and up), during the next pass:
    // the frame after that pass sees the click.
    void MoveMouse(int x, int y) { PumpMouse(kHostMouseMove, x, y); }
    // The pointer as the window reports it: the input hook and the shell's
    // window procedure, whose position the program draws its cursor at.
    void PointTo(int x, int y) {
        MoveMouse(x, y);
        ASSERT_NE(App.mouseHandler, nullptr);
        App.mouseHandler(kMsgMouseMove, 0, int64_t((uint32_t(y) << 16) | uint32_t(x)));
    }
    void Click(int x, int y) {
        MoveMouse(x, y);
        PumpMouse(kHostLeftDown, x, y);
        PumpMouse(kHostLeftUp, x, y);
    }
    // The start menu over the title closed by its main menu row, then one
    // click on BUILD (the pointer resting there first, or moved there with
    // the click): the shell is left for the builder.
    void ClickBuildOnceAfterTheStartMenu(bool restFirst) {
        ASSERT_NO_FATAL_FAILURE(StartShell(true));
        FakeShellSounds sounds;
        sounds.playing = false;
        SetShellSounds(&sounds);
        ASSERT_NO_FATAL_FAILURE(RunTitle());
        Frame();
        ASSERT_NE(TheStartMenu, nullptr);
        for (int i = 0; i < 20 && TheStartMenu->state != 3; ++i) Frames(1, 16);
        ASSERT_EQ(TheStartMenu->state, 3);
        Click(316, TheStartMenu->firstRowY + TheStartMenu->rowHeight + 1);
        for (int i = 0; i < 10 && TheStartMenu; ++i) Frames(1, 16);
        ASSERT_EQ(TheStartMenu, nullptr);
        ASSERT_EQ(ShellScreenId, kShellMainMenu);
        ASSERT_EQ(ShowStartMenu, 0);
        const DisplayRect& builder = places_.buttons[1];
        const int x = (builder.left + builder.right) / 2, y = builder.top + 20;
        if (restFirst) {
            PointTo(x, y);
            Frames(3, 16);
        }
        Click(x, y);
        for (int i = 0; i < 60 && App.frameFunction == &ShellFrame; ++i) Frames(1, 20);
        EXPECT_EQ(ShellScreenId, kShellLeave) << "the first click on BUILD was lost";
        EXPECT_EQ(BuilderFlag, 1);
        EXPECT_EQ(App.frameFunction, &ShellTeardown);
        SetShellSounds(nullptr);
    }
    struct PumpedInput {
        bool isKey = false;
        HostKeyEvent key;
        uint32_t message = 0;
        int x = 0, y = 0;
    };
    FrontEndPlaces places_;
    char here_[4096] = {};
    std::unique_ptr<GuiTestDisplay> display_;
    std::vector<PumpedInput> input_;
    // The program's readers live as long as it runs: they keep the host's
    // keyboard and mouse hooks installed (an earlier test may have taken
    // the ones of the main loop's readers away).
    KeyboardReader keyboardReader_;
    MouseReader mouseReader_;
};

TEST_F(ShellEndToEnd, TitleMainMenuStartMenuAndBuilderOnTheDataSet) {
    // The settings the player saved last time, written by the program.
    {
        FileSystem::Create(dir_);
        SettingsRecord saved = DefaultSettings();
        SetCurrentName(&saved);
        saved.keyRemap[0x41] = 0x5A;
        saved.interfaceLevel = 9;
        saved.options[kOptionModelDetail] = 0;
        saved.options[kOptionGroundQuality] = 1;
        saved.options[kOptionResolution] = 1;
        ASSERT_EQ(SaveSettings(saved, "Current.str"), 1);
        FileSystem::Destroy();
    }
    ASSERT_NO_FATAL_FAILURE(StartShell());

    // The saved settings were loaded and applied.
    EXPECT_STREQ(CurrentSettings.name, "Current Settings");
    EXPECT_EQ(FrontEndSettings.keyRemap[0x41], 0x5A);
    EXPECT_EQ(GameKeyMap[0x41], 0x5A);
    EXPECT_EQ(CurrentSettings.interfaceLevel, 9u);
    EXPECT_EQ(AppliedLodLevel, 2) << "model detail 0: the finest distances";
    EXPECT_EQ(AppliedGroundAndFog.full, 0) << "ground quality 1: no fog, no weather";
    EXPECT_EQ(TheRenderTarget.divisor[0], 2) << "resolution 1: the 3D view at half width";
    EXPECT_EQ(TheRenderTarget.divisor[1], 1);
    EXPECT_EQ(TheRenderTarget.separate, 1) << "in a surface of its own";
    EXPECT_EQ(ShowStartMenu, 0);
    EXPECT_EQ(App.appMode, kAppModeFrontEndRunning);
    ASSERT_NE(TheTitleScreen, nullptr);
    ASSERT_NE(MainMenuButtons, nullptr);
    EXPECT_EQ(ShellActive, 1);

    // The title: the hold, the ten frames, the end.
    Frame();
    EXPECT_EQ(TheTitleScreen->state, 1);
    Frames(1, 4001);
    EXPECT_EQ(TheTitleScreen->state, 2);
    Frames(12, 41);
    Frames(3, 41);
    EXPECT_EQ(TheTitleScreen->state, 5);
    EXPECT_EQ(ShellScreenId, kShellMainMenu);
    MoveMouse(5, 5);
    Frames(2, 16);

    const uint64_t picture = HashSurface(GuiBackSurface);
    if (picture != kMainMenuPicture || SavePicturesAsked()) {
        const std::string file = SaveSurfacePicture(GuiBackSurface, "velmora_main_menu");
        EXPECT_EQ(picture, kMainMenuPicture) << "main menu picture " << std::hex << picture << " written to " << file;
    }

    // The start button: the press animation, the click, then the start menu.
    const DisplayRect& start = places_.buttons[0];
    Click(start.right - 20, start.top + 30);
    Frame();  // the pass whose pump takes the click
    Frame();
    EXPECT_EQ(MainMenuAction, 255);
    for (int i = 0; i < 40 && ShellScreenId == kShellMainMenu; ++i) Frames(1, 20);
    ASSERT_EQ(ShellScreenId, kShellStartMenu) << int(MainMenuAction);
    ASSERT_NE(TheStartMenu, nullptr);
    EXPECT_EQ(TheStartMenu->listIndex, kStartMenuStartList);
    EXPECT_EQ(TheStartMenu->rows[1], "CAREER");
    // The panel zooms open without the pointer; the rows select it again.
    ASSERT_NE(ShellCursors, nullptr);
    EXPECT_NE(ShellCursors->CurrentImage(), nullptr);
    Frame();
    EXPECT_EQ(TheStartMenu->state, 2);
    EXPECT_EQ(ShellCursors->CurrentImage(), nullptr);
    Frames(11, 16);
    EXPECT_EQ(TheStartMenu->state, 3);
    EXPECT_NE(ShellCursors->CurrentImage(), nullptr);

    // A click outside the panel closes it: back to the main menu.
    Click(20, 20);
    Frames(4, 16);
    EXPECT_EQ(TheStartMenu, nullptr);
    EXPECT_EQ(ShellScreenId, kShellMainMenu);
    EXPECT_EQ(MainMenuAction, 0);

    // Esc opens the options pages in the grid device: the panel grows in
    // ten frames and its doors open in ten more.
    PressKey(0x1B);
    Frame();
    ReleaseKey(0x1B);
    ASSERT_EQ(ShellScreenId, kShellGridDevice) << "Esc this frame " << int(KeyThisFrame[0x1B]) << ", before "
                                               << int(KeyPrevFrame[0x1B]) << ", held " << int(KeyHeld[0x1B])
                                               << ", title " << TheTitleScreen->state << ", modal "
                                               << (CurrentModalBox != nullptr);
    ASSERT_NE(TheGridDevice, nullptr);
    for (int i = 0; i < 40 && TheGridDevice->state != kGridRunning; ++i) Frames(1, 16);
    ASSERT_EQ(TheGridDevice->state, kGridRunning);
    EXPECT_EQ(TheGridDevice->screen, MenuScreenAt(1)) << "the options page";
    Frames(2, 16);
    const uint64_t options = HashSurface(GuiBackSurface);
    if (options != kOptionsPicture || SavePicturesAsked()) {
        const std::string file = SaveSurfacePicture(GuiBackSurface, "velmora_options_page");
        EXPECT_EQ(options, kOptionsPicture) << "options picture " << std::hex << options << " written to " << file;
    }

    EXPECT_STREQ(MenuScreenAt(kOptionsPage)->firstElement->text, "Configuration:  Current Settings")
        << "the page names the settings in force";

    // The key page, through its page button.
    MenuElement* keysButton = ElementNamed(kOptionsPage, "KEYS");
    ASSERT_NE(keysButton, nullptr);
    Click(keysButton->drawnX + 1, keysButton->drawnY + 1);
    Frame();
    for (int i = 0; i < 40 && !(TheGridDevice->state == kGridRunning && TheGridDevice->screen == MenuScreenAt(kKeyPage));
         ++i)
        Frames(1, 16);
    ASSERT_EQ(TheGridDevice->state, kGridRunning);
    ASSERT_EQ(TheGridDevice->screen, MenuScreenAt(kKeyPage));

    // Game key W's button, clicked, waits for a key; Q typed takes it.
    MenuElement* w = ElementWithId(kKeyPage, 96);
    ASSERT_NE(w, nullptr);
    ASSERT_STREQ(w->text, "W");
    Click(w->drawnX + 1, w->drawnY + 1);
    Frames(2, 16);
    ASSERT_TRUE(IsKeyPromptActive());
    PressKey('Q');
    Frame();
    ReleaseKey('Q');
    EXPECT_FALSE(IsKeyPromptActive());
    EXPECT_STREQ(w->text, "Q");
    EXPECT_EQ(ShellScreenId, kShellGridDevice);
    Frames(2, 16);
    const uint64_t keyPage = HashSurface(GuiBackSurface);
    if (keyPage != kKeyPagePicture || SavePicturesAsked()) {
        const std::string file = SaveSurfacePicture(GuiBackSurface, "velmora_key_page");
        EXPECT_EQ(keyPage, kKeyPagePicture) << "key page picture " << std::hex << keyPage << " written to " << file;
    }

    // Accept: the key applied, "Current.str" written, the options page again.
    {
        SettingsRecord before;
        ASSERT_EQ(LoadSettingsFile(&before, "Current.str"), 1);
        ASSERT_EQ(before.keyRemap['W'], 'W') << "nothing is written before Accept";
    }
    MenuElement* accept = ElementNamed(kKeyPage, "Accept Keys");
    ASSERT_NE(accept, nullptr);
    Click(accept->drawnX + 1, accept->drawnY + 1);
    Frame();
    for (int i = 0; i < 40 && !(TheGridDevice->state == kGridRunning &&
                                TheGridDevice->screen == MenuScreenAt(kOptionsPage));
         ++i)
        Frames(1, 16);
    ASSERT_EQ(TheGridDevice->screen, MenuScreenAt(kOptionsPage));
    EXPECT_EQ(CurrentSettings.keyRemap['W'], 'Q');
    EXPECT_EQ(GameKeyMap['W'], 'Q');
    {
        SettingsRecord written;
        ASSERT_EQ(LoadSettingsFile(&written, "Current.str"), 1);
        EXPECT_EQ(written.keyRemap['W'], 'Q');
        EXPECT_EQ(written.keyRemap[0x41], 0x5A) << "the key saved last time is kept";
        EXPECT_EQ(written.keyRemap['E'], 'E');
        EXPECT_EQ(written.interfaceLevel, 9u);
        EXPECT_STREQ(written.name, "Current Settings");
    }

    // Esc closes them at once: the main menu again, its buttons live.
    PressKey(0x1B);
    Frame();
    ReleaseKey(0x1B);
    Frames(3, 16);
    EXPECT_EQ(ShellScreenId, kShellMainMenu);
    EXPECT_EQ(TheGridDevice->state, kGridBuild);
    EXPECT_EQ(TheTitleScreen->done, 1);
    EXPECT_EQ(MainMenuAction, 0);

    // The builder button leaves the shell for the fortress builder.
    const DisplayRect& builder = places_.buttons[1];
    Click((builder.left + builder.right) / 2, builder.top + 20);
    for (int i = 0; i < 60 && App.frameFunction == &ShellFrame; ++i) Frames(1, 20);
    EXPECT_EQ(ShellScreenId, kShellLeave);
    EXPECT_EQ(BuilderFlag, 1);
    ASSERT_EQ(App.frameFunction, &ShellTeardown);
    EXPECT_EQ(App.appMode, kAppModeShellTeardown);
    Frame();  // ShellTeardown
    EXPECT_EQ(App.frameFunction, &EnterFortressBuilder);
    EXPECT_EQ(App.appMode, kAppModeEnteringBuilder);
    EXPECT_EQ(TheTitleScreen, nullptr);
    EXPECT_EQ(MainMenuButtons, nullptr);
    EXPECT_EQ(FrontEndEnabled, 0);
    // The shell is still there to come back to when the game ends.
    EXPECT_EQ(ShellActive, 1);
    EXPECT_FALSE(ArtBlockSlots[4].IsOpen());
}

// A career mission from the start menu: its CAREER row opens the first
// mission's pages, two are turned, "Play Game" there opens the valley
// map, whose "Play Game" makes the career's statistics and hands the
// program over to the game start.
TEST_F(ShellEndToEnd, CareerFromTheStartMenuThroughThePagesAndTheMapToTheGameStart) {
    // The career's pages, map art, records and texts beside the shell's
    // own lists in one scrub.bin.
    WriteCareerData(dir_, FrontEndStringLists());
    ASSERT_NO_FATAL_FAILURE(StartShell());
    ASSERT_NO_FATAL_FAILURE(RunTitle());
    const DisplayRect& start = places_.buttons[0];
    Click(start.right - 20, start.top + 30);
    for (int i = 0; i < 40 && ShellScreenId != kShellStartMenu; ++i) Frames(1, 20);
    ASSERT_EQ(ShellScreenId, kShellStartMenu);
    Frames(12, 16);
    ASSERT_EQ(TheStartMenu->state, 3);
    ASSERT_EQ(TheStartMenu->rows[1], "CAREER");
    Click(316, TheStartMenu->firstRowY + TheStartMenu->rowHeight + 1);
    for (int i = 0; i < 10 && ShellScreenId == kShellStartMenu; ++i) Frames(1, 16);

    // The career's first mission, its pages.
    ASSERT_EQ(ShellScreenId, kShellChronicle);
    EXPECT_EQ(TheStartMenu, nullptr);
    EXPECT_EQ(GameKind, 1);
    EXPECT_EQ(CurrentMission, 1);
    ASSERT_NE(TheChronicleDevice, nullptr);
    for (int i = 0; i < 60 && TheChronicleDevice->state != 3; ++i) Frames(1, 16);
    ASSERT_EQ(TheChronicleDevice->state, 3);
    EXPECT_EQ(TheChronicleDevice->mission, 1);
    ASSERT_EQ(TheChronicleDevice->pageCount, 3);
    const CareerZoneRect& forward = kCareerZones[3];
    for (int page = 1; page <= 2; ++page) {
        Click(forward.CentreX(), forward.CentreY());
        Frame();  // the pass whose pump takes the click
        Frames(1, 16);
        EXPECT_EQ(TheChronicleDevice->turning, 1) << "page " << page;
        for (int i = 0; i < 40 && TheChronicleDevice->turning; ++i) Frames(1, 16);
        EXPECT_EQ(TheChronicleDevice->page, page);
    }
    const CareerZoneRect& play = kCareerZones[4];
    MoveMouse(play.CentreX(), play.CentreY());
    Frames(2, 16);
    EXPECT_EQ(TheChronicleDevice->zone, 4);
    const std::string pages = SaveSurfacePicture(GuiBackSurface, "velmora_career_pages_from_start_menu");
    EXPECT_FALSE(pages.empty());

    // "Play Game" on the pages: the valley map of mission 1.
    Click(play.CentreX(), play.CentreY());
    for (int i = 0; i < 60 && ShellScreenId == kShellChronicle; ++i) Frames(1, 16);
    ASSERT_EQ(ShellScreenId, kShellMissionMap);
    ASSERT_NE(TheMissionMapScreen, nullptr);
    for (int i = 0; i < 60 && !TheMissionMapScreen->openedCompletely; ++i) Frames(1, 16);
    ASSERT_NE(TheMissionMapScreen->openedCompletely, 0);
    EXPECT_EQ(TheMissionMapScreen->valley, 5);
    MoveMouse(kMapButton1.CentreX(), kMapButton1.CentreY());
    Frames(2, 16);
    const std::string map = SaveSurfacePicture(GuiBackSurface, "velmora_career_map_from_start_menu");
    EXPECT_FALSE(map.empty());

    // "Play Game" on the map: the career's statistics, the shell's
    // teardown, the game start.
    Click(kMapButton1.CentreX(), kMapButton1.CentreY());
    Frame();  // the pass whose pump takes the click
    Frames(1, 16);
    EXPECT_EQ(ShellScreenId, kShellLeave);
    ASSERT_EQ(App.frameFunction, &ShellTeardown);
    ASSERT_NE(Score, nullptr);
    EXPECT_EQ(Score->records[0][90], 1) << "only the player's record in use";
    Frame();  // ShellTeardown
    EXPECT_EQ(App.frameFunction, &EnterGame);
    EXPECT_EQ(App.appMode, kAppModeEnteringGame);
    EXPECT_EQ(GameKind, 1);
    EXPECT_EQ(CurrentMission, 1);
    EXPECT_EQ(BuilderFlag, 0);
    EXPECT_EQ(SetupGameFlag, 0);
    EXPECT_EQ(NetworkGameFlag, 0);
    EXPECT_EQ(FrontEndEnabled, 0);
    EXPECT_EQ(TheChronicleDevice, nullptr);
    EXPECT_EQ(TheMissionMapScreen, nullptr);
}

// The pages of a career started with "missionselect" on the command line:
// the cursor drawn over them is the one the pages select (the arrow away
// from the zones, the pointing hand over one), and Enter, a typed "2" and
// Enter again brief the second mission.
TEST_F(ShellEndToEnd, MissionSelectSwitchLetsTheCareerPagesTakeATypedMissionUnderTheirOwnCursor) {
    WriteCareerData(dir_, FrontEndStringLists());
    ASSERT_NO_FATAL_FAILURE(StartShell(false, "window nointro /MissionSelect"));
    EXPECT_EQ(MissionSelectSwitch, 1);
    ASSERT_NO_FATAL_FAILURE(RunTitle());
    const DisplayRect& start = places_.buttons[0];
    Click(start.right - 20, start.top + 30);
    for (int i = 0; i < 40 && ShellScreenId != kShellStartMenu; ++i) Frames(1, 20);
    ASSERT_EQ(ShellScreenId, kShellStartMenu);
    Frames(12, 16);
    ASSERT_EQ(TheStartMenu->state, 3);
    Click(316, TheStartMenu->firstRowY + TheStartMenu->rowHeight + 1);
    for (int i = 0; i < 10 && ShellScreenId == kShellStartMenu; ++i) Frames(1, 16);
    ASSERT_EQ(ShellScreenId, kShellChronicle);
    ASSERT_NE(TheChronicleDevice, nullptr);
    for (int i = 0; i < 60 && TheChronicleDevice->state != 3; ++i) Frames(1, 16);
    ASSERT_EQ(TheChronicleDevice->state, 3);
    ASSERT_NE(ShellCursors, nullptr);

    // The drawn cursor: a pixel inside the arrow-shaped fixture art, read
    // from the page the shell drew the cursor on.
    const CursorSetImage* arrow = ShellCursors->Slot(0);
    const CursorSetImage* hand = ShellCursors->Slot(1);
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(hand, nullptr);
    // The arrow's tip at its hot spot (7, 7).
    ASSERT_GT(arrow->bitmap.width, 7 + 2);
    ASSERT_GT(arrow->bitmap.height, 7 + 9);
    const uint32_t arrowPixel = arrow->bitmap.PixelAt(7 + 2, 7 + 9);
    const uint32_t handPixel = hand->bitmap.PixelAt(2, 9);
    ASSERT_NE(arrowPixel, handPixel);
    // The pointer as the window reports it: the input hook and the shell's
    // window procedure, whose position the cursor is drawn at.
    auto pointTo = [&](int x, int y) {
        MoveMouse(x, y);
        ASSERT_NE(App.mouseHandler, nullptr);
        App.mouseHandler(kMsgMouseMove, 0, int64_t((uint32_t(y) << 16) | uint32_t(x)));
    };
    auto drawnAt = [](int x, int y) -> uint32_t {
        SurfaceView view;
        if (!GuiBackSurface || Failed(GuiBackSurface->LockView(&view))) return 0xFFFFFFFFu;
        const uint32_t p = SurfacePixel(view, x, y);
        GuiBackSurface->Unlock();
        return p;
    };

    // Away from the zones of a standing page the arrow (hot spot 7, 7), not
    // the busy shape of the opening.
    pointTo(320, 240);
    Frames(1, 16);
    EXPECT_EQ(FrontEndCursorShape(), 0);
    EXPECT_EQ(ShellCursors->CurrentImage(), arrow);
    EXPECT_EQ(drawnAt(320 + 2, 240 + 9), arrowPixel);

    // Over the forward zone the pointing hand (hot spot 0, 0).
    const CareerZoneRect& forward = kCareerZones[3];
    pointTo(forward.CentreX(), forward.CentreY());
    Frames(1, 16);
    EXPECT_EQ(TheChronicleDevice->zone, 3);
    EXPECT_EQ(FrontEndCursorShape(), 1);
    EXPECT_EQ(ShellCursors->CurrentImage(), hand);
    EXPECT_EQ(drawnAt(forward.CentreX() + 2, forward.CentreY() + 9), handPixel);

    // The mission-number entry, typed through the shell's window procedure.
    pointTo(320, 240);
    PressKey(13);
    Frames(1, 16);
    ASSERT_EQ(TheChronicleDevice->entryOpen, 1);
    ASSERT_NE(App.keyHandler, nullptr);
    App.keyHandler(kMsgChar, '2', 0);
    ASSERT_NE(FocusTextLine(), nullptr);
    EXPECT_STREQ(FocusTextLine()->Text(), "2");
    Frames(1, 16);
    const std::string box = SaveSurfacePicture(GuiBackSurface, "velmora_career_mission_entry");
    EXPECT_FALSE(box.empty());
    PressKey(13);
    Frames(1, 16);
    EXPECT_EQ(TheChronicleDevice->entryOpen, 0);
    EXPECT_EQ(CurrentMission, 2);
    EXPECT_EQ(TheChronicleDevice->mission, 2);
    EXPECT_EQ(TheChronicleDevice->page, 0);
    MissionSelectSwitch = 0;
}

// The shell's cursor shapes as the shell's start loads them: shape 0 (the
// arrow) shows art image 1 of the interface block with its hot spot at
// (7, 7), shape 1 (pointing) image 3 at (0, 0), shape 2 (refusing, a
// cross) image 5 at (7, 7); the busy shape 3 has no image of its own and
// shows the arrow; shape 4 was never loaded and keeps the shape before
// it. Each is drawn with its point where the pointer is: an arrow's tip
// there and nothing above or left of it, the cross's middle there.
TEST_F(ShellEndToEnd, EachCursorShapeShowsItsOwnArtImageAtItsHotSpot) {
    ASSERT_NO_FATAL_FAILURE(StartShell());
    ASSERT_NE(ShellCursors, nullptr);
    ASSERT_NE(GuiBackSurface, nullptr);
    // Points from the pointer's place: one the art inks, others it leaves.
    struct Offset {
        int x, y;
    };
    struct Shape {
        int shape, image, hotX, hotY;
        Offset in;
        Offset out[3];
    } const shapes[] = {
        // The arrows: their tip and a pixel inside (x <= y), nothing
        // right of the slope, above or left of the tip.
        {0, 1, 7, 7, {2, 9}, {{9, 2}, {-1, -1}, {-1, 3}}},
        {1, 3, 0, 0, {2, 9}, {{9, 2}, {-1, -1}, {-1, 3}}},
        {2, 5, 7, 7, {3, 3}, {{3, 0}, {0, 3}, {-3, 0}}},
        {3, 1, 7, 7, {0, 0}, {{1, 0}, {-1, -1}, {0, -1}}},
    };
    constexpr int kAtX = 300, kAtY = 200;
    auto drawnAt = [](int x, int y) -> uint32_t {
        SurfaceView view;
        if (Failed(GuiBackSurface->LockView(&view))) return 0xFFFFFFFFu;
        const uint32_t p = SurfacePixel(view, x, y);
        GuiBackSurface->Unlock();
        return p;
    };
    const uint32_t background = 0x1234;
    auto clear = [&] {
        SurfaceView view;
        ASSERT_FALSE(Failed(GuiBackSurface->LockView(&view)));
        for (int y = kAtY - 10; y < kAtY + 14; ++y)
            for (int x = kAtX - 10; x < kAtX + 14; ++x)
                view.Row16(y)[x] = uint16_t(background);
        GuiBackSurface->Unlock();
    };
    std::set<uint32_t> inks;
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.shape);
        std::unique_ptr<MartImage> art = LoadMartImage(s.image, &ArtBlockSlots[kShellArtMart]);
        ASSERT_NE(art, nullptr);
        ASSERT_EQ(art->bytesPerPixel, 2u);
        ASSERT_LT(uint32_t(s.hotX + s.in.x), art->width) << "the art reaches the inked point";
        ASSERT_LT(uint32_t(s.hotY + s.in.y), art->height);
        const uint32_t ink = art->Pixels16()[(s.hotY + s.in.y) * art->width + s.hotX + s.in.x];
        inks.insert(ink);
        ASSERT_EQ(ShellCursors->Select(s.shape), 0);
        ASSERT_NO_FATAL_FAILURE(clear());
        ShellCursors->Draw(GuiBackSurface, kAtX, kAtY);
        EXPECT_EQ(drawnAt(kAtX + s.in.x, kAtY + s.in.y), ink);
        for (const Offset& out : s.out)
            EXPECT_EQ(drawnAt(kAtX + out.x, kAtY + out.y), background) << out.x << ", " << out.y;
    }
    EXPECT_EQ(inks.size(), 3u) << "the three images differ";
    const CursorSetImage* busy = ShellCursors->CurrentImage();
    EXPECT_EQ(ShellCursors->Select(4), -1);
    EXPECT_EQ(ShellCursors->CurrentImage(), busy);
}

// Button 3 (unit library): the action waits for the click to end, and a
// second click meanwhile is ignored.
TEST_F(ShellEndToEnd, AnActionWaitsForItsClickSound) {
    ASSERT_NO_FATAL_FAILURE(StartShell());
    ASSERT_NO_FATAL_FAILURE(RunTitle());
    FakeShellSounds sounds;
    SetShellSounds(&sounds);
    const DisplayRect& library = places_.buttons[2];
    Click(library.left + 60, library.top + 30);
    Frame();  // the pass whose pump takes the click
    Frame();
    ASSERT_EQ(sounds.plays.size(), 1u);
    EXPECT_EQ(sounds.plays[0].key, 5);
    EXPECT_EQ(sounds.plays[0].pan, 100);
    EXPECT_EQ(sounds.plays[0].volume, ShellLevelVolume(CurrentSettings.interfaceLevel));
    Frames(20, 16);
    EXPECT_EQ(MainMenuAction, 3) << "the press animation has ended";
    Click(library.left + 60, library.top + 30);
    Frames(3, 16);
    EXPECT_EQ(ShellScreenId, kShellMainMenu) << "the click still plays";
    EXPECT_EQ(sounds.plays.size(), 1u);
    sounds.playing = false;
    Frame();
    EXPECT_EQ(ShellScreenId, kShellUnitLibrary);
    ASSERT_NE(TheUnitLibrary, nullptr);
    EXPECT_EQ(TheUnitLibrary->mode, 0) << "opened from the main menu";
    for (int i = 0; i < 20 && TheUnitLibrary->state != kLibraryRunning; ++i) Frames(1, 16);
    ASSERT_EQ(TheUnitLibrary->state, kLibraryRunning);
    // Its return button leads back to the main menu.
    const LibraryBox back = TheUnitLibrary->returnButton;
    MoveMouse((back.left + back.right) / 2, (back.top + back.bottom) / 2);
    Frame();
    Click((back.left + back.right) / 2, (back.top + back.bottom) / 2);
    for (int i = 0; i < 5 && TheUnitLibrary; ++i) Frames(1, 16);
    EXPECT_EQ(TheUnitLibrary, nullptr);
    EXPECT_EQ(ShellScreenId, kShellMainMenu);
    EXPECT_EQ(MainMenuAction, 0);
    ASSERT_NE(KeptUnitLibraryState, nullptr);
    EXPECT_EQ(KeptUnitLibraryState->valid, 1) << "the choice is kept for the next visit";
}

// At interface level 0 nothing plays and the action follows the press
// animation at once; button 4 opens the options pages.
TEST_F(ShellEndToEnd, LevelZeroPlaysNothing) {
    ASSERT_NO_FATAL_FAILURE(StartShell());
    ASSERT_NO_FATAL_FAILURE(RunTitle());
    FakeShellSounds sounds;
    SetShellSounds(&sounds);
    CurrentSettings.interfaceLevel = 0;
    const DisplayRect& options = places_.buttons[3];
    Click(options.left + 40, options.top + 40);
    for (int i = 0; i < 30 && ShellScreenId == kShellMainMenu; ++i) Frames(1, 16);
    EXPECT_TRUE(sounds.plays.empty());
    EXPECT_EQ(ShellScreenId, kShellGridDevice);
    ASSERT_NE(TheGridDevice, nullptr);
    EXPECT_EQ(TheGridDevice->state, kGridBuild);
    EXPECT_EQ(TheGridDevice->screenIndex, 1);
}

// The pointer resting on a main menu button shows that button's caption in
// its tooltip box on the screen, and the box goes with the pointer.
TEST_F(ShellEndToEnd, ARestingPointerShowsTheButtonsTooltip) {
    ASSERT_NO_FATAL_FAILURE(StartShell());
    ASSERT_NO_FATAL_FAILURE(RunTitle());
    const MainMenuButton* builder = MainMenuButtons[1];
    ASSERT_NE(builder, nullptr);
    ASSERT_NE(ScrubString(ScrubStringLists[0], 0, 1), nullptr);
    MoveMouse(builder->hitLeft + 20, builder->hitTop + 20);
    Frames(3, 16);
    ASSERT_NE(builder->tooltip, nullptr);
    const DisplayRect box = builder->tooltip->rect;
    ASSERT_GT(box.right - box.left, 10);
    // The back buffer holds the box's own picture, pixel for pixel: its
    // frame, its black and its text.
    SurfaceView screen, tip;
    ASSERT_TRUE(Succeeded(GuiBackSurface->LockView(&screen)));
    ASSERT_TRUE(Succeeded(builder->tooltip->surface->LockView(&tip)));
    int differing = 0;
    for (int32_t y = box.top; y < box.bottom; ++y)
        for (int32_t x = box.left; x < box.right; ++x)
            if (SurfacePixel(screen, x, y) != SurfacePixel(tip, x - box.left, y - box.top)) ++differing;
    builder->tooltip->surface->Unlock();
    GuiBackSurface->Unlock();
    EXPECT_EQ(differing, 0);
    // Away from the button the box is gone.
    MoveMouse(5, 5);
    Frames(2, 16);
    EXPECT_EQ(builder->tooltip, nullptr);
}

// A click on a button during the 4 s hold starts the hold again.
TEST_F(ShellEndToEnd, AClickInTheHoldRestartsIt) {
    ASSERT_NO_FATAL_FAILURE(StartShell());
    FakeShellSounds sounds;
    sounds.playing = false;
    SetShellSounds(&sounds);
    Frame();
    Frames(1, 3000);
    ASSERT_EQ(TheTitleScreen->state, 1);
    const DisplayRect& start = places_.buttons[0];
    Click(start.right - 20, start.top + 30);
    Frame();  // the pass whose pump takes the click
    Frame();
    EXPECT_EQ(TheTitleScreen->state, 0);
    Frames(1, 16);
    Frames(1, 3000);
    EXPECT_EQ(TheTitleScreen->state, 1) << "4 s from the click, not from the start";
    Frames(1, 1001);
    EXPECT_EQ(TheTitleScreen->state, 2);
}

// Esc opens the options pages while the start menu is not to be shown.
TEST_F(ShellEndToEnd, EscapeOpensTheOptions) {
    ASSERT_NO_FATAL_FAILURE(StartShell());
    ASSERT_NO_FATAL_FAILURE(RunTitle());
    PressKey(0x1B);
    Frame();
    ReleaseKey(0x1B);
    EXPECT_EQ(ShellScreenId, kShellGridDevice);
    EXPECT_EQ(TheGridDevice->screenIndex, 1);
}

// The start menu over the title for a new player: its separator does
// nothing, "never show again" is kept in the registry and the main menu
// follows.
TEST_F(ShellEndToEnd, TheTutorialMenuCanBeTurnedOffForGood) {
    ASSERT_NO_FATAL_FAILURE(StartShell(true));
    EXPECT_EQ(ShowStartMenu, 1);
    ASSERT_NO_FATAL_FAILURE(RunTitle());
    Frame();
    ASSERT_EQ(ShellScreenId, kShellStartMenu);
    ASSERT_NE(TheStartMenu, nullptr);
    EXPECT_EQ(TheStartMenu->listIndex, kStartMenuTutorialList);
    Frames(12, 16);
    ASSERT_EQ(TheStartMenu->state, 3);
    auto rowY = [](int row) { return TheStartMenu->firstRowY + row * TheStartMenu->rowHeight + 1; };
    Click(316, rowY(2));
    Frames(2, 16);
    ASSERT_NE(TheStartMenu, nullptr) << "a separator does nothing";
    EXPECT_EQ(TheStartMenu->hoveredRow, -1);
    Click(316, rowY(3));
    Frames(4, 16);
    EXPECT_EQ(TheStartMenu, nullptr);
    EXPECT_EQ(ShellScreenId, kShellMainMenu);
    EXPECT_EQ(ShowStartMenu, 0);
    HostRegistryKey key;
    ASSERT_TRUE(key.Open("Software\\Tarnwell\\Velmora\\1.00.000"));
    uint32_t value = 7;
    EXPECT_EQ(key.GetValue("Show Tutorial Menu", RegistryType::Dword, &value, sizeof value), RegistryRead::Ok);
    EXPECT_EQ(value, 0u);
}

// The start menu closed by a click on its main menu row, the first click on
// a main menu button counts: one click on BUILD leaves the shell for the
// builder, with the pointer clicking where it moved and with it resting on
// the button first.
TEST_F(ShellEndToEnd, TheFirstClickAfterTheStartMenuCounts) { ClickBuildOnceAfterTheStartMenu(false); }

TEST_F(ShellEndToEnd, TheFirstClickOfAPointerRestingOnAButtonCounts) { ClickBuildOnceAfterTheStartMenu(true); }

// For a new player typed text skips the title like a key or a click: the
// character the window passes on reaches the keyboard's line, and the start
// menu opens during the title's hold.
TEST_F(ShellEndToEnd, TypedTextSkipsTheTitleToTheStartMenu) {
    ASSERT_NO_FATAL_FAILURE(StartShell(true));
    Frame();
    Frames(2, 100);
    ASSERT_EQ(TheTitleScreen->state, 1);
    MainWndProc(App.mainWindow, kMsgChar, 'x', 1);
    Frame();
    EXPECT_GE(TheTitleScreen->state, 4);
    Frames(2, 16);
    EXPECT_EQ(ShellScreenId, kShellStartMenu);
    ASSERT_NE(TheStartMenu, nullptr);
    EXPECT_EQ(TheStartMenu->listIndex, kStartMenuTutorialList);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// The shell starts its music stream at the applied music level: a created
// stream reports success as done, and its volume is then set from the
// settings read at start-up.
TEST_F(ShellEndToEnd, TheShellMusicStartsAtTheAppliedMusicLevel) {
    // The player's music level, saved last time: a quiet one.
    {
        FileSystem::Create(dir_);
        SettingsRecord saved = DefaultSettings();
        SetCurrentName(&saved);
        saved.musicLevel = 3;
        ASSERT_EQ(SaveSettings(saved, "Current.str"), 1);
        FileSystem::Destroy();
    }
    ASSERT_NO_FATAL_FAILURE(StartShell());
    ASSERT_EQ(CurrentSettings.musicLevel, 3u);
    ASSERT_NE(TheSoundManager, nullptr) << "start-up made the sound manager";
    ASSERT_NE(ShellMusicStream.node, nullptr) << "the data set's music/shell/shell_mx.wav became a stream";
    ASSERT_NE(SoundLevelVolume(3), SoundLevelVolume(10)) << "level 3 is quieter than full";
    int32_t volume = 1;
    ShellMusicStream.node->buffer->GetVolume(&volume);
    EXPECT_EQ(volume, SoundLevelVolume(3));
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// The main menu as a whole drawing gives it now, on a surface of its own:
// backdrop, banner, buttons, the title's frame on show, the open tooltips
// and the version line over them.
struct WholeMenu {
    Surface* surface = QuickSurfCreate(640, 480);
    WholeMenu() {
        SurfaceFill(surface, nullptr, 0);
        TheTitleScreen->DrawBackdrop(surface);
        TheTitleScreen->DrawBanner(surface);
        for (int n = 0; n < kMainMenuButtonCount; ++n) DrawMainMenuButton(*MainMenuButtons[n], surface);
        const MainMenuPage* page = TheTitleScreen->page.get();
        if (page && page->titleFrame >= 0 && TheTitleScreen->animation.FrameCount() > 0)
            TheTitleScreen->animation.Frame(page->titleFrame)->Draw(surface);
        for (int n = 0; n < kMainMenuButtonCount; ++n)
            if (MainMenuButtons[n]->tooltip) MainMenuButtons[n]->tooltip->Draw(surface);
        DrawMainMenuVersionLine(surface);
    }
    ~WholeMenu() { surface->Release(); }
};

// Where the shell's pointer may be drawn (at the shell's mouse position,
// shape 1's hot spot is 7, 7).
DisplayRect PointerAt(int32_t x, int32_t y) { return DisplayRect{x - 16, y - 16, x + 32, y + 32}; }

// The main menu's frames copy to the back surface only what changed: a mark
// on a still part of the page survives the title's animation, its end, a
// tooltip that comes and goes and the banner's scrolling; and at every step
// the page is what a whole drawing of the menu gives, but for the mark and
// the pointer.
TEST_F(ShellEndToEnd, TheMainMenuCopiesOnlyWhatChanged) {
    ASSERT_NO_FATAL_FAILURE(StartShell());
    MoveMouse(5, 5);
    Frame();
    ASSERT_EQ(TheTitleScreen->state, 1);
    ASSERT_NE(TheTitleScreen->page, nullptr) << "the menu keeps its page";
    Surface* back = GuiBackSurface;
    int32_t px = 5, py = 5;
    const auto sameAsWhole = [&](const char* when, const DisplayRect& mark) {
        WholeMenu whole;
        // The frame that lets the title's animation go still shows its
        // last frame (drawn before it went), as a whole drawing did.
        const MainMenuPage& page = *TheTitleScreen->page;
        const bool titleJustGone = page.titleFrame >= 0 && TheTitleScreen->animation.FrameCount() == 0;
        const DisplayRect title = titleJustGone ? page.titleRect : DisplayRect{0, 0, 0, 0};
        EXPECT_EQ(PixelsThatDiffer(back, whole.surface, {mark, PointerAt(ShellMouseX, ShellMouseY), title}), 0) << when;
    };
    sameAsWhole("the hold", DisplayRect{0, 0, 0, 0});
    // A mark on the backdrop where nothing of the menu moves: only a whole
    // copy of the page would take it away.
    const PaintedMark mark(back, 600, 200);
    Frames(1, 4001);
    ASSERT_EQ(TheTitleScreen->state, 2);
    for (int i = 0; i < 12; ++i) {
        Frames(1, 41);
        ASSERT_TRUE(mark.There(back)) << "a frame of the title copied the page whole, frame " << i;
        sameAsWhole("the title's animation", mark.rect);
    }
    Frames(3, 41);
    ASSERT_EQ(TheTitleScreen->state, 5);
    Frame();
    EXPECT_EQ(TheTitleScreen->animation.FrameCount(), 0);
    EXPECT_TRUE(mark.There(back));
    sameAsWhole("the title gone", mark.rect);

    // A tooltip over the builder's button, then the pointer away again.
    const DisplayRect& face = places_.faces[1];
    px = (face.left + face.right) / 2, py = (face.top + face.bottom) / 2;
    MoveMouse(px, py);
    Frames(2, 16);
    ASSERT_NE(MainMenuButtons[1]->tooltip, nullptr);
    const DisplayRect tip = MainMenuButtons[1]->tooltip->rect;
    EXPECT_TRUE(mark.There(back));
    sameAsWhole("a tooltip", mark.rect);
    px = 5, py = 5;
    MoveMouse(px, py);
    Frames(2, 16);
    EXPECT_EQ(MainMenuButtons[1]->tooltip, nullptr);
    EXPECT_TRUE(mark.There(back));
    sameAsWhole("the tooltip gone", mark.rect);
    WholeMenu whole;
    EXPECT_EQ(HashSurface(back, tip.left, tip.top, tip.right, tip.bottom),
              HashSurface(whole.surface, tip.left, tip.top, tip.right, tip.bottom))
        << "the tooltip's place shows the page again";

    // The banner scrolls on: its window moves, the mark stays.
    const int32_t start = TheTitleScreen->BannerStart();
    Frames(12, 16);
    EXPECT_EQ(TheTitleScreen->BannerStart(), start + 3);
    EXPECT_TRUE(mark.There(back));
    sameAsWhole("the banner moved", mark.rect);

    // A whole copy (as after another screen) takes the mark away.
    TheTitleScreen->Finish();
    Frame();
    EXPECT_FALSE(mark.There(back));
    sameAsWhole("copied whole", DisplayRect{0, 0, 0, 0});
}

// The file dialog in the shell draws its panel once per page; a frame puts
// back only what its list, lines and tooltip covered: a mark on the panel
// stays, and a tooltip's place shows the panel again once it has gone.
TEST_F(ShellEndToEnd, TheFileDialogCopiesOnlyWhatChanged) {
    // The dialog's panels and control map, by their own writer.
    ASSERT_TRUE(WriteFile(dir_ + "/rdata/FileHi16.blk", test::FileArtBlock()));
    ASSERT_NO_FATAL_FAILURE(StartShell());
    ASSERT_NO_FATAL_FAILURE(RunTitle());
    std::filesystem::create_directories(dir_ + "/SaveGame");
    // As the start menu's "load a saved game" opens it.
    TheFileDialog = new FileDialog(nullptr, "sav", 0, kFileDialogStartMenu);
    ASSERT_EQ(ShellScreenId, kShellFileDialog);
    MoveMouse(5, 5);
    Frames(4, 16);
    ASSERT_NE(TheFileDialog, nullptr);
    ASSERT_EQ(TheFileDialog->state, kFileDialogRunning);
    ASSERT_NE(TheFileDialog->Page(), nullptr) << "the shell's dialog keeps its page";
    Surface* back = GuiBackSurface;
    std::vector<uint16_t> before = SurfacePixels16(back);
    // On the panel, away from the list, the lines and the buttons.
    const PaintedMark mark(back, 110, 70);
    const test::FileDialogPlaces places;
    const int32_t cx = (places.cancel.left + places.cancel.right) / 2, cy = (places.cancel.top + places.cancel.bottom) / 2;
    MoveMouse(cx, cy);
    Frames(3, 16);
    ASSERT_STREQ(TheFileDialog->HoverLabel(), "Cancel");
    ASSERT_NE(OptionTooltip(), nullptr);
    const DisplayRect tip = OptionTooltip()->rect;
    EXPECT_TRUE(mark.There(back)) << "a frame copied the page whole";
    const int32_t lx = places.list.left + 20, ly = places.list.top + 5;
    MoveMouse(lx, ly);
    Frames(3, 16);
    EXPECT_EQ(OptionTooltip(), nullptr);
    EXPECT_TRUE(mark.There(back)) << "a frame copied the page whole";
    // Where the tooltip was, the panel as before it came.
    const std::vector<uint16_t> after = SurfacePixels16(back);
    int differ = 0;
    for (int32_t y = tip.top; y < tip.bottom; ++y)
        for (int32_t x = tip.left; x < tip.right; ++x) {
            const DisplayRect p = PointerAt(ShellMouseX, ShellMouseY);
            const bool pointer = x >= p.left && x < p.right && y >= p.top && y < p.bottom;
            if (!pointer && after[size_t(y) * 640 + size_t(x)] != before[size_t(y) * 640 + size_t(x)]) ++differ;
        }
    EXPECT_EQ(differ, 0);
    // A box over the dialog: once it has gone the page is copied whole.
    ShowMessageBox("Saved.", 0, nullptr);
    Frame();
    DeleteModalBox();
    Frames(2, 16);
    EXPECT_FALSE(mark.There(back));
    TheFileDialog->Cancel();
    for (int i = 0; i < 4 && TheFileDialog; ++i) Frames(1, 16);
    EXPECT_EQ(TheFileDialog, nullptr);
}

// Full screen on two pages with the program drawing the pointer itself
// (nofastmouse): the start button clicked, the start menu's "load a saved
// game", the dialog's pointer moved onto its panel. Outside the panel both
// pages show the main menu as it is, without a trace of the pointer that
// stood on the start button when the start menu opened over a copy of the
// page then shown.
TEST_F(ShellEndToEnd, TheLoadDialogOverTheMainMenuLeavesTheMenuOutsideItsPanelOnEveryPage) {
    // The dialog's art beside the start menu's panel, in one block.
    test::FileArtPlaces art;
    art.startPanel = places_.panel;
    art.startPanelPixels.assign(size_t(art.startPanel.right - art.startPanel.left) *
                                    size_t(art.startPanel.bottom - art.startPanel.top),
                                test::kFileArtBoxFill);
    ASSERT_TRUE(WriteFile(dir_ + "/rdata/FileHi16.blk", test::FileArtBlock(art)));
    ASSERT_NO_FATAL_FAILURE(StartShell(false, "nointro nofastmouse", 2));
    ASSERT_EQ(App.fullScreen, 1);
    ASSERT_EQ(FlipPageCount, 2);
    ASSERT_NO_FATAL_FAILURE(RunTitle());
    std::filesystem::create_directories(dir_ + "/SaveGame");
    // The pointer on the start button, below where the dialog's panel
    // will lie.
    const test::FileDialogPlaces dialog;
    const DisplayRect& start = places_.buttons[0];
    const int32_t px = start.right - 20, py = start.bottom - 25;
    ASSERT_GE(py - 16, dialog.panel.bottom);
    // Twice, the start menu left open one frame longer the second time:
    // the dialog then takes its backdrop from the other page.
    for (int wait = 0; wait < 2; ++wait) {
        SCOPED_TRACE(wait);
        PointTo(px, py);
        Frames(3, 16);
        ASSERT_NE(ShellCursors->CurrentImage(), nullptr) << "the program draws the pointer";
        Click(px, py);
        for (int i = 0; i < 40 && ShellScreenId == kShellMainMenu; ++i) Frames(1, 20);
        ASSERT_EQ(ShellScreenId, kShellStartMenu);
        for (int i = 0; i < 20 && TheStartMenu->state != 3; ++i) Frames(1, 16);
        ASSERT_EQ(TheStartMenu->state, 3);
        Frames(wait, 16);
        const int32_t rowY = TheStartMenu->firstRowY + 2 * TheStartMenu->rowHeight + 1;
        PointTo(316, rowY);
        Click(316, rowY);
        for (int i = 0; i < 10 && ShellScreenId != kShellFileDialog; ++i) Frames(1, 16);
        ASSERT_EQ(ShellScreenId, kShellFileDialog);
        PointTo(320, 80);
        Frames(4, 16);
        ASSERT_NE(TheFileDialog, nullptr);
        ASSERT_EQ(TheFileDialog->state, kFileDialogRunning);
        // The banner strip scrolls on in the menu's own frames only.
        const DisplayRect banner = TheTitleScreen->BannerRect();
        for (int page = 0; page < 2; ++page) {
            WholeMenu whole;
            EXPECT_EQ(PixelsThatDiffer(GuiBackSurface, whole.surface, {dialog.panel, banner}), 0) << "page " << page;
            Frames(1, 16);
        }
        TheFileDialog->Cancel();
        for (int i = 0; i < 4 && TheFileDialog; ++i) Frames(1, 16);
        ASSERT_EQ(TheFileDialog, nullptr);
        ASSERT_EQ(ShellScreenId, kShellMainMenu);
        Frames(4, 16);
    }
}
}  // namespace
}  // namespace velmora
