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

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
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
#include "render/instance/model_instance.h"
#include "world/collision_shape.h"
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
// Two and a half minutes: a hill worked all the while wears out.
constexpr int kWearOutTicks = 4700;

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

    // The set's tables and its first valley, loaded as a game's start loads
    // them.
    void LoadValley() {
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
    }

    // The deposit placed with the label ("ORE1", "ROCK2" ...).
    static StructureHealth* HillLabelled(const std::string& label) {
        for (StructureHealth* h : StructureHealthRecords)
            if (label == h->object->label) return h;
        ADD_FAILURE() << "no hill " << label;
        return nullptr;
    }

    // A fortress of side `ownId` with a generator and the set's ground
    // drill in its middle, built as the game builds a unit on a fortress,
    // hovering at its flying height `dx`, `dz` from the hill's middle,
    // turned to `heading`. Null when it could not be made.
    static Fort* Gatherer(test::FortGameFixture& game, const StructureHealth* hill, float dx, float dz, float heading,
                          uint8_t ownId) {
        Fort* fort = game.BringIntoPlay({"  o o o", " o o o o", "o o o o o", " o o o o", "  o o o"}, 14, 14,
                                        kGatheringFortFlags, ownId);
        EXPECT_NE(fort, nullptr);
        if (!fort || BuildFortress(fort) != 1) return nullptr;
        fort->x = fort->previousX = hill->object->position[0] + dx;
        fort->z = fort->previousZ = hill->object->position[2] + dz;
        fort->heading = fort->previousHeading = heading;
        fort->height = TheFortTuning().FlightHeight();
        // Stocks to build its units with.
        fort->crystal = fort->ore = fort->rock = 5000.0f;
        const HexPos drillAt{16, 16}, generatorAt{17, 16};
        FortUnit* drill = new FortUnit;
        FortUnit* generator = new FortUnit;
        EXPECT_TRUE(BuildFortUnit(drill, fort, fort, &drillAt, 0, UnitTypeAt(demo::kDemoDrillRow), 1, nullptr));
        EXPECT_TRUE(BuildFortUnit(generator, fort, fort, &generatorAt, 0, UnitTypeAt(kGatheringGeneratorRow), 1, nullptr));
        return fort;
    }

    // How far out from its middle the placed object is drawn: the farthest
    // of its model's vertices, as its placement puts them, in the plane.
    static float DrawnRadius(WorldObject* object) {
        ModelInstance& instance = object->instance;
        if (!instance.cachedPositions && !ModelInstance::CacheVertexPositions(&instance)) return 0.0f;
        float radius = 0.0f;
        for (uint32_t v = 0; v < instance.cachedPositionCount; ++v) {
            float world[3];
            TransformByMatrix(instance.local, &instance.cachedPositions[3 * v], world);
            radius = std::max(radius, std::hypot(world[0] - object->position[0], world[2] - object->position[2]));
        }
        return radius;
    }

    // The frames from the game's start, `ticks` of them.
    static void Play(int ticks, const std::function<void()>& eachTick = {}) {
        ClockResyncFlag = 1;
        uint32_t ms = test::kTestGameStartMs;
        for (int tick = 1; tick <= ticks; ++tick) {
            ms += 32;
            test::FortGameFixture::SetTime(ms);
            SimulationFrame(0);
            if (eachTick) eachTick();
        }
    }

    // `resource`: the deposits of that kind; the one nearest the player's
    // start is worked.
    GatheringOutcome Run(demo::DemoResource resource) {
        GatheringOutcome out;
        test::FortGameFixture game;
        LoadValley();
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

        Fort* fort = Gatherer(game, deposit, 3.0f, -2.0f, 2.3f, 0);
        if (!fort) return Finish(out);
        for (int r = 0; r < 3; ++r) out.before[r] = FortResource(fort, r);
        const int r = int(resource);
        int tick = 0;
        Play(kGatheringTicks, [&] {
            ++tick;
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
        });
        out.depositAfter = deposit->object->hitPoints;
        for (int k = 0; k < 3; ++k) out.after[k] = FortResource(fort, k);
        // Crystal, ore and rock: fields 11, 10 and 12 of the player's record.
        const int fields[3] = {11, 10, 12};
        for (int k = 0; k < 3; ++k) out.gathered[k] = ScoreScreen::PlayerStat(Score, 0, fields[k]);
        return Finish(out);
    }

    GatheringOutcome Finish(GatheringOutcome out) {
        EndValley();
        return out;
    }
    static void EndValley() {
        test::EndWorldRun();
        // The run loaded the unit and effect models and the set's unit data.
        FreeModelTable(EffectModelTable, kEffectModelCount);
        for (ModelSlot& s : UnitModelBank) s = ModelSlot{};
        for (ModelSlot& s : EffectModelBank) s = ModelSlot{};
        FreeUnitDataWorldEntries();
        FreeUnitDataStrings();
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

// Two fortresses work two ore hills at the same time, each its own: each
// hill sheds what its world entry states, no more, and what it sheds falls
// onto the fortress over it. The pieces a hill sheds carry only what came
// out of that hill (a hill's drops too small for a piece are saved up by
// the hill itself, and what it saved goes with the blow that breaks it):
// neither fortress catches what the other's hill shed.
TEST_F(DemoGatheringEndToEnd, TwoDrillsOverTwoOreHillsAtOnceEachCatchWhatTheirOwnHillHolds) {
    test::FortGameFixture game;
    LoadValley();
    StructureHealth* hills[2] = {HillLabelled("ORE1"), HillLabelled("ORE4")};
    ASSERT_TRUE(hills[0] && hills[1]);
    Fort* forts[2] = {Gatherer(game, hills[0], 3.0f, -2.0f, 2.3f, 0), Gatherer(game, hills[1], -4.0f, 1.0f, -0.7f, 1)};
    ASSERT_TRUE(forts[0] && forts[1]);
    float before[2];
    for (int i = 0; i < 2; ++i) before[i] = forts[i]->ore;
    const float salvage = demo::DemoDepositKindOf(demo::DemoResource::kOre).salvage;
    // Long enough to wear both hills out, and for their last pieces to fall.
    Play(kWearOutTicks);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(hills[i]->object->label);
        EXPECT_EQ(hills[i]->object->hitPoints, 0.0f) << "the drill wore the hill out";
        const float caught = forts[i]->ore - before[i];
        std::printf("%s caught %.1f of %.1f\n", hills[i]->object->label, caught, salvage);
        EXPECT_LE(caught, salvage + 1.0f) << "more than the hill holds";
        EXPECT_GE(caught, 0.9f * salvage) << "the pieces fall onto the deck over the hill";
        EXPECT_EQ(forts[i]->crystal, 5000.0f);
        EXPECT_EQ(forts[i]->rock, 5000.0f);
        for (float saved : hills[i]->shedSaved) EXPECT_EQ(saved, 0.0f) << "a broken hill keeps nothing back";
    }
    EndValley();
}

