// The folder search the lists are built from: the entries of one folder
// matching a wildcard pattern ("forts\*.for", "SaveGame\*.*"), with their
// directory attribute and last-write time, as the runtime's file search
// gives them. Extensions match without regard to case; a folder's own "."
// and ".." come first, as the search reports them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

inline constexpr uint32_t kFindDirectory = 0x10;

struct FindRecord {
    std::string name;
    uint32_t attributes = 0;  // kFindDirectory for folders
    int32_t writeTime = 0;    // seconds since 1970
};

// The entries of the pattern's folder (a path spelled with backslashes,
// resolved through the file layer) whose names match the pattern's last
// part ('*' any run, '?' one character, case-insensitive). Empty when the
// folder does not exist.
std::vector<FindRecord> FindFiles(const char* pattern);

// Case-insensitive wildcard match.
bool WildcardMatch(const char* pattern, const char* name);

}  // namespace velmora
