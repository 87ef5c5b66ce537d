#include "gameui/tree/tree_control_layout.h"

#include "gameui/gui_layout.h"

namespace velmora {

// The builder's button 0 sits below its close-up frame.
const TreeControlLayout kTreeControlLayouts[kTreeControlLayoutCount] = {
    {320, 19, 62, 6, 2, 8, 2, 6, 2, 4, 2},
    {640, 38, 124, 12, 5, 16, 4, 12, 3, 5, 2},
    {800, 38, 124, 12, 5, 16, 4, 12, 3, 5, 2},
    {1024, 38, 124, 12, 5, 16, 4, 12, 3, 5, 2},
};

const TreeControlLayout& CurrentTreeControlLayout() {
    const int32_t width = CurrentGuiLayout ? CurrentGuiLayout->width : 640;
    for (const TreeControlLayout& row : kTreeControlLayouts)
        if (row.width == width) return row;
    return kTreeControlLayouts[1];
}

const GuiControlLayout& CurrentInfoButtonGrid() {
    const GuiLayout* layout = CurrentGuiLayout ? CurrentGuiLayout : GuiLayoutForWidth(640);
    return layout->controls;
}

}  // namespace velmora
