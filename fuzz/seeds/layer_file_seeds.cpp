// Seeds of the layer-file target: a link-point layer with a graph, a world
// layer with names, parents and labels, and a file with a skipped chunk.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/layer_file_writer.h"

namespace {

// Binary mode keeps the bytes from being translated on platforms that convert line ends. A path
// that can't be opened gives false, because the write on a failed stream does nothing.
bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 1;
    }
    using namespace velmora::test;
    const std::string folder = argv[1];
    // The three objects are reused across the files below. b has 0 as its parent and 1 as its
    // model index, so the order of the lists matters: a comes first in both files that hold b, and
    // both give two names.
    LayerObjectSpec a, b, c;
    a.position[0] = 10;
    a.label = "north^gate";
    b.position[0] = 40;
    b.modelIndex = 1;
    b.parent = 0;
    c.position[2] = 25;
    c.label = "^";
    // The graph is declared for 3 points, so each of its two tables has 3 * 3 = 9 entries,
    // matching the three objects. The second table is symmetric with a zero diagonal: 30 between
    // the first and second point, 50 between the first and third, 35 between the second and third.
    bool ok = Write(folder + "/layer_points.lay", LayerFileWriter()
                                                      .Objects({a, b, c})
                                                      .Names({"nav", "Tower"})
                                                      .Graph(3, {0, 0, 0, 1, 1, 0, 2, 1, 2},
                                                             {0, 30, 50, 30, 0, 35, 50, 35, 0})
                                                      .End(1, 45)
                                                      .Bytes());
    ok = Write(folder + "/layer_world.lay",
               LayerFileWriter().Objects({a, b}).Names({"hill", "mystery"}).End(2, 16).Bytes()) && ok;
    // The chunk headed 5 declares 2 items of 4 bytes, and exactly 8 raw bytes follow. A reader
    // that skips count times size therefore lands on the next objects; changing either number
    // without the raw bytes would misplace everything after it.
    ok = Write(folder + "/layer_skipped.lay", LayerFileWriter()
                                                  .Header(1, 1, 116, 2.0f)
                                                  .Object(a)
                                                  .Header(5, 2, 4)
                                                  .Raw({1, 2, 3, 4, 5, 6, 7, 8})
                                                  .Objects({c})
                                                  .End()
                                                  .Bytes()) && ok;
    return ok ? 0 : 1;
}
