// Seeds of the save-file fuzz target: a minimal good file, one with two
// fortresses, units, objects, an embedded file and a route, and one cut
// inside a chunk.
#include <cstdio>
#include <string>
#include <vector>

#include "support/save_file_writer.h"

namespace {
bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f) std::fclose(f);
    return ok;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 1;
    }
    using namespace velmora::test;
    const std::string folder = argv[1];
    bool ok = Write(folder + "/save_minimal.sav", MinimalSaveFile());
    SaveHeaderFields h;
    h.forts = 2;
    h.units = 2;
    h.objects = 3;
    SaveFileWriter w;
    w.Header(h).Script().Records(2, 1, 0).Records(3, 2, 0).Records(7, 1, 0).Records(2, 1, 1);
    w.Records(5, 1, 1).Records(4, 1, 2).Blocks(1).Embedded("CFD\\CFF0", {1, 2, 3});
    w.Route(64, 2, {0.0f, 0.5f, -1.0f, -1.0f, 0.25f, 1.0f, -1.0f, -1.0f}).End();
    ok = Write(folder + "/save_full.sav", w.Bytes()) && ok;
    w.Truncate(40);
    ok = Write(folder + "/save_cut.sav", w.Bytes()) && ok;
    return ok ? 0 : 1;
}
