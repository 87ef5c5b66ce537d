// Whether the world editor is running (the 3D view then fills the screen
// without the HUD's margins). Least version until the editor's frame is
// built: the byte it will set.
#pragma once

#include <cstdint>

namespace velmora {

extern uint8_t WorldEditorActive;

}  // namespace velmora
