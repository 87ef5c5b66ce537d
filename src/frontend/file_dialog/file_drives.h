// The drives of the file dialog: on this system the game folder, the home
// folder and the file-system root, each keeping its current directory.
// Paths use the host's separator and end in one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

struct FileDrive {
    std::string root;
    std::string typeName;
    std::string current;
};

// The drives found (a folder that does not exist is not listed).
std::vector<FileDrive> ListFileDrives();
// The drive whose root is the longest start of path; -1 when none.
int32_t DriveOfPath(const std::vector<FileDrive>& drives, const std::string& path);
// The game folder as a directory path ending in the separator.
std::string GameFolderPath();
// The parent of a directory path (ending in the separator); path itself
// when it is no longer than root.
std::string ParentDirectory(const std::string& path, const std::string& root);

}  // namespace velmora
