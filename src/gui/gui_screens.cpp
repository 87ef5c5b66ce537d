#include "gui/gui_screens.h"

namespace velmora {

GridDevice* TheGridDevice = nullptr;
FontManager* TheFontManager = nullptr;

namespace {
// The path of each slot's open art block.
std::string g_paths[kArtBlockSlotCount];
const std::string g_none;
}  // namespace

int ArtBlockOpen(ArtBlockSlot* slot, const char* path) {
    slot->loaded = true;
    const long index = slot - ArtBlockSlots;
    if (index >= 0 && index < kArtBlockSlotCount) g_paths[index] = path ? path : "";
    return 1;
}

const std::string& ArtBlockPath(int slotIndex) {
    if (slotIndex < 0 || slotIndex >= kArtBlockSlotCount || !ArtBlockSlots[slotIndex].loaded) return g_none;
    return g_paths[slotIndex];
}

uint32_t MapRgbToPixel(uint32_t colour) { return colour; }

InGameMenuPanel* TheInGameMenu = nullptr;

}  // namespace velmora
