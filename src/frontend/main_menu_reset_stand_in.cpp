// Least version until the main menu is built: nothing to put back.
#include "frontend/main_menu_reset.h"

namespace velmora {

void ResetMainMenu() {}

}  // namespace velmora
