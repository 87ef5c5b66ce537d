/*
 * Holds the single instances of the name, folder and selection shared between menu elements;
 * SelectedFileEntry borrows an entry that a file list owns.
 */
#include "menu/menu_globals.h"

namespace velmora {

std::string MenuNameBuffer;
std::string MenuFolderFor = "forts\\";
std::string MenuFolderStr = "";
std::string MenuFolderVcr = "";
std::string PublishedMenuFolder;
MenuListEntry* SelectedFileEntry = nullptr;

}  // namespace velmora
