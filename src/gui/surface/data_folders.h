// Folder helpers of the front end, on the file layer's paths when it exists
// (names spelled the Windows way), else on the names as given.
#pragma once

namespace velmora {

// Creates the folder; when that fails, deletes a plain file of that name
// and tries once more. Whether the folder exists afterwards.
bool EnsureDirectory(const char* path);
// Deletes every file of the folder, then the folder itself.
void DeleteDirectoryFiles(const char* path);
// DeleteDirectoryFiles, then the folder is made again.
void ResetDirectory(const char* path);

}  // namespace velmora
