// The sectors a placed model touches (its cell set), its bounding radii and
// sector bounds, computed from the model's lowest-detail vertices and
// cached per object in a small file of the world's folder (extension
// "sec"): magic 0xFF061868, the world matrix, the cell set, the bounds and
// the three radii, then the stamp of the model's name and vertex bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velmora {

struct ModelInstance;
class CellSet;

inline constexpr uint32_t kObjectCellsMagic = 0xFF061868u;

// Smallest and largest sector column and row.
struct SectorBounds {
    int32_t values[4] = {};  // min column, min row, max column, max row
};

// Past this many keys the fill of the sectors strictly inside a model's
// rectangle stops: the vertex sectors are kept and the case reported.
inline constexpr int64_t kMaxFilledSectors = 1 << 20;

// Deletes the instance's cell set and makes it anew: from the cache file
// when it matches (unless the alternate view switch is on), otherwise from
// the vertices, writing the file. bounds (may be null) receives the sector
// bounds.
void ComputeObjectCells(ModelInstance* instance, SectorBounds* bounds);
// 1 when the cache file matched and was taken.
int ReadObjectCells(ModelInstance* instance, SectorBounds* bounds);
int WriteObjectCells(ModelInstance* instance, const SectorBounds& bounds);
// Frees an instance's cell set.
void FreeObjectCells(ModelInstance* instance);

// The cache file's path: the world folder, then three hex digits of x and
// of z, the model name's first and last characters, ".sec".
std::string ObjectCellsFileName(const ModelInstance& instance);
// The model's name and the raw bytes of its lowest-detail vertices.
uint64_t ObjectCellsFingerprint(const ModelInstance& instance);

// What a cache file holds, and its reader (used by ReadObjectCells; false
// on anything but a sound file of this matrix and fingerprint).
struct ObjectCellsRecord {
    float matrix[16] = {};
    std::vector<int32_t> keys;
    SectorBounds bounds;
    float sphereRadius = 0.0f, xzRadius = 0.0f, xzRadiusSq = 0.0f;
};
bool ParseObjectCells(std::span<const uint8_t> bytes, const float matrix[16], uint64_t fingerprint,
                      ObjectCellsRecord* out);

// Times the cells were computed from vertices (not read); tests read it.
extern int32_t ObjectCellComputeCount;

struct WorldObject;
// The sector keys of a placed object's cell set (none before its cells are
// computed), each once, ascending: every cell the object covers, however
// large it is. Returns how many.
int32_t ObjectCellKeys(const WorldObject& object, std::vector<uint32_t>* keys);

}  // namespace velmora
