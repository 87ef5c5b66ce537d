// The model banks' cache files in the world directory: a processed shape
// (".H": a height grid) per bank entry, and per placed mountain or ledge the
// outlines its slicer cut (".m") or the points of its upward surface (".p").
//
// Every file starts with ModelCacheMagic and ends with the world caches'
// stamp: a fingerprint of what the data was made from (the model's vertex
// bytes and the values the builder used) and a checksum of the bytes before
// it. A file without a matching stamp is stale or damaged and is rebuilt and
// rewritten; a file with any other first four bytes is deleted. Counts in a
// file are checked against the bytes present before anything is allocated.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "world/height_grid.h"
#include "world/outline.h"

namespace velmora {

struct ExecuteBufferHandle;

inline constexpr uint32_t ModelCacheMagic = 0x07FF474Au;

// What reading a cache file found.
enum class ModelCacheRead {
    kOk,
    kMissing,     // no file (or it cannot be opened)
    kWrongMagic,  // another file, or too short for the magic: deleted
    kMismatch,    // made for another placement: rebuilt over it
    kDamaged,     // short, counts beyond the bytes present, or bytes after the data
    kStale,       // no stamp, or one of other inputs or another checksum
};

// ---- ".H": magic, type tag, the grid's block, stamp ----
std::vector<uint8_t> EncodeShapeCache(const HeightGrid& shape, uint64_t fingerprint);
ModelCacheRead ParseShapeCache(std::span<const uint8_t> bytes, uint64_t fingerprint,
                               std::unique_ptr<HeightGrid>* out);
// The grid of a sound, current file; null otherwise (a wrong magic deletes
// the file).
std::unique_ptr<HeightGrid> LoadShapeCache(const std::string& path, uint64_t fingerprint,
                                           ModelCacheRead* result = nullptr);
// False when the file cannot be written (an old one is left as it was).
bool SaveShapeCache(const std::string& path, const HeightGrid& shape, uint64_t fingerprint);

// ---- ".m": magic, matrix, n polygons of {k, k points}, stamp ----
std::vector<uint8_t> EncodeMCache(const float matrix[16], const OutlineList& outlines, uint64_t fingerprint);
ModelCacheRead ParseMCache(std::span<const uint8_t> bytes, const float matrix[16], uint64_t fingerprint,
                           OutlineList* out);
ModelCacheRead ReadMCache(const std::string& path, const float matrix[16], uint64_t fingerprint, OutlineList* out);
bool WriteMCache(const std::string& path, const float matrix[16], const OutlineList& outlines, uint64_t fingerprint);

// ---- ".p": magic, matrix, k points, stamp ----
std::vector<uint8_t> EncodePCache(const float matrix[16], const std::vector<GridPoint>& points,
                                  uint64_t fingerprint);
ModelCacheRead ParsePCache(std::span<const uint8_t> bytes, const float matrix[16], uint64_t fingerprint,
                           std::vector<GridPoint>* out);
ModelCacheRead ReadPCache(const std::string& path, const float matrix[16], uint64_t fingerprint,
                          std::vector<GridPoint>* out);
bool WritePCache(const std::string& path, const float matrix[16], const std::vector<GridPoint>& points,
                 uint64_t fingerprint);

// The raw vertex positions (x, y, z of every vertex) of a model buffer,
// folded into a fingerprint; nothing is added for a missing buffer.
uint64_t FingerprintBufferVertices(const ExecuteBufferHandle* handle, uint64_t hash);

}  // namespace velmora
