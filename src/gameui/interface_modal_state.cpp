/*
 * Answers one yes-or-no question from four independent pieces of global interface state, tested in
 * turn and stopping at the first that is open.
 */
#include "gameui/interface_modal_state.h"

#include "frontend/file_dialog/file_dialog.h"
#include "frontend/mission_map/mission_map_screen.h"
#include "gui/dialog/modal_box.h"
#include "gui/gui_screens.h"

namespace velmora {

bool GameInterfaceModalStateActive() {
    if (CurrentModalBox) return true;
    if (GridDeviceIsOpenInGame()) return true;
    if (TheMissionMapScreen && TheMissionMapScreen->open) return true;
    return TheFileDialog != nullptr;
}

}  // namespace velmora
