/*
 * Sets up rows and controls of the selection tree and runs the auto-target jewels. The
 * constructors link an item through MenuTreeItem, then set its type code and, for most, starting
 * flags and a name. For a jewel, Update turns the shared TreeSelection into flag bits, SpriteIndex
 * turns those bits and CurrentTreeHit into a sprite number, and Draw paints when that number
 * changes or a full redraw is pending. A new selection therefore reaches the screen only after
 * Update has run.
 */
#include "gameui/tree/tree_item_classes.h"

#include "fort/fort.h"
#include "gameui/game_screen_gui.h"
#include "gameui/gui_layout.h"
#include "gameui/tree/tree_hud.h"
#include "gameui/tree/tree_state.h"

namespace velmora {

namespace {
constexpr uint32_t kVisible = kTreeEnabled | kTreeShown;
}  // namespace

const char* const kJewelLabels[kJewelCount] = {
    "AUTO TARGET NONE",    "AUTO TARGET COMMAND", "AUTO TARGET ATTACK",     "AUTO TARGET ENERGY",
    "AUTO TARGET MOVEMENT", "AUTO TARGET DEFENSE", "AUTO TARGET TECNOMAGIC", "AUTO TARGET OTHER",
    "AUTO TARGET GROUND",
};

const char* GroundGroupName(int32_t group) {
    switch (group) {
        case 3: return "ENEMY GROUND";
        case 5: return "FRIENDLY GROUND";
        case 6: return "FLOATSTONE";
        default: return nullptr;
    }
}

FortItem::FortItem(MenuTreeItem* parentItem, MenuTreeItem* prevItem, Fort* linked, int32_t group)
    : MenuTreeItem(parentItem, prevItem), fort(linked) {
    type = int8_t(group);
    flags = kVisible | kTreeDerived2;
    multiSelect = group == 1 ? 1 : 0;
    if (linked) SetName(linked->name);
}

FortBuildingListItem::FortBuildingListItem(MenuTreeItem* parentItem, Fort* linked, int32_t builderVariant)
    : MenuTreeItem(parentItem, nullptr), fort(linked), builder(builderVariant) {
    type = 7;
    flags = kVisible;
    if (linked) SetName(linked->name);
}

SeparatorItem::SeparatorItem(MenuTreeItem* parentItem, MenuTreeItem* prevItem) : MenuTreeItem(parentItem, prevItem) {
    type = 0;
    // Leaves out kTreeShown, unlike the rows built with kVisible.
    flags = kTreeEnabled;
    SetName("SEPARATOR");
}

CategoryItem::CategoryItem(MenuTreeItem* parentItem, MenuTreeItem* prevItem, int32_t group)
    : MenuTreeItem(parentItem, prevItem) {
    type = int8_t(group);
    flags = kVisible | kTreeHasChildren;
    const char* groupName = GroundGroupName(group);
    // A group other than 3, 5 or 6 has no name, so an empty string replaces the null.
    SetName(groupName ? groupName : "");
}

ObjectEntryItem::ObjectEntryItem(MenuTreeItem* parentItem, MenuTreeItem* prevItem, const void* linked,
                                 const char* text)
    : MenuTreeItem(parentItem, prevItem), object(linked) {
    type = 13;
    flags = kVisible;
    SetName(text);
    SetLabel(text);
}

JewelItem::JewelItem(MenuTreeItem* parentItem, int32_t jewelIndex) : MenuTreeItem(parentItem, nullptr), index(jewelIndex) {
    type = 16;
    flags = 0x23;
    SetName("JEWEL");
    // An index outside 0..8 has no entry in the table and sets no label here.
    if (jewelIndex >= 0 && jewelIndex < kJewelCount) SetLabel(kJewelLabels[jewelIndex]);
    variant = 1;
    multiSelect = 1;
}

// The plain picture is index + 19. With bit 0x20 set, the jewel under the cursor adds 18 and
// otherwise a highlighted one adds 9, so index 2 gives 21, 39 or 30.
int32_t JewelItem::SpriteIndex() const {
    int32_t s = index + 19;
    if (flags & 0x20) {
        if (CurrentTreeHit.item == this) s += 18;
        else if (flags & kTreeHighlighted) s += 9;
    }
    return s;
}

void JewelItem::Update() {
    if (TreeSelection.selectedCount == 0 || TreeSelection.selectionId == -1) {
        // A highlight bit left over here does not change the picture, because SpriteIndex tests it
        // only when 0x20 is set.
        flags &= ~uint32_t(0x20);
    } else {
        flags |= 0x20;
        // With mixed settings no jewel is highlighted, even the one whose index equals the
        // selection id.
        if (TreeSelection.mixedSettings == 0 && TreeSelection.selectionId == index) flags |= kTreeHighlighted;
        else flags &= ~uint32_t(kTreeHighlighted);
    }
    for (MenuTreeItem* child = firstChild; child; child = child->next) child->Update();
}

int32_t JewelItem::Draw(int32_t, int32_t) {
    const int32_t s = SpriteIndex();
    if (!CurrentGuiSprites.main || s < 0 || s >= kMainSpriteCount) return 0;
    const GuiSprite& sprite = CurrentGuiSprites.main[s];
    // Stored before the early return below, so the row rectangle is current even on frames that
    // paint nothing.
    rowX = sprite.x, rowY = sprite.y, rowWidth = sprite.width, rowHeight = sprite.height;
    // derivedId remembers the sprite of the last pass that got beyond this test, so an unchanged
    // jewel costs no drawing.
    if (!HudFullRedrawPending() && s == derivedId) return 0;
    if (TheGameScreenGui && clip) TheGameScreenGui->DrawSpriteAndAdd(sprite, *clip, 0, kPanelList, 1);
    derivedId = s;
    return 0;
}

int32_t JewelItem::HitTest(int32_t, int32_t, int32_t px, int32_t py, MenuTreeHit* hit) {
    if (!(flags & 0x20) || !CurrentGuiSprites.main || !CurrentGuiLayout) return 0;
    const GuiSprite& sprite = CurrentGuiSprites.main[index + 19];
    // Right and bottom edges are exclusive, and the height comes from the layout, not the sprite.
    // A miss leaves the record untouched and the return value is 0 either way, so a hit shows only
    // in hit->item.
    if (px >= sprite.x && px < sprite.x + sprite.width && py >= sprite.y &&
        py < sprite.y + CurrentGuiLayout->controls.jewelHitHeight) {
        hit->item = this;
        hit->part = 0;
    }
    return 0;
}

CommandButtonItem::CommandButtonItem(MenuTreeItem* parentItem, int32_t buttonIndex)
    : MenuTreeItem(parentItem, nullptr), index(buttonIndex) {
    type = 17;
}

InfoButtonItem::InfoButtonItem(MenuTreeItem* parentItem, int32_t buttonIndex, int32_t builderVariant)
    : MenuTreeItem(parentItem, nullptr), index(buttonIndex), builder(builderVariant) {
    type = 18;
    flags = kTreeDerived2;
    SetName("INFO BUTTON");
    variant = 1;
    multiSelect = 1;
}

}  // namespace velmora
