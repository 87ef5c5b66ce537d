// Two radio buttons of which exactly one is checked.
#pragma once

#include <string>

#include "gui/widgets/widget_rect.h"

namespace velmora {

// checked is an index, 0 or 1, not an id. An unknown id or a click outside both rectangles leaves
// it as it was, and where the rectangles overlap the first button wins.
struct RadioPair {
    int32_t ids[2] = {};
    std::string texts[2];
    WidgetRect rects[2];
    int32_t checked = 0;

    bool Checked(int32_t id) const { return ids[checked] == id; }
    void Check(int32_t id) {
        if (ids[0] == id) checked = 0;
        if (ids[1] == id) checked = 1;
    }
    bool Click(int32_t x, int32_t y) {
        for (int32_t i = 0; i < 2; ++i)
            if (rects[i].Contains(x, y)) {
                checked = i;
                return true;
            }
        return false;
    }
};

}  // namespace velmora
