// Finding where a data file really lives.
//
// FindDataFile tries, in order, the name as given, the name's file name in
// each listed folder, and the name with each listed extension (in its own
// folder, then in each listed folder): first among the mounted archives,
// and only when no archive holds any candidate, on disk. Paths are joined
// with backslashes, the way data spells them (".\forts\general\x.for").
#pragma once

#include <cstddef>
#include <string>

namespace velmora {

class FileSystem;

// folders and extensions are arrays of strings ended by a null pointer (or
// null for none). Folders carry no trailing separator; extensions carry
// their dot. Returns the path found, or the name unchanged when no
// candidate exists anywhere; an empty string only for a null name.
std::string FindDataFile(FileSystem& fileSystem, const char* name,
                         const char* const* folders, const char* const* extensions);
// The same through the process-wide file layer (disk only when it is absent).
std::string FindDataFile(const char* name, const char* const* folders,
                         const char* const* extensions);

// The four parts of a Windows-style path: "C:", "\dir\", "file", ".ext".
struct SplitPathParts {
    std::string drive;
    std::string directory;
    std::string fileName;
    std::string extension;
};
SplitPathParts SplitPath(const char* path);
// Joins the parts again; a directory without a trailing separator gets a
// backslash, an extension without a dot gets one.
std::string MakePath(const std::string& drive, const std::string& directory,
                     const std::string& fileName, const std::string& extension);

}  // namespace velmora
