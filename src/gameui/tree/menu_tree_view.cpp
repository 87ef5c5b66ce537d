/*
 * Keeps the scroll position of a tree view, turns it into a thumb on a scroll bar, and draws and
 * hit-tests that bar. Mouse events and auto-repeat change scroll; Relayout then clamps it and
 * recomputes the thumb, so hit tests and drawing work on the values of the last Relayout.
 * pressedPart links the calls: a press sets it, AutoRepeat and Draw read it, a release clears it.
 * The panel hit test at the end uses the same scroll to find the tree row under a point.
 */
#include "gameui/tree/menu_tree_view.h"

#include <algorithm>

#include "frontend/builder_screen_mode.h"
#include "game/camera_requests.h"
#include "game/game_clock.h"
#include "gameui/draw2d/draw_primitives.h"
#include "gameui/draw2d/draw_shapes.h"
#include "gameui/draw2d/gui_colours.h"
#include "gameui/gui_layout.h"
#include "gameui/hud/game_screen_gui.h"
#include "gameui/tree/menu_tree_item.h"
#include "gameui/tree/tree_hud.h"
#include "gameui/tree/tree_item_common.h"
#include "gameui/tree/tree_event.h"
#include "gameui/tree/tree_layout.h"
#include "gameui/tree/tree_state.h"
#include "platform/sound/game_sound.h"

