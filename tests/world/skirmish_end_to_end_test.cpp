// End to end, a skirmish: a world written by the fixture writers (a
// mountain, a silo, an ore deposit, a jump gate and a wind) is loaded by the
// real world load; three fortresses on two teams fly in it through the real
// simulation frame, their guns fire at each other's units, the silo fires
// at the nearest, a shell on the deposit makes it shed resources, the wind
// drifts them, and the permitted one drifts into the gate, is taken and
// vanishes.
// A digest of the whole state every 100 ticks is the same in two runs, and
// in a second process of the program.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "fort/fort.h"
#include "fort/fort_mesh.h"
#include "fort/last_hex_hit.h"
#include "frontend/front_end_state.h"
#include "game/game_clock.h"
#include "game/proj_type.h"
#include "game/session_pools.h"
#include "game/simulation_frame.h"
#include "game/unit_data.h"
#include "host/system/message_box.h"
#include "platform/base/game_random.h"
#include "world/cell_objects.h"
#include "render/model/model_records.h"
#include "render/model/model_slots.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/fort_tuning_fixture.h"
#include "support/fort/model_folder.h"
#include "support/fort/recording_fakes.h"
#include "support/fort/world_run_end.h"
#include "support/gamedata_writer.h"
#include "support/layer_file_writer.h"
#include "support/model_file_writer.h"
#include "support/models_txt_writer.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"
#include "unit/structure_health.h"
#include "unit/unit_drops.h"
#include "unit/world_structures.h"
#include "world/jump_gate.h"
#include "world/sector_maps.h"
#include "world/wind_field.h"
#include "world/world_loading.h"
#include "world/world_model.h"

namespace velmora {
namespace {

constexpr const char* kSkirmishWorld = ".\\worlds\\skirmish";
constexpr float kFlightHeight = 30.0f;
constexpr int kShell = 10;
constexpr int kSkirmishTicks = 600;
constexpr float kGateZ = 360.0f;
constexpr uint32_t kFortFlags = kFortPresent | kFortDrawn | kFortMayFly | kFortCollidesWithWorld | kFortPlaneHits |
                                kFortHexWalkHits | kFortOutlineHits;

ModelDesc OpenPyramid() {
    std::vector<ModelVertexDesc> v(5);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) v[size_t(i)].x = corners[i][0], v[size_t(i)].z = corners[i][1];
    v[4].y = 1.5f;
    return SingleRecordModel(PlainMaterial("rock", 0.5f, 0.5f, 0.5f), v,
                             {{0, 4, 1, 0}, {1, 4, 2, 0}, {2, 4, 3, 0}, {3, 4, 0, 0}});
}

void Mix(uint64_t& h, const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
}

// Everything that moves or changes: the fortresses, their units, the moving
// objects of every pool, the gates and the last hit.
uint64_t Digest() {
    uint64_t h = 14695981039346656037ull;
    for (Fort* f = TheFortList.first; f; f = f->next) {
        for (float v : {f->x, f->z, f->heading, f->velocityX, f->velocityZ, f->turnRate, f->speed, f->appearScale})
            Mix(h, &v, 4);
        Mix(h, &f->effectiveFlags, 4);
        Mix(h, f->hexGrid, sizeof f->hexGrid);
        const int32_t units = f->units ? f->units->count : 0;
        Mix(h, &units, 4);
        for (int32_t i = 0; i < units; ++i) Mix(h, &static_cast<FortUnit*>(f->units->data[i])->hitPoints, 4);
        const bool linked = f->gateLink != nullptr;
        Mix(h, &linked, 1);
    }
    for (int n = 0; n < kMovingObjectListCount; ++n)
        for (MovingObject* o = ActiveObjects[n].head; o; o = o->next) Mix(h, o->position, sizeof o->position);
    for (JumpGate* g : JumpGates) {
        Mix(h, &g->state, 4);
        Mix(h, &g->proximity, 4);
        Mix(h, &g->heldCount, 4);
        Mix(h, g->owner->typeParams, sizeof g->owner->typeParams);
    }
    Mix(h, &LastHexHit.x, sizeof LastHexHit.x);
    Mix(h, &LastHexHit.y, sizeof LastHexHit.y);
    return h;
}

int32_t HexesStanding(const Fort& f) {
    int32_t n = 0;
    for (HexCell c : f.hexGrid) n += (c & kHexPresent) ? 1 : 0;
    return n;
}

struct SkirmishOutcome {
    std::vector<uint64_t> digests;
    int32_t shotsFired = 0;
    int32_t hexesLost = 0;
    int32_t unitsLost = 0;
    int32_t groundLoads = 0;
    float drift[3] = {};  // how far each fortress moved in z
    int32_t siloShots = 0;
    float depositHitPoints = 0.0f;
    float resourcesShed = 0.0f;  // saved up, plus the pieces thrown
    bool gateTookC = false;
    bool cVanished = false;
    int32_t jumpSounds = 0;
};

class SkirmishEndToEnd : public ::testing::Test {
protected:
    void WriteWorld() {
        test::GameDataWriter data;
        data.AddWorld(data.AddString("Nothing"));
        data.WriteTo(dir_.Path());
        dir_.Write("worlds/skirmish/models.txt",
                   test::WriteModelsTxt({{"mountain", "pyr", "Pyr", ""},
                                         {"silo", "box", "Silo", ""},
                                         {"ore", "pyr", "Ore", ""},
                                         {"jumpgate", "gate", "Gate", ""},
                                         {"wind", "box", "Wind", ""}}));
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(WriteUnt(OpenPyramid(), &bytes));
        dir_.Write("worlds/skirmish/pyr.UNT", bytes);
        ASSERT_TRUE(WriteUnt(CubeModel(), &bytes));
        dir_.Write("worlds/skirmish/box.UNT", bytes);
        ASSERT_TRUE(WriteUnt(GateModel(), &bytes));
        dir_.Write("worlds/skirmish/gate.UNT", bytes);
        test::LayerObjectSpec mountain, silo, ore, gate, wind;
        mountain.position[0] = 400.0f;
        mountain.scale[0] = mountain.scale[1] = mountain.scale[2] = 40.0f;
        mountain.modelIndex = 0;
        silo.position[0] = -250.0f, silo.position[1] = 10.0f, silo.position[2] = 150.0f;
        silo.scale[0] = silo.scale[1] = silo.scale[2] = 10.0f;
        silo.modelIndex = 1;
        ore.position[0] = 400.0f, ore.position[2] = 300.0f;
        ore.scale[0] = ore.scale[1] = ore.scale[2] = 20.0f;
        ore.modelIndex = 2;
        gate.position[2] = kGateZ;
        gate.modelIndex = 3;
        // A wind over the battlefield blowing towards +z (heading 0).
        wind.scale[0] = wind.scale[2] = 600.0f;
        wind.position[2] = 100.0f;
        wind.modelIndex = 4;
        wind.label = "150000";
        dir_.Write("worlds/skirmish/world.lay", test::LayerFileWriter()
                                                   .Objects({mountain, silo, ore, gate, wind})
                                                   .Names({"Pyr", "Silo", "Ore", "Gate", "Wind"})
                                                   .End(5, 16)
                                                   .Bytes());
    }

