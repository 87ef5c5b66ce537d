/*
 * Runs the front end as a chain of steps, each of which names its successor in App.frameFunction.
 * ShellInit sets up the display, art, screen objects and input; ShellFrame then runs the current
 * screen on each pass until ShellScreenId becomes kShellLeave; ShellTeardown frees the objects and
 * hands over to the game or the fortress builder. The steps share ShellActive, ShellScreenId and
 * the global object pointers. Fonts, cursors and screens are built from the art blocks, so the
 * blocks are opened before them and released after them. Meanwhile ShellWndProc takes the window's
 * key and mouse messages.
 */
#include "app/shell.h"

#include "menu/grid_device.h"

#include "app/app_ports.h"
#include "app/display_setup.h"
#include "app/fast_mouse_link.h"
#include "app/frame_functions.h"
#include "app/game_music.h"
#include "app/platform_glue.h"
#include "app/report_error.h"
#include "app/shell_screens.h"
#include "app/shutdown.h"
#include "app/window_procedure.h"
#include "frontend/career/chronicle_device.h"
#include "frontend/file_dialog/file_dialog.h"
#include "frontend/library/unit_library.h"
#include "frontend/front_end_state.h"
#include "frontend/game_screens.h"
#include "frontend/main_menu.h"
#include "frontend/main_menu_reset.h"
#include "frontend/connection_screen.h"
#include "frontend/settings.h"
#include "frontend/setup/setup_screen.h"
#include "frontend/shell_art.h"
#include "frontend/start_menu.h"
#include "frontend/title_screen.h"
#include "fort/fort_file.h"
#include "game/app_state.h"
#include "game/unit_data.h"
#include "gui/gui_objects.h"
#include "gui/gui_screens.h"
#include "gui/surface/gui_display.h"
#include "gui/text/font_manager.h"
#include "host/system/host_window.h"
#include "network/net_game_start.h"
#include "network/net_game.h"
#include "platform/file/file_system.h"
#include "platform/file/find_data_file.h"
#include "platform/file/game_file.h"
#include "platform/input/cursor_set.h"
#include "platform/input/fast_mouse.h"
#include "platform/input/text_line.h"
#include "platform/sound/sound_globals.h"
#include "render/framework/display_flags.h"
#include "world/wind_field.h"

