#include "gameui/tree/tree_control_layout.h"

#include "gameui/gui_layout.h"

namespace velmora {

// The builder's button 0 sits below its close-up frame. The words sit in
// the middle of their buttons: a line of the small font halfway down a
// 21-row button, the page name in the 12-row goals button, the point's
// letter centred on the 12-pixel square nav button. Every button's art has
// a bevel two pixels wide (a lit and a light ring at its top and left, a
// dark and an ink ring at its bottom and right): its words keep inside it.
const TreeControlLayout kTreeControlLayouts[kTreeControlLayoutCount] = {
    {320, 19, 62, 6, 3, 2, 2, 3, 2},
    {640, 38, 124, 12, 8, 2, 4, 6, 3},
    {800, 38, 124, 12, 8, 2, 4, 6, 3},
    {1024, 38, 124, 12, 8, 2, 4, 6, 3},
};

const TreeControlLayout& CurrentTreeControlLayout() {
    const int32_t width = CurrentGuiLayout ? CurrentGuiLayout->width : 640;
    for (const TreeControlLayout& row : kTreeControlLayouts)
        if (row.width == width) return row;
    return kTreeControlLayouts[1];
}

int32_t TreeControlFont() { return CurrentInfoButtonGrid().smallFont; }

const GuiControlLayout& CurrentInfoButtonGrid() {
    const GuiLayout* layout = CurrentGuiLayout ? CurrentGuiLayout : GuiLayoutForWidth(640);
    return layout->controls;
}

}  // namespace velmora
