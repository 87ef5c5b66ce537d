// Objects of the 2D toolkit that the application frame creates, uses and
// deletes: art-block slots, string lists, the dirty-rectangle table, the
// modal message box.
//
// First version: the records exist with the fields the frame touches.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// --- Art blocks ---
inline constexpr int kArtBlockSlotCount = 17;
struct ArtBlockSlot {
    bool constructed = false;
    bool loaded = false;
};
extern ArtBlockSlot ArtBlockSlots[kArtBlockSlotCount];
void ConstructArtBlockSlot(ArtBlockSlot* slot);
void ReleaseArtBlockSlot(ArtBlockSlot* slot);
void CloseArtBlockFile();

// --- String lists of "rdata\scrub.bin" ---
struct StringList {
    std::vector<std::string> strings;
};
// List 0..3, or null when it cannot be read.
StringList* LoadScrubStringLists(int listNumber);
void FreeStringList(StringList* list);

// --- Dirty rectangles per flip page ---
class DirtyTable {
public:
    explicit DirtyTable(int capacity) : capacity_(capacity) {}
    int capacity() const { return capacity_; }

private:
    int capacity_;
};
extern DirtyTable* GuiDirtyTable;
extern int32_t FlipPageIndex;
extern int32_t FlipPageCount;
// A word of the menu engine cleared with the flip page at start-up.
extern int32_t MenuEnginePageWord;
// Steps FlipPageIndex through the flip pages.
void AdvanceDirtyPage();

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

// Deletes every file of the folder and the folder itself.
void DeleteDirectoryFiles(const char* folder);

// --- 2D display state ---
extern uint8_t GuiSoftwareBlit;
extern uint8_t GuiColourDepth;  // 1: 8-bit, 2: 16-bit

}  // namespace velmora
