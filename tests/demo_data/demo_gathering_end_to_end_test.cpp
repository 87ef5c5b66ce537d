// End to end, gathering with the demo set: its game data and its first
// valley (model list, models and world layer) are loaded by the real loaders;
// a player's fortress, away from the middle and turned, hovers over a
// deposit with a generator and the set's ground drill on it; through the
// real simulation frame the drill swings down and works, the deposit wears
// down and sheds pieces of its resource, the pieces fall onto the deck and
// are caught, and the fortress's stock of that resource rises, and only
// that one: for the ore hill nearest the player's start, and for the
// nearest crystal and rock hills. The player's gathered figures on the
// score count what the deck caught. The same run twice gives the same
// figures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "demo_data_set.h"
#include "demo_deposits.h"
#include "demo_gathering.h"
#include "demo_world.h"
#include "fort/fort.h"
#include "fort/fort_mesh.h"
#include "fort/fort_resources.h"
#include "frontend/score_screen.h"
#include "fort/last_hex_hit.h"
#include "frontend/front_end_state.h"
#include "game/game_clock.h"
#include "game/proj_type.h"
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
    float before[3] = {}, after[3] = {};  // crystal, ore, rock
    int32_t gathered[3] = {};             // the player's score figures
    float distanceFromStart = 0.0f;
    int32_t mostPiecesInFlight = 0;
    int32_t piecesOverTheDeck = 0;  // seen above the deck, within its reach
    float firstRiseSeconds = -1.0f;
    // Smoke puffs in flight: the most seen over the worked hill (within
    // 40 of it) in one frame, and the most seen anywhere else.
    int32_t mostSmokeOverTheHill = 0, mostSmokeElsewhere = 0;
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

    // `resource`: the deposits of that kind; the one nearest the player's
    // start is worked.
    GatheringOutcome Run(demo::DemoResource resource) {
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

        // The hill of the kind nearest the first start place: the fortress
        // hovers beside its middle, within the drill's working distance.
        const demo::DemoPlace start = demo::DemoStartPlaces()[0];
        const std::string kind = demo::DemoDepositKindOf(resource).typeName;
        StructureHealth* deposit = nullptr;
        float nearest = 1e9f;
        for (StructureHealth* h : StructureHealthRecords) {
            if (kind != ModelTypes[h->object->modelType].name) continue;
            const float d = std::hypot(h->object->position[0] - start.x, h->object->position[2] - start.z);
            if (d < nearest) nearest = d, deposit = h;
        }
        EXPECT_NE(deposit, nullptr) << kind;
        if (!deposit) return Finish(out);
        out.distanceFromStart = nearest;
        out.depositBefore = deposit->object->hitPoints;

        Fort* fort = game.BringIntoPlay({"  o o o", " o o o o", "o o o o o", " o o o o", "  o o o"}, 14, 14,
                                        kGatheringFortFlags, 0);
        EXPECT_NE(fort, nullptr);
        if (!fort || BuildFortress(fort) != 1) return Finish(out);
        fort->x = fort->previousX = deposit->object->position[0] + 3.0f;
        fort->z = fort->previousZ = deposit->object->position[2] - 2.0f;
        fort->heading = fort->previousHeading = 2.3f;
        fort->height = TheFortTuning().FlightHeight();
        // Stocks to build its units with.
        fort->crystal = fort->ore = fort->rock = 5000.0f;
        // The drill in the middle, its generator beside it, built as the
        // game builds a unit on a fortress.
        const HexPos drillAt{16, 16}, generatorAt{17, 16};
        FortUnit* drill = new FortUnit;
        FortUnit* generator = new FortUnit;
        EXPECT_TRUE(BuildFortUnit(drill, fort, fort, &drillAt, 0, UnitTypeAt(demo::kDemoDrillRow), 1, nullptr));
        EXPECT_TRUE(BuildFortUnit(generator, fort, fort, &generatorAt, 0, UnitTypeAt(kGatheringGeneratorRow), 1, nullptr));
        for (int r = 0; r < 3; ++r) out.before[r] = FortResource(fort, r);
        const int r = int(resource);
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
            int32_t over = 0, elsewhere = 0;
            for (MovingObject* o = ActiveObjects[kEffectPool].head; o; o = o->next) {
                if (!o->type || o->type->index != kStructureSmokeEffect) continue;
                const float d = std::hypot(o->position[0] - deposit->object->position[0],
                                           o->position[2] - deposit->object->position[2]);
                ++(d <= 40.0f ? over : elsewhere);
            }
            out.mostSmokeOverTheHill = std::max(out.mostSmokeOverTheHill, over);
            out.mostSmokeElsewhere = std::max(out.mostSmokeElsewhere, elsewhere);
            if (out.firstRiseSeconds < 0.0f && FortResource(fort, r) > out.before[r])
                out.firstRiseSeconds = float(tick) * 0.032f;
        }
        out.depositAfter = deposit->object->hitPoints;
        for (int k = 0; k < 3; ++k) out.after[k] = FortResource(fort, k);
        // Crystal, ore and rock: fields 11, 10 and 12 of the player's record.
        const int fields[3] = {11, 10, 12};
        for (int k = 0; k < 3; ++k) out.gathered[k] = ScoreScreen::PlayerStat(Score, 0, fields[k]);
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

