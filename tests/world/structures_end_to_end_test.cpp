// End to end: a test-built world with a silo and an ore deposit is loaded
// by the real world load, which gives the silo its structure and the
// deposit its health record. The real simulation frame then runs on a
// manual clock from a fixed seed: the silo fires at the fortress in range
// every 5000 ms and its shells strike the fortress; shells dropped on the
// deposit break it and it sheds its resources. Two runs give the same
// state.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fort/fort.h"
#include "fort/last_hex_hit.h"
#include "frontend/front_end_state.h"
#include "game/game_clock.h"
#include "game/proj_type.h"
#include "game/session_pools.h"
#include "game/simulation_frame.h"
#include "game/unit_data.h"
#include "host/system/message_box.h"
#include "platform/base/game_random.h"
#include "render/model/model_slots.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/model_folder.h"
#include "support/gamedata_writer.h"
#include "support/layer_file_writer.h"
#include "support/model_file_writer.h"
#include "support/models_txt_writer.h"
#include "unit/moving_object.h"
#include "unit/silo.h"
#include "unit/structure_health.h"
#include "unit/unit_drops.h"
#include "unit/world_structures.h"
#include "world/cell_set.h"
#include "world/collision_shape.h"
#include "world/sector_maps.h"
#include "world/world_loading.h"
#include "world/world_model.h"

