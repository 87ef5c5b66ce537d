#include "gameui/tree/tree_layout.h"

#include "gameui/gui_layout.h"

namespace velmora {

namespace {
constexpr TreeRowMetrics kSmallRows = {10, 10, 13, 6, 10, 3, 1, 0, 10};
constexpr TreeRowMetrics kLargeRows = {12, 12, 17, 10, 12, 4, 2, 1, 14};
}  // namespace

// The tree's panel is the part of the tree panel's picture (main record
// 221) between the command buttons above it and the radar below it: it
// runs from its top limit to three pixels above the picture's bottom (the
// whole picture at 320), and its rows are drawn and answer there alone.
// The builder's panel runs from below its close-up down to its
// information panel, which has the column's foot to itself (the rows never
// run over it); the builder draws on its own 640 x 480 page at every
// screen size. Each scroll bar stands at its panel's right edge. The tooltip
// scratch lies in the top-left corner of the 3D view, which the HUD never
// copies from the GUI surface.
const TreeLayout kTreeLayouts[kTreeLayoutCount] = {
    {320, kSmallRows, 258, 72, 70, {258, 70, 314, 139}, 2, 72, 70, {2, 70, 58, 238},
     314, 70, 69, 58, 70, 168, 0, 90, 4, 12},
    {640, kLargeRows, 516, 145, 141, {516, 141, 628, 275}, 4, 144, 140, {4, 140, 116, 400},
     628, 141, 134, 116, 140, 260, 0, 160, 8, 24},
    {800, kLargeRows, 676, 145, 141, {676, 141, 788, 275}, 4, 144, 140, {4, 140, 116, 400},
     788, 141, 134, 116, 140, 260, 0, 180, 8, 24},
    {1024, kLargeRows, 900, 145, 141, {900, 141, 1012, 275}, 4, 144, 140, {4, 140, 116, 400},
     1012, 141, 134, 116, 140, 260, 0, 200, 8, 24},
};

const TreeLayout& TreeLayoutForWidth(int32_t width) {
    for (const TreeLayout& row : kTreeLayouts)
        if (row.width == width) return row;
    return kTreeLayouts[1];
}

const TreeLayout& CurrentTreeLayout() {
    return TreeLayoutForWidth(CurrentGuiLayout ? CurrentGuiLayout->width : 640);
}

}  // namespace velmora