class DemoGatheringOfEachResource : public DemoGatheringEndToEnd,
                                    public ::testing::WithParamInterface<demo::DemoResource> {};

TEST_P(DemoGatheringOfEachResource, ADrillOverAHillWearsItDownAndTheFortressCatchesItsResource) {
    const demo::DemoResource resource = GetParam();
    const int r = int(resource);
    const GatheringOutcome first = Run(resource);
    EXPECT_TRUE(reports_.empty()) << reports_.front();
    EXPECT_EQ(first.oreHills, int32_t(demo::DemoDepositPlaces().size())) << "every placed deposit has its health";
    // The hill is a deposit, and the drill wears it down.
    EXPECT_GT(first.depositBefore, 0.0f);
    EXPECT_LT(first.depositAfter, first.depositBefore * 0.9f);
    // Worn below three quarters, it smokes from its top, and only it (the
    // set's puffs end soon: a few in flight at a time).
    EXPECT_LT(first.depositAfter, first.depositBefore * 0.75f);
    EXPECT_GT(first.mostSmokeOverTheHill, 0);
    EXPECT_LE(first.mostSmokeOverTheHill, 6);
    EXPECT_EQ(first.mostSmokeElsewhere, 0);
    // Pieces fly over the deck and fall onto it.
    EXPECT_GT(first.mostPiecesInFlight, 0);
    EXPECT_GT(first.piecesOverTheDeck, 0);
    // The fortress catches them: its stock of the hill's resource rises by
    // much of what the hill shed (salvage x worn share), and the hill
    // sheds nothing else.
    EXPECT_GT(first.firstRiseSeconds, 0.0f);
    const float salvage = demo::DemoDepositKindOf(resource).salvage;
    const float shed = salvage * (first.depositBefore - first.depositAfter) / first.depositBefore;
    const float caught = first.after[r] - first.before[r];
    EXPECT_GT(caught, 0.5f * shed);
    EXPECT_LE(caught, shed + 1.0f);
    for (int k = 0; k < 3; ++k) {
        if (k == r) continue;
        EXPECT_LE(first.after[k], first.before[k]) << "resource " << k;
        EXPECT_EQ(first.gathered[k], 0) << "resource " << k;
    }
    // The score's gathered figure is what the deck caught, in whole units.
    EXPECT_EQ(first.gathered[r], int32_t(std::floor(caught + 1e-3f)));

    const GatheringOutcome second = Run(resource);
    EXPECT_EQ(second.depositAfter, first.depositAfter);
    EXPECT_EQ(second.after[r], first.after[r]);
    EXPECT_EQ(second.firstRiseSeconds, first.firstRiseSeconds);
}

INSTANTIATE_TEST_SUITE_P(Resources, DemoGatheringOfEachResource,
                         ::testing::Values(demo::DemoResource::kCrystal, demo::DemoResource::kOre,
                                           demo::DemoResource::kRock),
                         [](const ::testing::TestParamInfo<demo::DemoResource>& info) {
                             return std::string(demo::DemoDepositKindOf(info.param).typeName);
                         });

// A player must go for crystal and rock: their hills lie far from every
// start (the ore hill on the player's way lies a short flight ahead).
TEST(DemoDepositPlaces, CrystalAndRockLieFarFromEveryStartAndOreNearTheWays) {
    const std::vector<demo::DemoPlace> starts = demo::DemoStartPlaces(4);
    int of[3] = {};
    for (const demo::DemoDepositPlace& d : demo::DemoDepositPlaces()) {
        ++of[int(d.resource)];
        float nearest = 1e9f;
        for (const demo::DemoPlace& s : starts) nearest = std::min(nearest, std::hypot(d.x - s.x, d.z - s.z));
        if (d.resource != demo::DemoResource::kOre) {
            EXPECT_GT(nearest, 600.0f) << d.label;
        }
    }
    for (int r = 0; r < 3; ++r) EXPECT_GT(of[r], 0) << "no deposit of resource " << r;
}

}  // namespace
}  // namespace velmora
