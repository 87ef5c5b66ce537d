// Sector-map cache files (".sxm"): the input is put in a folder as a cache
// file and read through the file layer against an index list of eight
// shapes and a fixed fingerprint. A map that is taken must hold together:
// entries in strictly ascending order without the empty key, the counts
// adding up to the items, every item one of the listed shapes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/file/file_system.h"
#include "world/cell_set.h"
#include "world/collision_shape.h"
#include "world/sector_maps.h"

namespace {

using namespace velmora;

// The fingerprint the seeds are stamped with.
constexpr uint64_t kFingerprint = 0x5EC70A5EC70Aull;

struct Setup {
    std::vector<std::unique_ptr<CollisionShape>> shapes;
    std::vector<CollisionShape*> list;
    Setup() {
        if (velmora::fuzz::ScratchFolder().empty() || !FileSystem::Create(velmora::fuzz::ScratchFolder())) std::abort();
        for (int i = 0; i < 8; ++i) {
            shapes.push_back(std::make_unique<CollisionShape>());
            shapes.back()->listIndex = i;
            list.push_back(shapes.back().get());
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    velmora::fuzz::WriteBytes(velmora::fuzz::ScratchFolder(), "map.sxm", data, size);
    SectorMap map;
    if (!map.Read("map.sxm", setup.list, kFingerprint)) {
        if (map.EntryCount() != 0 || map.Total() != 0) __builtin_trap();
        return 0;
    }
    size_t sum = 0;
    for (int32_t i = 0; i < map.EntryCount(); ++i) {
        const SectorEntry& e = map.entries[size_t(i)];
        if (e.key == kNoSectorKey || (i > 0 && map.entries[size_t(i - 1)].key >= e.key)) __builtin_trap();
        if (e.items != map.items.data() + sum) __builtin_trap();
        sum += e.count;
        if (map.Find(e.key) != &e) __builtin_trap();
    }
    if (sum != map.items.size()) __builtin_trap();
    for (CollisionShape* s : map.items)
        if (!s || s->listIndex < 0 || s->listIndex >= 8 || setup.list[size_t(s->listIndex)] != s) __builtin_trap();
    // What was read is written back to the same bytes.
    if (map.Encode(setup.list, kFingerprint) != std::vector<uint8_t>(data, data + size)) __builtin_trap();
    return 0;
}
