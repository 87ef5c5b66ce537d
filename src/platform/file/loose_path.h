// Resolution of Windows-style loose-file names on a case-sensitive disk.
//
// "..\rdata\Menu.BIN" under root "/games/velmora/run" becomes
// "/games/velmora/run/../rdata/menu.bin" when the disk holds "rdata/menu.bin":
// backslashes and slashes both separate, "." components and a leading ".\"
// drop out, ".." removes the named component before it (else it is kept and
// climbs above the root), a drive letter ("C:\x") or a leading separator
// starts at the filesystem root, and each component that exists on disk in
// another letter case takes its on-disk spelling. Components that do not
// exist keep the spelling given, so new files and folders are created as
// named. Directory listings are cached and re-read when a lookup misses (or
// when the cached spelling of a path's last component is gone from disk).
#pragma once

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace velmora {

class LoosePathResolver {
public:
    explicit LoosePathResolver(std::string root);

    std::string Resolve(const char* name);
    // The directory part (resolved) and the file part of name.
    void SplitResolved(const char* name, std::string& directory, std::string& file);
    // Entries of a directory (resolved host path) matching a "*"/"?" pattern
    // without regard to case, sorted.
    static std::vector<std::string> ListMatching(const std::string& directory,
                                                 const std::string& pattern);
    static bool WildcardMatch(const char* pattern, const char* text);

private:
    struct DirectoryEntries {
        // lower-case name -> names on disk with that spelling folded
        std::unordered_map<std::string, std::vector<std::string>> byFolded;
    };
    // The on-disk spelling of component in directory, or component itself.
    // verify: a cached spelling is checked on disk before it is used.
    std::string Lookup(const std::string& directory, const std::string& component, bool verify);
    static void Load(const std::string& directory, DirectoryEntries& entries);
    static const std::string* Pick(const DirectoryEntries& entries, const std::string& folded,
                                   const std::string& component);

    std::string root_;
    std::mutex lock_;
    std::unordered_map<std::string, DirectoryEntries> cache_;
};

std::string FoldCase(const std::string& text);

}  // namespace velmora
