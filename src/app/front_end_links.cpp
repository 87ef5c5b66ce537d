#include "app/front_end_links.h"

#include "app/display_setup.h"
#include "frontend/builder/builder_hooks.h"
#include "frontend/career/chronicle_start.h"
#include "frontend/file_dialog/file_dialog_services.h"
#include "frontend/library/unit_library.h"
#include "frontend/main_menu.h"
#include "frontend/main_menu_reset.h"
#include "frontend/settings.h"
#include "frontend/setup/setup_file_dialog.h"
#include "frontend/setup/setup_screen.h"
#include "frontend/shell_state.h"
#include "frontend/title_screen.h"
#include "game/player_view.h"
#include "gameui/hud/game_screen_gui.h"
#include "gameui/tree/menu_tree_driver.h"
#include "gameui/tree/tree_hud.h"
#include "menu/grid_device.h"
#include "menu/grid_device_links.h"
#include "menu/menu_screen.h"
#include "gui/surface/gui_display.h"
#include "platform/base/run_log.h"
#include "render/instance/lod_object.h"

namespace velmora {

namespace {

void SelectShellScreen(int32_t id) { ShellScreenId = id; }

// The builder's distance test is the models' choice of detail by their
// distance from the camera: off, every model draws its finest level.
void SetModelDistanceTest(bool on) { LodByDistance = on ? 1 : 0; }

// The main menu as it first looks, drawn once onto the back buffer.
void MainMenuAfterDialog() {
    if (TheTitleScreen) TheTitleScreen->pagesDrawn = 0;
    ResetMainMenu();
    DrawMainMenuPicture(GuiBackSurface);
}

// The library back to the main menu: the title's part is done too.
void MainMenuAfterLibrary() {
    if (TheTitleScreen) TheTitleScreen->Finish();
    else ResetMainMenu();
    DrawMainMenuPicture(GuiBackSurface);
}

bool LoadSettingsForDialog(const char* path, SettingsRecord* out) { return LoadSettingsFile(out, path) == 1; }
bool SaveSettingsForDialog(const SettingsRecord& settings, const char* path) { return SaveSettings(settings, path) == 1; }

// After a save the page is rebuilt and runs on; after a load the device
// closes (the pages show the loaded settings when opened again).
void GridDeviceAfterDialog(bool saved) {
    GridDevice* device = TheGridDevice;
    if (!device) return;
    if (saved) {
        device->state = kGridRunning;
        device->DrawPanel();
        // The page takes clicks again (as after its doors open).
        RunLog("menu_page\t%d", int(device->screenIndex));
    } else {
        device->state = kGridClosed;
    }
}

void ReleaseMenuScreens() {
    if (FirstMenuScreen) FirstMenuScreen->ReleaseAll();
}

void RedrawGameInterface() {
    RequestHudFullRedraw();
    if (TheGameScreenGui) TheGameScreenGui->fullRedraw = 1;
}

void RebuildBuildLists() {
    Fort* fort = FollowedFort();
    if (!fort) return;
    RebuildFortBuildingList(fort, 0);
    RebuildFortBuildingList(fort, 1);
}

// The set-up screen behind its fortress dialog: the slot put back after a
// cancel, the screen redrawn after the dialog, the lobby kept running.
void RestoreSetupSlot() { RestoreSetupFortDialogSlot(TheSetupScreen); }
void AfterSetupDialog() { SetupFortDialogClosed(TheSetupScreen); }
void PumpSetupNetwork() { SetupNetworkBehindDialog(TheSetupScreen); }

// The grid device's black pages shown whole, not by dirty rectangles.
void PresentWholeScreen() { PresentFrame(1); }

}  // namespace

void InstallFrontEndServices() {
    FileDialogServices& dialog = TheFileDialogServices();
    dialog.selectShellScreen = SelectShellScreen;
    dialog.resetMainMenu = MainMenuAfterDialog;
    dialog.loadSettingsFile = LoadSettingsForDialog;
    dialog.saveSettings = SaveSettingsForDialog;
    dialog.afterOptionsDialog = GridDeviceAfterDialog;
    dialog.releaseMenuScreens = ReleaseMenuScreens;
    dialog.redrawGameInterface = RedrawGameInterface;
    dialog.afterSetupDialog = AfterSetupDialog;
    dialog.restoreSetupSlot = RestoreSetupSlot;
    dialog.pumpSetupNetwork = PumpSetupNetwork;

    UnitLibraryServices& library = TheUnitLibraryServices();
    library.selectShellScreen = SelectShellScreen;
    library.backToMainMenu = MainMenuAfterLibrary;
    library.backToChronicle = RestartChronicleDevice;

    TheGridDeviceLinks.presentWholeScreen = PresentWholeScreen;

    TheBuilderHooks().rebuildBuildLists = RebuildBuildLists;
    TheBuilderHooks().setDistanceTest = SetModelDistanceTest;
}

}  // namespace velmora