    // A fortress of three rows with a gun in the middle, at (x, z).
    Fort* Bring(test::FortGameFixture& game, float x, float z, uint8_t side) {
        Fort* f = game.BringIntoPlay({"o o o", " o u o", "o o o"}, 15, 15, kFortFlags, side);
        // Its mesh and outline, as a drawn fortress gets them.
        if (!f || BuildFortress(f) != 1) return nullptr;
        f->x = f->previousX = x;
        f->z = f->previousZ = z;
        f->height = kFlightHeight;
        f->boundingReach = 40.0f;
        f->boundingReach8 = 320.0f;
        return f;
    }

    SkirmishOutcome Run() {
        SkirmishOutcome out;
        test::FortGameFixture game;
        test::RecordingSoundSink sounds;
        CreateMovingObjectPools();
        for (int row = 0; row < kProjTypeCount; ++row) {
            ProjType& p = *ProjTypeAt(row);
            std::memset(&p, 0, sizeof p);
            p.index = uint8_t(row);
            p.launchSound = 65535;
            p.fortCheckPeriod = 32;
            p.worldCheckPeriod = 32;
            p.pullPeriod = 32;
        }
        ProjType& shell = *ProjTypeAt(kShell);
        shell.motionKind = 1;
        shell.aimMode = 1;
        shell.seekSpeed = 8.0f;
        shell.minFlightTime = 2.0f;
        shell.loft = 0.5f;
        shell.gravity = 0.05f;
        shell.damage = 400.0f;
        shell.damageKind = 1;
        shell.lifetime = 300;
        shell.objectFlags = kObjectCollides | kObjectFortChecks | kObjectDamagesOtherUnits | kObjectCratersOtherHexes |
                            kObjectWorldChecks | kObjectDiesAtLifetime;
        UnitType& gunType = *UnitTypeAt(test::kTestUnitSmall);
        gunType.weaponProjType = kShell;
        gunType.armour[0] = 1.0f;
        LastHexHit = LastHexHitRecord{};
        FortTuning& t = TheFortTuning();
        t.At(0x19c) = kFlightHeight;  // gate and flight height
        t.At(0x1a8) = 0.0f;           // ground level

        // The world, through the real load; the wind as the game builds it.
        InitWorld();
        WorldDirectory = kSkirmishWorld;
        CurrentMission = 1;
        SetupGameFlag = 1;
        NetworkGameFlag = 0;
        AlternateViewSwitch = 0;
        const int32_t groundLoads = TheCellObjectCalls.groundLoads;
        const char* folders[] = {kSkirmishWorld, nullptr};
        LoadWorld(folders);
        BuildWindField();
        out.groundLoads = TheCellObjectCalls.groundLoads - groundLoads;
        EXPECT_EQ(ModelTypeCount, 5);
        EXPECT_EQ(JumpGates.size(), 1u);
        EXPECT_EQ(MountainList.size(), 1u);
        EXPECT_EQ(OreList.size(), 1u);
        EXPECT_EQ(StructureList.size(), 1u);

        // The deposit: 1000 hit points, salvage 10, crystal debris.
        WorldObject* deposit = nullptr;
        for (WorldObject* o = WorldLayers[kLayerWorld].objects; o; o = o->next)
            if (WorldObjectCategory(*o) == kCategoryOre) deposit = o;
        EXPECT_NE(deposit, nullptr);
        if (!deposit) return out;
        deposit->hitPoints = deposit->maxHitPoints = 1000.0f;
        deposit->typeParams[kDepositDebrisClassParam] = 4.0f;
        deposit->typeParams[kDepositSalvageParam] = 10.0f;
        ResetResourceDropAccumulators();

        // Two fortresses of side 1 and one of side 2, which may use gates of
        // group 0.
        Fort* a = Bring(game, -70.0f, 0.0f, 1);
        Fort* b = Bring(game, 70.0f, 0.0f, 1);
        Fort* c = Bring(game, 0.0f, 180.0f, 2);
        EXPECT_TRUE(a && b && c);
        if (!a || !b || !c) return out;
        c->ai.objectMask = 1;
        Fort* forts[3] = {a, b, c};
        float startZ[3];
        int32_t hexes = 0, units = 0;
        for (int i = 0; i < 3; ++i) {
            startZ[i] = forts[i]->z;
            hexes += HexesStanding(*forts[i]);
            units += forts[i]->units->count;
        }
        // The clock starts with the game.
        ClockResyncFlag = 1;
        // The silo (of no side) shoots at the nearest fortress in its reach.
        EXPECT_EQ(WorldStructures.size(), 1u);
        WorldStructure* silo = WorldStructures.empty() ? nullptr : WorldStructures[0];
        uint32_t siloReady = silo ? silo->nextFireTime : 0;
        uint32_t ms = test::kTestGameStartMs;
        for (int tick = 1; tick <= kSkirmishTicks; ++tick) {
            if (tick % 20 == 0) {
                // Each gun that still stands fires at the nearest enemy's gun.
                for (Fort* shooter : forts) {
                    FortUnit* gun = shooter->units && shooter->units->count ? shooter->UnitAt(kCoreHex) : nullptr;
                    if (!gun || !(shooter->effectiveFlags & kFortPresent)) continue;
                    Fort* enemy = shooter == c ? (tick % 40 ? a : b) : c;
                    FortUnit* target = enemy->units && enemy->units->count ? enemy->UnitAt(kCoreHex) : nullptr;
                    if (!target || !(enemy->effectiveFlags & kFortPresent)) continue;
                    gun->rampedValues[16] = 100.0f;
                    gun->primaryTarget = TargetRef{kTargetUnit, target, 0, 0, 0};
                    if (gun->FireWeapon(0, 0.0f, 0)) ++out.shotsFired;
                }
            }
            if (tick == 100) {
                // A shell falls on the deposit.
                const float above[3] = {400.0f, 60.0f, 300.0f}, down[3] = {0.0f, -2.0f, 0.0f};
                EXPECT_NE(MovingObject::LaunchWithVelocity(&FreeObjects[kProjectilePool], ProjTypeAt(kShell), above, down),
                          nullptr);
            }
            ms += 32;
            test::FortGameFixture::SetTime(ms);
            SimulationFrame(0);
            if (c->gateLink) out.gateTookC = true;
            if (silo && silo->nextFireTime != siloReady) {
                ++out.siloShots;
                siloReady = silo->nextFireTime;
            }
            if (tick % 100 == 0) out.digests.push_back(Digest());
        }
        out.cVanished = !(c->effectiveFlags & kFortPresent);
        out.depositHitPoints = deposit->hitPoints;
        // What the deposit saved up of its shedding (its own) and the
        // game's accumulators.
        out.resourcesShed = ResourceDropAccumulators[0] + ResourceDropAccumulators[1] + ResourceDropAccumulators[2];
        for (const StructureHealth* h : StructureHealthRecords)
            if (h->object == deposit) out.resourcesShed += h->shedSaved[0] + h->shedSaved[1] + h->shedSaved[2];
        for (MovingObject* r = ActiveObjects[kResourcePool].head; r; r = r->next) out.resourcesShed += 1.0f;
        for (int i = 0; i < 3; ++i) {
            out.drift[i] = forts[i]->z - startZ[i];
            out.hexesLost += HexesStanding(*forts[i]);
            out.unitsLost += forts[i]->units->count;
        }
        out.hexesLost = hexes - out.hexesLost;
        out.unitsLost = units - out.unitsLost;
        for (const auto& p : sounds.played) out.jumpSounds += p.id == JumpGate::kJumpSound ? 1 : 0;

        // The session's end.
        test::EndWorldRun();
        return out;
    }

