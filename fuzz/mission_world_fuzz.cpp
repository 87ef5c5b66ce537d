// Mission scripts over a loaded world: the small world of the world targets
// is loaded once, as a game start loads it; each input is read by the
// script reader and run by a mission machine at its three entries, a few
// ticks each, so that its references reach real placed objects (by name,
// by distance, their properties). What a script may change of the objects
// (health, flags, team, script word and values, mask bit) is put back after
// each input, so that every input meets the same world.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz_support.h"
#include "script/script_image.h"
#include "script/script_vm.h"
#include "world_fuzz_env.h"

namespace {

using namespace velmora;

struct ObjectState {
    WorldObject* object;
    float hitPoints, maxHitPoints;
    float typeParams[4];
    uint32_t structureFlags;
    int32_t team, objectWord, maskIndex;
    uint32_t hidden;
};

struct LoadedWorld {
    fuzz::WorldFuzzEnv env;
    std::vector<ObjectState> kept;
    LoadedWorld() {
        fuzz::WriteBundleInto(env.WorldFolder(), fuzz::SeedWorldFiles());
        env.LoadTheWorld();
        int cursor = 0;
        for (WorldObject* o = FirstWorldObject(5, &cursor); o; o = NextWorldObject(5, &cursor, o)) {
            ObjectState s{o, o->hitPoints, o->maxHitPoints, {}, o->structureFlags, o->team, o->objectWord,
                          o->maskIndex, o->hidden};
            std::memcpy(s.typeParams, o->typeParams, sizeof s.typeParams);
            kept.push_back(s);
        }
        if (kept.empty()) __builtin_trap();
    }
    void PutBack() {
        for (const ObjectState& s : kept) {
            WorldObject* o = s.object;
            o->hitPoints = s.hitPoints;
            o->maxHitPoints = s.maxHitPoints;
            std::memcpy(o->typeParams, s.typeParams, sizeof s.typeParams);
            o->structureFlags = s.structureFlags;
            o->team = s.team;
            o->objectWord = s.objectWord;
            o->maskIndex = s.maskIndex;
            o->hidden = s.hidden;
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static LoadedWorld world;
    fuzz::WriteBytes(world.env.Root(), "mission.bin", data, size);
    FileSystem* files = GameFileSystem();
    GameFile* file = files->OpenFile("mission.bin", "rb", __FILE__, __LINE__);
    if (!file) return 0;
    auto image = std::make_shared<ScriptImage>();
    image->path = "mission.bin";
    const ScriptReadError error = ReadScriptImage(file, *image, nullptr);
    files->CloseFile(&file);
    if (error == ScriptReadError::None) {
        MissionScriptImage = image;
        {
            ScriptVM vm(nullptr);
            for (uint32_t entry = 0; entry < 3; ++entry) {
                vm.Restart(entry);
                for (int tick = 0; tick < 4; ++tick) RunScriptTick(&vm);
            }
        }
        MissionScriptImage.reset();
    }
    world.PutBack();
    return 0;
}
