/*
 * Appends three bytes for a tree item: its class tag, then its id cut to 16 bits.
 */
#include "savegame/tree_item_record.h"

#include "gameui/tree/menu_tree_item.h"
#include "platform/base/byte_io.h"
#include "platform/debug/call_trace.h"

namespace velmora {

void SaveTreeItemBase(ByteWriter& out, const MenuTreeItem& item, uint8_t classTag) {
    TraceCall("SaveTreeItemBase", &item);
    out.U8(classTag);
    out.U16(uint16_t(item.id));
}

}  // namespace velmora
