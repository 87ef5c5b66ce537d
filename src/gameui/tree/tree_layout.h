// The selection tree's geometry for each layout width: row metrics, the
// panel's origin, top limit and clip, the builder's, the two views' scroll
// bars, and the tooltip's font, width and scratch origin in the GUI
// surface. Selected by the current layout's width.
#pragma once

#include <cstdint>

#include "gameui/draw2d/clip_rect.h"

namespace velmora {

// The fixed numbers Draw and HitTest use per layout.
struct TreeRowMetrics {
    int32_t lineHeight;     // the height of one line of the tree
    int32_t indent;         // expander box and indent
    int32_t gaugeWidth;     // gauge box width
    int32_t iconWidth;      // added per icon
    int32_t childOffset;    // child x offset
    int32_t connectorOffset;
    int32_t textDrop;       // text y below the row's top
    int32_t gaugeDrop;      // 0 small, 1 large
    int32_t gaugeFrame;     // gauge frame width
};

struct TreeLayout {
    int32_t width;  // layout width this row belongs to
    TreeRowMetrics metrics;
    // The tree panel: origin, top limit and clip.
    int32_t treeX, treeY, topLimit;
    ClipRect panelClip;
    // The fortress builder's panel.
    int32_t builderX, builderY, builderTopLimit;
    ClipRect builderClip;
    // The two views (scroll bar x, view top, view height); the builder's
    // second view.
    int32_t viewX, viewY, viewHeight;
    int32_t builderViewX, builderViewY, builderViewHeight;
    // Tooltips: font, wrap width, and the scratch origin in the GUI surface
    // (where no panel lies in any view mode).
    int32_t tooltipFont, tooltipWidth;
    int32_t scratchX, scratchY;
};

inline constexpr int kTreeLayoutCount = 4;
extern const TreeLayout kTreeLayouts[kTreeLayoutCount];

// The row for a width (the 640 row for an unknown one).
const TreeLayout& TreeLayoutForWidth(int32_t width);
// The row of the current GUI layout (640 without one).
const TreeLayout& CurrentTreeLayout();

}  // namespace velmora
