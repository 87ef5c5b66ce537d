/*
 * Defines the globals the in-game menus share and opens art blocks into their slots.
 */
#include "gui/gui_screens.h"

namespace velmora {

GridDevice* TheGridDevice = nullptr;
uint8_t GridDeviceShownInGame = 0;

namespace {
// Outlives the call, so ArtBlockPath can return a reference even for a bad index.
const std::string g_none;
}  // namespace

int ArtBlockOpen(ArtBlock* slot, const char* path) { return slot && slot->Open(path) ? 1 : 0; }

const std::string& ArtBlockPath(int slotIndex) {
    if (slotIndex < 0 || slotIndex >= kArtBlockSlotCount) return g_none;
    return ArtBlockSlots[slotIndex].FileName();
}

InGameMenuPanel* TheInGameMenu = nullptr;

}  // namespace velmora
