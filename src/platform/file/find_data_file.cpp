/*
 * Builds a list of possible paths for one requested file and returns the first that exists.
 * SplitPath cuts the requested name into parts, and MakePath joins them again with another folder
 * or extension in place of the original. Search walks the finished list twice, asking the archives
 * about each candidate before it tries the disk. Both public functions end in Search and differ
 * only in where the file layer comes from.
 */
#include "platform/file/find_data_file.h"

#include <unistd.h>

#include <cstring>
#include <vector>

#include "platform/file/file_system.h"
#include "platform/file/loose_path.h"

namespace velmora {

SplitPathParts SplitPath(const char* path) {
    SplitPathParts parts;
    std::string s = path ? path : "";
    size_t at = 0;
    if (s.size() >= 2 && s[1] == ':') {
        parts.drive = s.substr(0, 2);
        at = 2;
    }
    size_t lastSeparator = s.find_last_of("\\/");
    size_t nameStart = at;
    // A separator may lie before the drive's end, as in "/:abc" (separator at 0, at = 2); without
    // the second test the length 0 + 1 - 2 would wrap around.
    if (lastSeparator != std::string::npos && lastSeparator >= at) {
        parts.directory = s.substr(at, lastSeparator + 1 - at);
        nameStart = lastSeparator + 1;
    }
    std::string name = s.substr(nameStart);
    // Searched in the name alone, so a dot in a folder is never taken for an extension; "a.b.c"
    // gives "a.b" and ".c".
    size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        parts.fileName = name.substr(0, dot);
        parts.extension = name.substr(dot);
    } else {
        parts.fileName = name;
    }
    return parts;
}

std::string MakePath(const std::string& drive, const std::string& directory,
                     const std::string& fileName, const std::string& extension) {
    std::string out = drive;
    if (!directory.empty()) {
        out += directory;
        char last = directory.back();
        if (last != '\\' && last != '/') out += '\\';
    }
    out += fileName;
    if (!extension.empty()) {
        if (extension[0] != '.') out += '.';
        out += extension;
    }
    return out;
}

namespace {

// The candidates in search order: the name; its file in each folder; then
// for each extension, the name's own folder and each listed folder.
std::vector<std::string> Candidates(const char* name, const char* const* folders,
                                    const char* const* extensions) {
    std::vector<std::string> out;
    out.emplace_back(name);
    SplitPathParts p = SplitPath(name);
    if (folders) {
        for (const char* const* f = folders; *f; ++f) {
            // The folder replaces the name's own directory, while drive and extension stay:
            // "old\x.for" with folder "forts" gives "forts\x.for".
            out.push_back(MakePath(p.drive, *f, p.fileName, p.extension));
        }
    }
    if (extensions) {
        for (const char* const* e = extensions; *e; ++e) {
            // The extension is replaced, not appended: "x.for" with ".bin" gives "x.bin". Two
            // folders and two extensions make 1 + 2 + 2 * (1 + 2) = 9 candidates.
            out.push_back(MakePath(p.drive, p.directory, p.fileName, *e));
            if (folders) {
                for (const char* const* f = folders; *f; ++f) {
                    out.push_back(MakePath(p.drive, *f, p.fileName, *e));
                }
            }
        }
    }
    return out;
}

std::string Search(FileSystem* fileSystem, const char* name, const char* const* folders,
                   const char* const* extensions) {
    // Must come before Candidates, which builds a string from the pointer.
    if (!name) return std::string();
    const std::vector<std::string> candidates = Candidates(name, folders, extensions);
    // Archives first: an archived candidate wins over any file on disk.
    if (fileSystem) {
        for (const std::string& c : candidates) {
            if (fileSystem->IsArchived(c.c_str())) return c;
        }
    }
    // Without a file layer, names resolve against the process's directory.
    LoosePathResolver fallback(".");
    for (const std::string& c : candidates) {
        bool readable = fileSystem
                            ? fileSystem->IsLooseFileReadable(c.c_str())
                            : ::access(fallback.Resolve(c.c_str()).c_str(), R_OK) == 0;
        if (readable) return c;
    }
    // The result alone does not tell a caller whether the file was found, since a hit on the first
    // candidate returns the same text.
    return std::string(name);
}

}  // namespace

std::string FindDataFile(FileSystem& fileSystem, const char* name, const char* const* folders,
                         const char* const* extensions) {
    return Search(&fileSystem, name, folders, extensions);
}

std::string FindDataFile(const char* name, const char* const* folders,
                         const char* const* extensions) {
    // The global pointer may be null, which is why Search takes a pointer and not a reference.
    return Search(GameFileSystem(), name, folders, extensions);
}

}  // namespace velmora
