/*
 * Turns a relative name into its place under the player's folder by splitting it into components,
 * dropping empty and "." ones, and rejoining the rest with backslashes; playerName is written only
 * on success.
 */
#include "platform/file/player_files.h"

#include <strings.h>

#include <vector>

namespace velmora {

bool PlayerFileName(const char* name, std::string* playerName) {
    if (!name || !*name) return false;
    const std::string text = name;
    if (text[0] == '\\' || text[0] == '/') return false;
    if (text.size() >= 2 && text[1] == ':') return false;
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= text.size()) {
        const size_t end = text.find_first_of("\\/", at);
        const std::string part = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (part == "..") return false;
        const bool last = end == std::string::npos;
        if (part.empty() && last) return false;  // a folder, not a file
        if (!part.empty() && part != ".") parts.push_back(part);
        if (last) break;
        at = end + 1;
    }
    if (parts.empty()) return false;
    // Compared after empty and "." components are gone and without regard to case, so
    // ".\playerfiles\a.lay" is refused as well.
    if (strcasecmp(parts[0].c_str(), kPlayerFilesFolder) == 0) return false;
    std::string joined = kPlayerFilesFolder;
    for (const std::string& part : parts) joined += "\\" + part;
    *playerName = std::move(joined);
    return true;
}

}  // namespace velmora
