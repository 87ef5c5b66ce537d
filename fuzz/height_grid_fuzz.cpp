// Height-grid records of the model manager's cache files: the input is
// read as one record (0x07FF474A, the type tag, header and samples)
// through the file layer. A grid that is handed out must answer its point
// and segment tests at its corners, its centre and beyond its bounds
// without reading outside its samples.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/file/file_system.h"
#include "world/height_grid_record.h"

namespace {

using namespace velmora;

struct Scratch {
    std::string root;
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora-fuzz-grid-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back(0);
        if (!::mkdtemp(buffer.data())) std::abort();
        root = buffer.data();
        if (!FileSystem::Create(root)) std::abort();
    }
    ~Scratch() {
        FileSystem::Destroy();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Scratch scratch;
    {
        std::ofstream out(scratch.root + "/grid.bin", std::ios::binary | std::ios::trunc);
        if (size) out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
        if (!out) std::abort();
    }
    GameFile* file = GameFileSystem()->OpenFile("grid.bin", "rb", __FILE__, __LINE__);
    if (!file) std::abort();
    std::unique_ptr<HeightGrid> grid = ReadHeightGridRecord(*file);
    GameFileSystem()->CloseFile(&file);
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
