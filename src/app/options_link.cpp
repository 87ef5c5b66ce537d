/*
 * Fills the options pages' service table; the main window is looked up only when it is to be
 * destroyed, and the mouse-capture flag is shared by address.
 */
#include "app/options_link.h"

#include "app/frame_functions.h"
#include "frontend/options_handlers.h"
#include "gameui/game_screen_gui.h"
#include "host/system/host_window.h"

namespace velmora {

void InstallOptionsServices() {
    OptionsServices& s = TheOptionsServices();
    s.quitFrame = QuitFromGame;
    s.leaveFrame = LeaveGame;
    s.destroyMainWindow = [] {
        if (App.mainWindow) CurrentWindowSystem().DestroyWindow(App.mainWindow);
    };
    s.mouseCapture = &GuiMouseCapture;
}

}  // namespace velmora
