// A world's model list: the input is ".\worlds\fuzz\models.txt", read by
// the world loader with every model file it may name present. The model
// type table must stay within its 100 entries, each name terminated inside
// its field, and every type must have its model.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "platform/file/file_system.h"
#include "render/model/model_slots.h"
#include "world/world_loading.h"
#include "world/world_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& root = velmora::fuzz::ScratchFolder();
    velmora::fuzz::WriteBytes(root, "worlds/fuzz/models.txt", data, size);
    static const uint8_t kNothing = 0;
    for (const char* name : {"worlds/fuzz/a.UNT", "worlds/fuzz/b.UNT", "worlds/fuzz/rock.UNT"})
        velmora::fuzz::WriteBytes(root, name, &kNothing, 0);
    velmora::FileSystem::Create(root);
    velmora::InitWorld();
    velmora::WorldDirectory = ".\\worlds\\fuzz";
    const char* folders[] = {".\\worlds\\fuzz", nullptr};
    velmora::LoadWorld(folders);
    if (velmora::ModelTypeCount < 0 || velmora::ModelTypeCount > velmora::kMaxModelTypes) __builtin_trap();
    for (int i = 0; i < velmora::ModelTypeCount; ++i) {
        if (!std::memchr(velmora::ModelTypes[i].name, 0, sizeof velmora::ModelTypes[i].name)) __builtin_trap();
        if (velmora::ModelTypes[i].category >= velmora::kModelCategoryCount) __builtin_trap();
        if (!velmora::WorldModelTable[i]) __builtin_trap();
    }
    velmora::FreeWorld();
    velmora::FreeModelTable(velmora::WorldModelTable, velmora::kWorldModelCount);
    for (velmora::ModelSlot& s : velmora::WorldModelBank) s = velmora::ModelSlot{};
    velmora::ModelTypeCount = 0;
    velmora::FileSystem::Destroy();
    return 0;
}
