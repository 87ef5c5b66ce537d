// A whole world: the input is a bundle of the files of a world's folder
// (models.txt, the models, the four layer files, the ground's tile map and
// mask, and whatever caches an earlier load left: collision shapes and
// cuts, sector maps, object cells, the radar's map). The world is loaded as
// a game start loads it, twice, so that the second load reads back the
// caches the first wrote; then everything is freed. What was loaded must
// hold together: every placed object's transform fits the world and its
// model type is in the table.
#include <cstddef>
#include <cstdint>

#include "file_bundle.h"
#include "world_fuzz_env.h"

namespace {

using namespace velmora;

void CheckLoadedWorld() {
    for (int layer = 0; layer < kWorldLayerCount; ++layer)
        for (WorldObject* o = WorldLayers[layer].objects; o; o = o->next) {
            PlacementRecord p;
            for (int axis = 0; axis < 3; ++axis) {
                p.position[axis] = o->position[axis];
                p.rotation[axis] = o->rotation[axis];
                p.scale[axis] = o->scale[axis];
            }
            if (!PlacementFitsWorld(p)) __builtin_trap();
            if (ModelTypeCount > 0 && o->modelType >= uint32_t(ModelTypeCount)) __builtin_trap();
        }
    if (!LinkGraph.Empty())
        for (uint8_t hop : LinkGraph.nextHop)
            if (hop >= LinkGraph.pointCount) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::WorldFuzzEnv env;
    std::vector<fuzz::BundledFile> files = fuzz::UnpackBundle(data, size);
    fuzz::KeepNamesInFolder(files);
    fuzz::WriteBundleInto(env.WorldFolder(), files);
    for (int pass = 0; pass < 2; ++pass) {
        env.LoadTheWorld();
        CheckLoadedWorld();
        env.ReleaseWorld();
    }
    return 0;
}
