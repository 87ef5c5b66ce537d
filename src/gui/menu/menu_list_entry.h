// The entries of the menu engine's disk lists: the fortress choice (the
// designs of "forts\" behind six fixed random and mystery choices) and the
// file list (one folder's files of one kind, then its sub-folders). Each
// entry is a heap record in a doubly linked list.
#pragma once

#include <cstdint>

#include "gui/menu/folder_search.h"

namespace velmora {

inline constexpr int kMenuListFieldSize = 256;
inline constexpr int32_t kMenuListFolder = -2;
inline constexpr int32_t kMenuListUnreadable = -1;
inline constexpr int kFixedFortEntries = 6;
inline constexpr int kFortClassCount = 5;

struct MenuListEntry {
    int32_t kind = 0;  // fortress class 0..4, -2 a folder; 0..5 for the fixed fortress entries
    char path[kMenuListFieldSize] = {};
    char name[kMenuListFieldSize] = {};
    char description[kMenuListFieldSize] = {};
    int32_t time = 0;  // last-write time
    MenuListEntry* previous = nullptr;
    MenuListEntry* next = nullptr;
};

// Reads the class of a design file (its style); -1 when the file cannot
// be read as a design. The fortress code provides it (the application
// links it at start-up); without one every file is unreadable.
using FortClassReader = int32_t (*)(const char* path);
void SetFortClassReader(FortClassReader reader);
int32_t ReadFortClass(const char* path);

// The class names: list 6 of the first string-list page, by class.
const char* FortClassName(int32_t fortClass);

// An entry for one design found in "forts\": null when its path or name
// does not fit the entry's fields. Unreadable files get class -1.
MenuListEntry* ReadFortListEntry(const FindRecord& found);
// An entry of the file list for one find record of folder (ending in a
// backslash) with extension (".for", ".str", ...): folders get kind -2 and
// a name ending in a backslash; null when a field would not hold it.
MenuListEntry* ReadFileListEntry(const FindRecord& found, const char* folder, const char* extension);

// Frees every entry of the list from head on.
void FreeMenuList(MenuListEntry* head);
int32_t MenuListCount(const MenuListEntry* head);
// The entry at position index (null past the end).
MenuListEntry* MenuListAt(MenuListEntry* head, int32_t index);

}  // namespace velmora
