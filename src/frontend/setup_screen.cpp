/*
 * Keeps at most one set-up screen alive: the old one is deleted before the new one is allocated,
 * and failure leaves null.
 */
#include "frontend/setup_screen.h"

#include <new>

namespace velmora {

SetupScreen* TheSetupScreen = nullptr;

bool CreateSetupScreen(int32_t localRow) {
    DeleteSetupScreen();
    TheSetupScreen = new (std::nothrow) SetupScreen(localRow);
    return TheSetupScreen != nullptr;
}

void DeleteSetupScreen() {
    delete TheSetupScreen;
    TheSetupScreen = nullptr;
}

}  // namespace velmora
