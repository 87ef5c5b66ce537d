/*
 * Lists the entries of one folder that match a wildcard, by way of std::filesystem. FindFiles
 * splits the pattern into folder and mask, resolves the folder and tests each name with
 * WildcardMatch. A failure while walking the folder ends the list early and keeps what was found.
 * The order is the directory's own, so callers sort.
 */
#include "gui/menu/folder_search.h"

#include <cctype>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "platform/file/file_system.h"

namespace velmora {
namespace {

// Clamps to 0 and INT32_MAX, so that times outside the 32-bit range do not wrap and upset the
// sorting.
int32_t SecondsOf(std::filesystem::file_time_type time) {
    const auto sys = std::chrono::file_clock::to_sys(time);
    const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(sys.time_since_epoch()).count();
    if (seconds < 0) return 0;
    return seconds > INT32_MAX ? INT32_MAX : int32_t(seconds);
}

}  // namespace

bool WildcardMatch(const char* p, const char* n) {
    if (!*p) return !*n;
    if (*p == '*') {
        // Tries the shortest run first: for "a*c" against "abc" the star takes nothing, fails on
        // "b", then takes it and matches "c".
        for (;;) {
            if (WildcardMatch(p + 1, n)) return true;
            if (!*n) return false;
            ++n;
        }
    }
    if (!*n) return false;
    if (*p != '?' && std::tolower(static_cast<unsigned char>(*p)) != std::tolower(static_cast<unsigned char>(*n)))
        return false;
    return WildcardMatch(p + 1, n + 1);
}

std::vector<FindRecord> FindFiles(const char* pattern) {
    std::vector<FindRecord> found;
    if (!pattern) return found;
    const std::string whole = pattern;
    const size_t slash = whole.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? "." : whole.substr(0, slash);
    std::string mask = slash == std::string::npos ? whole : whole.substr(slash + 1);
    // As the runtime's search has it, "*.*" also matches names without a dot.
    if (mask == "*.*") mask = "*";
    std::string resolved = folder;
    if (FileSystem* files = GameFileSystem()) resolved = files->ResolvePath(folder.c_str());
    else
        for (char& c : resolved)
            if (c == '\\') c = '/';
    std::error_code ec;
    if (!std::filesystem::is_directory(resolved, ec)) return found;
    const int32_t folderTime = SecondsOf(std::filesystem::last_write_time(resolved, ec));
    // directory_iterator leaves these two out, so they are added here if the mask admits them: "*"
    // does, "*.for" does not.
    for (const char* dots : {".", ".."})
        if (WildcardMatch(mask.c_str(), dots)) found.push_back(FindRecord{dots, kFindDirectory, folderTime});
    for (std::filesystem::directory_iterator it(resolved, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!WildcardMatch(mask.c_str(), name.c_str())) continue;
        // Kept apart from ec so that an error on one entry does not end the loop.
        std::error_code e2;
        FindRecord r;
        r.name = name;
        r.attributes = it->is_directory(e2) ? kFindDirectory : 0;
        r.writeTime = SecondsOf(it->last_write_time(e2));
        found.push_back(r);
    }
    return found;
}

}  // namespace velmora
