#include "gameui/tree/tree_control_layout.h"

#include "gameui/gui_layout.h"

namespace velmora {

// The info buttons stand in a column pair at the information panel's right
// end (the script buttons fill column 0 from the top, the others share row
// 4); rows overlap by a few pixels where the panel is lower than five
// buttons. The builder's button 0 sits below its close-up frame.
const TreeControlLayout kTreeControlLayouts[kTreeControlLayoutCount] = {
    {320, {203, 219, 235}, {193, 202, 211, 220, 229}, 19, 62, 6, 2, 8, 2, 6, 2, 4, 2},
    {640, {406, 440, 474}, {386, 404, 422, 440, 458}, 38, 124, 12, 5, 16, 4, 12, 3, 5, 2},
    {800, {566, 600, 634}, {506, 524, 542, 560, 578}, 38, 124, 12, 5, 16, 4, 12, 3, 5, 2},
    {1024, {790, 824, 858}, {674, 692, 710, 728, 746}, 38, 124, 12, 5, 16, 4, 12, 3, 5, 2},
};

const TreeControlLayout& CurrentTreeControlLayout() {
    const int32_t width = CurrentGuiLayout ? CurrentGuiLayout->width : 640;
    for (const TreeControlLayout& row : kTreeControlLayouts)
        if (row.width == width) return row;
    return kTreeControlLayouts[1];
}

}  // namespace velmora
