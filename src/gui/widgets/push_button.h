// A push button: a caption and an id; it can be hidden or disabled, and a
// hidden or disabled button takes no clicks.
#pragma once

#include <string>

#include "gui/widgets/widget_rect.h"

namespace velmora {

struct PushButton {
    int32_t id = 0;
    std::string text;
    WidgetRect rect;
    bool hidden = false;
    bool disabled = false;

    bool Clickable() const { return !hidden && !disabled; }
    bool Hit(int32_t x, int32_t y) const { return Clickable() && rect.Contains(x, y); }
};

}  // namespace velmora
