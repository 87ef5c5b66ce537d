#include "gameui/hud/close_up_view.h"

namespace velmora {

// The model sits 800 units out, a hex or unit model (about 3 units across
// and high, 30 after the close-up's 10 x) turning about its base: 40 units
// each side of it keep its top and its turning corners inside the window,
// and a type scaled up to 1.5 still clears both planes.
const CloseUpView kCloseUpView = {10.0f, 4000.0f, 600.0f, 40.0f};

void CloseUpProjectionScale(const CloseUpView& view, float width, float height, float scale[2]) {
    scale[0] = scale[1] = 0.0f;
    if (!(width > 0.0f) || !(height > 0.0f) || !(view.framedHalfWidth > 0.0f)) return;
    // A point x to the side at depth z lands at scale x / z of the
    // window's half width (the projection's focal and near values are
    // equal): the half width shows z / scale units.
    scale[0] = CloseUpModelDistance(view) / view.framedHalfWidth;
    // Pixels as wide as tall: the half height is height / width of the
    // half width.
    scale[1] = scale[0] * width / height;
}

}  // namespace velmora
