// Seeds for the model file target: the ready shapes as source files, their
// converted forms, their material files, and a few kinds, each behind the
// role byte the target reads first; the cube's also for the 8-bit display.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/model_file_writer.h"

namespace {

using namespace velmora;

bool Add(const std::string& folder, const std::string& name, uint8_t role, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> seed{role};
    seed.insert(seed.end(), bytes.begin(), bytes.end());
    std::ofstream out(std::filesystem::path(folder) / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(seed.data()), std::streamsize(seed.size()));
    out.close();
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argc > 0 ? argv[0] : "seeds");
        return 1;
    }
    const std::string folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return 1;
    const struct {
        const char* name;
        ModelDesc model;
    } shapes[] = {{"cube", CubeModel()}, {"pyramid", PyramidModel()}, {"twopeaks", TwoPeaksModel()},
                  {"gate", GateModel()}};
    bool ok = true;
    std::vector<uint8_t> bytes;
    for (const auto& shape : shapes) {
        // Role 0 (source) with kinds UF (15) and GF (0).
        ok = ok && WriteUnt(shape.model, &bytes) && Add(folder, std::string(shape.name) + ".unt", 15, bytes) &&
             Add(folder, std::string(shape.name) + "_ground.unt", 0, bytes);
    }
    // Role 1: the converted cube (its material file comes from the target).
    ok = ok && WriteGeo(CubeModel(), &bytes) && Add(folder, "cube.geo", 16, bytes);
    ok = ok && WriteMat(CubeModel().materials[0], &bytes) && Add(folder, "cube_skin.mat", 17, bytes);
    // The same with the cube's source beside them (36 + role).
    ok = ok && WriteGeo(CubeModel(), &bytes) && Add(folder, "cube_with_source.geo", 36 + 16, bytes);
    ok = ok && WriteMat(CubeModel().materials[0], &bytes) && Add(folder, "cube_skin_with_source.mat", 36 + 17, bytes);
    // The same on the 8-bit display: the textures' frames read as indices.
    ok = ok && WriteUnt(CubeModel(), &bytes) && Add(folder, "cube_8bit.unt", 18 + 15, bytes);
    ok = ok && WriteGeo(CubeModel(), &bytes) && Add(folder, "cube_8bit.geo", 18 + 16, bytes);
    ok = ok && WriteMat(CubeModel().materials[0], &bytes) && Add(folder, "cube_skin_8bit.mat", 18 + 17, bytes);
    // A translucent material on a mountain-like model (kind MF: 3 * 1 + 0).
    ModelDesc glass = SingleRecordModel(PlainMaterial("glass", 0.2f, 0.4f, 0.6f, 0.5f),
                                        {ModelVertexDesc{}, ModelVertexDesc{}, ModelVertexDesc{}}, {{0, 1, 2, 0}});
    ok = ok && WriteUnt(glass, &bytes) && Add(folder, "glass_mountain.unt", 3, bytes);
    if (!ok) std::fprintf(stderr, "seed folder %s could not be written\n", folder.c_str());
    return ok ? 0 : 1;
}
