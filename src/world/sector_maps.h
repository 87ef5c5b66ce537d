// Sector maps: for each kind of collision shape, the shapes whose models
// touch each 64-unit sector, sorted by sector key so that a query is one
// binary search. Six maps are built per world and mission after the layers
// are placed, each cached in a ".sxm" file of the world's folder.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velmora {

class CollisionShape;
class CellSet;

struct SectorEntry {
    int32_t key = 0;
    uint32_t count = 0;
    CollisionShape** items = nullptr;  // this entry's slice of the map's block
};

class SectorMap {
public:
    SectorMap() = default;
    SectorMap(const SectorMap&) = delete;
    SectorMap& operator=(const SectorMap&) = delete;

    // The entry of the key, or null with insertAt (when given) set to where
    // it would go. Keys compare as signed 32-bit values.
    SectorEntry* Find(int32_t key, int32_t* insertAt = nullptr);
    const SectorEntry* Find(int32_t key, int32_t* insertAt = nullptr) const;
    // One entry per sector named by the shapes' cell sets; each shape
    // enters each of its sectors once.
    bool BuildFromList(const std::vector<CollisionShape*>& list);
    // Every entry also takes the items of the entries within `radius`
    // sectors (no repeats); sectors without an entry get none.
    bool Widen(int32_t radius);
    // The cache file: -1, N, total, then per entry key, count and one byte
    // per item (its index in indexList), then the stamp of `fingerprint`.
    // Read fails (and leaves the map empty) on anything but a sound,
    // matching file.
    bool Read(const std::string& path, const std::vector<CollisionShape*>& indexList, uint64_t fingerprint);
    bool Write(const std::string& path, const std::vector<CollisionShape*>& indexList, uint64_t fingerprint) const;
    bool Parse(std::span<const uint8_t> bytes, const std::vector<CollisionShape*>& indexList, uint64_t fingerprint);
    // The file's bytes; empty when an item is not in indexList or the list
    // is too long for one-byte indexes.
    std::vector<uint8_t> Encode(const std::vector<CollisionShape*>& indexList, uint64_t fingerprint) const;
    void Clear();

    int32_t EntryCount() const { return int32_t(entries.size()); }
    int32_t Total() const { return int32_t(items.size()); }

    std::vector<SectorEntry> entries;
    std::vector<CollisionShape*> items;

private:
    // Points every entry at its slice of items, from the counts.
    void LinkItems();
};

// Lists of more shapes than this are never cached (an index is one byte).
inline constexpr size_t kMaxCachedShapes = 256;

// The six shape lists (the shapes belong to their world objects).
extern std::vector<CollisionShape*> MountainList;
extern std::vector<CollisionShape*> TallMountainList;
extern std::vector<CollisionShape*> OreList;
extern std::vector<CollisionShape*> TallOreList;
extern std::vector<CollisionShape*> StructureList;
extern std::vector<CollisionShape*> GateList;

enum SectorMapKind : int32_t {
    kMountainMap = 0,
    kOreMap = 1,
    kStructureMap = 2,
    kGateMap = 3,
    kFortMountainMap = 4,
    kFortOreMap = 5,
};
inline constexpr int kSectorMapCount = 6;
extern SectorMap SectorMaps[kSectorMapCount];

// The cache file name of a map ("mtn.sxm", "ore_c3.sxm", ...) for the
// current game mode and mission.
std::string SectorMapFileName(SectorMapKind kind);
// What a map's cache was made from: its kind, widening, list sizes and each
// listed shape's sorted distinct keys.
uint64_t SectorMapFingerprint(SectorMapKind kind, int32_t widen, const std::vector<CollisionShape*>& source,
                              size_t indexListSize);

enum SectorCacheUse : int32_t {
    kUseSectorCaches = 0,
    // Build every map from the placed objects, neither reading nor writing
    // a cache (the editor hands back a world its caches may not describe).
    kIgnoreSectorCaches = 1,
};

// Clears the maps, fills the lists from the placed objects, reads or builds
// the six maps and hands the mountain map to the scene's cell collection.
void BuildSectorMaps(SectorCacheUse use = kUseSectorCaches);
// Removes every ".sxm" cache of a world's folder, so that the next load
// builds its maps again; the number removed.
int32_t RemoveSectorMapCaches(const std::string& worldDirectory);
// Empties the lists (the shapes stay), frees the maps, resets the view
// footprint and the ground grid.
void ClearSectorMaps();

// Maps built (not read from their caches) since the program started; a
// statistic the tests read.
extern int32_t SectorMapBuildCount;

}  // namespace velmora