namespace velmora {

namespace {

// Answers 0 for a message the shell leaves alone, where ShellWndProc itself answers 1 for one it
// has used up.
int64_t PassOn(uint32_t, uint64_t, int64_t) { return 0; }

constexpr uint64_t kVkF12 = 0x7B;
constexpr int32_t kShellWidth = 640;
constexpr int32_t kShellHeight = 480;

// One art file to open: slot is its index in ArtBlockSlots, name the path that FindDataFile looks
// up in the shell's art folders.
struct ShellBlock {
    int slot;
    const char* name;
};
// The order ShellInit opens them in.
constexpr ShellBlock kShellBlocks[11] = {
    {kShellArtFontA, "rdata\\Font16A.blk"}, {kShellArtFontB, "rdata\\Font16B.blk"},
    {kShellArtGrid, "rdata\\GridHi16.blk"}, {kShellArtMart, "rdata\\mart.blk"},
    {kShellArtCart, "rdata\\cart.blk"},     {kShellArtServ, "rdata\\servart.blk"},
    {kShellArtBuilder1, "rdata\\BArt1.blk"}, {kShellArtBuilder2, "rdata\\BArt2.blk"},
    {kShellArtMap, "rdata\\MapHi16.blk"},   {kShellArtPaint, "rdata\\PaintArt.blk"},
    {kShellArtMult, "rdata\\MultArt.blk"},
};

// Taking the pointer by reference lets the global itself be nulled. A second call then deletes
// null, which does nothing, so ShellInit and ShellTeardown can both clear the same screens.
template <typename T>
void DeleteAndNull(T*& object) {
    delete object;
    object = nullptr;
}

// The buttons are allocated one by one in ShellInit and the array separately, so both levels are
// freed. The null check is needed because the loop reads the array before deleting it.
void DeleteMainMenuButtons() {
    if (!MainMenuButtons) return;
    for (int n = 0; n < kMainMenuButtonCount; ++n) delete MainMenuButtons[n];
    delete[] MainMenuButtons;
    MainMenuButtons = nullptr;
}

// The screens that live for one visit of the shell at most: the career
// pages, the start menu, the unit library and the file dialog.
void DeleteVisitScreens() {
    DeleteAndNull(TheChronicleDevice);
    DeleteAndNull(TheStartMenu);
    DeleteAndNull(TheUnitLibrary);
    DeleteAndNull(TheFileDialog);
    DeleteAndNull(TheMissionMapScreen);
}

// Only tests that the unit data file can be opened, and closes it at once; the contents are not
// looked at. Without a file system the answer is false, and ShellInit then skips the game tables.
bool UnitDataInstalled() {
    FileSystem* files = GameFileSystem();
    if (!files) return false;
    const std::string path = FindDataFile(kUnitDataFileName, nullptr, nullptr);
    GameFile* file = files->OpenFile(path.c_str(), "rb", __FILE__, __LINE__);
    if (!file) return false;
    files->CloseFile(&file);
    return true;
}

void OpenShellArt() {
    for (const ShellBlock& b : kShellBlocks) {
        const std::string path = FindDataFile(b.name, kShellArtFolders, nullptr);
        ArtBlockOpen(&ArtBlockSlots[b.slot], path.c_str());
    }
}

// The cursor shapes come from the mart block, so OpenShellArt has to run first. The set is
// selected and drawn only when there is no fast mouse; otherwise that one shows the pointer.
void CreateShellCursors() {
    ShellCursors = new CursorSet(5);
    ArtBlock* mart = &ArtBlockSlots[kShellArtMart];
    ShellCursors->LoadCursor(1, mart, 0, 1, 7, 7);
    ShellCursors->LoadCursor(3, mart, 1, 1, 0, 0);
    ShellCursors->LoadCursor(5, mart, 2, 1, 7, 7);
    if (!GetFastMouse()) ShellCursors->Select(0);
}

// Without a sound manager nothing is loaded and the shell carries on silently.
void LoadShellSound() {
    SoundManager* sound = TheSoundManager;
    if (!sound) return;
    sound->LoadSoundBank(".\\sound\\shell.bin");
    // The stream reports success as done (1); the music starts at the applied level.
    if (sound->CreateStreamSound(kShellMusic, &ShellMusicStream) == kSoundDone)
        sound->SetSoundVolume(ShellMusicStream, SoundLevelVolume(int(CurrentSettings.musicLevel)));
}

}  // namespace

// Starting with PassOn keeps this pointer callable from the outset; ShellWndProc calls it without
// a null check.
int64_t (*ShellDefaultProcedure)(uint32_t, uint64_t, int64_t) = PassOn;

// Names the movie owed for a mission just won, or null. It needs GameKind 1, full screen, intro
// videos switched on, and a nonzero won field for the local player in the score. The first table
// entry for the current mission decides: if its file is absent the answer is null and no later
// entry is tried.
const char* CareerMovieDue() {
    if (GameKind != 1 || !App.fullScreen || !App.introVideos || !Score) return nullptr;
    if (ScoreScreen::PlayerStat(Score, Score->localPlayer, kFieldWon) == 0) return nullptr;
    for (const CareerMovie& m : kCareerMovies) {
        if (m.mission == CurrentMission) return MovieExists(m.file) ? m.file : nullptr;
    }
    return nullptr;
}

void PlayCareerMovie() {
    const char* movie = CareerMovieDue();
    if (!movie) return;
    Ports().stopAndDeleteMusic(MusicStream::Shell);
    Ports().stopAndDeleteMusic(MusicStream::GameA);
    Ports().stopAndDeleteMusic(MusicStream::GameB);
    // The string must stay in a local variable: playVideos is given a bare pointer into it, which
    // has to remain valid for the whole call.
    const std::string path = MoviePath(movie);
    Ports().playVideos({path.c_str()});
}

// False means the display could not be made and ShutdownApp has already run, so the caller must
// return without doing more set-up.
bool PrepareShellDisplay(const DisplayRequest& request) {
    const char* movie = CareerMovieDue();
    // The present display is kept only if DriverFlag is clear, the mode matches and no movie is
    // due. A movie forces the rebuild even in a matching mode, because it plays between
    // createDirectDraw and InitRenderer.
    if (!DriverFlag && Ports().displayModeMatches(request) && !movie) return true;
    DestroyFastMouse();
    BlackWindowToFront(App.mainWindow, App.fullScreen);
    Ports().displayClearBackBuffer();
    Ports().cleanupFramework();
    ResizeMainWindow(request);
    bool ok = Ports().createDirectDraw(request) != 0;
    if (ok && movie) PlayCareerMovie();
    // The short circuit keeps the renderer from being started on a display that was not created.
    ok = ok && InitRenderer(request);
    if (!ok) {
        BlackWindowToBack(App.mainWindow);
        ReportError("D3D Init failed.\n");
        ShutdownApp();
        return false;
    }
    BlackWindowToBack(App.mainWindow);
    return true;
}

void ShellInit() {
    // 1. The front end's display: 640 x 480 x 16 with its switches.
    GuiSoftwareBlit = 0;
    LowResolutionFlag = 0;
    Use16BitTextures = 0;
    DisplaySwitch4 = 1;
    DisplaySwitch6 = 1;
    App.requestedWidth = kShellWidth;
    App.requestedHeight = kShellHeight;
    App.requestedBitsPerPixel = 16;
    DisplayRequest request;
    FillModeRequest(&request, 0);
    // 2.
    if (!PrepareShellDisplay(request)) return;
    // 3. The front end's mouse: the program's own, with the standard cursor.
    CreateFastMouse(1, 1, 1);
    if (FastMouse* mouse = GetFastMouse()) mouse->SetCursor(ProgramFastMouseCursors().shell);
    // 4.
    GuiScreenWidth = uint16_t(kShellWidth);
    GuiScreenHeight = uint16_t(kShellHeight);
    int bits = 0;
    if (!Ports().displayBackBufferBits(&bits)) {
        FatalError("GUI cannot determine pixel format of video mode");
        return;
    }
    // 5. No front end on an 8-bit display: the game is entered at once.
    if (bits == 8) {
        // This path returns before any art, cursor or screen object is made, so EnterGame follows
        // directly without a ShellTeardown. Colour depth is set to 0 in both the current and the
        // front end's settings, so that the two agree.
        RedBits = GreenBits = BlueBits = 5;
        CurrentSettings.options[kOptionColourDepth] = 0;
        FrontEndSettings.options[kOptionColourDepth] = 0;
        App.frameFunction = EnterGame;
        return;
    }
    if (bits != 16) {
        FatalError("Pixel Bit Depth must be either 8 or 16");
        return;
    }
    GuiPixelDepth = 16;
    if (GuiBackSurface) {
        // The channel widths are read from the surface because 16-bit modes differ: some hold
        // 5-6-5 bits of red, green and blue, others 5-5-5.
        const PixelFormat format = GuiBackSurface->Format();
        RedBits = ChannelBits(format.redMask);
        GreenBits = ChannelBits(format.greenMask);
        BlueBits = ChannelBits(format.blueMask);
    }
    // 6.
    ShellActive = 1;
    ShellScreenRect = DisplayRect{0, 0, kShellWidth, kShellHeight};
    SetInterfaceColourKey();
    // 7. The network keeps being served while the files load.
    if (TheNetGame) StartLoadPump(TheNetGame);
    // 8.
    LoadShellSound();
    // 9. - 10.
    OpenShellArt();
    CreateShellCursors();
    // 11. The screen objects. Screens a game or an earlier visit left
    // behind are freed, not forgotten.
    DeleteVisitScreens();
    TheFontManager = new FontManager(&ArtBlockSlots[kShellArtFontA], &ArtBlockSlots[kShellArtFontB]);
    TheGridDevice = new GridDevice;
    // The device returns to the main menu through the shell's screen id.
    TheGridDevice->shellScreen = &ShellScreenId;
    TheTitleScreen = new TitleScreen(&ArtBlockSlots[kShellArtMart]);
    TheMissionMapScreen = new MissionMapScreen;
    TheSurfacePair = new SurfacePair;
    MainMenuButtons = new MainMenuButton*[kMainMenuButtonCount];
    for (int n = 0; n < kMainMenuButtonCount; ++n) MainMenuButtons[n] = new MainMenuButton;
    // 12.
    TheFontManager->SelectFont(0);
    // Typed text skips the title while the start menu is to follow it: the
    // keyboard's line takes text from an empty start.
    if (TextLine* line = FocusTextLine()) {
        line->active = ShowStartMenu;
        line->Clear();
    }
    LayoutMainMenu(&ArtBlockSlots[kShellArtServ]);
    TrainingGameFlag = 0;
    // 13.
    App.keyHandler = ShellWndProc;
    App.mouseHandler = ShellWndProc;
    // 14.
    Ports().startMusicRepeating(MusicStream::Shell);
    if (CurrentSettings.musicLevel == 0) Ports().stopMusic(MusicStream::Shell);
    // 15. The wind field and the game tables (when the unit data is
    // installed: the front end runs without it, a game start does not).
    BuildWindField();
    if (UnitDataInstalled()) ReloadGameTables();
    // 16.
    if (TheNetGame) StopLoadPump(TheNetGame);
    // 17.
    App.appMode = kAppModeFrontEndRunning;
    // Only a completed set-up gets here; the early returns above never make ShellFrame the next
    // step.
    App.frameFunction = ShellFrame;
}

// Order within a pass matters: the old pointer is erased, the screen and any modal box are drawn,
// the pointer goes on top, and only then is the page flipped.
void ShellFrame() {
    if (!ShellActive) return;
    // The pointer drawn into this page last time comes off first: screens
    // that leave part of the page as it was (the start menu over the main
    // menu's picture) would otherwise keep every place it was drawn.
    if (ShellScreenId != kShellConnection && !GetFastMouse() && ShellCursors && GuiBackSurface)
        ShellCursors->Erase(GuiBackSurface);
    RunShellScreen(ShellScreenId);
    // The screen just run may have cleared ShellActive, in which case nothing more of this pass
    // should be drawn.
    if (!ShellActive) return;
    // Teardown waits for the next pass, so the leaving screen's objects are not freed in the
    // middle of this one. The pass ends here without a flip.
    if (ShellScreenId == kShellLeave) {
        App.frameFunction = ShellTeardown;
        App.appMode = kAppModeShellTeardown;
        return;
    }
    UpdateModalBox();
    // The connection screen is left out of the shell's pointer, flip and input snapshots; the
    // sound update below still runs for it. ShellActive is tested again before each step, so
    // clearing it partway stops the rest.
    if (ShellScreenId != kShellConnection) {
        if (!GetFastMouse() && ShellCursors && GuiBackSurface) ShellCursors->Draw(GuiBackSurface, ShellMouseX, ShellMouseY);
        if (ShellActive) ShellFlip();
        if (ShellActive) Ports().frameSnapshotKeyboard();
        if (ShellActive) Ports().frameSnapshotMouse();
    }
    if (SoundManager* sound = TheSoundManager) {
        sound->Update();
        sound->ApplyVolumes();
    }
}

void ShellTeardown() {
    App.appMode = kAppModeShellTeardown;
    if (FastMouse* mouse = GetFastMouse()) mouse->SetCursor(ProgramFastMouseCursors().shell);
    // Clearing on both sides of the flip leaves neither the page shown nor the new back page with
    // a shell picture.
    Ports().displayClearBackBuffer();
    ShellFlip();
    Ports().displayClearBackBuffer();
    Ports().fadeOutMusic(MusicStream::Shell);
    if (TextLine* line = FocusTextLine()) line->active = 0;
    DeleteAndNull(TheFontManager);
    DeleteAndNull(ShellCursors);
    DeleteVisitScreens();
    DeleteAndNull(TheSurfacePair);
    DeleteSetupScreen();
    DeleteConnectionScreen();
    DeleteModalBox();
    DeleteMainMenuButtons();
    DeleteAndNull(TheGridDevice);
    DeleteAndNull(TheTitleScreen);
    // Released last, after the fonts, cursors and title screen that were constructed with pointers
    // to these slots.
    for (ArtBlock& slot : ArtBlockSlots) ReleaseArtBlockSlot(&slot);
    // ShellActive stays set: the shell comes back when the game ends (only
    // the in-game quit clears it).
    FrontEndEnabled = 0;
    App.keyHandler = nullptr;
    App.mouseHandler = nullptr;
    // BuilderFlag alone picks the successor; mode and frame function are set as a pair so that
    // they name the same phase.
    if (BuilderFlag) {
        App.appMode = kAppModeEnteringBuilder;
        App.frameFunction = EnterFortressBuilder;
    } else {
        App.appMode = kAppModeEnteringGame;
        App.frameFunction = EnterGame;
    }
}

int64_t ShellWndProc(uint32_t message, uint64_t wParam, int64_t lParam) {
    switch (message) {
        case kMsgKeyDown:
            // The text line sees every key first, F12 included; F12 is then answered with 1 and
            // does not reach the default procedure.
            if (TextLine* line = FocusTextLine()) line->OnKey(int(wParam));
            if (wParam == kVkF12) return 1;
            return ShellDefaultProcedure(message, wParam, lParam);
        case kMsgChar:
            if (TextLine* line = FocusTextLine()) line->OnChar(int(wParam));
            return 1;
        case kMsgMouseMove:
            // The position is packed into lParam, x in the low 16 bits and y in the next 16:
            // 0x00F00140 gives x = 320 and y = 240. ShellFrame draws the pointer there when no
            // fast mouse exists.
            ShellMouseX = int32_t(uint64_t(lParam) & 0xFFFF);
            ShellMouseY = int32_t((uint64_t(lParam) >> 16) & 0xFFFF);
            return 1;
        default:
            return ShellDefaultProcedure(message, wParam, lParam);
    }
}

void ShellFlip() { PresentFrame(0); }

}  // namespace velmora