namespace velmora {
namespace {

constexpr const char* kRangeWorld = ".\\worlds\\range";
constexpr int kShellRow = 40;      // the silo's weapon
constexpr int kDropShellRow = 41;  // the shells dropped on the deposit
constexpr float kSiloX = 1000.0f, kSiloZ = 2000.0f;
constexpr float kOreX = 1400.0f, kOreZ = 2000.0f;
constexpr float kSalvage = 120.0f;
constexpr uint32_t kHitFlags = kFortPresent | kFortDrawn | kFortPlaneHits | kFortHexWalkHits | kFortOutlineHits;

struct StructuresOutcome {
    int siloShots = 0;
    int32_t fortPointsLost = 0;
    int32_t friendPointsLost = 0;
    float oreHitPoints = -1.0f;
    uint32_t oreFlags = 0;
    float dropped = 0.0f;  // the resource objects' amounts
    int dropPieces = 0;
    std::vector<float> digest;  // every active object's position and every fortress's pose
};

int32_t HexPoints(const Fort& f) {
    int32_t sum = 0;
    for (HexCell c : f.hexGrid)
        if (c & kHexPresent) sum += int32_t(HexHitPoints(c));
    return sum;
}

// A square pyramid of base half size 1 and apex 1.5 (closed underneath).
ModelDesc Pyramid() {
    std::vector<ModelVertexDesc> v(5);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) v[size_t(i)].x = corners[i][0], v[size_t(i)].z = corners[i][1];
    v[4].y = 1.5f;
    return SingleRecordModel(PlainMaterial("ore", 0.6f, 0.4f, 0.2f), v,
                             {{0, 4, 1, 0}, {1, 4, 2, 0}, {2, 4, 3, 0}, {3, 4, 0, 0}, {0, 1, 2, 0}, {0, 2, 3, 0}});
}

class StructuresEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.Ready());
        test::GameDataWriter data;
        const int silo = data.AddWorld(data.AddString("SiloEntry"));
        data.SetWorldF32(silo, test::gamedata::kWorldHitPoints, 500.0f);
        const int ore = data.AddWorld(data.AddString("OreEntry"));
        data.SetWorldF32(ore, test::gamedata::kWorldHitPoints, 100.0f);
        data.SetWorldF32(ore, 12 + 4 * kDepositDebrisClassParam, 4.0f);  // crystal
        data.SetWorldF32(ore, 12 + 4 * kDepositSalvageParam, kSalvage);
        data.WriteTo(dir_.Path());
        ASSERT_EQ(LoadUnitDataFile(), 0);
        game_ = std::make_unique<test::FortGameFixture>();
        FortTuning& t = TheFortTuning();
        ASSERT_EQ(t.FlightHeight(), 6.0f);  // the fortresses' deck height (and the gate height)
        t.At(0x1a8) = 0.0f;   // ground level
        for (int r = 0; r < 3; ++r)
            for (int l = 0; l < 4; ++l) t.At(size_t(56 + 16 * r + 4 * l)) = 1.0f + 10.0f * float(l);
        SetHeadlessMessageBoxAnswerer([](const char*, const char*, uint32_t) { return 1; });
        InitWorld();
        WorldDirectory = kRangeWorld;
        CurrentMission = 1;
        SetupGameFlag = 0;
        NetworkGameFlag = 0;
        AlternateViewSwitch = 0;
        dir_.Write("worlds/range/models.txt", test::WriteModelsTxt({{"silo", "box", "Silo", "SiloEntry"},
                                                                    {"ore", "pyr", "Ore", "OreEntry"}}));
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(WriteUnt(CubeModel(), &bytes));
        dir_.Write("worlds/range/box.UNT", bytes);
        ASSERT_TRUE(WriteUnt(Pyramid(), &bytes));
        dir_.Write("worlds/range/pyr.UNT", bytes);
        test::LayerObjectSpec siloSpec, oreSpec;
        siloSpec.position[0] = kSiloX, siloSpec.position[1] = 5.0f, siloSpec.position[2] = kSiloZ;
        siloSpec.scale[0] = siloSpec.scale[1] = siloSpec.scale[2] = 5.0f;
        siloSpec.modelIndex = 0;
        oreSpec.position[0] = kOreX, oreSpec.position[2] = kOreZ;
        oreSpec.scale[0] = oreSpec.scale[1] = oreSpec.scale[2] = 20.0f;
        oreSpec.modelIndex = 1;
        dir_.Write("worlds/range/world.lay",
                   test::LayerFileWriter().Objects({siloSpec, oreSpec}).Names({"Silo", "Ore"}).End(2, 16).Bytes());
    }
    void TearDown() override {
        ClearSectorMaps();
        DeleteWorldStructures();
        for (StructureHealth* h : StructureHealthRecords) delete h;
        StructureHealthRecords.clear();
        FreeWorld();
        FreePools();
        ForgetStructureWeapons();
        ResetResourceDropAccumulators();
        FreeModelTable(WorldModelTable, kWorldModelCount);
        for (ModelSlot& s : WorldModelBank) s = ModelSlot{};
        ModelTypeCount = 0;
        WorldDirectory.clear();
        SetHeadlessMessageBoxAnswerer(nullptr);
        game_.reset();
        FreeUnitDataWorldEntries();
        FreeUnitDataStrings();
    }
    static void FreePools() {
        for (int n = 0; n < kMovingObjectListCount; ++n) {
            while (ActiveObjects[n].head) ActiveObjects[n].head->Release(0);
            FreeMovingObjectPool(MovingObjectRegistries[n]);
            DestroyGrowArrayHolder(&MovingObjectRegistries[n]);
            ActiveObjects[n] = FreeObjects[n] = MovingObjectList{};
        }
    }
    static void SetUpProjectileRows() {
        for (int row = 0; row < kProjTypeCount; ++row) {
            ProjType& p = *ProjTypeAt(row);
            std::memset(&p, 0, sizeof p);
            p.index = uint8_t(row);
            p.launchSound = 65535;
            p.fortCheckPeriod = p.worldCheckPeriod = p.pullPeriod = 32;
        }
        for (int row : {kShellRow, kDropShellRow}) {
            ProjType& shell = *ProjTypeAt(row);
            shell.motionKind = 1;
            shell.gravity = 0.05f;
            shell.damage = 45.0f;
            shell.damageKind = 1;
            shell.lifetime = 300;
            shell.objectFlags = kObjectCollides | kObjectFortChecks | kObjectWorldChecks | kObjectCratersOtherHexes |
                                kObjectDiesAtLifetime;
        }
        ProjType& shell = *ProjTypeAt(kShellRow);
        shell.kind = kSiloWeaponKind;
        shell.aimMode = 1;
        shell.seekSpeed = 4.0f;
        shell.minFlightTime = 1.0f;
        shell.loft = 0.5f;
        for (int row : {kStructureSmokeEffect, kStructureBreakEffect}) ProjTypeAt(row)->lifetime = 20;
        // Resource objects (crystal levels) rest where they land.
        for (int row = 53; row < 65; ++row) ProjTypeAt(row)->lifetime = 0;
    }

    StructuresOutcome Run() {
        GameSrand(2718);
        SetUpProjectileRows();
        ForgetStructureWeapons();
        ResetResourceDropAccumulators();
        CreateMovingObjectPools();
        const char* folders[] = {kRangeWorld, nullptr};
        LoadWorld(folders);
        StructuresOutcome out;
        EXPECT_EQ(WorldStructures.size(), 1u);
        EXPECT_EQ(StructureHealthRecords.size(), 1u);
        if (WorldStructures.size() != 1 || StructureHealthRecords.size() != 1) return out;
        auto* silo = dynamic_cast<Silo*>(WorldStructures[0]);
        EXPECT_NE(silo, nullptr);
        if (!silo) return out;
        EXPECT_EQ(silo->weapon, kShellRow);
        const SectorEntry* oreEntry = SectorMaps[kOreMap].Find(SectorKeyAt(kOreX, kOreZ));
        EXPECT_NE(oreEntry, nullptr);

        // A fortress of team 1 in range (250 from the silo), and another of
        // the silo's own team beside it, nearer.
        Fort* target = game_->BringIntoPlay({"o o o o o", " o o o o o", "o o o o o", " o o o o o", "o o o o o"},
                                            14, 14, kHitFlags, 1);
        Fort* friendly = game_->BringIntoPlay({"o"}, 16, 16, kHitFlags, 0);
        EXPECT_TRUE(target && friendly);
        if (!target || !friendly) return out;
        target->x = kSiloX, target->z = kSiloZ + 250.0f;
        friendly->x = kSiloX - 150.0f, friendly->z = kSiloZ;
        for (Fort* f : {target, friendly}) {
            f->height = 6.0f;
            f->boundingRadius = 6.0f;
            f->boundingReach = 40.0f;
            f->boundingReach8 = 320.0f;
            f->previousX = f->x, f->previousZ = f->z;
        }
        const int32_t fullPoints = HexPoints(*target);
        const int32_t friendPoints = HexPoints(*friendly);

        uint32_t ms = test::kTestGameStartMs;
        test::FortGameFixture::SetTime(ms);
        ClockResyncFlag = 1;  // game start: structures reset, health resynced
        int dropped = 0;
        for (int frame = 0; frame < 700; ++frame) {
            ms += 32;
            test::FortGameFixture::SetTime(ms);
            // Pin the fortresses where they are: only the shots move.
            for (Fort* f : {target, friendly}) f->height = 6.0f, f->velocityX = f->velocityZ = 0.0f;
            // Every 60 frames a shell falls onto the deposit's top.
            if (frame % 60 == 10 && dropped < 4) {
                const float at[3] = {kOreX + 1.0f, 60.0f, kOreZ - 1.0f};
                const float v[3] = {0.0f, -1.0f, 0.0f};
                MovingObject* o = MovingObject::LaunchWithVelocity(&FreeObjects[kProjectilePool],
                                                                   ProjTypeAt(kDropShellRow), at, v);
                EXPECT_NE(o, nullptr);
                if (o) o->flags = ProjTypeAt(kDropShellRow)->objectFlags, ++dropped;
            }
            const int before = CountOfRow(kShellRow);
            SimulationFrame(0);
            out.siloShots += CountOfRow(kShellRow) > before ? CountOfRow(kShellRow) - before : 0;
            if (frame % 100 == 99) AppendDigest(&out);
        }
        out.fortPointsLost = fullPoints - HexPoints(*target);
        out.friendPointsLost = friendPoints - HexPoints(*friendly);
        WorldObject* deposit = StructureHealthRecords[0]->object;
        out.oreHitPoints = deposit->hitPoints;
        out.oreFlags = deposit->structureFlags;
        for (MovingObject* r = ActiveObjects[kResourcePool].head; r; r = r->next, ++out.dropPieces)
            out.dropped += r->amount;
        for (Fort* f = TheFortList.first; f;) f = f->ResetFort();
        return out;
    }
    static int CountOfRow(int row) {
        int n = 0;
        for (MovingObject* o = ActiveObjects[kProjectilePool].head; o; o = o->next) n += o->type == ProjTypeAt(row);
        return n;
    }
    static void AppendDigest(StructuresOutcome* out) {
        for (int n = 0; n < kMovingObjectListCount; ++n)
            for (MovingObject* o = ActiveObjects[n].head; o; o = o->next)
                out->digest.insert(out->digest.end(), {o->position[0], o->position[1], o->position[2]});
        for (Fort* f = TheFortList.first; f; f = f->next) out->digest.push_back(float(HexPoints(*f)));
        for (WorldObject* w = WorldLayers[kLayerWorld].objects; w; w = w->next) out->digest.push_back(w->hitPoints);
    }

    test::TestModelFolder folder_;
    const test::TempDir& dir_ = folder_.Dir();
    std::unique_ptr<test::FortGameFixture> game_;
};

