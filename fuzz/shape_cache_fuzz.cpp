// The model banks' shape cache files (".H": the magic, a height-grid record
// and the stamp), read through the file layer with a fixed fingerprint. A
// grid that is taken must answer its point and segment tests at its corners,
// its centre and beyond its bounds without reading outside its samples.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "platform/file/file_system.h"
#include "world/model_cache_files.h"

namespace {

using namespace velmora;

// The fingerprint the seeds are stamped with.
constexpr uint64_t kFingerprint = 0x5A4E5A4E5A4Eull;

struct Setup {
    Setup() {
        if (velmora::fuzz::ScratchFolder().empty() || !FileSystem::Create(velmora::fuzz::ScratchFolder())) std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    velmora::fuzz::WriteBytes(velmora::fuzz::ScratchFolder(), "rock.H2", data, size);
    ModelCacheRead result = ModelCacheRead::kMissing;
    std::unique_ptr<HeightGrid> grid = LoadShapeCache("rock.H2", kFingerprint, &result);
    if ((grid != nullptr) != (result == ModelCacheRead::kOk)) __builtin_trap();
    if (!grid) return 0;
    if (grid->columns < 1 || grid->rows < 1) __builtin_trap();
    const GridPoint lo = grid->minCorner, hi = grid->maxCorner;
    const float midX = (lo.x + hi.x) / 2, midZ = (lo.z + hi.z) / 2, midY = (lo.y + hi.y) / 2;
    const GridPoint probes[] = {{lo.x, midY, lo.z}, {hi.x, midY, hi.z},          {midX, midY, midZ},
                                {lo.x - 1, lo.y, midZ}, {hi.x + 1, hi.y + 1, midZ}, {midX, lo.y - 1, hi.z}};
    for (const GridPoint& p : probes) {
        int32_t c = 0, r = 0;
        if (grid->PointInside(p, &c, &r) && (c < 0 || r < 0 || c >= grid->columns || r >= grid->rows))
            __builtin_trap();
        for (const GridPoint& q : probes) {
            GridPoint hit;
            grid->IntersectSegment(p, q, &hit);
        }
    }
    return 0;
}
