/*
 * Steps a player through joining or hosting a network game, one state per call of
 * ConnectionScreenFrame. The first frames clear the display, then Connect starts the game and
 * blocks until the host answers or the wait runs out. The last state looks at TheNetGame alone: a
 * game still there leads to the set-up screen, none leads back to the main menu, which is why
 * failures close the game. Display, network and message work goes through
 * TheConnectionScreenServices, whose slots are called without a null test. ReplaceConnectionScreen
 * has to run first, or the frame falls back to the main menu.
 */
#include "frontend/connection_screen.h"

#include <algorithm>
#include <new>
#include <optional>

#include "frontend/main_menu.h"
#include "frontend/main_menu_reset.h"
#include "frontend/setup/setup_screen.h"
#include "frontend/shell_state.h"
#include "frontend/title_screen.h"
#include "gui/dialog/modal_box.h"
#include "gui/surface/gui_app_link.h"
#include "gui/surface/gui_display.h"
#include "gui/surface/surface_fill.h"
#include "host/display/bitmap_resources.h"
#include "network/dp_error_text.h"
#include "network/net_connection.h"
#include "network/net_game.h"
#include "network/net_game_object.h"
#include "platform/base/clock.h"
#include "platform/base/link_registry.h"
#include "platform/input/mouse.h"

