// Objects of the 2D toolkit that the application frame creates, uses and
// deletes: art-block slots, string lists, the dirty-rectangle table, the
// modal message box.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/art/art_block.h"
#include "gui/art/art_file_cache.h"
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

// --- String lists of "rdata\scrub.bin" ---
struct StringList {
    std::vector<std::string> strings;
};
// List 0..3, or null when it cannot be read.
StringList* LoadScrubStringLists(int listNumber);
void FreeStringList(StringList* list);

// --- Dirty rectangles per flip page ---
// The shell's table (capacity 20).
extern DirtyTable* GuiDirtyTable;
// A word of the menu engine cleared with the flip page at start-up.
extern int32_t MenuEnginePageWord;

// --- The modal message box ---
using MessageBoxCloseRoutine = void (*)();
struct ModalBox {
    std::string text;
    int buttonSet = 0;
    MessageBoxCloseRoutine onClose = nullptr;
    int32_t updates = 0;
};
// The open box; null when none.
extern ModalBox* CurrentModalBox;
// Opens the one modal box (an open one is deleted first).
void ShowMessageBox(const char* text, int buttonSet, MessageBoxCloseRoutine onClose);
void DeleteModalBox();
// The open box's frame over the game (least version: counted on the box).
void UpdateModalBox();
// Set while a modal box is shown over the game's heads-up display.
extern int32_t ModalBoxShownWord;

}  // namespace velmora
