// The item classes the tree's driver creates, as far as the driver sets
// them up: type, flags, name, label, index, variant, multi-select, a
// fortress's group, an entry's text. Their own drawing, updating and input
// come with each class; until then they act as the base item.
#pragma once

#include <cstdint>

#include "gameui/tree/menu_tree_item.h"

namespace velmora {

struct Fort;

// A fortress in the forts root; its type is its group: 1 the followed
// fortress, 2 another team's, 4 one of the player's team.
class FortItem : public MenuTreeItem {
public:
    FortItem(MenuTreeItem* parentItem, MenuTreeItem* prevItem, Fort* linked, int32_t group);
    int32_t LinksObject(const void* object) override { return object == fort ? 1 : 0; }
    Fort* fort;
};

// The building list of one fortress (normal or the builder's).
class FortBuildingListItem : public MenuTreeItem {
public:
    FortBuildingListItem(MenuTreeItem* parentItem, Fort* linked, int32_t builderVariant);
    Fort* fort;
    int32_t builder;
};

// Between neighbouring groups of the forts root.
class SeparatorItem : public MenuTreeItem {
public:
    SeparatorItem(MenuTreeItem* parentItem, MenuTreeItem* prevItem);
};

// A group of ground objects (codes 3, 5, 6) or of units (10).
class CategoryItem : public MenuTreeItem {
public:
    CategoryItem(MenuTreeItem* parentItem, MenuTreeItem* prevItem, int32_t group);
};

// A listed ground object under its category.
class ObjectEntryItem : public MenuTreeItem {
public:
    ObjectEntryItem(MenuTreeItem* parentItem, MenuTreeItem* prevItem, const void* linked, const char* text);
    int32_t LinksObject(const void* object) override { return object == this->object ? 1 : 0; }
    const void* object;
};

// The nine auto-target jewels.
// Jewel v draws main sprite 19 + v; while a selection can take a setting
// (0x20) the lit picture (+9) when the selection has v (0x80), and the
// ringed one (+18) while it is the current item.
class JewelItem : public MenuTreeItem {
public:
    JewelItem(MenuTreeItem* parentItem, int32_t jewelIndex);
    int32_t Draw(int32_t x, int32_t y) override;
    int32_t HitTest(int32_t x, int32_t y, int32_t px, int32_t py, MenuTreeHit* hit) override;
    void Update() override;
    int32_t IsShown() override { return 1; }
    void DrawPointerMarks(int32_t) override {}
    void DrawObjectMarks(int32_t, const ClipRect&) override {}
    // The sprite Draw shows for the item's state.
    int32_t SpriteIndex() const;
    int32_t index;
};

class CommandButtonItem : public MenuTreeItem {
public:
    CommandButtonItem(MenuTreeItem* parentItem, int32_t buttonIndex);
    int32_t index;
};

class InfoButtonItem : public MenuTreeItem {
public:
    InfoButtonItem(MenuTreeItem* parentItem, int32_t buttonIndex, int32_t builderVariant);
    int32_t index;
    int32_t builder;
    uint8_t popup = 0;
};

inline constexpr int kJewelCount = 9;
extern const char* const kJewelLabels[kJewelCount];
// The ground groups' names by code (3, 5, 6); null for another code.
const char* GroundGroupName(int32_t group);

}  // namespace velmora
