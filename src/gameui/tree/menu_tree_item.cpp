/*
 * Keeps the selection tree as linked items and turns it into rows, clicks and selections. Measure,
 * Draw, HitTest and FindLine walk the tree alike: each takes the y where an item starts and
 * returns the y where the next one starts, so a change to which rows take up height has to be made
 * in all four. Draw and HitTest also leave the row's place in the item, which the pointer marks
 * and FindLine read later. A press goes through OnInput, which clears old highlights and calls
 * Select; that sets flag bits and then calls SyncHighlight, an empty hook here for derived
 * classes. Changes to the links or the expanded state request a full HUD redraw, since Draw
 * otherwise repaints only rows marked dirty.
 */
#include "gameui/tree/menu_tree_item.h"

#include <algorithm>
#include <cstring>

#include "game/camera_requests.h"
#include "game/view_input_keys.h"
#include "gameui/art/gui_sprite.h"
#include "gameui/art/sprite_blitters.h"
#include "gameui/draw2d/draw_primitives.h"
#include "gameui/draw2d/draw_shapes.h"
#include "gameui/draw2d/gui_colours.h"
#include "gameui/gui_layout.h"
#include "gameui/tree/tree_event.h"
#include "gameui/tree/tree_hud.h"
#include "gameui/tree/menu_tree_view.h"
#include "gameui/tree/tree_item_common.h"
#include "gameui/tree/tree_layout.h"
#include "gameui/tree/tree_state.h"
#include "platform/sound/game_sound.h"
#include "savegame/tree_save_record.h"

