// The in-game selection tree as the fortress code sees it. Least version
// until the tree is built: items exist, can be alerted, and are counted so
// that their owners can be checked to delete them.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;
struct FortUnit;

class MenuTreeItem {
public:
    MenuTreeItem();
    virtual ~MenuTreeItem();
    MenuTreeItem(const MenuTreeItem&) = delete;
    MenuTreeItem& operator=(const MenuTreeItem&) = delete;

    // A lower priority never replaces a higher one.
    void SetAlert(int type, int priority, uint8_t colour1, uint8_t colour2, int propagate);

    int32_t alertType = 0;
    int32_t alertPriority = 0;
    uint8_t alertColours[2] = {};
};

// Items alive now (made and not yet deleted).
int32_t MenuTreeItemsAlive();

struct MenuTree {
    int32_t fortNodes = 0;  // fortress nodes added
    // Collapses every branch from the root; least version: counted.
    int32_t collapses = 0;
    void CollapseAll() { ++collapses; }
};

// The tree of the running game; null without one.
extern MenuTree* TheMenuTree;

// Builds the player fortress's nodes at its initialisation; the fortress
// keeps them as its attachments.
void AddFortNodesToMenuTree(Fort* fort);
// Adds a fortress node, kept as the fortress's first attachment.
void AddFortToMenuTree(MenuTree* tree, Fort* fort);
// Adds a unit under its fortress's unit category (the fortress's tree
// entry); the item, or null when the fortress has no entry.
MenuTreeItem* AddUnitToMenuTree(MenuTreeItem* fortEntry, FortUnit* unit);
// Adds the item of a rebuild order.
MenuTreeItem* AddMaintainedUnitEntry(Fort* fort, int32_t orderIndex);
// The order index a rebuild order's item shows (-1 for another item), and
// its update when the order moves in the queue.
int32_t MaintainedUnitEntryIndex(const MenuTreeItem* item);
void SetMaintainedUnitEntryIndex(MenuTreeItem* item, int32_t orderIndex);
// Takes an item out of the tree and deletes it (null is ignored).
void RemoveFromMenuTree(MenuTreeItem* item);

// The unit the interface shows as current (null when none).
extern FortUnit* CurrentUnit;

// Placement previews and markers, drawn through the current transform.
// Nothing is drawn until the interface is built; the calls are counted.
void DrawFootprintCells(int32_t unitType, int32_t facing);
void DrawFortHexOverlay(const Fort* fort);
void DrawHexOutline(const float* points, int32_t count);
void DrawWorldMarker(const void* view, const float position[3], int32_t status, float height);
void PlaceFortUnitLinks(FortUnit* unit, int32_t flag, int32_t variant);
void PlaceLinkMarker(const float from[3], const float to[3], int32_t variant);
// Preview and marker draws since the program started.
int32_t PreviewDrawCount();

}  // namespace velmora