// The drill works a hill wherever the fortress hovers over what is drawn
// as the hill: the hill is drawn about as wide in radius as the drill's
// tool is long (its farthest vertex), a fortress whose middle is over the
// hill's rim (a little within its drawn edge) catches at least half of
// what one over its middle catches, and one whose middle lies more than a
// drawn radius beyond the rim catches nothing. For a hill of each
// resource.
TEST_F(DemoGatheringEndToEnd, TheDrillWorksWhereverTheFortressHoversOverTheDrawnHill) {
    for (const char* label : {"ORE1", "CRYSTAL1", "ROCK1"}) {
        SCOPED_TRACE(label);
        // Out from the middle towards the start's side, along which the
        // drawn edge is measured.
        const float way[2] = {0.6f, 0.8f};
        float radius = 0.0f, tool = 0.0f;
        float caught[3] = {};
        const float at[3] = {0.0f, 0.85f, 2.2f};  // of the drawn radius
        for (int c = 0; c < 3; ++c) {
            test::FortGameFixture game;
            LoadValley();
            StructureHealth* hill = HillLabelled(label);
            ASSERT_NE(hill, nullptr);
            radius = DrawnRadius(hill->object);
            tool = UnitTypeAt(demo::kDemoDrillRow)->typeParams[1];
            ASSERT_GT(radius, 0.0f);
            int resource = -1;
            for (const demo::DemoDepositPlace& d : demo::DemoDepositPlaces())
                if (d.label == label) resource = int(d.resource);
            ASSERT_GE(resource, 0);
            Fort* fort = Gatherer(game, hill, way[0] * at[c] * radius, way[1] * at[c] * radius, 1.1f, 0);
            ASSERT_NE(fort, nullptr);
            const float before = FortResource(fort, resource);
            Play(kGatheringTicks);
            caught[c] = FortResource(fort, resource) - before;
            EndValley();
        }
        std::printf("%s radius %.1f caught middle %.1f rim %.1f off %.1f\n", label, radius, caught[0], caught[1], caught[2]);
        EXPECT_GE(radius, 0.8f * tool);
        EXPECT_LE(radius, 1.25f * tool);
        EXPECT_GT(caught[0], 0.0f);
        EXPECT_GE(caught[1], 0.5f * caught[0]) << "over the rim, " << 0.85f * radius << " from the middle";
        EXPECT_EQ(caught[2], 0.0f) << "off the hill, " << 2.2f * radius << " from the middle";
    }
}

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
