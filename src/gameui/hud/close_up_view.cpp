#include "gameui/hud/close_up_view.h"

namespace velmora {

// The model sits 800 units out: a hex or the largest unit (up to 60 units
// across at a type scale of 1.5, so 900 after the close-up's 10 x) stays
// clear of both planes.
const CloseUpView kCloseUpView = {10.0f, 4000.0f, 600.0f};

}  // namespace velmora
