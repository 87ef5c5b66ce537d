#include "world/sector_maps.h"

#include <cstddef>

#include "platform/debug/call_trace.h"

namespace velmora {

SectorMap SectorMaps[kSectorMapCount];

void BuildSectorMaps() { TraceCall("BuildSectorMaps"); }

const std::vector<const CollisionShape*>* FindSectorShapes(const SectorMap& map, uint32_t key) {
    const int32_t k = int32_t(key);
    std::size_t lo = 0, hi = map.entries.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (map.entries[mid].key < k) lo = mid + 1;
        else hi = mid;
    }
    if (lo < map.entries.size() && map.entries[lo].key == k) return &map.entries[lo].items;
    return nullptr;
}

void AddSectorShape(SectorMap* map, uint32_t key, const CollisionShape* shape) {
    if (!map) return;
    const int32_t k = int32_t(key);
    auto& entries = map->entries;
    std::size_t i = 0;
    while (i < entries.size() && entries[i].key < k) ++i;
    if (i == entries.size() || entries[i].key != k) entries.insert(entries.begin() + long(i), SectorEntry{k, {}});
    entries[i].items.push_back(shape);
}

void ClearSectorMaps() {
    for (SectorMap& map : SectorMaps) map.entries.clear();
}

}  // namespace velmora
