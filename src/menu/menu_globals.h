// What the menu elements share with the disk lists and the file commands:
// the name buffer (the page's name field with its extension), the current
// folder of each file kind, the folder the save and delete commands use,
// and the selected file entry.
#pragma once

#include <cstddef>
#include <string>

#include "gui/menu/menu_list_entry.h"

namespace velmora {

// Longest folder string and name buffer kept (the path fields of the list
// entries hold 255 characters).
inline constexpr size_t kMenuPathLimit = 255;

extern std::string MenuNameBuffer;
// Folders of the ".for", ".str" and ".vcr" kinds (ending in a backslash);
// the pages that use them set their first values.
extern std::string MenuFolderFor;
extern std::string MenuFolderStr;
extern std::string MenuFolderVcr;
// The folder of the file list drawn last.
extern std::string PublishedMenuFolder;
// The selected file entry (null when none).
extern MenuListEntry* SelectedFileEntry;

// s cut to the bound.
inline std::string BoundedPath(const std::string& s) { return s.size() > kMenuPathLimit ? s.substr(0, kMenuPathLimit) : s; }

}  // namespace velmora