namespace velmora {

MenuTree* FirstTreeView = nullptr;
MenuTree* SecondTreeView = nullptr;

bool TreeBuilderPanelShown() { return BuilderTreeMode(); }

MenuTree* ShownTreeView() {
    if (TreeBuilderPanelShown()) return SecondTreeView;
    return CameraCommandMode() == 0 ? FirstTreeView : SecondTreeView;
}

namespace {

constexpr int kViewClickSound = 156;
constexpr int32_t kArrowStep = 12;
constexpr int32_t kFirstRepeatMs = 500;
constexpr int32_t kRepeatMs = 100;

int32_t Now() { return int32_t(GameClockNow()); }

// Layout data may give a view of 24 pixels or less: the divisor is then 1.
int32_t AtLeastOne(int32_t value) { return value < 1 ? 1 : value; }

// A length of zero or less draws nothing, and the table's entry is tested first because it may be
// unset.
void HSpan(int32_t x, int32_t length, int32_t y, uint8_t colour) {
    if (length > 0 && DrawPrimitiveTable.DrawHSpan) DrawPrimitiveTable.DrawHSpan(x, length, y, colour, FullScreenClip);
}
void VSpan(int32_t x, int32_t y, int32_t length, uint8_t colour) {
    if (length > 0 && DrawPrimitiveTable.DrawVSpan) DrawPrimitiveTable.DrawVSpan(x, y, length, colour, FullScreenClip);
}

// The arrows are drawn into the interface surface with the panel, so the
// frame's copy of the changed areas carries them to the screen.
void DrawArrow(int32_t x, int32_t y, const GuiSprite& sprite) {
    if (TheGameScreenGui)
        TheGameScreenGui->DrawSpriteAtAndAdd(x, y, sprite, FullScreenClip, 0, kPanelList, 1);
    else if (DrawPrimitiveTable.BlitSprite)
        DrawPrimitiveTable.BlitSprite(x, y, sprite, FullScreenClip, 0);
}

}  // namespace

void MenuTree::Init(int32_t viewX, int32_t viewY, int32_t viewHeight, int32_t button) {
    x = viewX;
    y = viewY;
    height = viewHeight;
    // Content starts as high as the view, so nothing can scroll until contentHeight is raised and
    // Relayout runs again.
    contentHeight = viewHeight;
    scroll = 0;
    pressedPart = 0;
    buttonSize = button;
    Relayout();
}

// Must follow a change to scroll, height or contentHeight: it pulls scroll back into 0 to
// contentHeight - height and rebuilds the thumb. With height 200, content 400 and buttons of 12,
// the track is 176, the thumb 176 * 200 / 400 = 88 long, and a scroll of 100 puts it 44 below the
// upper arrow.
void MenuTree::Relayout() {
    if (scroll < 0) scroll = 0;
    if (height < contentHeight) {
        scroll = std::min(scroll, contentHeight - height);
    } else {
        scroll = 0;
        contentHeight = height;
    }
    // Draw compares just the pressed look and would miss a moved thumb; the full redraw asked for
    // here gets it repainted.
    if (scroll != lastScroll || contentHeight != lastContentHeight) {
        RequestHudFullRedraw();
        lastScroll = scroll;
        lastContentHeight = contentHeight;
    }
    const int32_t track = height - 2 * buttonSize;
    const int32_t content = AtLeastOne(contentHeight);
    thumbLength = std::max(std::min(track * height / content, track), 16);
    thumbTop = track * scroll / content + y + buttonSize;
    // The 16-pixel minimum can push the thumb past the track's end: with height 200, buttons of 12
    // and content 4000, a length of 8 becomes 16, and at full scroll the thumb would end 7 pixels
    // too low.
    if (thumbTop + thumbLength > y - buttonSize + height) thumbTop = y - buttonSize + height - thumbLength;
}

int32_t MenuTree::HitTestScrollBar(int32_t px, int32_t py, int32_t keepPressed) const {
    // A nonzero keepPressed returns the held part wherever the mouse is; with 0 the answer is what
    // lies under the point.
    if (keepPressed && pressedPart) return pressedPart;
    if (px < x || px >= x + buttonSize || py < y || py >= y + height) return kScrollNone;
    if (py < y + buttonSize) return kScrollUp;
    if (py >= y + height - buttonSize) return kScrollDown;
    if (py < thumbTop) return kScrollTrackAbove;
    if (py < thumbTop + thumbLength) return kScrollThumb;
    return kScrollTrackBelow;
}

void MenuTree::Step(int32_t part) {
    switch (part) {
        case kScrollUp: scroll -= kArrowStep; break;
        case kScrollDown: scroll += kArrowStep; break;
        // A press on the track moves by a whole view height; any overshoot is clamped by Relayout
        // below.
        case kScrollTrackAbove: scroll -= height; break;
        case kScrollTrackBelow: scroll += height; break;
        default: return;
    }
    Relayout();
}

// Works from the position and scroll stored at the press, so rounding does not add up during a
// drag. For height 224 and content 400, moving 10 pixels down adds 10 * 400 / 200 = 20 to the
// scroll. The result can be out of range, so callers run Relayout next.
int32_t MenuTree::DragScroll(int32_t mouseY) const {
    return (mouseY - dragStartY) * contentHeight / AtLeastOne(height - 24) + dragStartScroll;
}

void MenuTree::OnMouse(const uint8_t* event) {
    if (!event) return;
    const TreeEvent e = ReadTreeEvent(event);
    const int32_t ex = e.x, ey = e.y;
    if (e.code == kTreeEventPress) {
        GameSound().PlaySoundKey(kViewClickSound);
        pressedPart = HitTestScrollBar(ex, ey, 0);
        // Relies on the arrows and both track parts being numbered 1 to 4, with the thumb outside
        // that range as 5.
        if (pressedPart >= kScrollUp && pressedPart <= kScrollTrackBelow) {
            Step(pressedPart);
            repeatTime = Now() + kFirstRepeatMs;
        } else if (pressedPart == kScrollThumb) {
            dragStartY = ey;
            dragStartScroll = scroll;
        }
    } else if (e.code == kTreeEventRelease) {
        if (pressedPart == kScrollThumb) {
            // The release position is applied too, since the mouse may have moved after the last
            // AutoRepeat.
            scroll = DragScroll(ey);
            Relayout();
        }
        pressedPart = 0;
    }
}

void MenuTree::AutoRepeat(int32_t mouseX, int32_t mouseY) {
    if (pressedPart >= kScrollUp && pressedPart <= kScrollTrackBelow) {
        const int32_t now = Now();
        // Repeating pauses while the mouse is off the pressed part. Paging on the track thereby
        // stops once the thumb arrives under the mouse, because the hit test then answers
        // kScrollThumb.
        if (HitTestScrollBar(mouseX, mouseY, 0) == pressedPart && now > repeatTime) {
            Step(pressedPart);
            // Counted from now and not from the old repeatTime, so a slow frame causes no burst of
            // steps.
            repeatTime = now + kRepeatMs;
        }
    } else if (pressedPart == kScrollThumb) {
        scroll = DragScroll(mouseY);
        Relayout();
    }
}

void MenuTree::Draw(int32_t mouseX, int32_t mouseY) {
    int32_t look = 0;
    const int32_t under = HitTestScrollBar(mouseX, mouseY, 0);
    // A held part gets its own bit while the mouse is over it: part 3 gives 1 << 2 = 4, the bit
    // tested below for the track above the thumb.
    if (pressedPart >= kScrollUp && pressedPart <= kScrollTrackBelow && under == pressedPart)
        look = 1 << (pressedPart - 1);
    if (!HudFullRedrawPending()) {
        if (look == drawnState) return;
        AddHudDirtyRect(x, y, buttonSize, height);
    }
    drawnState = look;
    if (CurrentGuiSprites.main) {
        const GuiSprite& up = CurrentGuiSprites.main[(look & 1) ? 9 : 8];
        const GuiSprite& down = CurrentGuiSprites.main[(look & 2) ? 11 : 10];
        DrawArrow(x, y, up);
        DrawArrow(x, y + height - buttonSize, down);
    }
    const int32_t t = thumbTop, l = thumbLength, b = buttonSize;
    // With buttons of 12 this fills 9 columns, x + 1 to x + 9; the spans below draw the edges
    // round it.
    FillRectRows(x + 1, t + 1, b - 3, l - 3, GuiColours[22], FullScreenClip);
    HSpan(x, b - 1, t, GuiColours[25]);
    VSpan(x, t, l - 1, GuiColours[25]);
    HSpan(x + 1, b - 2, t + l - 2, GuiColours[19]);
    VSpan(x + b - 2, t + 1, l - 3, GuiColours[19]);
    HSpan(x, b, t + l - 1, GuiColours[0]);
    VSpan(x + b - 1, t, l - 1, GuiColours[0]);
    const int32_t trackTop = y + b;
    if (t > trackTop) FillRectRows(x, trackTop, b, t - trackTop, GuiColours[(look & 4) ? 0 : 19], FullScreenClip);
    const int32_t belowTop = t + l;
    const int32_t trackEnd = y + height - b;
    if (trackEnd > belowTop)
        FillRectRows(x, belowTop, b, trackEnd - belowTop, GuiColours[(look & 8) ? 0 : 19], FullScreenClip);
}

int32_t HitTestMenuTreePanel(MenuTreeItem* root, int32_t px, int32_t py, MenuTreeHit* hit) {
    const TreeLayout& layout = CurrentTreeLayout();
    int32_t originX = layout.treeX, originY = layout.treeY, top = layout.topLimit;
    ClipRect clip = layout.panelClip;
    const MenuTree* view = ShownTreeView();
    if (TreeBuilderPanelShown()) {
        originX = layout.builderX;
        originY = layout.builderY;
        top = layout.builderTopLimit;
        clip = layout.builderClip;
    }
    // Outside the panel hit is left untouched, so its item means something only after a nonzero
    // result.
    if (px < originX || px >= clip.right || py < top || py >= clip.bottom) return 0;
    hit->item = nullptr;
    if (!root) return 2;
    // Rows start higher by the scrolled amount, and each child returns the y for the next one.
    // With originY 50 and scroll 30 the first row is tested at 20.
    int32_t y = originY - (view ? view->scroll : 0);
    for (MenuTreeItem* child = root->firstChild; child; child = child->next) {
        y = child->HitTest(originX, y, px, py, hit);
        if (hit->item) return 1;
    }
    return 2;
}

}  // namespace velmora
