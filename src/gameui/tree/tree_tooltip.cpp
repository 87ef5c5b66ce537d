/*
 * Sizes, places and paints the tooltip box in two steps that share TreeTooltip. DrawTooltip wraps
 * the label, has PlaceTooltip work out the box and paints it at the layout's scratch position.
 * ShowTooltip then copies that rectangle to the back buffer, so it needs an earlier DrawTooltip of
 * the same item: it reads the size and place from TreeTooltip and measures nothing itself.
 */
#include "gameui/tree/tree_tooltip.h"

#include <algorithm>

#include "game/view_input_keys.h"
#include "gameui/draw2d/draw_primitives.h"
#include "gameui/draw2d/draw_shapes.h"
#include "gameui/draw2d/gui_colours.h"
#include "gameui/gui_layout.h"
#include "gameui/text/bitmap_font.h"
#include "gameui/tree/menu_tree_item.h"
#include "gameui/tree/tree_hud.h"
#include "gameui/tree/tree_layout.h"
#include "host/display/surface.h"
#include "render/framework/d3d_app.h"

namespace velmora {

TreeTooltipBox TreeTooltip;
uint8_t TreeTooltipShown = 0;

TreeTooltipBox PlaceTooltip(int32_t widest, int32_t lines, int32_t lineHeight, int32_t anchorX, int32_t anchorY,
                            int32_t screenWidth, int32_t screenHeight) {
    TreeTooltipBox box;
    box.lines = lines;
    box.width = widest + 4;
    // Two pixels of margin on each side, then rounded up to an even width: a widest line of 61
    // gives 65, then 66.
    if (box.width & 1) ++box.width;
    box.height = lines <= 1 ? lineHeight + 2 : lineHeight * lines + 4;
    int32_t x = anchorX - box.width / 4;
    int32_t y = anchorY - (box.height + 8);
    x = std::max(x, 0);
    // Keeps one free column at the right edge: a box 66 wide on a 640 screen moves to 573, and the
    // evening step below makes that 572.
    if (x + box.width >= screenWidth) x = screenWidth - box.width - 1;
    y = std::max(y, 0);
    // A one-line box is only lineHeight + 2 high, but the bottom limit reserves lineHeight + 4, so
    // such a box stops two pixels above the edge.
    const int32_t textHeight = lineHeight * lines + 4;
    if (y + textHeight >= screenHeight) y = screenHeight - textHeight;
    if (x & 1) --x;
    box.screenX = x;
    box.screenY = y;
    return box;
}

void MenuTreeItem::DrawTooltip() {
    TreeTooltipShown = 1;
    if (!label[0]) return;
    const TreeLayout& layout = CurrentTreeLayout();
    const int font = layout.tooltipFont;
    // Takes off the 4 pixels that PlaceTooltip adds back as margin.
    const int32_t wrap = layout.tooltipWidth - 4;
    const int32_t lines = CountWrappedLines(font, wrap, label);
    int32_t widest = 0;
    char line[kTreeLabelSize];
    for (int32_t k = 0; k < lines; ++k) {
        GetWrappedLine(font, wrap, label, line, sizeof line, k);
        widest = std::max(widest, GetTextWidth(font, line));
    }
    const int32_t lineHeight = GuiFonts[font].height;
    TreeTooltip = PlaceTooltip(widest, lines, lineHeight, SampledViewKeys.anchorX, SampledViewKeys.anchorY,
                               GuiScreenWidth, GuiScreenHeight);
    const int32_t ox = layout.scratchX;
    const int32_t oy = layout.scratchY;
    // The fill is inset by one pixel on each side, which leaves the outer ring to the frame.
    FillRectRows(ox + 1, oy + 1, TreeTooltip.width - 2, TreeTooltip.height - 2, GuiColours[0], FullScreenClip);
    DrawFrameRect(ox, oy, TreeTooltip.width, TreeTooltip.height, GuiColours[1], FullScreenClip);
    if (!DrawPrimitiveTable.DrawText) return;
    for (int32_t k = 0; k < lines; ++k) {
        GetWrappedLine(font, wrap, label, line, sizeof line, k);
        DrawPrimitiveTable.DrawText(font, GuiColours[1], ox + 2, oy + 1 + k * lineHeight, line, FullScreenClip);
    }
}

void MenuTreeItem::ShowTooltip() {
    if (!label[0]) return;
    const TreeLayout& layout = CurrentTreeLayout();
    const TreeTooltipBox& box = TreeTooltip;
    D3DAppInfo* info = D3DAppGetInfo();
    if (info && info->backBuffer && info->guiSurface) {
        const DisplayRect src{layout.scratchX, layout.scratchY, layout.scratchX + box.width,
                              layout.scratchY + box.height};
        const DisplayRect dst{box.screenX, box.screenY, box.screenX + box.width, box.screenY + box.height};
        info->backBuffer->Blt(&dst, info->guiSurface, &src, DDBLT_WAIT, nullptr);
    }
    // Copied over the screen after the interface's copy: the next frame's
    // copy repairs the interface under it, so a tooltip left behind when
    // the pointer moves on does not stay drawn.
    AddHudRestoreRect(box.screenX, box.screenY, box.width, box.height);
}

}  // namespace velmora
