// End to end, gathering with the demo set: its game data and its first
// valley (model list, models and world layer) are loaded by the real loaders;
// a player's fortress, away from the middle and turned, hovers over an ore
// hill with a generator and the set's ground drill on it; through the real
// simulation frame the drill swings down and works, the deposit wears down
// and sheds ore pieces, the pieces fall onto the deck and are caught, and
// the fortress's ore rises. The same run twice gives the same figures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "demo_data_set.h"
#include "demo_gathering.h"
#include "demo_world.h"
#include "fort/fort.h"
#include "fort/fort_mesh.h"
#include "fort/last_hex_hit.h"
#include "frontend/front_end_state.h"
#include "game/game_clock.h"
#include "game/session_pools.h"
#include "game/simulation_frame.h"
#include "game/unit_data.h"
#include "game/unit_models.h"
#include "host/system/message_box.h"
#include "render/model/model_records.h"
#include "render/model/model_slots.h"
#include "render/palette/world_table.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/fort_tuning_fixture.h"
#include "support/fort/model_folder.h"
#include "support/fort/world_run_end.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"
#include "unit/structure_health.h"
#include "unit/unit_drops.h"
#include "unit/world_structures.h"
#include "world/world_loading.h"
#include "world/world_model.h"

namespace velmora {
namespace {

constexpr uint32_t kGatheringFortFlags = kFortPresent | kFortDrawn | kFortMayFly | kFortCollidesWithWorld | kFortPlaneHits |
                                kFortHexWalkHits | kFortOutlineHits | kFortUnitsRun;
// The demo's generator row (it charges the drill).
constexpr int kGatheringGeneratorRow = 3;
// How far from its middle the fortress's deck reaches (five hexes).
constexpr float kGatheringDeckReach = 12.5f;
// Forty seconds of play.
constexpr int kGatheringTicks = 1250;

struct GatheringOutcome {
    int32_t oreHills = 0;
    float depositBefore = 0.0f, depositAfter = 0.0f;
    float oreBefore = 0.0f, oreAfter = 0.0f;
    float crystalRise = 0.0f, rockRise = 0.0f;
    int32_t mostPiecesInFlight = 0;
    int32_t piecesOverTheDeck = 0;  // seen above the deck, within its reach
    float firstRiseSeconds = -1.0f;
};

class DemoGatheringEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.Ready());
        SetHeadlessMessageBoxAnswerer([this](const char* text, const char*, uint32_t) {
            reports_.push_back(text ? text : "");
            return 1;
        });
        const WorldTableRow& row = WorldTable[0];
        // The valley's folder, its model folders and the unit models.
        std::vector<std::string> folders = {demo::SetPathOf(row.worldFolder) + "/", "models/units/"};
        for (const char* const* m = row.modelFolders; *m; ++m) folders.push_back(demo::SetPathOf(*m) + "/");
        for (const demo::DemoFile& f : demo::ComposeDemoFiles()) {
            bool wanted = f.path == "gamedata/gamedata.bin";
            for (const std::string& folder : folders) wanted = wanted || f.path.rfind(folder, 0) == 0;
            if (wanted) folder_.Dir().Write(f.path, std::string(f.bytes.begin(), f.bytes.end()));
        }
    }
    void TearDown() override { SetHeadlessMessageBoxAnswerer(nullptr); }

    GatheringOutcome Run() {
        GatheringOutcome out;
        test::FortGameFixture game;
        // The set's own tables in place of the fixture's small ones.
        EXPECT_EQ(LoadUnitDataFile(), 0);
        // The unit and effect models, as the game's start registers them.
        LoadUnitModels();
        CreateMovingObjectPools();
        ResetResourceDropAccumulators();
        LastHexHit = LastHexHitRecord{};

        InitWorld();
        const WorldTableRow& row = WorldTable[0];
        WorldDirectory = row.worldFolder;
        CurrentMission = 1;
        SetupGameFlag = 1;
        NetworkGameFlag = 0;
        AlternateViewSwitch = 0;
        LoadWorld(row.modelFolders);
        out.oreHills = int32_t(StructureHealthRecords.size());

        // The ore hill nearest the first start place: the fortress hovers
        // beside its middle, within the drill's working distance.
        const demo::DemoPlace start = demo::DemoStartPlaces()[0];
        StructureHealth* deposit = nullptr;
        float nearest = 1e9f;
        for (StructureHealth* h : StructureHealthRecords) {
            const float d = std::hypot(h->object->position[0] - start.x, h->object->position[2] - start.z);
            if (d < nearest) nearest = d, deposit = h;
        }
        EXPECT_NE(deposit, nullptr);
        if (!deposit) return Finish(out);
        out.depositBefore = deposit->object->hitPoints;

        Fort* fort = game.BringIntoPlay({"  o o o", " o o o o", "o o o o o", " o o o o", "  o o o"}, 14, 14,
                                        kGatheringFortFlags, 0);
        EXPECT_NE(fort, nullptr);
        if (!fort || BuildFortress(fort) != 1) return Finish(out);
        fort->x = fort->previousX = deposit->object->position[0] + 3.0f;
        fort->z = fort->previousZ = deposit->object->position[2] - 2.0f;
        fort->heading = fort->previousHeading = 2.3f;
        fort->height = TheFortTuning().FlightHeight();
        // Stocks to build its units with (no ore: what it gathers shows).
        fort->crystal = fort->rock = 5000.0f;
        // The drill in the middle, its generator beside it, built as the
        // game builds a unit on a fortress.
        const HexPos drillAt{16, 16}, generatorAt{17, 16};
        FortUnit* drill = new FortUnit;
        FortUnit* generator = new FortUnit;
        EXPECT_TRUE(BuildFortUnit(drill, fort, fort, &drillAt, 0, UnitTypeAt(demo::kDemoDrillRow), 1, nullptr));
        EXPECT_TRUE(BuildFortUnit(generator, fort, fort, &generatorAt, 0, UnitTypeAt(kGatheringGeneratorRow), 1, nullptr));
        out.oreBefore = fort->ore;
        const float crystal = fort->crystal, rock = fort->rock;
        ClockResyncFlag = 1;

        uint32_t ms = test::kTestGameStartMs;
        for (int tick = 1; tick <= kGatheringTicks; ++tick) {
            ms += 32;
            test::FortGameFixture::SetTime(ms);
            SimulationFrame(0);
            int32_t pieces = 0;
            for (MovingObject* o = ActiveObjects[kResourcePool].head; o; o = o->next) {
                ++pieces;
                const float d = std::hypot(o->position[0] - fort->x, o->position[2] - fort->z);
                if (o->position[1] > fort->height && d < kGatheringDeckReach) ++out.piecesOverTheDeck;
            }
            out.mostPiecesInFlight = std::max(out.mostPiecesInFlight, pieces);
            if (out.firstRiseSeconds < 0.0f && fort->ore > out.oreBefore) out.firstRiseSeconds = float(tick) * 0.032f;
        }
        out.depositAfter = deposit->object->hitPoints;
        out.oreAfter = fort->ore;
        out.crystalRise = fort->crystal - crystal;
        out.rockRise = fort->rock - rock;
        return Finish(out);
    }

    GatheringOutcome Finish(GatheringOutcome out) {
        test::EndWorldRun();
        // The run loaded the unit and effect models and the set's unit data.
        FreeModelTable(EffectModelTable, kEffectModelCount);
        for (ModelSlot& s : UnitModelBank) s = ModelSlot{};
        for (ModelSlot& s : EffectModelBank) s = ModelSlot{};
        FreeUnitDataWorldEntries();
        FreeUnitDataStrings();
        return out;
    }

    test::TestModelFolder folder_;
    std::vector<std::string> reports_;
};

