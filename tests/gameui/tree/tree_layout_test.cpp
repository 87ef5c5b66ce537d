#include "gameui/tree/tree_layout.h"

#include <gtest/gtest.h>

#include "gameui/gui_layout.h"

namespace velmora::test {
namespace {

// Every layout row: both panels lie on the screen, each view's scroll bar
// stands at its panel's right edge over the panel's height, the rows start
// inside the panel, and the tooltip scratch fits inside the framed 3D view.
TEST(TreeLayoutData, EveryRowFitsItsScreen) {
    for (const TreeLayout& row : kTreeLayouts) {
        SCOPED_TRACE(row.width);
        const GuiLayout* gui = GuiLayoutForWidth(row.width);
        ASSERT_NE(gui, nullptr);
        const bool small = row.width == 320;
        EXPECT_EQ(row.metrics.lineHeight, small ? 10 : 12);
        EXPECT_EQ(row.metrics.indent, small ? 10 : 12);
        struct Panel {
            int32_t x, y, top;
            ClipRect clip;
            int32_t viewX, viewY, viewHeight;
        };
        const Panel panels[] = {
            {row.treeX, row.treeY, row.topLimit, row.panelClip, row.viewX, row.viewY, row.viewHeight},
            {row.builderX, row.builderY, row.builderTopLimit, row.builderClip, row.builderViewX, row.builderViewY,
             row.builderViewHeight},
        };
        for (const Panel& p : panels) {
            EXPECT_GE(p.clip.left, 0);
            EXPECT_EQ(p.clip.left, p.x);
            EXPECT_EQ(p.clip.top, p.top);
            EXPECT_LE(p.clip.bottom, gui->height);
            EXPECT_GT(p.y, p.top);
            EXPECT_LT(p.y + row.metrics.lineHeight, p.clip.bottom);
            EXPECT_EQ(p.viewX, p.clip.right);
            EXPECT_EQ(p.viewY, p.top);
            EXPECT_EQ(p.viewY + p.viewHeight, p.clip.bottom);
            EXPECT_GT(p.viewHeight, 24);
        }
        EXPECT_LE(row.viewX, gui->treeRightEdge);
        // The scratch box (at most the tooltip width and eight lines of the
        // tallest font) lies inside the 3D view, which no panel covers.
        EXPECT_GE(row.scratchX, gui->marginLeft);
        EXPECT_GE(row.scratchY, gui->marginTop);
        EXPECT_LE(row.scratchX + row.tooltipWidth, gui->width - gui->marginRight);
        EXPECT_LE(row.scratchY + 8 * 12 + 4, gui->height - gui->marginBottom);
    }
    EXPECT_EQ(TreeLayoutForWidth(640).treeX, 516);
    EXPECT_EQ(TreeLayoutForWidth(640).treeY, 145);
    EXPECT_EQ(TreeLayoutForWidth(640).viewHeight, 134);
    EXPECT_EQ(TreeLayoutForWidth(123).width, 640);
}

}  // namespace
}  // namespace velmora::test
