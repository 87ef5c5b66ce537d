// The selection-tree entry of a maintained unit: a rebuild order of the
// player's fortress. Least version until the tree is built: the entry knows
// its order's index, which follows the order when the queue moves.
#pragma once

#include <cstdint>

#include "gameui/menu_tree.h"

namespace velmora {

struct Fort;

class MaintainedUnitEntry final : public MenuTreeItem {
public:
    explicit MaintainedUnitEntry(Fort* fort, int32_t orderIndex) : fort(fort), orderIndex(orderIndex) {}
    // The order moved to another place of the queue.
    void SetOrderIndex(int32_t index) { orderIndex = index; }

    Fort* fort = nullptr;
    int32_t orderIndex = -1;
};

// Adds a tree item for the fortress's rebuild order at `orderIndex`.
MaintainedUnitEntry* AddMaintainedUnitEntry(Fort* fort, int32_t orderIndex);

}  // namespace velmora
