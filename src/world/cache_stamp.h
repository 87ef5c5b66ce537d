// The stamp after the data of the world's cache files: what the data was
// made from (a fingerprint of the inputs) and a checksum of the bytes before
// it. A cache without a matching stamp is stale and is rebuilt. Readers that
// know only the data ignore the trailing bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/base/byte_io.h"

namespace velmora {

inline constexpr uint32_t kCacheStampMagic = 0x504D5453u;  // "STMP"
inline constexpr uint32_t kCacheStampVersion = 1;
inline constexpr size_t kCacheStampBytes = 24;

// 64-bit FNV-1a, continued from `hash`.
uint64_t Fnv1a64(const void* data, size_t size, uint64_t hash = 0xCBF29CE484222325ull);
inline uint64_t Fnv1a64Value(uint64_t value, uint64_t hash) {
    uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = uint8_t(value >> (8 * i));
    return Fnv1a64(b, 8, hash);
}

// Appends {magic, version, fingerprint, checksum of everything before}.
void AppendCacheStamp(ByteWriter& out, uint64_t fingerprint);
// Whether the file ends, right after `dataEnd`, in a stamp of this
// fingerprint whose checksum matches the bytes before it.
bool CacheStampMatches(std::span<const uint8_t> bytes, size_t dataEnd, uint64_t fingerprint);

// The whole file through the file layer (false when it cannot be opened).
bool ReadCacheFile(const std::string& path, std::vector<uint8_t>* out);
// Writes the bytes to a temporary file beside `path` and puts it in its
// place; false (and the old file left) when any step fails.
bool WriteCacheFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace velmora
