// The front end's objects freed when the program ends (or the builder
// leaves) while the shell still holds them.
#include "frontend/front_end_state.h"

#include "frontend/game_screens.h"
#include "frontend/main_menu.h"
#include "frontend/shell_state.h"
#include "frontend/title_screen.h"
#include "menu/grid_device.h"
#include "gui/gui_objects.h"
#include "gui/text/font_manager.h"
#include "platform/input/cursor_set.h"

namespace velmora {

namespace {

template <typename T>
void DeleteAndNull(T*& object) {
    delete object;
    object = nullptr;
}

}  // namespace

void DeleteShellObjects() {
    if (MainMenuButtons) {
        for (int n = 0; n < kMainMenuButtonCount; ++n) delete MainMenuButtons[n];
        delete[] MainMenuButtons;
        MainMenuButtons = nullptr;
    }
    DeleteAndNull(TheSurfacePair);
    DeleteAndNull(TheGridDevice);
    DeleteAndNull(TheTitleScreen);
    DeleteAndNull(ShellCursors);
    DeleteAndNull(TheMissionMapScreen);
    DeleteAndNull(TheFontManager);
    DeleteFortBuilderObjects();
}

}  // namespace velmora
