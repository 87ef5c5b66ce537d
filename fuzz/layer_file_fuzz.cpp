// Layer files: the input is put in the world folder as the link-point
// layer's file and read through the file layer into a fresh world (the
// objects, the model names and the link-graph chunk), then scanned for
// named points. What was read must hold together: every object's model
// type is in the table, every parent is placed in the same layer, and a
// link graph taken from the file fits the placed points.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/file/file_system.h"
#include "world/layer_file.h"
#include "world/link_graph.h"
#include "world/world_loading.h"
#include "world/world_model.h"

namespace {

using namespace velmora;

struct Scratch {
    std::string root;
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora-fuzz-layer-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back(0);
        if (!::mkdtemp(buffer.data())) std::abort();
        root = buffer.data();
        std::filesystem::create_directories(root + "/world");
        if (!FileSystem::Create(root)) std::abort();
        WorldDirectory = "world";
    }
    ~Scratch() {
        FileSystem::Destroy();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

void FreshWorld() {
    FreeWorld();
    InitWorld();
    for (ModelType& t : ModelTypes) t = ModelType{};
    ModelTypeCount = 0;
    const char* names[] = {"hill", "tower", "nav"};
    for (const char* n : names) {
        ModelType& t = ModelTypes[ModelTypeCount++];
        std::strncpy(t.name, n, sizeof t.name - 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Scratch scratch;
    {
        std::ofstream out(scratch.root + "/world/worldp.lay", std::ios::binary | std::ios::trunc);
        if (size) out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
        if (!out) std::abort();
    }
    FreshWorld();
    if (ReadLayerFile("worldp", kLayerLinkPoints) != 1) __builtin_trap();
    size_t placed = 0;
    for (WorldObject* o = WorldLayers[kLayerLinkPoints].objects; o; o = o->next, ++placed) {
        if (o->modelType >= uint32_t(ModelTypeCount)) __builtin_trap();
        if (o->parent && (o->parent->layer != uint32_t(kLayerLinkPoints) || !o->parent->prevLink)) __builtin_trap();
        if (o->label[sizeof o->label - 1] != 0) __builtin_trap();
    }
    if (placed > size_t(kWorldLayerPoolSize)) __builtin_trap();
    if (!LinkGraph.Empty()) {
        if (LinkGraph.pointCount != placed) __builtin_trap();
        for (uint8_t hop : LinkGraph.nextHop)
            if (hop >= LinkGraph.pointCount) __builtin_trap();
    }
    NamedPoint points[8];
    ScanLinkLabels("worldp", points, 8);
    for (const NamedPoint& p : points)
        if (std::memchr(p.name, 0, sizeof p.name) == nullptr) __builtin_trap();
    return 0;
}
