// The selection tree's save hook: an item's record in the tree chunk of a
// saved game. Least version until the tree chunk is built: the class tag
// and the item's id are written and the call is recorded.
#pragma once

#include <cstdint>

namespace velmora {

class ByteWriter;
class MenuTreeItem;

void SaveTreeItemBase(ByteWriter& out, const MenuTreeItem& item, uint8_t classTag);

}  // namespace velmora
