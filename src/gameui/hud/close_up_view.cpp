#include "gameui/hud/close_up_view.h"

namespace velmora {

// A hex model spans about 40 units; at 10 x its scale and 300 units away it
// takes most of the 92-pixel window, and the largest unit types (about 60
// units across) still fit between the planes.
const CloseUpView kCloseUpView = {20.0f, 1200.0f, 100.0f};

}  // namespace velmora
