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
// named. Directory listings are cached. A lookup that misses re-reads the
// listing only when the directory has changed since it was read (its
// modification and change times, inode and size, taken with the listing) or
// was changed so shortly before the read that a later change could carry
// the same time stamp; a missing file thus costs one stat of its folder, not
// a folder scan, and a file created since (by the game or anyone else) is
// still found. A cached spelling of a path's last component that is gone
// from disk also re-reads the listing.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <cstddef>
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
    // How many times a directory listing has been read (diagnostics).
    size_t ListingReads();

private:
    // What identifies a directory's state when its listing was read.
    struct DirectoryStamp {
        bool valid = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        timespec changed{};
        bool operator==(const DirectoryStamp& o) const;
    };
    struct DirectoryEntries {
        // lower-case name -> names on disk with that spelling folded
        std::unordered_map<std::string, std::vector<std::string>> byFolded;
        DirectoryStamp stamp;
        // The directory was last changed well before the listing was read:
        // any later change gives it another stamp.
        bool settled = false;
    };
    // The on-disk spelling of component in directory, or component itself.
    // verify: a cached spelling is checked on disk before it is used.
    std::string Lookup(const std::string& directory, const std::string& component, bool verify);
    void Load(const std::string& directory, DirectoryEntries& entries);
    static DirectoryStamp StampOf(const std::string& directory);
    // True when a miss in entries holds for the directory as it is now.
    static bool StillCurrent(const std::string& directory, const DirectoryEntries& entries);
    static const std::string* Pick(const DirectoryEntries& entries, const std::string& folded,
                                   const std::string& component);

    std::string root_;
    std::mutex lock_;
    std::unordered_map<std::string, DirectoryEntries> cache_;
    size_t listingReads_ = 0;
};

std::string FoldCase(const std::string& text);

// The form every spelling of one loose file's name shares, as the
// resolver finds the file: components split at either separator, "." and
// empty components dropped (".\forts\a.for", "forts/a.for" and
// "FORTS\\A.FOR" name one file), case folded, joined by backslashes. A
// leading separator is kept: such a name leaves the data folder. The file
// layer compares the names of loose files in it (the files it takes over,
// the ones it serves from their plain place); archive members keep their
// own spelling.
std::string FileNameKey(const std::string& name);

}  // namespace velmora
