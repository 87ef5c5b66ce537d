/*
 * Forwards a button-state reset to the current fast mouse, if one exists.
 */
#include "platform/input/fast_mouse_reset.h"

#include "platform/input/fast_mouse.h"

namespace velmora {

void ResetFastMouseButtonState() {
    if (FastMouse* mouse = GetFastMouse()) mouse->ResetButtonState();
}

}  // namespace velmora