TEST_F(StructuresEndToEnd, TheSiloShootsTheFortressInRangeAndABrokenDepositShedsResources) {
    const StructuresOutcome first = Run();
    // 700 frames of 32 ms: shots at the start and every 5000 ms after.
    EXPECT_EQ(first.siloShots, 5);
    EXPECT_GT(first.fortPointsLost, 0);
    // The nearer fortress of the silo's own team is never shot at.
    EXPECT_EQ(first.friendPointsLost, 0);
    // Three shells of 45 break the deposit of 100 (below 10 after the third).
    EXPECT_EQ(first.oreHitPoints, 0.0f);
    EXPECT_EQ(first.oreFlags & kHealthDestroyedFlag, kHealthDestroyedFlag);
    EXPECT_GT(first.dropPieces, 0);
    // All of the deposit's salvage: what it had saved up below a piece's
    // size went with the blow that broke it, and none of it waits in the
    // game's own accumulators (where other deposits' drops would join it).
    EXPECT_NEAR(first.dropped, kSalvage, 1e-3f);
    for (float saved : ResourceDropAccumulators) EXPECT_EQ(saved, 0.0f);
    ASSERT_FALSE(first.digest.empty());

    // The same world, seed and clock give the same run.
    ClearSectorMaps();
    DeleteWorldStructures();
    for (StructureHealth* h : StructureHealthRecords) delete h;
    StructureHealthRecords.clear();
    FreePools();
    // A new game places its world in fresh objects, as the program's game
    // start gives them: the first run's broken deposit keeps its broken
    // bit in its old object (and a broken deposit neither smokes nor is
    // drawn).
    InitWorld();
    const StructuresOutcome second = Run();
    EXPECT_EQ(second.siloShots, first.siloShots);
    EXPECT_EQ(second.fortPointsLost, first.fortPointsLost);
    EXPECT_EQ(second.digest, first.digest);
}

}  // namespace
}  // namespace velmora
