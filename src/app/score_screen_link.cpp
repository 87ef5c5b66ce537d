/*
 * Fills two score screen hooks; an id stored in ShellScreenId takes effect when ShellFrame next
 * reads it.
 */
#include "app/score_screen_link.h"

#include "app/shell.h"
#include "frontend/main_menu_reset.h"
#include "frontend/score/score_screen_services.h"

namespace velmora {

void InstallScoreScreenServices() {
    TheScoreScreenServices.showScreen = [](int32_t id) { ShellScreenId = id; };
    TheScoreScreenServices.resetMainMenu = ResetMainMenu;
}

}  // namespace velmora