namespace velmora {

namespace {

// Items made by the item constructor and not yet deleted.
int32_t g_itemsAlive = 0;
// The next item's number: every item is told apart from the others by it
// (the information panel follows a selection moved from one row to another
// by the row's number), and numbers a save or a load gives out are never
// handed out again.
int32_t g_nextItemId = 1;

constexpr int kItemClickSound = 156;
// A remap table holds 255 entries (pixel p reads entry p - 1); a row's
// colours are 6 of them.
constexpr int kRemapTableSize = 255;
constexpr int kRowColourCount = 6;

const TreeRowMetrics& Metrics() { return CurrentTreeLayout().metrics; }


// Null when the art is not loaded or the index is out of range; callers test for it and leave that
// mark out.
const GuiSprite* TreeSprite(int index) {
    if (!CurrentGuiSprites.tree || index < 0 || index >= kTreeSpriteCount) return nullptr;
    return &CurrentGuiSprites.tree[index];
}

// Lengths of zero or less are dropped here, so callers can pass differences such as w - 2 without
// checking them first.
void HSpan(int32_t x, int32_t length, int32_t y, uint8_t colour, const ClipRect& clip) {
    if (length > 0 && DrawPrimitiveTable.DrawHSpan) DrawPrimitiveTable.DrawHSpan(x, length, y, colour, clip);
}

void VSpan(int32_t x, int32_t y, int32_t length, uint8_t colour, const ClipRect& clip) {
    if (length > 0 && DrawPrimitiveTable.DrawVSpan) DrawPrimitiveTable.DrawVSpan(x, y, length, colour, clip);
}

// Draws a row picture through its colours: the first count entries of a
// remap table of 255 (the rest 0), so that no pixel value of the art reads
// past the colours given.
void Remap(int32_t x, int32_t y, const uint8_t* colours, int count, const GuiSprite* sprite, const ClipRect& clip) {
    if (!sprite || !DrawPrimitiveTable.BlitSpriteRemap) return;
    uint8_t table[kRemapTableSize] = {};
    for (int i = 0; i < count && i < kRemapTableSize; ++i) table[i] = colours[i];
    DrawPrimitiveTable.BlitSpriteRemap(x, y, table, *sprite, clip);
}

// A raised box: outer bottom and right lines in colour 0, inner bottom and
// right in colour 1, the inside filled with colour 2, top and left in 3.
void DrawBevelBox(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* c, const ClipRect& clip) {
    // The spans and the fill are cut so that they meet without overlapping. For a 10 by 10 box at
    // 0, 0 the fill covers 1 to 7 both ways, the inner lines lie at 8 and the outer ones at 9.
    HSpan(x, w, y + h - 1, c[0], clip);
    VSpan(x + w - 1, y, h - 1, c[0], clip);
    HSpan(x + 1, w - 2, y + h - 2, c[1], clip);
    VSpan(x + w - 2, y + 1, h - 3, c[1], clip);
    FillRectRows(x + 1, y + 1, w - 3, h - 3, c[2], clip);
    HSpan(x, w - 1, y, c[3], clip);
    VSpan(x, y + 1, h - 2, c[3], clip);
}

// Roots have no clip of their own, so they fall back to the full screen.
const ClipRect& ItemClip(const MenuTreeItem& item) { return item.clip ? *item.clip : FullScreenClip; }

}  // namespace

const MenuTreeClassRow kMenuTreeClasses[kMenuTreeClassCount] = {
    {"MenuTreeItem", {-1, -1, -1, -1}, kTagMenuTreeItem},
    {"FortItem", {1, 2, 4, -1}, kTagFortItem},
    {"FortBuildingListItem", {7, -1, -1, -1}, kTagFortBuildingListItem},
    {"UnitItem", {8, -1, -1, -1}, kTagUnitItem},
    {"MaintainedUnitItem", {9, -1, -1, -1}, kTagMaintainedUnitItem},
    {"ObjectEntryItem", {13, 14, 15, -1}, kTagObjectEntryItem},
    {"CategoryItem", {10, 3, 5, 6}, kTagCategoryItem},
    {"UnitTypeItem", {11, -1, -1, -1}, kTagUnitTypeItem},
    {"FortBuildingEntryItem", {12, -1, -1, -1}, kTagFortBuildingEntryItem},
    {"SeparatorItem", {0, -1, -1, -1}, kTagSeparatorItem},
    {"JewelItem", {16, -1, -1, -1}, kTagJewelItem},
    {"CommandButtonItem", {17, -1, -1, -1}, kTagCommandButtonItem},
    {"InfoButtonItem", {18, -1, -1, -1}, kTagInfoButtonItem},
};

// The test for code >= 0 keeps an item whose type is still -1 from matching the -1 fillers in the
// table. Type 5, for example, is found in the CategoryItem row and gives tag 6.
int32_t SaveTagForType(int32_t type) {
    for (const MenuTreeClassRow& row : kMenuTreeClasses)
        for (int8_t code : row.typeCodes)
            if (code >= 0 && code == type) return row.saveTag;
    return -1;
}

int32_t MenuTreeItemsAlive() { return g_itemsAlive; }

// Leaves clip null, which is how the destructor recognises a root; no number is taken and nothing
// is counted.
MenuTreeItem::MenuTreeItem(MenuTreeRootTag) {}

// With a prev item the new one goes right behind it, otherwise to the front of the parent's
// children. The parent link comes from the argument alone and not from prev, so both arguments
// must belong to the same list.
MenuTreeItem::MenuTreeItem(MenuTreeItem* parentItem, MenuTreeItem* prevItem) : parent(parentItem) {
    if (prevItem) {
        prev = prevItem;
        next = prevItem->next;
        if (next) next->prev = this;
        prevItem->next = this;
    } else if (parentItem) {
        next = parentItem->firstChild;
        if (next) next->prev = this;
        parentItem->firstChild = this;
    }
    // The clip is chosen by a global that has to be set before the item is made; an index outside
    // the table falls back to entry 0.
    clipIndex = NewItemClipIndex;
    if (clipIndex < 0 || clipIndex >= kTreeClipCount) clipIndex = 0;
    clip = MenuTreeClipTable[clipIndex];
    // Passing the next free number both assigns it and moves the counter on by one.
    TakeId(g_nextItemId);
    ++g_itemsAlive;
    RequestHudFullRedraw();
}

MenuTreeItem::~MenuTreeItem() {
    // Roots (made without a clip) are not counted.
    if (clip) --g_itemsAlive;
    // The hit and the selection are plain pointers held outside the tree, so they are cleared
    // before the item goes; otherwise they would point at freed memory.
    if (CurrentTreeHit.item == this) CurrentTreeHit.item = nullptr;
    for (MenuTreeItem** ref : {&TreeSelection.selectedUnit, &TreeSelection.selectedFort,
                               &TreeSelection.selectedEntry, &TreeSelection.selectedObject})
        if (*ref == this) *ref = nullptr;
    if (prev)
        prev->next = next;
    else if (parent && parent->firstChild == this)
        parent->firstChild = next;
    // Together with the step above this closes the gap in the sibling list, and a first child
    // hands its place in the parent to its next sibling.
    if (next) next->prev = prev;
    // The loop below ends because each child's destructor moves firstChild on to the following
    // sibling. That works only while every child in the list has this item as its parent.
    prev = next = nullptr;
    while (firstChild) delete firstChild;
    RequestHudFullRedraw();
}

// Keeps at most 19 characters, and null gives an empty name. textWidth is not recomputed here,
// although the row's width and the strike-through line depend on it.
void MenuTreeItem::SetName(const char* text) {
    std::strncpy(name, text ? text : "", kTreeNameSize - 1);
    name[kTreeNameSize - 1] = 0;
}

void MenuTreeItem::SetLabel(const char* text) {
    std::strncpy(label, text ? text : "", kTreeLabelSize - 1);
    label[kTreeLabelSize - 1] = 0;
}

MenuTreeItem* MenuTreeItem::Root() {
    MenuTreeItem* item = this;
    while (item->parent) item = item->parent;
    return item;
}

// Each ramp holds four looks of six colours: plain at 0, highlighted at 6, and the second set at
// 12 and 18. A highlighted item with the second colour set therefore reads entries 18 to 23. A
// side outside the table, such as the initial -1, uses ramp 0.
const uint8_t* MenuTreeItem::RowColours() const {
    const int row = side >= 0 && side < kGuiColourRampCount ? side : 0;
    int offset = (flags & (kTreeSecondaryHighlight | kTreeHighlighted)) ? 6 : 0;
    if (flags & kTreeSecondColourSet) offset += 12;
    return &GuiColourRamps[row][offset];
}

// Adds up the parts Draw places in the row, then stretches the box to the clip's right edge. With
// x 20, an indent of 10 and a right edge of 200 there are 170 pixels left: content of 100 gives
// 170, while content of 180 stays 180. A part added to Draw's row needs its width added here too.
int32_t MenuTreeItem::ComputeRowWidth(int32_t x) {
    const TreeRowMetrics& m = Metrics();
    int32_t width = (flags & kTreeGauge) ? m.gaugeWidth : 2;
    if (flags & kTreeIconA) width += m.iconWidth;
    if (flags & kTreeIconB) width += m.iconWidth;
    width += int32_t(textWidth) + 3;
    const int32_t indent = (flags & kTreeHasChildren) ? m.indent : 0;
    const int32_t toEdge = ItemClip(*this).right - x - indent;
    if (width < toEdge) width = toEdge;
    rowWidth = int16_t(width);
    return width;
}

void MenuTreeItem::SetAlert(int32_t priority, int32_t alertFlagsValue, uint8_t colourA, uint8_t colourB,
                            int32_t propagate) {
    // An item without an alert takes the new one, and an alert in the same two colours is
    // refreshed even at a lower priority. Different colours win only with a strictly higher
    // priority: against a held 3, another 3 is ignored and a 4 replaces it. The walk goes on to
    // the ancestors even when one item refuses.
    for (MenuTreeItem* item = this; item; item = propagate ? item->parent : nullptr) {
        if (item->alertFlags == 0) {
            item->alertPriority = int8_t(priority);
            item->alertFlags = uint8_t(alertFlagsValue);
            item->alertColourA = colourA;
            item->alertColourB = colourB;
        } else if (item->alertColourA == colourA && item->alertColourB == colourB) {
            item->alertPriority = int8_t(priority);
            // Bit 0 of the alert already held survives the refresh; the other bits come from the
            // new value.
            item->alertFlags = uint8_t((item->alertFlags & 1) | alertFlagsValue);
        } else if (int8_t(priority) > item->alertPriority) {
            item->alertPriority = int8_t(priority);
            item->alertFlags = uint8_t(alertFlagsValue);
            item->alertColourA = colourA;
            item->alertColourB = colourB;
        }
    }
}

// --- subtree walks ---

int32_t MenuTreeItem::MeasureChildren(int32_t y) {
    // Returns a height and not an end position, with 8 pixels added below the last row. Children
    // that start at 100 and end at 136 give 44. DrawChildren uses the same sum, so the two must
    // stay in step.
    int32_t end = y;
    for (MenuTreeItem* child = firstChild; child; child = child->next) end = child->Measure(end);
    return end - y + 8;
}

int32_t MenuTreeItem::DrawChildren(int32_t x, int32_t y) {
    int32_t end = y;
    for (MenuTreeItem* child = firstChild; child; child = child->next) end = child->Draw(x, end);
    return end - y + 8;
}

// Raises the counter past any number given from outside: taking 50 while the next is 10 makes the
// next new item 51. A number below the counter leaves it alone.
void MenuTreeItem::TakeId(int32_t value) {
    id = value;
    if (value >= g_nextItemId) g_nextItemId = value + 1;
}

// Numbers a parent before its children. Starting from 5, an item with two leaf children gets 5,
// the children 6 and 7, and the counter is left at 8.
void MenuTreeItem::NumberSubtree(int32_t* counter) {
    TakeId((*counter)++);
    for (MenuTreeItem* child = firstChild; child; child = child->next) child->NumberSubtree(counter);
}

// The old hit is cleared first because a leftover item would count as found. Unlike in
// DrawChildren the returned y is not carried along: each child is tested from 0, 0, and the first
// to report an item ends the search.
int32_t MenuTreeItem::HitTestChildren(int32_t px, int32_t py, MenuTreeHit* hit) {
    hit->item = nullptr;
    for (MenuTreeItem* child = firstChild; child; child = child->next) {
        child->HitTest(0, 0, px, py, hit);
        if (hit->item) return 1;
    }
    return 0;
}

int32_t MenuTreeItem::HitTestButtonsInChildren(int32_t px, int32_t py, MenuTreeHit* hit) {
    hit->item = nullptr;
    for (MenuTreeItem* child = firstChild; child; child = child->next)
        if (child->HitTestObject(px, py, hit) && hit->item) return 1;
    return 0;
}

void MenuTreeItem::ClearTreeHighlight(int32_t all) { Root()->ClearHighlight(all); }

namespace {
// Also goes into branches that are already closed, so reopening a parent later shows its inner
// groups collapsed.
void CollapseSubtree(MenuTreeItem* item) {
    if (item->flags & kTreeHasChildren) item->flags &= ~uint32_t(kTreeExpanded);
    for (MenuTreeItem* child = item->firstChild; child; child = child->next) CollapseSubtree(child);
}
}  // namespace

void MenuTreeItem::CollapseAll() { CollapseSubtree(Root()); }

int32_t MenuTreeItem::FindLineInChildren(int32_t* counter, int32_t mode, TreePoint* point) {
    const TreeLayout& layout = CurrentTreeLayout();
    const MenuTree* view = CameraCommandMode() == 0 ? FirstTreeView : SecondTreeView;
    int32_t y = layout.treeY - (view ? view->scroll : 0);
    for (MenuTreeItem* child = firstChild; child && *counter <= 1000; child = child->next)
        y = child->FindLine(layout.treeX, y, counter, mode, point);
    return *counter > 1000 ? 1 : 0;
}

// Only bits in mask change, and bits of value outside it are ignored. A mask of 0xC with value 0x8
// clears the has-children bit and sets the expanded one.
void MenuTreeItem::SetFlags(int32_t recursive, uint32_t mask, uint32_t value) {
    flags = (flags & ~mask) | (value & mask);
    if (!recursive) return;
    for (MenuTreeItem* child = firstChild; child; child = child->next) child->SetFlags(1, mask, value);
}

// Projects the items below this one but not the item itself. When ProjectObject returns 0 the
// rectangle may be out of date, so projected must be tested before projRect is used.
void MenuTreeItem::ProjectSubtree() {
    for (MenuTreeItem* child = firstChild; child; child = child->next) {
        child->projected = child->ProjectObject(child->projRect, &child->projSize);
        child->ProjectSubtree();
    }
}

// --- virtual operations ---

void MenuTreeItem::Save(ByteWriter& out, SaveRefResolver& refs) {
    // The class tag by the item's type (roots and plain items: 0).
    const int32_t tag = SaveTagForType(type);
    // The -1 for an unknown type is replaced before the cast, which would otherwise turn it into
    // 255.
    SaveTreeItemBase(out, *this, uint8_t(tag < 0 ? kTagMenuTreeItem : tag), refs);
}

void MenuTreeItem::PassValueDown(int32_t value) {
    for (MenuTreeItem* child = firstChild; child; child = child->next) child->PassValueDown(value);
}

// An invisible item takes no height and hides everything below it. With a line height of 12, an
// open item with two leaf children measures 36, or 24 when headless. A headless item that is
// closed still has its own row.
int32_t MenuTreeItem::Measure(int32_t y) {
    if (!Visible()) return y;
    const int32_t h = Metrics().lineHeight;
    if (!ChildrenShown()) return y + h;
    int32_t end = (flags & kTreeHeadless) ? y : y + h;
    for (MenuTreeItem* child = firstChild; child; child = child->next) end = child->Measure(end);
    return end;
}

int32_t MenuTreeItem::Draw(int32_t x, int32_t y) {
    // Stored before the visibility test, so even a hidden item keeps the place it was last given.
    rowX = int16_t(x);
    rowY = int16_t(y);
    if (!Visible()) return y;
    const TreeRowMetrics& m = Metrics();
    const ClipRect& c = ItemClip(*this);
    const bool full = HudFullRedrawPending();
    // A full redraw repaints every visible row on screen, whatever its dirty state was.
    if (full) rowDirty = -1;
    rowHeight = int16_t(std::min(m.lineHeight, c.bottom - y));
    // Rows that are partly inside the clip count as on screen. A dirty row outside it keeps its
    // mark and is painted once it scrolls into view.
    const bool onScreen = y + m.lineHeight > c.top && y < c.bottom;
    const uint8_t* colours = RowColours();
    const bool headless = HeadlessExpanded();
    if (rowDirty != 0 && onScreen) {
        // Only partial repaints report their area; a full redraw is already pending in the other
        // case.
        if (!full) AddHudDirtyRect(x, y, c.right - x, rowHeight);
        if (flags & kTreeHasChildren) {
            DrawBevelBox(x, y, m.indent, m.indent, colours, c);
            const uint8_t remap[3] = {colours[1], colours[2], colours[5]};
            Remap(x + 2, y + 2, remap, 3, MainSprite((flags & kTreeExpanded) ? 3 : 2), c);
        }
        if (!headless) {
            const int32_t left = x + ((flags & kTreeHasChildren) ? m.indent : 0);
            const int32_t width = ComputeRowWidth(x);
            DrawBevelBox(left, y, width, m.lineHeight, colours, c);
            int32_t cursor = left + 2;
            if (flags & kTreeGauge) {
                const int32_t gx = cursor;
                const int32_t gy = y + m.gaugeDrop;
                const int32_t frame = m.gaugeFrame;
                // Both layouts fill the same seven rows, gy + 1 to gy + 7. Two gauges have bars of
                // two rows with a dividing line at gy + 4; a single gauge has one bar of three
                // rows in a lower frame, and the spare rows above and below take the background
                // colour.
                if (flags & kTreeTwoGauges) {
                    DrawFrameRect(gx, gy + 1, frame, 7, GuiColours[0], c);
                    HSpan(gx + 1, frame - 2, gy + 4, GuiColours[0], c);
                    DrawGaugeBar(gx + 1, gy + 2, gaugeLevelA, gaugeColourA, 2, c);
                    DrawGaugeBar(gx + 1, gy + 5, gaugeLevelB, gaugeColourB, 2, c);
                } else {
                    DrawFrameRect(gx, gy + 2, frame, 5, GuiColours[0], c);
                    DrawGaugeBar(gx + 1, gy + 3, gaugeLevelA, gaugeColourA, 3, c);
                    HSpan(gx, frame, gy + 1, colours[2], c);
                    HSpan(gx, frame, gy + 7, colours[2], c);
                }
                VSpan(gx + frame, gy + 1, 7, colours[2], c);
                // Jumps by the full gauge width that ComputeRowWidth counted, not by the width of
                // the frame.
                cursor = left + m.gaugeWidth;
            }
            const uint8_t iconRemap[3] = {colours[2], GuiColours[1], GuiColours[3]};
            if (flags & kTreeIconA) {
                Remap(cursor, y + 1, iconRemap, 3, MainSprite(0), c);
                cursor += m.iconWidth;
            }
            if (flags & kTreeIconB) {
                Remap(cursor, y + 1, iconRemap, 3, MainSprite(1), c);
                cursor += m.iconWidth;
            }
            // The later tests win: alert colour B goes before A, A before the alternative label
            // colour, and that before the normal text colour.
            uint8_t textColour = colours[4];
            if (flags & kTreeAltLabel) textColour = colours[5];
            if (flags & kTreeLabelAlertA) textColour = alertColourA;
            if (flags & kTreeLabelAlertB) textColour = alertColourB;
            if (DrawPrimitiveTable.DrawTextOpaque)
                DrawPrimitiveTable.DrawTextOpaque(0, textColour, colours[2], cursor, y + m.textDrop, GetName(), c);
            if (flags & kTreeStruck) HSpan(cursor, int32_t(textWidth), y + 5, GuiColours[0], c);
        }
        // Cleared only inside this block, after the row has really been painted.
        rowDirty = 0;
    }
    if (!ChildrenShown()) return y + m.lineHeight;
    int32_t cy = y;
    // Each connector starts at the row of the child before it. With a line height of 12 and the
    // parent at 0, the first child sits at 12; if its subtree ends at 48, the second child's line
    // runs from 12 to 48.
    int32_t connectorFrom = y + m.lineHeight;
    bool first = true;
    for (MenuTreeItem* child = firstChild; child; child = child->next) {
        if (first && !(flags & kTreeHeadless)) cy += m.lineHeight;
        // Connectors are drawn on full redraws only, which opening or closing a branch requests.
        // The first child of a headless item takes the parent's own row, so nothing leads down to
        // it.
        if (full && child->Visible() && !(first && (flags & kTreeHeadless))) {
            child->DrawConnector(x + m.connectorOffset, connectorFrom, cy, colours, first ? 1 : 0);
            connectorFrom = cy;
        }
        cy = child->Draw(x + m.childOffset, cy);
        first = false;
    }
    return cy;
}

void MenuTreeItem::DrawConnector(int32_t x, int32_t yFrom, int32_t yTo, const uint8_t* colours, int32_t first) {
    // Hidden siblings do not count, so the last visible child gets an end piece even when hidden
    // ones follow it.
    bool last = true;
    for (MenuTreeItem* later = next; later; later = later->next)
        if (later->Visible()) last = false;
    // The pieces are 4 for a first child with others after it, 6 for an only child, 5 for the last
    // and 7 for one in between.
    const int sprite = first ? (last ? 6 : 4) : (last ? 5 : 7);
    const ClipRect& c = ItemClip(*this);
    Remap(x, yTo, colours, kRowColourCount, MainSprite(sprite), c);
    // The vertical line is four pixels wide and takes colours 3 down to 0 from left to right.
    if (yFrom < yTo)
        for (int k = 0; k < 4; ++k) VSpan(x + k, yFrom, yTo - yFrom, colours[3 - k], c);
}

// Uses the place left by the last Draw or HitTest. Mode 1 marks the expander box and mode 0 the
// text box, which is shifted right when there is an expander; other modes draw nothing.
void MenuTreeItem::DrawPointerMarks(int32_t mode) {
    const ClipRect& c = ItemClip(*this);
    const int32_t indent = Metrics().indent;
    auto blit = [&](int index, int32_t x, int32_t y) {
        if (const GuiSprite* sprite = MainSprite(index)) BlitSpriteToBackBuffer(x, y, *sprite, c, 0, 0);
    };
    if (mode == 1) {
        blit(217, rowX - 3, rowY - 3);
    } else if (mode == 0) {
        const int32_t x = rowX + ((flags & kTreeHasChildren) ? indent - 1 : 0);
        blit(218, x - 3, rowY - 3);
        blit(219, x, rowY - 3);
        blit(219, x, rowY + indent - 1);
    }
}

// The caller must pass a hit whose item is null, since the loop over the children stops as soon as
// one is set. The returned y is of use for the next sibling only when nothing was hit.
int32_t MenuTreeItem::HitTest(int32_t x, int32_t y, int32_t px, int32_t py, MenuTreeHit* hit) {
    const TreeRowMetrics& m = Metrics();
    const int32_t w = m.indent;
    const int32_t h = m.lineHeight;
    rowX = int16_t(x);
    rowY = int16_t(y);
    rowHeight = int16_t(h);
    if (!Visible()) return y;
    const bool inRow = py >= y && py < y + h;
    if ((flags & kTreeHasChildren) && inRow && px >= x && px < x + w) {
        hit->item = this;
        hit->part = 1;
        return y;
    }
    // An open headless item has no text box to hit, but its expander box above still responds.
    if (!HeadlessExpanded()) {
        const int32_t left = (flags & kTreeHasChildren) ? x + w : x;
        const int32_t width = ComputeRowWidth(x);
        if (inRow && px >= left && px < left + width) {
            hit->item = this;
            hit->part = 0;
            return y;
        }
    }
    if (!ChildrenShown()) return y + h;
    int32_t cy = (flags & kTreeHeadless) ? y : y + h;
    for (MenuTreeItem* child = firstChild; child; child = child->next) {
        cy = child->HitTest(x + w, cy, px, py, hit);
        if (hit->item) break;
    }
    return cy;
}

int32_t MenuTreeItem::FindLine(int32_t x, int32_t y, int32_t* counter, int32_t mode, TreePoint* point) {
    if (!Visible()) return y;
    const TreeRowMetrics& m = Metrics();
    const int32_t w = m.indent;
    const int32_t h = m.lineHeight;
    const bool headless = HeadlessExpanded();
    // A headless row is given back to the counter because it is not a line of its own. From a
    // counter of 2, an open parent brings it to 1 and its first leaf child to 0, so that child is
    // the line found.
    --*counter;
    if (headless) ++*counter;
    if (*counter == 0 && !headless) {
        if ((flags & kTreeHasChildren) && mode == 0) {
            *point = {x + w / 2, y + h / 2};
        } else if (mode == 2 && projected) {
            *point = {(projRect[0] + projRect[2]) / 2, (projRect[1] + projRect[3]) / 2};
        } else {
            // rowWidth comes from an earlier ComputeRowWidth call by Draw or HitTest. Mode 2 also
            // ends up here when the item has no projected object.
            const int32_t indent = (flags & kTreeHasChildren) ? w : 0;
            *point = {x + indent + rowWidth / 2, y + h / 2};
        }
        *counter = 10000;
        return y + h;
    }
    if (!ChildrenShown()) return y + h;
    int32_t cy = headless ? y : y + h;
    for (MenuTreeItem* child = firstChild; child && *counter <= 1000; child = child->next)
        cy = child->FindLine(x + w, cy, counter, mode, point);
    return cy;
}

void MenuTreeItem::Select(int32_t toggle) {
    CloseInfoPopups();
    TreeStatsFlag = 0;
    // A group opens and passes the selection down without being highlighted itself. Leaves that
    // are not multi-select are skipped, because each of them would clear the highlight of the one
    // before.
    if (firstChild && (flags & kTreeHasChildren)) {
        flags |= kTreeExpanded;
        RequestHudFullRedraw();
        for (MenuTreeItem* child = firstChild; child; child = child->next)
            if (multiSelect || child->firstChild) child->Select(toggle);
        return;
    }
    // A single-select item clears the whole tree first and ignores toggle.
    if (multiSelect == 0) {
        Root()->ClearHighlight(1);
        flags |= kTreeHighlighted;
    } else if (toggle) {
        flags ^= kTreeHighlighted;
    } else {
        flags |= kTreeHighlighted;
    }
    // Called after the bits are set, so that an override sees the new state.
    SyncHighlight();
}

// An item is shown when it is visible and each ancestor below the root is visible and expanded.
// The root's own flags are not looked at.
int32_t MenuTreeItem::IsShown() {
    if (!parent) return 1;
    if (!Visible()) return 0;
    if (!parent->parent) return 1;
    if ((parent->flags & (kTreeHasChildren | kTreeExpanded)) == (kTreeHasChildren | kTreeExpanded))
        return parent->IsShown();
    return 0;
}

int32_t MenuTreeItem::HitTestObject(int32_t px, int32_t py, MenuTreeHit* hit) {
    for (MenuTreeItem* child = firstChild; child; child = child->next)
        if (child->HitTestObject(px, py, hit)) return 1;
    return 0;
}

// A size of 40 gives n = 26 >> 3 = 3 and m = 34 >> 3 = 4, so the brackets are sprites 15 to 18 and
// the gauge is sprite 59. The largest n uses 51 to 54, just below the first gauge sprite.
ObjectMarkSprites ObjectMarkSpritesForSize(int32_t size) {
    // Far objects have a small or negative size: the smallest marks then.
    const int32_t n = std::clamp((size - 14) >> 3, 0, 12);
    const int32_t m = std::clamp((size - 6) >> 3, 0, 4);
    return {4 * n + 3, 55 + m, m};
}

// Colour sets are columns and levels are rows. Rows are height - 1 apart, so neighbouring frames
// share a line: level 3 of set 2 in 20 by 9 cells gives 40, 24.
TreePoint GaugeFrameOffset(int32_t level, int32_t colourSet, int32_t width, int32_t height) {
    return {std::clamp(colourSet, 0, 3) * width, std::clamp(level, 0, 12) * (height - 1)};
}

void MenuTreeItem::DrawObjectMarks(int32_t mode, const ClipRect& clip) {
    // Mode 0 marks this one item, highlighted or not, and adds the corner brackets. Mode 1 marks
    // highlighted items only and goes on through the children.
    const bool marked = projected && (mode == 0 || (flags & (kTreeSecondaryHighlight | kTreeHighlighted)));
    if (marked) {
        const ObjectMarkSprites marks = ObjectMarkSpritesForSize(projSize);
        const int32_t left = projRect[0], top = projRect[1], right = projRect[2], bottom = projRect[3];
        auto blit = [&](const GuiSprite* sprite, int32_t x, int32_t y) {
            // Keyed: only the bracket or icon itself goes over the 3D view.
            if (sprite) BlitSpriteToBackBuffer(x, y, *sprite, clip, 1, 0);
        };
        if (mode == 0) {
            blit(TreeSprite(marks.cornerFirst), left, top);
            blit(TreeSprite(marks.cornerFirst + 1), right, top);
            blit(TreeSprite(marks.cornerFirst + 2), left, bottom);
            blit(TreeSprite(marks.cornerFirst + 3), right, bottom);
        }
        const GuiSprite* grid = TreeSprite(marks.gaugeSprite);
        if ((flags & kTreeGauge) && grid) {
            const int32_t cx = (left + right) >> 1;
            const int32_t cy = (top + bottom) >> 1;
            const int32_t w = grid->width;
            const int32_t h = grid->height;
            auto frame = [&](int32_t level, int32_t colourSet, int32_t x, int32_t y) {
                // Works on a copy, so that moving the sheet position does not change the shared
                // sprite.
                GuiSprite cell = *grid;
                const TreePoint offset = GaugeFrameOffset(level, colourSet, w, h);
                cell.sheetX = int16_t(cell.sheetX + offset.x);
                cell.sheetY = int16_t(cell.sheetY + offset.y);
                BlitSpriteToBackBuffer(x, y, cell, clip, 0, 0);
            };
            const int32_t gx = cx - (w - 2) / 2;
            const bool two = flags & kTreeTwoGauges;
            if (two) {
                // The upper gauge overlaps the lower one by one line, so the two frames share a
                // border at cy.
                frame(gaugeLevelB, gaugeColourB, gx, cy);
                frame(gaugeLevelA, gaugeColourA, gx, cy - (h - 1));
            } else {
                frame(gaugeLevelA, gaugeColourA, gx, cy - h / 2);
            }
            if (flags & kTreeIconA) {
                const int32_t capX = gx + w - 2;
                if (two)
                    blit(TreeSprite(marks.m < 2 ? 1 : 2), capX, marks.m < 2 ? cy - 2 : cy - 3);
                else
                    blit(TreeSprite(marks.m < 2 ? 0 : 1), capX, marks.m < 2 ? cy - 1 : cy - 3);
            }
        }
    }
    if (mode == 1)
        for (MenuTreeItem* child = firstChild; child; child = child->next) child->DrawObjectMarks(1, clip);
}

int32_t MenuTreeItem::ProjectObject(int32_t*, int32_t*) { return 0; }
void MenuTreeItem::SyncHighlight() {}
void MenuTreeItem::Close() {}

// With all zero, multi-select items of type 8 keep their highlight, which lets a shift click add
// to them. The walk goes on below such items too.
void MenuTreeItem::ClearHighlight(int32_t all) {
    if (all || type != 8 || multiSelect == 0) {
        CloseInfoPopups();
        TreeStatsFlag = 0;
        flags &= ~uint32_t(kTreeHighlighted);
        SyncHighlight();
    }
    for (MenuTreeItem* child = firstChild; child; child = child->next) child->ClearHighlight(all);
}

void MenuTreeItem::OnInput(int32_t part, const uint8_t* event) {
    if (!event || ReadTreeEvent(event).code != kTreeEventPress) return;
    GameSound().PlaySoundKey(kItemClickSound);
    const ViewInputKeys& keys = SampledViewKeys;
    const bool hasChildren = firstChild != nullptr;
    if (part == 0 && keys.control) {
        // Steps from the clicked item's side to the next, so 3 gives 4, and 8 goes back to 1. The
        // value goes to the children of the forts root whichever item was clicked, and the
        // selection is not changed by the click itself.
        const int32_t value = side >= 8 ? 1 : side + 1;
        if (MenuTreeItem* forts = MenuTreeRoots[kFortsRoot])
            for (MenuTreeItem* child = forts->firstChild; child; child = child->next) child->PassValueDown(value);
        RefreshTreeSelection(true);
        return;
    }
    if (part == 0 && !hasChildren) {
        if (!keys.shift) {
            Root()->ClearHighlight(1);
            Select(0);
        } else {
            // Clearing with 0 keeps the highlighted multi-select items, so Select(1) can add this
            // item to them or take it out again.
            ClearTreeHighlight(0);
            Select(1);
        }
    } else if (part == 0) {
        // Alt selects what the group holds, and with shift as well the multi-select items already
        // highlighted stay so. Without alt a click on the row works like one on the expander box.
        if (keys.alt) {
            Root()->ClearHighlight(keys.shift ? 0 : 1);
            Select(0);
        } else if (flags & kTreeHasChildren) {
            flags ^= kTreeExpanded;
            RequestHudFullRedraw();
        }
    } else if (part == 1 && hasChildren) {
        if (flags & kTreeHasChildren) {
            flags ^= kTreeExpanded;
            RequestHudFullRedraw();
        }
    } else if (part == 2 && keys.shift) {
        ClearTreeHighlight(1);
        Select(0);
    }
}

void MenuTreeItem::Update() {
    MenuTreeItem* child = firstChild;
    while (child) {
        // The next sibling is read after the child's update, which may change the list, and before
        // the delete, which frees the child. An item that wants to go should set the delete bit
        // and leave the deleting to this loop.
        child->Update();
        MenuTreeItem* following = child->next;
        if (child->flags & kTreeDelete) delete child;
        child = following;
    }
}

void MenuTreeItem::Detach() {}
int32_t MenuTreeItem::LinksObject(const void*) { return 0; }
int32_t MenuTreeItem::GetType() { return type; }
int32_t MenuTreeItem::GetSide() { return side; }
char* MenuTreeItem::GetName() { return name; }
int32_t MenuTreeItem::GetLinkedId() { return 0; }

}  // namespace velmora
