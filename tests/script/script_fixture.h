// Shared set-up of the script machine tests: a temporary game folder with
// the file layer on it, the script folders, clean game globals and a
// recording of the machine's calls into other subsystems.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fort/fort.h"
#include "unit/fort_unit.h"
#include "script/script_services.h"
#include "script/script_vm.h"
#include "support/script_writer.h"
#include "support/temp_dir.h"
#include "world/world_model.h"

namespace velmora::test {

// What the machine asked of other subsystems.
struct ScriptCalls {
    struct Init {
        Fort* fort;
        std::string design;
        float x, z, heading;
        uint32_t player, flags, owner;
        float value;
        std::string secondText;
        bool hasSecondText;
    };
    struct Sound {
        int soundClass;
        bool positioned;
        float x, y, z;
    };
    std::vector<Init> inits;
    std::vector<std::pair<Fort*, std::string>> saves;
    std::vector<Sound> sounds;
};
ScriptCalls& RecordedCalls();

class ScriptFixture : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Writes the mission script "<name>.bin" into the world's script folder
    // (and the AI script "fortai.bin") and loads it with the real loader.
    void LoadMission(const ScriptAssembler& a, const std::string& name = "mission1");
    void LoadAi(const ScriptAssembler& a);
    void WriteMissionFile(const std::vector<uint8_t>& bytes, const std::string& name = "mission1");
    void WriteAiFile(const std::vector<uint8_t>& bytes);
    // A mission script and an AI script that only yield, both loaded: for
    // tests of what the machines read and write rather than of their code.
    void LoadYieldingScripts();

    // A mission machine on a freshly loaded script.
    std::unique_ptr<ScriptVM> Mission(const ScriptAssembler& a);
    // A fortress in play (on the fortress list) and one in the free pool.
    Fort* AddFort(float x = 0.0f, float z = 0.0f);
    Fort* AddFreeFort();
    // Gives the fort an AI machine on the loaded AI script.
    ScriptVM* GiveAiMachine(Fort* fort);

    void SetTick(uint32_t counter, uint32_t index = 0);
    // A unit standing on the fortress at (x, z) of its frame.
    FortUnit* AddUnit(Fort* fort, const UnitType* type, float x, float z, float hitPoints);
    // The fortress's units in array order.
    std::vector<FortUnit*> Units(Fort* fort);
    // Places a world object through the world's own placement (at the head
    // of its layer, so the walk meets the latest placed object first).
    WorldObject* PlaceWorldObject(const char* label = "", float x = 0.0f, float y = 0.0f, float z = 0.0f,
                                  float heading = 0.0f, int layer = kLayerWorld, uint32_t modelType = 0);
    // Appends a model type of that name to the world's table.
    void AddModelType(const char* name);

    TempDir dir_;
    std::vector<std::unique_ptr<Fort>> forts_;
};

}  // namespace velmora::test
