/*
 * Makes, empties and removes folders through std::filesystem. EnsureDirectory and
 * DeleteDirectoryFiles each turn away a null or empty name and resolve the rest themselves, so
 * ResetDirectory hands both the name unresolved.
 */
#include "gui/surface/data_folders.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/file/file_system.h"

namespace velmora {
namespace {

std::string Resolve(const char* path) {
    if (FileSystem* files = GameFileSystem()) return files->ResolvePath(path);
    std::string plain = path;
    for (char& c : plain)
        if (c == '\\') c = '/';
    return plain;
}

bool MakeFolder(const std::string& path) {
    std::error_code error;
    // The result is ignored because it is also false for a folder that already exists; the check
    // below decides.
    std::filesystem::create_directory(path, error);
    return std::filesystem::is_directory(path, error);
}

}  // namespace

bool EnsureDirectory(const char* path) {
    if (!path || !*path) return false;
    const std::string resolved = Resolve(path);
    if (MakeFolder(resolved)) return true;
    std::error_code error;
    if (std::filesystem::is_regular_file(resolved, error)) std::filesystem::remove(resolved, error);
    return MakeFolder(resolved);
}

void DeleteDirectoryFiles(const char* path) {
    if (!path || !*path) return;
    const std::string resolved = Resolve(path);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(resolved, error)) {
        std::error_code each;
        // Only regular files go, so a subfolder stays, and the final remove then fails because the
        // folder is not empty.
        if (entry.is_regular_file(each)) std::filesystem::remove(entry.path(), each);
    }
    std::filesystem::remove(resolved, error);
}

void ResetDirectory(const char* path) {
    DeleteDirectoryFiles(path);
    EnsureDirectory(path);
}

}  // namespace velmora