namespace velmora {

ConnectionScreen* TheConnectionScreen = nullptr;
ConnectionScreenServices TheConnectionScreenServices = DefaultConnectionScreenServices();

// Pairs each slot of the services table with its default value. A slot added to the struct needs
// its own line here as well as in DefaultConnectionScreenServices.
const LinkTableRegistration kConnectionScreenServicesLinkTable("ConnectionScreenServices", [] {
    const ConnectionScreenServices initial = DefaultConnectionScreenServices();
    return LinkSlotList{VELMORA_LINK_SLOT(TheConnectionScreenServices, initial, clear),
                        VELMORA_LINK_SLOT(TheConnectionScreenServices, initial, present),
                        VELMORA_LINK_SLOT(TheConnectionScreenServices, initial, prepareDesktop),
                        VELMORA_LINK_SLOT(TheConnectionScreenServices, initial, restoreDisplay),
                        VELMORA_LINK_SLOT(TheConnectionScreenServices, initial, makeGame),
                        VELMORA_LINK_SLOT(TheConnectionScreenServices, initial, startGame),
                        VELMORA_LINK_SLOT(TheConnectionScreenServices, initial, pollStart),
                        VELMORA_LINK_SLOT(TheConnectionScreenServices, initial, messageBox),
                        VELMORA_LINK_SLOT(TheConnectionScreenServices, initial, showMainMenu)};
});

namespace {

// SurfaceFill answers 1 for a filled surface and 0 for a failed one.
bool ClearSurface(bool front) {
    // A surface that does not exist counts as a failed fill, so ClearWithRetries waits and tries
    // again.
    Surface* s = front ? GuiPrimarySurface : GuiBackSurface;
    return s && SurfaceFill(s, nullptr, 0) != 0;
}

// Stands in the slot because the frame calls present without testing it for null.
void NoPresent() {}

// The loading background stretched over the page behind the wizard (black
// without one); the arrow cursor in the middle.
void PrepareDesktop() {
    Surface* target = GuiBackSurface;
    const std::optional<DecodedBitmap> bitmap = FindBitmapResource("LOADINGBACKGROUND0");
    SurfaceView view;
    // The lock is the last test, so the plain fill below runs only when this function holds no
    // lock on the target.
    if (target && bitmap && bitmap->width > 0 && bitmap->height > 0 && !Failed(target->LockView(&view))) {
        if (view.format.bitCount == 16) {
            for (int32_t y = 0; y < view.height; ++y) {
                uint16_t* row = view.Row16(y);
                // Picks the nearest source row by whole-number scaling: with a bitmap 480 high on
                // a view 600 high, row 300 reads source row 240. Columns are scaled the same way.
                const int32_t by = y * bitmap->height / view.height;
                for (int32_t x = 0; x < view.width; ++x) {
                    const uint32_t c = bitmap->At(x * bitmap->width / view.width, by);
                    // Packs 8 bits a channel into 5-6-5 by dropping the low bits: 0xFF8040 gives
                    // 31, 32 and 8, which pack to 0xFC08.
                    row[x] = uint16_t(((c >> 19) & 31) << 11 | ((c >> 10) & 63) << 5 | ((c >> 3) & 31));
                }
            }
        }
        target->Unlock();
    } else if (target) {
        SurfaceFill(target, nullptr, 0);
    }
    GuiSelectCursor(0);
    ProcessMouseMessage(kWmMouseMove, int32_t(GuiScreenWidth) / 2, int32_t(GuiScreenHeight) / 2);
}

void RestoreDisplay() {}

// Gives null instead of throwing when memory runs out; Connect treats that as a failed start.
NetGame* MakeGame() { return new (std::nothrow) NetGame(); }

int StartGame(NetGame* game) { return game->Start(0, nullptr, true, &CurrentClock(), 4, false, nullptr); }

int32_t PollStart(NetGame* game) { return game->PollStart(); }

// The front end's own box, drawn over the main menu the screen returns to:
// a box of the host's window system may never reach a display the game
// holds (full screen), and the player must learn why the network game did
// not start ("Server is full.").
void FailureBox(const char* text, const char*) { ShowMessageBox(text, 0, nullptr); }

void ShowMainMenu() {
    FlushMouseInput();
    if (TheTitleScreen) TheTitleScreen->Finish();
    ResetMainMenu();
    if (GuiBackSurface) DrawMainMenu(GuiBackSurface);
}

// A colour fill retried while it fails.
void ClearWithRetries(const ConnectionScreenServices& s, bool front) {
    // Gives up after 32 tries, about one second of pauses, and goes on with the surface as it is.
    // The call blocks the frame meanwhile.
    for (int i = 0; i < kClearTries && !s.clear(front); ++i) SleepMs(kClearPauseMs);
}

// An empty text closes the game without a box, for failures that have no words of their own.
void Fail(const ConnectionScreenServices& s, const char* text) {
    if (text && text[0]) s.messageBox(text, "Error");
    CloseNetGame(&TheNetGame);
}

// Steps 1 to 5 of the working state.
void Connect(ConnectionScreen& screen, const ConnectionScreenServices& s) {
    // Taken back before anything that can block, so one request starts one attempt.
    screen.startPending = 0;
    s.prepareDesktop();
    NetGame* game = s.makeGame();
    TheNetGame = game;
    if (!game || !s.startGame(game)) {
        const HRESULT error = NetLastError;
        // Reset once copied, so that a later attempt cannot report this error as its own.
        NetLastError = 0;
        Fail(s, error != 0 ? DPErrorText(int32_t(error)) : "");
        s.restoreDisplay();
        screen.state = kConnectionDone;
        return;
    }
    const uint32_t start = NowMs();
    int32_t status = 0;
    // Polls about every 10 ms. The status is tested together with the clock after each poll, so an
    // answer that arrives on the last pass still counts, and the unsigned difference stays right
    // when the millisecond counter wraps.
    for (;;) {
        const int32_t row = game->RefreshLocalRow();
        if (row == 0) game->SetPlayerSlot(0, 0);
        status = s.pollStart(game);
        if (status != 0 || NowMs() - start >= kConnectionWaitMs) break;
        SleepMs(10);
    }
    // A status of 0 here means the wait ran out. Status 1 leaves the game open for the frame to
    // find, and an unknown status closes it without a box.
    if (status == 0) Fail(s, "Timeout establishing connection.");
    else if (status == 2) Fail(s, "Server canceled game.");
    else if (status == 3) Fail(s, "Server is full.");
    else if (status != 1) Fail(s, "");
    s.restoreDisplay();
    ClearWithRetries(s, false);
    s.present();
    screen.state = kConnectionDone;
}

}  // namespace

ConnectionScreenServices DefaultConnectionScreenServices() {
    ConnectionScreenServices s;
    s.clear = ClearSurface;
    s.present = NoPresent;
    s.prepareDesktop = PrepareDesktop;
    s.restoreDisplay = RestoreDisplay;
    s.makeGame = MakeGame;
    s.startGame = StartGame;
    s.pollStart = PollStart;
    s.messageBox = FailureBox;
    s.showMainMenu = ShowMainMenu;
    return s;
}

// An existing screen is kept and sent back to its first state, so pointers to it stay valid.
void ReplaceConnectionScreen() {
    if (!TheConnectionScreen) TheConnectionScreen = new ConnectionScreen;
    TheConnectionScreen->Init();
}

void DeleteConnectionScreen() {
    delete TheConnectionScreen;
    TheConnectionScreen = nullptr;
}

void ConnectionScreenFrame() {
    ConnectionScreen* screen = TheConnectionScreen;
    const ConnectionScreenServices& s = TheConnectionScreenServices;
    if (!screen) {
        ShellScreenId = kShellMainMenu;
        return;
    }
    switch (screen->state) {
    case kConnectionStart:
        // Clears the back buffer, presents it and then clears the front, so that neither surface
        // keeps the old page while Connect blocks.
        ClearWithRetries(s, false);
        s.present();
        ClearWithRetries(s, true);
        screen->startPending = 1;
        screen->state = kConnectionShowCleared;
        break;
    // Spends one frame between the clearing and the blocking connection attempt.
    case kConnectionShowCleared: screen->state = kConnectionWorking; break;
    case kConnectionWorking:
        if (screen->startPending) Connect(*screen, s);
        break;
    default:
        // Takes in the done state and every value without a case of its own.
        screen->state = kConnectionDone;
        if (!TheNetGame) {
            s.showMainMenu();
            s.present();
            ShellScreenId = kShellMainMenu;
        } else {
            const int32_t row = TheNetGame->RefreshLocalRow();
            // A machine entering a network set-up for the first time.
            if (CreateSetupScreen(row < 0 ? 0 : row, true)) {
                ShellScreenId = kShellSetup;
            } else {
                // Without a set-up screen nothing would use the session, so it is closed before
                // the menu returns.
                CloseNetGame(&TheNetGame);
                s.showMainMenu();
                ShellScreenId = kShellMainMenu;
            }
        }
        break;
    }
}

}  // namespace velmora
