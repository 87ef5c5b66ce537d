// The options pages' bindings and the handlers of their commands: accept,
// cancel and defaults, the configuration title, the links between pages,
// the file buttons, and leaving, ending or restarting the game.
#include "frontend/options_handlers.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/file_dialog/file_dialog.h"
#include "frontend/front_end_state.h"
#include "frontend/mission_restart.h"
#include "frontend/options_page_state.h"
#include "frontend/settings.h"
#include "frontend/shell_state.h"
#include "game/player_view.h"
#include "menu/grid_device.h"
#include "menu/menu_element_types.h"
#include "gui/dialog/modal_box.h"
#include "gui/gui_screens.h"
#include "gui/surface/gui_app_link.h"
#include "gui/surface/gui_display.h"
#include "network/net_game.h"
#include "platform/base/link_registry.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"

namespace velmora {
namespace {

constexpr const char* kCurrentSettingsFile = "Current.str";
constexpr int kNarrowScreen = 640;
constexpr int kMessageFont = 0;

OptionsServices g_services;
MenuScreen* g_firstScreen = nullptr;

const LinkTableRegistration kOptionsServicesLinkTable("OptionsServices", [] {
    const OptionsServices initial = OptionsServices{};
    return LinkSlotList{VELMORA_LINK_SLOT(g_services, initial, quitFrame),
                        VELMORA_LINK_SLOT(g_services, initial, leaveFrame),
                        VELMORA_LINK_SLOT(g_services, initial, destroyMainWindow),
                        VELMORA_LINK_SLOT(g_services, initial, deviceOffered),
                        VELMORA_LINK_SLOT(g_services, initial, joystickPresent),
                        VELMORA_LINK_SLOT(g_services, initial, mouseCapture)};
});
// What a file dialog of the pages chooses.
MenuListEntry g_chosenFile;

// The applied settings to "Current.str". A file that cannot be written (a
// full disk, a folder that cannot be written to) says so in a box, as a
// saved game does; the settings stay applied for this session.
void SaveCurrentSettings() {
    const char* unwritten = nullptr;
    if (SaveSettings(CurrentSettings, kCurrentSettingsFile, &unwritten)) return;
    FlushMouseInput();
    ShowCannotBeWritten(unwritten, kMessageFont);
}

void CloseInGameMenuPanel() {
    if (TheGridDevice) TheGridDevice->CloseInGame();
    if (TheInGameMenu) TheInGameMenu->open = 0;
    GridDeviceShownInGame = 0;
    GuiSelectCursor(1);
}

void QuitHandler(MenuElement*, int reason) {
    if (reason != kMenuReasonClick || !ClickedThisFrame()) return;
    ShellActive = 0;
    if (TheNetGame) {
        CloseNetGame(&TheNetGame);
        // Page clicks stop with the network game they belonged to.
        MenuInputFlag = 0;
    }
    if (PagesInGame()) CloseInGameMenuPanel();
    if (g_services.quitFrame) App.frameFunction = g_services.quitFrame;
}

void AcceptHandler(MenuElement*, int reason) {
    if (reason == kMenuReasonClick && ClickedThisFrame()) AcceptEditedSettings();
}

void CancelHandler(MenuElement*, int reason) {
    if (reason != kMenuReasonClick || !ClickedThisFrame()) return;
    FrontEndSettings = CurrentSettings;
    ApplyVolumes(CurrentSettings);
    RefreshOptionsPages();
}

void DefaultsHandler(MenuElement* e, int reason) {
    if (reason == kMenuReasonBound) RememberOwnFont(e);
    else SetAvailable(e, PagesInFrontEnd());
    if (reason != kMenuReasonClick || !e->enabled || !ClickedThisFrame()) return;
    LoadDefaultSettingsFile(&CurrentSettings);
    FrontEndSettings = CurrentSettings;
    ApplySettings(CurrentSettings);
    SaveCurrentSettings();
    ApplyVolumes(CurrentSettings);
    RefreshOptionsPages();
}

void ConfigNameHandler(MenuElement* e, int reason) {
    if (reason != kMenuReasonDraw && reason != kMenuReasonBound && reason != kMenuReasonRelease) return;
    char name[kSettingsNameSize + 1] = {};
    std::memcpy(name, FrontEndSettings.name, kSettingsNameSize);
    const std::string title = std::string("Configuration:  ") + name;
    if (!e->text || title != e->text) e->SetOwnText(title);
}

void NetworkGuardHandler(MenuElement* e, int reason) {
    if (reason == kMenuReasonBound) RememberOwnFont(e);
    else SetAvailable(e, TheNetGame == nullptr);
}

// Restarting and ending answer only inside a game: the same pages opened
// from the main menu have no game to restart or end, and show the buttons
// unavailable.
bool GameButtonAvailable(MenuElement* e, int reason, bool allowed = true) {
    if (reason == kMenuReasonBound) {
        RememberOwnFont(e);
        return false;
    }
    const bool available = PagesInGame() && allowed;
    SetAvailable(e, available);
    return available;
}

// The restart answers as the restart key does: in a network game (and in
// the builder while its view is hidden) it is shown unavailable and a
// click asks for nothing.
void RestartHandler(MenuElement* e, int reason) {
    if (!GameButtonAvailable(e, reason, MissionRestartAllowed())) return;
    if (reason != kMenuReasonClick || !ClickedThisFrame()) return;
    CloseInGameMenuPanel();
    RestartPending = 1;
}

void LinkHandler(MenuElement* e, int reason) {
    if (reason != kMenuReasonClick) return;
    auto* link = dynamic_cast<MenuPageButton*>(e);
    if (!link) return;
    const bool narrow = GuiScreenWidth < kNarrowScreen;
    if (e->CustomId() == 65) link->targetScreen = narrow ? 6 : 5;
    else link->targetScreen = narrow ? 3 : 2;
}

void EndGameHandler(MenuElement* e, int reason) {
    if (!GameButtonAvailable(e, reason)) return;
    if (reason != kMenuReasonClick || !ClickedThisFrame()) return;
    InGameMenuEndFlag = 1;
    CloseInGameMenuPanel();
    // The front end is there to go back to while the shell has not been
    // quit: its teardown at the start of the game clears FrontEndEnabled,
    // not ShellActive.
    if (ShellActive) {
        if (g_services.leaveFrame) App.frameFunction = g_services.leaveFrame;
    } else if (g_services.destroyMainWindow) {
        g_services.destroyMainWindow();
    }
    if (TheNetGame) {
        // Closing the session is how the other players learn of the
        // departure: their connections report this player gone.
        CloseNetGame(&TheNetGame);
        MenuInputFlag = 0;
    }
}

// Shown only in one phase: hidden (join mode 3) elsewhere.
void PhaseOnlyHandler(MenuElement* e, int reason) {
    const bool shown = e->CustomId() == 68 ? PagesInGame() : PagesInFrontEnd();
    (void)reason;
    e->joinMode = shown ? kJoinNone : kJoinHidden;
}

// Picks the mission of the next game; a running game keeps its own kind
// and mission (its save names them), so inside a game the pick does nothing.
void MissionPickHandler(MenuElement* e, int reason) {
    if (reason != kMenuReasonDraw || !PagesInFrontEnd()) return;
    if (e->selection < 0 || e->selection > 5) return;
    CurrentMission = int16_t(13 + e->selection);
    GameKind = 2;
}

bool PlayerViewHasFort() { return CurrentPlayerView && (CurrentPlayerView->home || CurrentPlayerView->followed); }

// The pages' dialog, in the shell and in a game alike: it loads and saves
// settings too, and hands the device back its page after a save and its
// closing after a load.
void OpenPagesFileDialog(const char* extension, int32_t mode) {
    if (TheFileDialog) return;
    TheFileDialog = new FileDialog(&g_chosenFile, extension, mode, kFileDialogOptions);
    if (TheGridDevice) TheGridDevice->state = kGridFileDialog;
}

void FileButtonHandler(MenuElement* e, int reason) {
    const int id = e->CustomId();
    if (reason == kMenuReasonBound) {
        RememberOwnFont(e);
        return;
    }
    bool available = true;
    switch (id) {
        case 80:
        case 81: available = TheNetGame == nullptr && PlayerViewHasFort(); break;
        case 82: available = TheNetGame == nullptr; break;
        case 84: available = PagesInFrontEnd(); break;
        default: break;
    }
    SetAvailable(e, available);
    if (reason != kMenuReasonClick || !available || !ClickedThisFrame()) return;
    switch (id) {
        case 80: OpenPagesFileDialog("for", 1); break;
        case 81: OpenPagesFileDialog("sav", 1); break;
        case 82: OpenPagesFileDialog(KeyHeld['F'] ? "for" : "sav", 0); break;
        case 83: OpenPagesFileDialog("str", 1); break;
        case 84: OpenPagesFileDialog("str", 0); break;
        default: break;
    }
}

}  // namespace

OptionsServices& TheOptionsServices() { return g_services; }

void AcceptEditedSettings() {
    CurrentSettings = FrontEndSettings;
    ApplySettings(CurrentSettings);
    SaveCurrentSettings();
    ApplyVolumes(CurrentSettings);
    RefreshOptionsPages();
}

void RefreshOptionsPages() {
    if (g_firstScreen) g_firstScreen->ReleaseAll();
    RequestPageRedraw();
}

int InstallOptionsHandlers(MenuScreen* first) {
    g_firstScreen = first;
    ForgetOwnFonts();
    CloseKeyPrompt();
    FrontEndSettings = CurrentSettings;
    if (!first) return 1;
    struct ById {
        int first, last;
        MenuHandler handler;
    };
    static const ById kById[] = {
        {15, 15, QuitHandler},          {16, 16, AcceptHandler},       {17, 17, CancelHandler},
        {18, 18, DefaultsHandler},      {22, 29, OptionValueHandler},  {30, 62, LevelRowHandler},
        {63, 63, NetworkGuardHandler},  {64, 64, RestartHandler},      {65, 66, LinkHandler},
        {67, 67, EndGameHandler},       {68, 69, PhaseOnlyHandler},    {70, 70, MissionPickHandler},
        {80, 84, FileButtonHandler},    {85, 85, OptionValueHandler},  {90, 116, KeyButtonHandler},
    };
    for (const ById& b : kById)
        for (int id = b.first; id <= b.last; ++id) first->SetHandlerById(id, b.handler);
    first->SetHandlerByName("CONFIGNAME", ConfigNameHandler);
    first->SetHandlerByName("Restore Default Keys", RestoreDefaultKeysHandler);
    first->SetHandlerByName("Accept Keys", AcceptKeysHandler);
    return 1;
}

}  // namespace velmora
