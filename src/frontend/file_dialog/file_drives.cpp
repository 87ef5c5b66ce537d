/*
 * Finds the folders the file dialog offers as drives and relates paths to them by comparing text.
 * Roots end in '/', so a prefix match covers whole folder names: "/home/a/" does not match
 * "/home/ab/".
 */
#include "frontend/file_dialog/file_drives.h"

#include <cstdlib>
#include <filesystem>

#include "platform/file/file_system.h"

namespace velmora {

namespace {

constexpr const char* kLocalDrive = "Local Drive";

// An empty path becomes "/", the file-system root.
std::string AsDirectory(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

// The error code overload makes a missing or unreadable path give false instead of throwing.
bool IsDirectory(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

}  // namespace

std::string GameFolderPath() {
    std::error_code ec;
    std::string base = ".";
    if (FileSystem* files = GameFileSystem()) base = files->ResolvePath(".");
    // Normalising works on the text alone, so "." parts vanish but symbolic links are not
    // followed.
    std::filesystem::path p = std::filesystem::absolute(base, ec).lexically_normal();
    std::string s = p.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return AsDirectory(s);
}

std::vector<FileDrive> ListFileDrives() {
    std::vector<FileDrive> drives;
    auto add = [&](const std::string& root) {
        // A root already listed is dropped, so a home folder equal to the game folder appears
        // once, in the earlier place.
        if (root.empty() || !IsDirectory(root)) return;
        for (const FileDrive& d : drives)
            if (d.root == root) return;
        drives.push_back(FileDrive{root, kLocalDrive, root});
    };
    add(GameFolderPath());
    if (const char* home = std::getenv("HOME")) add(AsDirectory(home));
    add("/");
    return drives;
}

int32_t DriveOfPath(const std::vector<FileDrive>& drives, const std::string& path) {
    int32_t best = -1;
    size_t bestLength = 0;
    for (size_t i = 0; i < drives.size(); ++i) {
        const std::string& root = drives[i].root;
        // For "/home/a/saves/", root "/" matches with length 1 and "/home/a/" with length 8, so
        // the latter wins.
        if (path.compare(0, root.size(), root) == 0 && root.size() >= bestLength) {
            best = int32_t(i);
            bestLength = root.size();
        }
    }
    return best;
}

std::string ParentDirectory(const std::string& path, const std::string& root) {
    if (path.size() <= root.size()) return path;
    std::string cut = path;
    if (!cut.empty() && cut.back() == '/') cut.pop_back();
    const size_t slash = cut.find_last_of('/');
    if (slash == std::string::npos) return path;
    cut = cut.substr(0, slash + 1);
    // Going up never leaves the drive: a result shorter than root is replaced by root.
    return cut.size() < root.size() ? root : cut;
}

}  // namespace velmora