    void SetUp() override {
        ASSERT_TRUE(folder_.Ready());
        SetHeadlessMessageBoxAnswerer([this](const char* text, const char*, uint32_t) {
            reports.push_back(text ? text : "");
            return 1;
        });
        WriteWorld();
        ASSERT_EQ(LoadUnitDataFile(), 0);
    }
    void TearDown() override {
        SetHeadlessMessageBoxAnswerer(nullptr);
        FreeUnitDataWorldEntries();
        FreeUnitDataStrings();
        SetUniformWind(0.0f, 0.0f);
    }

    test::TestModelFolder folder_;
    const test::TempDir& dir_ = folder_.Dir();
    std::vector<std::string> reports;
};

// Set in a second process of this program: its run's digests go to this
// file, one per line, and nothing is checked there.
constexpr const char* kDigestFileVariable = "VELMORA_SKIRMISH_DIGESTS";

// The digests of the same skirmish run by a fresh process of this program.
std::vector<uint64_t> DigestsOfAnotherProcess(const std::string& path) {
    std::vector<uint64_t> digests;
    setenv(kDigestFileVariable, path.c_str(), 1);
    char exe[] = "/proc/self/exe";
    char filter[] = "--gtest_filter=SkirmishEndToEnd.*";
    char* argv[] = {exe, filter, nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, exe, nullptr, nullptr, argv, environ);
    unsetenv(kDigestFileVariable);
    if (spawned != 0) return digests;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return digests;
    std::ifstream in(path);
    for (unsigned long long d; in >> d;) digests.push_back(uint64_t(d));
    return digests;
}

TEST_F(SkirmishEndToEnd, TwoSidesFightTheWindDriftsAndTheGateTakesThePermittedFortSameTwice) {
    if (const char* path = std::getenv(kDigestFileVariable)) {
        const SkirmishOutcome run = Run();
        std::ofstream out(path);
        for (uint64_t d : run.digests) out << (unsigned long long)d << "\n";
        return;
    }
    const SkirmishOutcome first = Run();
    EXPECT_TRUE(reports.empty()) << reports.front();
    EXPECT_EQ(first.groundLoads, 1);
    ASSERT_EQ(first.digests.size(), size_t(kSkirmishTicks / 100));
    // The fight.
    EXPECT_GT(first.shotsFired, 0);
    EXPECT_GT(first.hexesLost, 0);
    EXPECT_GT(first.unitsLost, 0);
    // The silo fires every five seconds while a fortress is in its reach.
    EXPECT_GE(first.siloShots, 2);
    // The deposit, struck, sheds resources.
    EXPECT_LT(first.depositHitPoints, 1000.0f);
    EXPECT_GT(first.resourcesShed, 0.0f);
    // The wind carries every fortress towards +z.
    for (float d : first.drift) EXPECT_GT(d, 5.0f);
    // The permitted fortress reaches the gate, is taken and vanishes.
    EXPECT_TRUE(first.gateTookC);
    EXPECT_TRUE(first.cVanished);
    EXPECT_EQ(first.jumpSounds, 1);

    const SkirmishOutcome second = Run();
    EXPECT_EQ(second.digests, first.digests);
    EXPECT_EQ(second.shotsFired, first.shotsFired);
    EXPECT_EQ(second.hexesLost, first.hexesLost);
    EXPECT_EQ(second.siloShots, first.siloShots);
    EXPECT_EQ(second.resourcesShed, first.resourcesShed);
    // And a fresh process of the program.
    EXPECT_EQ(DigestsOfAnotherProcess(dir_.Path() + "/digests.txt"), first.digests);
}

}  // namespace
}  // namespace velmora
