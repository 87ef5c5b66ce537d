// The register of the loose files an earlier version of this program wrote
// under names that a mounted archive also holds.
//
// That version kept such a file at its plain path and listed it here with
// its size and modification time; a read was served from the loose copy
// only while the copy carried that stamp. Copying, backing up or touching
// the data folder changed the stamp and handed the name back to the
// archive. The player's files now live in a folder of their own
// (platform/file/player_files.h); at mount the file layer reads a register
// left by that version once, moves each listed file into that folder and
// removes the register.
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

// True and the entries in *files when the bytes are a sound register;
// false and *files empty otherwise.
bool ReadOwnFileRegister(std::span<const uint8_t> bytes, OwnFileMap* files);

}  // namespace velmora
