// The world's sector maps and ground grid: for each kind of collision
// shape, the shapes listed under each 64-unit sector key.
//
// Least version until sector maps are built: the maps start empty and are
// filled by tests (BuildSectorMaps only notes the call); the queries are
// the real ones.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora {

class CollisionShape;

enum SectorMapKind : int {
    kMountainSectorMap = 0,
    kOreSectorMap = 1,
    kStructureSectorMap = 2,
    kGateSectorMap = 3,
    kFortMountainSectorMap = 4,
    kFortOreSectorMap = 5,
};
inline constexpr int kSectorMapCount = 6;

struct SectorEntry {
    int32_t key = 0;
    std::vector<const CollisionShape*> items;
};

// Entries sorted ascending by key (compared as signed 32-bit numbers).
struct SectorMap {
    std::vector<SectorEntry> entries;
};

extern SectorMap SectorMaps[kSectorMapCount];

void BuildSectorMaps();
// The shapes listed under the key, found by bisection; null when none.
const std::vector<const CollisionShape*>* FindSectorShapes(const SectorMap& map, uint32_t key);
// Adds a shape under a key, keeping the entries sorted (tests and builders).
void AddSectorShape(SectorMap* map, uint32_t key, const CollisionShape* shape);
// Empties every map.
void ClearSectorMaps();

}  // namespace velmora
