// The register of the loose files this program wrote under names that a
// mounted archive also holds.
//
// An archive member is served before a loose file of the same name: the
// shipped data stays what it is whatever loose copies lie beside it. A file
// the program itself wrote (a world layer saved in the editor, a design, the
// settings, a cache) is the player's, though, and must be what later reads
// of that name get, in this session and in the next. The file layer notes
// each such file here with its size and modification time as written; a
// read is served from the loose copy only while the copy still carries that
// stamp, so a file changed or replaced by anything else falls back to the
// archive rule.
//
// The register lives in the data folder as "OwnFiles.dat", all integers
// little-endian:
//   u32 magic "OWNF", u32 version 1, u32 count (at most kMaxOwnFiles),
//   count records: u16 name length (1..kMaxOwnFileName), the name's bytes
//   (as the file layer keys it: letters folded to lower case), u64 size,
//   i64 modification seconds, u32 nanoseconds (below one billion).
// A register that is damaged in any way is taken as empty.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace velmora {

inline constexpr const char* kOwnFilesName = "OwnFiles.dat";
inline constexpr uint32_t kOwnFilesMagic = 0x464E574Fu;  // "OWNF"
inline constexpr uint32_t kOwnFilesVersion = 1;
inline constexpr uint32_t kMaxOwnFiles = 4096;
inline constexpr uint32_t kMaxOwnFileName = 260;

// A loose file as it was when written.
struct OwnFileStamp {
    uint64_t size = 0;
    int64_t seconds = 0;
    uint32_t nanoseconds = 0;
    bool operator==(const OwnFileStamp&) const = default;
};

// Folded name -> stamp; ordered, so the register's bytes follow from its
// contents alone.
using OwnFileMap = std::map<std::string, OwnFileStamp>;

std::vector<uint8_t> OwnFileRegisterBytes(const OwnFileMap& files);
// True and the entries in *files when the bytes are a sound register;
// false and *files empty otherwise.
bool ReadOwnFileRegister(std::span<const uint8_t> bytes, OwnFileMap* files);
// The stamp of the regular file at a host path; false when there is none.
bool StampOfLooseFile(const std::string& hostPath, OwnFileStamp* stamp);

}  // namespace velmora
