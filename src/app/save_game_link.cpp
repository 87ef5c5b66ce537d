/*
 * Copies the default save services first and then replaces three of them with the application's
 * own functions; assigning the defaults last would wipe out those replacements.
 */
#include "app/save_game_link.h"

#include "app/frame_functions.h"
#include "gui/gui_objects.h"
#include "savegame/save_game_services.h"

namespace velmora {

namespace {
constexpr int kOkButtonSet = 0;
void ShowRefusal(const char* message) { ShowMessageBox(message, kOkButtonSet, nullptr); }
}  // namespace

void InstallSaveGameServices() {
    TheSaveGameServices = DefaultSaveGameServices();
    TheSaveGameServices.restartSession = RestartSessionForSavedGame;
    TheSaveGameServices.endGameToFrontEnd = EndGameAfterFailedLoad;
    TheSaveGameServices.showMessage = ShowRefusal;
}

}  // namespace velmora
