// Building the fortress choice and the file list from the disk.
#pragma once

#include <cstdint>
#include <string>

#include "gui/menu/menu_list_entry.h"

namespace velmora {

// The fortress choice: frees *head's old list, lists every readable design
// "forts\*.<extension>" by class (ascending), newer first within a class,
// an entry as old as others after them; then puts the six fixed entries in
// front. Returns the count (six more than the designs).
int32_t BuildFortList(MenuListEntry** head, const char* extension);

// The file list of folder (ending in a backslash, e.g. "forts\Custom\"):
// the files "<folder>*<extension>" in case-insensitive name order, and
// among them, in the same order, the sub-folders ("..\" included, ".\"
// not). Returns the head.
MenuListEntry* ScanFileList(const char* folder, const char* extension);

// The folder a click on a folder entry leads to: "..\" goes up one level
// ("forts\Custom\" -> "forts\"), another folder goes into it.
std::string FolderAfter(const char* folder, const MenuListEntry& entry);

}  // namespace velmora
