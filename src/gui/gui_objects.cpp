#include "gui/gui_objects.h"

namespace velmora {

// The toolkit's shared objects: globals, as every 2D screen reaches them.
ArtBlock ArtBlockSlots[kArtBlockSlotCount];
DirtyTable* GuiDirtyTable = nullptr;
int32_t MenuEnginePageWord = 0;

void ConstructArtBlockSlot(ArtBlock* slot) { slot->Release(); }

void ReleaseArtBlockSlot(ArtBlock* slot) { slot->Release(); }

int32_t ModalBoxShownWord = 0;

}  // namespace velmora
