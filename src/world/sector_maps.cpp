/*
 * Sorts the placed collision shapes into lists and builds, for each map, a table from sector key
 * to the shapes touching that sector. BuildSectorMaps drives it: it clears the old state, fills
 * and numbers the lists, then reads each map from its cache or builds, widens and writes it. A
 * cache is accepted when its stamp matches a fingerprint of the shapes' present sectors. Entries
 * hold raw pointers into their map's items block, so LinkItems has to run after the block or the
 * counts change. The numbering in listIndex must be done before fingerprints and encoding, which
 * both use it.
 */
#include "world/sector_maps.h"

#include <algorithm>
#include <utility>
#include <cstdio>

#include "frontend/front_end_state.h"
#include "game/game_choices.h"
#include "platform/base/byte_io.h"
#include "platform/file/file_system.h"
#include "render/instance/model_instance.h"
#include "world/cell_objects.h"
#include "world/cache_stamp.h"
#include "world/cell_set.h"
#include "world/collision_shape.h"
#include "world/mountain_shape_list.h"
#include "world/object_cells.h"
#include "world/world_loading.h"
#include "world/world_model.h"
#include "world/world_services.h"

namespace velmora {

// The tall lists repeat pointers from MountainList and OreList. A shape has one listIndex, its
// position in the full list, so the tall maps are cached with indexes into the full lists.
std::vector<CollisionShape*> MountainList;
std::vector<CollisionShape*> TallMountainList;
std::vector<CollisionShape*> OreList;
std::vector<CollisionShape*> TallOreList;
std::vector<CollisionShape*> StructureList;
std::vector<CollisionShape*> GateList;
SectorMap SectorMaps[kSectorMapCount];
int32_t SectorMapBuildCount = 0;

namespace {

constexpr int32_t kCacheMarker = -1;

const CellSet* CellsOf(const CollisionShape* shape) {
    return shape && shape->instance ? shape->instance->cells : nullptr;
}

// The distinct keys of a shape's cell set other than the empty key, in the
// set's order (a one-sector set holds its key twice).
void DistinctKeys(const CollisionShape* shape, std::vector<int32_t>* out) {
    // Emptied first, since callers reuse one vector from shape to shape.
    out->clear();
    const CellSet* cells = CellsOf(shape);
    if (!cells) return;
    for (int32_t i = 0; i < cells->Count(); ++i) {
        const int32_t key = cells->Key(i);
        if (key == kNoSectorKey || std::find(out->begin(), out->end(), key) != out->end()) continue;
        out->push_back(key);
    }
}

bool KeyLess(const SectorEntry& e, int32_t key) { return e.key < key; }

}  // namespace

// ---- SectorMap ----

SectorEntry* SectorMap::Find(int32_t key, int32_t* insertAt) {
    // Finds the first entry whose key is not below the one sought, so entries must stay sorted.
    // With keys 2, 5 and 9, looking for 6 sets insertAt to 2; on a hit insertAt is left untouched.
    auto it = std::lower_bound(entries.begin(), entries.end(), key, KeyLess);
    if (it != entries.end() && it->key == key) return &*it;
    if (insertAt) *insertAt = int32_t(it - entries.begin());
    return nullptr;
}

const SectorEntry* SectorMap::Find(int32_t key, int32_t* insertAt) const {
    return const_cast<SectorMap*>(this)->Find(key, insertAt);
}

void SectorMap::Clear() {
    entries.clear();
    entries.shrink_to_fit();
    items.clear();
    items.shrink_to_fit();
}

// Slices follow each other in entry order: counts 2, 1 and 3 start at 0, 2 and 3. The counts must
// be final and add up to no more than the size of items.
void SectorMap::LinkItems() {
    size_t at = 0;
    for (SectorEntry& e : entries) {
        e.items = items.data() + at;
        at += e.count;
    }
}

bool SectorMap::BuildFromList(const std::vector<CollisionShape*>& list) {
    Clear();
    try {
        entries.reserve(128);
        std::vector<int32_t> keys;
        size_t seen = 0;
        // The first pass counts the shapes of each sector, so that the block can be allocated once
        // at its full size and its slices laid out before any shape is stored.
        for (const CollisionShape* shape : list) {
            DistinctKeys(shape, &keys);
            for (int32_t key : keys) {
                int32_t at = 0;
                if (SectorEntry* e = Find(key, &at))
                    ++e->count;
                else
                    entries.insert(entries.begin() + at, SectorEntry{key, 1, nullptr});
                ++seen;
            }
        }
        items.assign(seen, nullptr);
        LinkItems();
        // The slices are fixed now, so count can serve as the fill position; the second pass
        // brings it back to its former value.
        for (SectorEntry& e : entries) e.count = 0;
        for (CollisionShape* shape : list) {
            DistinctKeys(shape, &keys);
            for (int32_t key : keys) {
                // Not null: the first pass made an entry for each key this pass meets.
                SectorEntry* e = Find(key);
                e->items[e->count++] = shape;
            }
        }
    } catch (const std::bad_alloc&) {
        Clear();
        return false;
    }
    return true;
}

// Gathers from the old entries into separate lists, so a sector takes its neighbours' original
// shapes and not their widened ones. Radius 1 covers a square of 3 by 3 sectors, its own included.
// If memory runs out the map ends empty, not unwidened.
bool SectorMap::Widen(int32_t radius) {
    try {
        std::vector<SectorEntry> wide;
        wide.reserve(std::max<size_t>(256, entries.size()));
        std::vector<std::vector<CollisionShape*>> lists(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            const int32_t c = SectorColumn(entries[i].key), w = SectorRow(entries[i].key);
            std::vector<CollisionShape*>& out = lists[i];
            for (int32_t dw = -radius; dw <= radius; ++dw)
                for (int32_t dc = -radius; dc <= radius; ++dc) {
                    const SectorEntry* e = Find(SectorKey(c + dc, w + dw));
                    if (!e) continue;
                    for (uint32_t k = 0; k < e->count; ++k)
                        if (std::find(out.begin(), out.end(), e->items[k]) == out.end()) out.push_back(e->items[k]);
                }
        }
        std::vector<CollisionShape*> block;
        for (size_t i = 0; i < entries.size(); ++i) {
            wide.push_back(SectorEntry{entries[i].key, uint32_t(lists[i].size()), nullptr});
            // Joined in entry order, because LinkItems works out the slices from the running
            // counts alone.
            block.insert(block.end(), lists[i].begin(), lists[i].end());
        }
        entries = std::move(wide);
        items = std::move(block);
        LinkItems();
    } catch (const std::bad_alloc&) {
        Clear();
        return false;
    }
    return true;
}

std::vector<uint8_t> SectorMap::Encode(const std::vector<CollisionShape*>& indexList, uint64_t fingerprint) const {
    // With at most 256 shapes the largest index is 255, which still fits the byte written per
    // item.
    if (indexList.size() > kMaxCachedShapes) return {};
    ByteWriter out;
    out.I32(kCacheMarker);
    out.I32(int32_t(entries.size()));
    out.I32(int32_t(items.size()));
    for (const SectorEntry& e : entries) {
        out.I32(e.key);
        out.I32(int32_t(e.count));
        for (uint32_t k = 0; k < e.count; ++k) {
            const CollisionShape* s = e.items[k];
            const int32_t index = s ? s->listIndex : -1;
            // The shape must really stand at its listIndex in this list; an index from another
            // list would make the cache name a different shape.
            if (index < 0 || size_t(index) >= indexList.size() || indexList[size_t(index)] != s) return {};
            out.U8(uint8_t(index));
        }
    }
    AppendCacheStamp(out, fingerprint);
    return out.Data();
}

bool SectorMap::Parse(std::span<const uint8_t> bytes, const std::vector<CollisionShape*>& indexList,
                      uint64_t fingerprint) {
    Clear();
    ByteReader in(bytes);
    const int32_t marker = in.I32();
    const int32_t n = in.I32();
    const int32_t total = in.I32();
    // Every entry takes at least 8 bytes and every item one: counts that
    // the file cannot hold are refused before anything is allocated.
    if (!in.ok() || marker != kCacheMarker || n < 0 || total < 0 || size_t(n) > in.Remaining() / 8 ||
        size_t(total) > in.Remaining())
        return false;
    entries.reserve(n == 0 ? 8 : size_t(n));
    items.reserve(size_t(total));
    // Wider than the counts, so that adding values from the file cannot overflow.
    int64_t sum = 0;
    bool sound = true;
    for (int32_t i = 0; i < n && sound; ++i) {
        const int32_t key = in.I32();
        const int32_t count = in.I32();
        sum += count;
        // Keys must rise strictly, since Find searches by halving and expects no repeats. The sign
        // of count is tested before its conversion to size_t, where a negative value would turn
        // huge.
        sound = in.ok() && count >= 0 && key != kNoSectorKey && (entries.empty() || key > entries.back().key) &&
                sum <= total && size_t(count) <= in.Remaining();
        if (!sound) break;
        entries.push_back(SectorEntry{key, uint32_t(count), nullptr});
        for (int32_t k = 0; k < count && sound; ++k) {
            const uint8_t index = in.U8();
            sound = index < indexList.size();
            if (sound) items.push_back(indexList[index]);
        }
    }
    // The items read must equal the announced total exactly, and the stamp is checked where the
    // last item ended. A well-formed file made from other shapes or sectors fails on its
    // fingerprint.
    if (!sound || !in.ok() || int32_t(entries.size()) != n || sum != total ||
        !CacheStampMatches(bytes, in.Position(), fingerprint)) {
        Clear();
        return false;
    }
    LinkItems();
    return true;
}

bool SectorMap::Read(const std::string& path, const std::vector<CollisionShape*>& indexList, uint64_t fingerprint) {
    std::vector<uint8_t> bytes;
    if (!ReadCacheFile(path, &bytes)) {
        Clear();
        return false;
    }
    return Parse(bytes, indexList, fingerprint);
}

bool SectorMap::Write(const std::string& path, const std::vector<CollisionShape*>& indexList,
                      uint64_t fingerprint) const {
    const std::vector<uint8_t> bytes = Encode(indexList, fingerprint);
    return !bytes.empty() && WriteCacheFile(path, bytes);
}

// ---- the six maps ----

std::string SectorMapFileName(SectorMapKind kind) {
    // The two mountain maps carry neither mode nor mission in their names, so one file in the
    // world's folder serves them all.
    if (kind == kMountainMap) return "mtn.sxm";
    if (kind == kFortMountainMap) return "fortmtn.sxm";
    // Setup mode takes precedence over network play. The fort ore map of mission 3 in a network
    // game becomes "fore_m3.sxm".
    const char* mode = SetupGameFlag ? "_s" : (NetworkGameFlag ? "_m" : "_c");
    const char* stem = kind == kOreMap ? "ore" : kind == kStructureMap ? "terr" : kind == kGateMap ? "gate" : "fore";
    char name[64];
    std::snprintf(name, sizeof name, "%s%s%d.sxm", stem, mode, int(MissionScriptNumber));
    return name;
}

uint64_t SectorMapFingerprint(SectorMapKind kind, int32_t widen, const std::vector<CollisionShape*>& source,
                              size_t indexListSize) {
    uint64_t h = Fnv1a64Value(uint64_t(uint32_t(kind)), 0xCBF29CE484222325ull);
    h = Fnv1a64Value(uint64_t(uint32_t(widen)), h);
    h = Fnv1a64Value(source.size(), h);
    h = Fnv1a64Value(indexListSize, h);
    std::vector<int32_t> keys;
    for (const CollisionShape* shape : source) {
        DistinctKeys(shape, &keys);
        // Sorted so that the order inside a cell set does not matter; the order of the shapes
        // still does.
        std::sort(keys.begin(), keys.end());
        h = Fnv1a64Value(shape ? uint64_t(uint32_t(shape->listIndex)) : ~0ull, h);
        // Hashing the number of keys first keeps the shapes apart: {1}, {2, 3} and {1, 2}, {3}
        // would otherwise feed in the same keys.
        h = Fnv1a64Value(keys.size(), h);
        for (int32_t k : keys) h = Fnv1a64Value(uint64_t(uint32_t(k)), h);
    }
    return h;
}

void ClearSectorMaps() {
    for (std::vector<CollisionShape*>* list :
         {&MountainList, &TallMountainList, &OreList, &TallOreList, &StructureList, &GateList})
        list->clear();
    JumpGates.clear();
    MountainShapeList.clear();
    for (SectorMap& map : SectorMaps) map.Clear();
    ResetViewFootprint();
    ResetGroundGrid();
}

void BuildSectorMaps(SectorCacheUse use) {
    // 1, 2.
    ClearSectorMaps();
    int cursor = 0;
    for (WorldObject* o = FirstWorldObject(5, &cursor); o; o = NextWorldObject(5, &cursor, o)) {
        CollisionShape* shape = dynamic_cast<CollisionShape*>(o->collider);
        // Objects with no collider, or one of another type, enter no list and just have their
        // cells computed.
        if (!shape) {
            ComputeObjectCells(&o->instance, nullptr);
            continue;
        }
        switch (WorldObjectCategory(*o)) {
            case kCategoryBuilding:
            case kCategorySilo:
            case kCategoryFlakSilo:
            case kCategoryLavaVent: StructureList.push_back(shape); break;
            case kCategoryOre:
                OreList.push_back(shape);
                if (shape->tall) TallOreList.push_back(shape);
                break;
            case kCategoryMountain:
            case kCategoryLedge:
                MountainList.push_back(shape);
                if (shape->tall) TallMountainList.push_back(shape);
                break;
            case kCategoryJumpGate:
                GateList.push_back(shape);
                if (JumpGate* gate = dynamic_cast<JumpGate*>(shape)) JumpGates.push_back(gate);
                break;
            default: break;
        }
    }
    // 3.
    for (std::vector<CollisionShape*>* list : {&MountainList, &OreList, &StructureList, &GateList})
        for (size_t i = 0; i < list->size(); ++i) (*list)[i]->listIndex = int32_t(i);
    // The sight-line list of the link graph and the steering.
    for (CollisionShape* shape : MountainList) {
        MountainShape sight;
        if (const auto* object = dynamic_cast<const ObjectCollisionShape*>(shape)) {
            // Copies the first three columns of each of the four rows and drops the fourth, so
            // m[12] lands in inverse[9]. For a shape of another type inverse keeps its initial
            // value.
            for (int row = 0; row < 4; ++row)
                for (int k = 0; k < 3; ++k) sight.inverse[row * 3 + k] = object->inverse.m[row * 4 + k];
        }
        sight.grid = shape->Grid();
        const auto* placed = dynamic_cast<const ObjectCollisionShape*>(shape);
        sight.ledge = placed && placed->category == kCategoryLedge;
        for (const ShapePart& part : shape->parts) {
            Outline outline;
            // The smaller of count and the stored points is used, so a count that is too large
            // cannot read past the end.
            outline.points.assign(part.points.begin(), part.points.begin() + std::min<ptrdiff_t>(part.count, ptrdiff_t(part.points.size())));
            sight.outlines.push_back(std::move(outline));
        }
        MountainShapeList.push_back(sight);
    }
    // 4.
    struct Plan {
        SectorMapKind kind;
        const std::vector<CollisionShape*>* source;
        const std::vector<CollisionShape*>* index;
        int32_t widen;
    };
    // Each row names the shapes to enter, the list their cached indexes refer to, and the
    // widening. The fort maps enter the tall shapes but index the full list: a tall mountain at
    // position 5 of MountainList is written as 5, whatever its place in TallMountainList.
    const Plan plans[kSectorMapCount] = {
        {kMountainMap, &MountainList, &MountainList, 0},         {kOreMap, &OreList, &OreList, 0},
        {kStructureMap, &StructureList, &StructureList, 0},      {kGateMap, &GateList, &GateList, 0},
        {kFortMountainMap, &TallMountainList, &MountainList, 1}, {kFortOreMap, &TallOreList, &OreList, 1},
    };
    for (const Plan& p : plans) {
        SectorMap& map = SectorMaps[p.kind];
        const bool cacheable = use == kUseSectorCaches && p.index->size() <= kMaxCachedShapes &&
                               p.source->size() <= kMaxCachedShapes;
        const std::string path = WorldDirectory + "\\" + SectorMapFileName(p.kind);
        const uint64_t print = SectorMapFingerprint(p.kind, p.widen, *p.source, p.index->size());
        // With AlternateViewSwitch set the cache is not read, but the map built instead is still
        // written below when cacheable.
        if (cacheable && !AlternateViewSwitch && map.Read(path, *p.index, print)) continue;
        map.BuildFromList(*p.source);
        // Done before writing, so the cache holds the widened map and a successful Read needs no
        // further step.
        if (p.widen) map.Widen(p.widen);
        ++SectorMapBuildCount;
        // A folder that cannot be written keeps the map in memory only.
        if (cacheable) map.Write(path, *p.index, print);
    }
    // 5.
    CollectCellObjects(GroundDirectory.c_str(), &SectorMaps[kMountainMap], AlternateViewSwitch);
}

int32_t RemoveSectorMapCaches(const std::string& worldDirectory) {
    FileSystem* files = GameFileSystem();
    if (!files) return 0;
    int32_t removed = 0;
    for (const std::string& name : files->FindLooseFiles((worldDirectory + "\\*.sxm").c_str()))
        if (files->RemoveLooseFile((worldDirectory + "\\" + name).c_str())) ++removed;
    return removed;
}

}  // namespace velmora
