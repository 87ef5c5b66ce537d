// End to end: a tiny world loads from its models.txt, a fortress loaded
// from a version 1.2 design file flies under scripted keys through the
// simulation frame, a hex change rebuilds its mesh, and two runs with the
// same seed and clock end in the same state.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "fort/fort.h"
#include "fort/fort_mesh.h"
#include "fort/fort_tick.h"
#include "game/game_clock.h"
#include "app/game_session.h"
#include "game/player_view.h"
#include "game/simulation_frame.h"
#include "game/unit_data.h"
#include "game/session_fixture.h"
#include "platform/base/game_random.h"
#include "platform/input/game_keys.h"
#include "render/model/model_slots.h"
#include "game/texture_display.h"
#include "support/model_file_writer.h"
#include "support/fort/fort_design_files.h"
#include "support/fort/fort_tuning_fixture.h"
#include "support/models_txt_writer.h"
#include "unit/fort_unit.h"
#include "world/world_loading.h"
#include "world/world_model.h"

namespace velmora {
namespace {

using test::SessionTest;

struct FlightOutcome {
    uint64_t digest = 0;
    float x = 0, z = 0, heading = 0, speed = 0;
    uint32_t rebuilds = 0;
    int worldObjects = 0;
};

void Mix(uint64_t& h, const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
}

uint64_t Digest(const Fort& f) {
    uint64_t h = 14695981039346656037ull;
    for (float v : {f.x, f.z, f.heading, f.velocityX, f.velocityZ, f.turnRate, f.speed, f.pitch, f.roll}) Mix(h, &v, 4);
    Mix(h, f.hexGrid, sizeof f.hexGrid);
    Mix(h, f.neighbourMask, sizeof f.neighbourMask);
    Mix(h, &f.mass, sizeof f.mass);
    int objects = 0;
    for (MovingObject* o = f.activeObjects.head; o; o = o->next) ++objects;
    Mix(h, &objects, sizeof objects);
    Mix(h, &f.units->count, sizeof f.units->count);
    return h;
}

class FortFlightEndToEnd : public SessionTest {
protected:
    FlightOutcome Run() {
        FlightOutcome out;
        clock_.Set(50000);
        GameSrand(77);
        EXPECT_EQ(StartGameSession(0), 1);
        test::SetRoundNumberTuning();
        test::InstallSmallUnitTable();
        // Flight constants: thrust 1, speed 2, turning 1 (see the tick tests).
        FortTuning& t = TheFortTuning();
        const std::pair<size_t, float> flight[] = {{0xA4, 1}, {0xB4, 1}, {0xBC, 0.1f}, {0xB0, 1}, {0xC0, 20},
                                                   {0x78, 1}, {0x8C, 1}, {0x7C, 0.5f}, {0x94, 2}, {0x88, 1},
                                                   {0x98, 4}, {0x9C, 2},  {0xA0, 1}};
        for (auto [offset, value] : flight) t.At(offset) = value;

        // The world: two model types and a few placed objects.
        dir_.Write("worlds/tiny/models.txt", test::WriteModelsTxt({{"terrain", "rock", "Rock"},
                                                                    {"building", "rock", "Hut", "Tower"}}));
        std::vector<uint8_t> cube;
        EXPECT_TRUE(WriteUnt(CubeModel(), &cube));
        dir_.Write("worlds/tiny/rock.UNT", cube);
        // A display whose device the world's model loads onto.
        test::TestTextureDisplay display(dir_.Path());
        EXPECT_TRUE(display.Ready());
        WorldDirectory = ".\\worlds\\tiny";
        const char* folders[] = {".\\worlds\\tiny", nullptr};
        LoadWorld(folders);
        EXPECT_EQ(ModelTypeCount, 2);
        for (int i = 0; i < 3; ++i) {
            PlacementRecord r;
            r.layer = 0;
            r.modelType = uint32_t(i % 2);
            r.position[0] = 100.0f * float(i);
            r.model = WorldModelTable[r.modelType];
            WorldObject* o = TakeFreeWorldObject(0);
            EXPECT_NE(o, nullptr);
            o->InitFromRecord(r);
            o->Activate();
        }
        int cursor = 0;
        for (WorldObject* o = FirstWorldObject(2, &cursor); o; o = NextWorldObject(2, &cursor, o)) ++out.worldObjects;

        // The fortress from its design file.
        test::FortDesign design;
        design.name = "flyer";
        for (int x = 15; x <= 17; ++x) design.cellKinds[x * 32 + 16] = 2;
        design.cellKinds[16 * 32 + 15] = 3;
        EXPECT_TRUE(test::RegisterFortDesign(&design));
        FortSpec spec;
        spec.designName = "flyer";
        spec.flags = kFortPresent | kFortDrawn | kFortMayFly | kFortPlayerSpec | kFortPlayerSteered;
        spec.ownId = 0;
        Fort* fort = TheFortFreeList.first;
        EXPECT_EQ(fort->InitFortFromSpec(spec, 0, 0), 1);
        EXPECT_EQ(CurrentPlayerView->followed, fort);
        EXPECT_NE(fort->commandUnit, nullptr);
        const uint32_t builds = FortMeshBuildCount();

        // Forward for 20 frames, then forward and right; a hex is lost half way.
        ScriptedInput.enabled = 1;
        ScriptedInput.keys = {38, 0, 0, 0};
        for (int frame = 0; frame < 40; ++frame) {
            if (frame == 20) {
                ScriptedInput.keys = {38, 39, 0, 0};
                fort->SetFortHex(HexPos{15, 16}, 0, 0);
            }
            clock_.Advance(32);
            SimulationFrame(0);
        }
        ScriptedInput.enabled = 0;
        ScriptedInput.keys = {};
        out.digest = Digest(*fort);
        out.x = fort->x;
        out.z = fort->z;
        out.heading = fort->heading;
        out.speed = fort->speed;
        out.rebuilds = FortMeshBuildCount() - builds;
        test::ClearFortDesigns();
        ShutdownGameSession();
        // The frame leaves the tick index past its last tick; code run
        // outside a frame (the tests that follow) counts as tick 0.
        TickIndex = 0;
        return out;
    }
};

TEST_F(FortFlightEndToEnd, AFortressFromADesignFliesInAWorldTheSameWayTwice) {
    const FlightOutcome first = Run();
    EXPECT_EQ(first.worldObjects, 3);
    // Forward: heading 0 is +z; the speed stays within the limit (0.5)
    // plus a tick's thrust; turning right raised the heading.
    EXPECT_GT(first.z, 5.0f);
    EXPECT_GT(std::fabs(first.heading), 0.1f);
    EXPECT_GT(first.x, 0.0f);
    EXPECT_GT(first.speed, 0.0f);
    EXPECT_LE(first.speed, 0.75f);
    // The lost hex rebuilt the mesh once.
    EXPECT_EQ(first.rebuilds, 1u);

    const FlightOutcome second = Run();
    EXPECT_EQ(second.digest, first.digest);
    EXPECT_EQ(second.x, first.x);
    EXPECT_EQ(second.heading, first.heading);
}

}  // namespace
}  // namespace velmora