TEST_F(DemoGatheringEndToEnd, ADrillOverAnOreHillWearsItDownAndTheFortressCatchesTheOre) {
    const GatheringOutcome first = Run();
    EXPECT_TRUE(reports_.empty()) << reports_.front();
    EXPECT_EQ(first.oreHills, 6);
    // The hill is a deposit, and the drill wears it down.
    EXPECT_GT(first.depositBefore, 0.0f);
    EXPECT_LT(first.depositAfter, first.depositBefore * 0.9f);
    // Ore pieces fly over the deck and fall onto it.
    EXPECT_GT(first.mostPiecesInFlight, 0);
    EXPECT_GT(first.piecesOverTheDeck, 0);
    // The fortress catches them: its ore rises by much of what the hill
    // shed (salvage x worn share), and the hill sheds only ore.
    EXPECT_GT(first.firstRiseSeconds, 0.0f);
    const float shed = demo::kDemoDepositSalvage * (first.depositBefore - first.depositAfter) / first.depositBefore;
    EXPECT_GT(first.oreAfter - first.oreBefore, 0.5f * shed);
    EXPECT_LE(first.oreAfter - first.oreBefore, shed + 1.0f);
    EXPECT_LE(first.crystalRise, 0.0f);
    EXPECT_LE(first.rockRise, 0.0f);

    const GatheringOutcome second = Run();
    EXPECT_EQ(second.depositAfter, first.depositAfter);
    EXPECT_EQ(second.oreAfter, first.oreAfter);
    EXPECT_EQ(second.firstRiseSeconds, first.firstRiseSeconds);
}

}  // namespace
}  // namespace velmora
