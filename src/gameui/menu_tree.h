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
};

// The tree of the running game; null without one.
extern MenuTree* TheMenuTree;

// Builds the player fortress's nodes at its initialisation; the fortress
// keeps them as its attachments.
void AddFortNodesToMenuTree(Fort* fort);
// Adds a fortress node, kept as the fortress's first attachment.
void AddFortToMenuTree(MenuTree* tree, Fort* fort);

}  // namespace velmora
