// ZPR archives: the game's data packages.
//
// File layout (little-endian): a header word, a signed 16-bit entry count,
// `count` directory entries of 149 bytes, then the member data, from which
// every entry's offset counts. Entry: 128-byte name (0-terminated when
// shorter), method byte (0 stored, 1 lh5), u32 key, u32 packed size, u32
// original size, i32 version, u32 offset. Among entries with equal keys the
// one with the largest version is served.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velmora {

constexpr size_t kZprEntrySize = 149;
constexpr size_t kZprNameSize = 128;
constexpr size_t kZprHeaderSize = 4;
constexpr uint8_t kZprMethodStored = 0;
constexpr uint8_t kZprMethodLh5 = 1;

// One mounted archive. Members read it with positioned reads, so the
// streaming thread and the main thread never disturb each other's position.
struct ZprArchive {
    std::string path;  // host path
    int fd = -1;
    uint16_t headerWord = 0;
    int16_t entryCount = 0;
    uint64_t dataStart = 0;  // file offset of the member data
    uint64_t fileSize = 0;
};

// One directory entry of a mounted archive.
struct ZprDirRecord {
    ZprArchive* archive = nullptr;
    std::string name;
    int32_t version = 0;
    uint32_t key = 0;
    uint8_t method = 0;
    uint32_t offset = 0;
    uint32_t compressedSize = 0;
    uint32_t originalSize = 0;
    // Guarded by the FileSystem's lock.
    int32_t openCount = 0;
    int shareMode = 0;  // share of the current openers, 0 when none
    // Mount order of the archive, for a stable choice among equal versions.
    int mountIndex = 0;
    // The entry's data lies outside its archive file: it still takes part in
    // "largest version wins" (a damaged newer entry must not bring an older
    // one back), but it is never served.
    bool outsideArchive = false;
};

// A directory entry as read from the file.
struct ZprDirEntry {
    std::string name;
    uint8_t method = 0;
    uint32_t key = 0;
    uint32_t compressedSize = 0;
    uint32_t originalSize = 0;
    int32_t version = 0;
    uint32_t offset = 0;
    bool outsideArchive = false;  // its data would lie outside the file
};

// Parses the header and directory of an archive image or its first bytes.
// fileSize is the archive's full size: an entry whose data would lie outside
// it is kept, marked outsideArchive (and counted in `outside`). Fails on a
// negative count or a directory longer than the file.
struct ZprDirectory {
    uint16_t headerWord = 0;
    int16_t entryCount = 0;
    uint64_t dataStart = 0;
    std::vector<ZprDirEntry> entries;
    size_t outside = 0;
};
bool ParseZprDirectory(std::span<const uint8_t> headerAndDirectory, uint64_t fileSize,
                       ZprDirectory& out);

// Opens and parses the archive at hostPath. False (and nothing held open)
// when the file cannot be read or its directory is damaged.
bool OpenZprArchive(const std::string& hostPath, ZprArchive& archive, ZprDirectory& directory);
void CloseZprArchive(ZprArchive& archive);

// Reads up to `size` bytes at `offset` of the archive's member data.
// Returns the bytes read (short at the end of the file).
size_t ReadZprData(const ZprArchive& archive, uint64_t offset, void* buffer, size_t size);

}  // namespace velmora
