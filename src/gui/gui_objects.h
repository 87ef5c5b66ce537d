// Objects of the 2D toolkit that the application frame creates, uses and
// deletes: art-block slots, the dirty-rectangle table; the string lists and
// the modal box come with their own headers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/art/art_block.h"
#include "gui/art/art_file_cache.h"
#include "gui/dialog/modal_box.h"
#include "gui/menu/scrub_string_lists.h"
#include "gui/surface/data_folders.h"
#include "gui/surface/dirty_page.h"
#include "gui/surface/dirty_table.h"
#include "gui/surface/gui_display.h"

namespace velmora {

// --- Art blocks ---
// The blocks the front end and the game keep open, by slot.
inline constexpr int kArtBlockSlotCount = 17;
extern ArtBlock ArtBlockSlots[kArtBlockSlotCount];
// An empty slot (nothing loaded, no directory).
void ConstructArtBlockSlot(ArtBlock* slot);
// Frees the slot's entries and directory.
void ReleaseArtBlockSlot(ArtBlock* slot);

// --- Dirty rectangles per flip page ---
// The shell's table (capacity 20).
extern DirtyTable* GuiDirtyTable;
// A word of the menu engine cleared with the flip page at start-up.
extern int32_t MenuEnginePageWord;

// --- The modal box (gui/dialog/modal_box.h) ---
// Set while a modal box is shown over the game's heads-up display.
extern int32_t ModalBoxShownWord;

}  // namespace velmora
