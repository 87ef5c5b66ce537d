/*
 * Checks that setting up a world whose number lies outside the world table falls back to entry 0,
 * while 4, which lies inside it, is used as given. Each pass sets CurrentWorld and WorldFogMode,
 * calls SetUpWorld and compares the globals it leaves behind. The chosen number, fog mode and
 * script number are saved first and put back afterwards.
 */
#include "scene/sky/world_setup.h"

#include <gtest/gtest.h>

#include "game/game_choices.h"
#include "render/fog/fog_controller.h"
#include "render/palette/world_table.h"
#include "script/script_vm.h"
#include "session_fixture.h"
#include "world/world_loading.h"

namespace velmora {
namespace {

class WorldSetUpTest : public test::SessionTest {};

TEST_F(WorldSetUpTest, WorldsOutsideTheTableSetUpTheFirst) {
    WriteScripts();
    const int32_t keptWorld = CurrentWorld, keptFog = WorldFogMode, keptNumber = MissionScriptNumber;
    MissionScriptNumber = 0;
    // 4 comes last: the passes before it end at entry 0, so stale results would fail here.
    for (int32_t world : {13, -1, 99, 4}) {
        CurrentWorld = world;
        WorldFogMode = 1;
        SetUpWorld();  // the world's model list is missing: it reports itself
        const int32_t expected = world == 4 ? 4 : 0;
        EXPECT_EQ(WorldIndex, expected) << world;
        EXPECT_EQ(WorldDirectory, WorldTable[expected].worldFolder) << world;
        EXPECT_EQ(WorldScriptFolder(), WorldTable[expected].aiScriptFolder) << world;
        EXPECT_EQ(CurrentWorld, world) << "the chosen world is kept for the music";
        EXPECT_EQ(TheFogController.mode, 1);
        EXPECT_EQ(TheFogController.start, 200.0f);
        ASSERT_NE(MissionMachine, nullptr);
    }
    delete MissionMachine;
    MissionMachine = nullptr;
    CurrentWorld = keptWorld;
    WorldFogMode = keptFog;
    MissionScriptNumber = keptNumber;
    TheFogController.SetMode(2, -1.0f, -1.0f);
}

}  // namespace
}  // namespace velmora
