// Numbering a running game before it is written: every saved object gets
// an id counted from 0 per kind, in the order the records refer to them.
#pragma once

#include "savegame/save_context.h"

namespace velmora {

// The objects of a running game that a save walks, in numbering order.
class MenuTreeItem;
// The six tree roots a save keeps, in header order.
MenuTreeItem** SavedTreeRootSlot(int index);

// Numbers fortresses (list order); units (each fortress's array, counting
// on); moving objects (each fortress's own list, then the first, second
// and third global lists); world objects of kind 6; tree items (pre-order
// over the six roots). Stores the counts, root ids and slot ids.
void PrepareSave(SaveContext& context);
// Fills the header record from the running game and the context.
void WriteSaveHeader(SaveContext& context);

}  // namespace velmora
