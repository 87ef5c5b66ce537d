// A fortress's own moving objects in its frame, on a fortress away from the
// origin and turned: the aura the unit pass keeps, the death blast, which
// objects a crater and a reset release, and a shot handed to the world
// keeping its course.
#include <gtest/gtest.h>

#include <cmath>

#include "fort/fort.h"
#include "fort/fort_death.h"
#include "fort/fort_tick.h"
#include "fort/hex_geometry.h"
#include "game/session_pools.h"
#include "game/unit_data.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/recording_fakes.h"
#include "unit/moving_object.h"

namespace velmora {
namespace {

using test::FortGameFixture;

constexpr float kX = 1000.0f, kZ = 2000.0f, kHeading = 1.0f;
constexpr int kBlastType = 74;
constexpr int kAuraType = 80;
// Effect rows with the group flags a crater (1) and a reset (0xFF00) match.
constexpr int kHexBoundEffect = 20;   // group 0x1
constexpr int kLooseEffect = 21;      // group 0x100
constexpr int kOtherEffect = 22;      // group 0x10000: neither

class FortFrameObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateMovingObjectPools();  // the world's pools, which a reset hands objects to
        fort = game.BringIntoPlay({" o o o o o", "o o # o o", " o o o o o", "o o o o o"}, 14, 14);
        ASSERT_NE(fort, nullptr);
        fort->x = kX;
        fort->z = kZ;
        fort->heading = kHeading;
        fort->boundingRadius = 7.5f;  // as its mesh build leaves it
        fort->UpdateRenderTransform();
        ProjTypeAt(kHexBoundEffect)->groupFlags = 0x1;
        ProjTypeAt(kLooseEffect)->groupFlags = 0x100;
        ProjTypeAt(kOtherEffect)->groupFlags = 0x10000;
        ProjTypeAt(kBlastType)->groupFlags = 0xFF00;  // would be handed over were it not the blast
        ProjTypeAt(kAuraType)->groupFlags = 0xFF00;
    }
    void TearDown() override {
        for (Fort* f = TheFortList.first; f;) f = f->ResetFort();
        for (int n = 0; n < kMovingObjectListCount; ++n) {
            FreeMovingObjectPool(MovingObjectRegistries[n]);
            DestroyGrowArrayHolder(&MovingObjectRegistries[n]);
            ActiveObjects[n] = FreeObjects[n] = MovingObjectList{};
        }
        for (int row : {kHexBoundEffect, kLooseEffect, kOtherEffect, kBlastType, kAuraType})
            *ProjTypeAt(row) = ProjType{};
    }
    static int Count(const MovingObjectList& list) {
        int n = 0;
        for (const MovingObject* o = list.head; o; o = o->next) ++n;
        return n;
    }
    static bool Holds(const MovingObjectList& list, const MovingObject* object) {
        for (const MovingObject* o = list.head; o; o = o->next)
            if (o == object) return true;
        return false;
    }
    FortGameFixture game;
    test::RecordingSoundSink sounds;
    Fort* fort = nullptr;
};

TEST_F(FortFrameObjectsTest, TheAuraSitsOnTheCoreInTheFortressFrameSizedToTheFortress) {
    fort->timers[3] = 5;  // the countdown that gives the aura kind flag
    UpdateFortUnits(fort);  // the flag is set after the aura step
    ASSERT_TRUE(fort->kindFlags & kFortKindAura);
    EXPECT_EQ(fort->tick.aura, nullptr);
    UpdateFortUnits(fort);
    MovingObject* aura = fort->tick.aura;
    ASSERT_NE(aura, nullptr);
    EXPECT_TRUE(Holds(fort->activeObjects, aura));
    EXPECT_EQ(aura->parentMatrix, &fort->transform);
    EXPECT_EQ(aura->homeFort, fort);
    const HexCentre core = HexCellCentre(kCoreHex);
    EXPECT_FLOAT_EQ(aura->position[0], core.x);
    EXPECT_FLOAT_EQ(aura->position[1], 0.1f);
    EXPECT_FLOAT_EQ(aura->position[2], core.z);
    EXPECT_FLOAT_EQ(aura->drawScale, fort->boundingRadius);
    // Kept while the flag lasts; gone the tick after it.
    fort->timers[3] = 0;
    UpdateFortUnits(fort);
    EXPECT_EQ(fort->tick.aura, aura);
    UpdateFortUnits(fort);
    EXPECT_EQ(fort->tick.aura, nullptr);
    EXPECT_EQ(aura->dead, 1u);
}

TEST_F(FortFrameObjectsTest, TheDeathBlastStartsOverTheCoreInTheFortressFrame) {
    BeginFortDeath(fort, 3);
    RunFortDeath(fort);  // the spin ends
    ASSERT_EQ(fort->death.phase, 1);
    MovingObject* blast = fort->death.blast;
    ASSERT_NE(blast, nullptr);
    EXPECT_EQ(blast->parentMatrix, &fort->transform);
    const HexCentre core = HexCellCentre(kCoreHex);
    EXPECT_FLOAT_EQ(blast->position[0], core.x);
    EXPECT_FLOAT_EQ(blast->position[1], 0.1f);
    EXPECT_FLOAT_EQ(blast->position[2], core.z);
    // Seen in the world it lies over the fortress, not 2000 units away.
    float world[3] = {blast->position[0], blast->position[1], blast->position[2]};
    fort->LocalToWorld(world);
    EXPECT_LT(std::hypot(world[0] - kX, world[2] - kZ), 5.0f);
}

TEST_F(FortFrameObjectsTest, ACraterAndAResetReleaseByTheTypesGroupFlags) {
    const HexPos fortified{16, 15};
    ASSERT_TRUE(fort->Cell(fortified) & kHexFortified);
    MovingObject* bound = fort->SpawnEffectAtHex(fortified, kHexBoundEffect);
    MovingObject* loose = fort->SpawnEffectAtHex(fortified, kLooseEffect);
    MovingObject* other = fort->SpawnEffectAtHex(fortified, kOtherEffect);
    ASSERT_TRUE(bound && loose && other);
    EXPECT_EQ(bound->GroupFlags(), 0x1u);
    EXPECT_EQ(loose->GroupFlags(), 0x100u);
    // The fortified hex is held all round: it is cratered, releasing mask 1.
    fort->CraterFortHex(fortified, 1);
    ASSERT_TRUE(fort->Cell(fortified) & kHexCrater);
    EXPECT_FALSE(Holds(fort->activeObjects, bound));
    EXPECT_TRUE(Holds(fort->activeObjects, loose));
    EXPECT_TRUE(Holds(fort->activeObjects, other));

    // The reset hands 0xFF00 to the world: the loose effect flies on, the
    // death sequence's effects do not, and the rest are released.
    fort->timers[3] = 5;
    UpdateFortUnits(fort);
    UpdateFortUnits(fort);
    ASSERT_NE(fort->tick.aura, nullptr);
    BeginFortDeath(fort, 3);
    RunFortDeath(fort);
    ASSERT_NE(fort->death.blast, nullptr);
    const int worldBefore = Count(ActiveObjects[kProjectilePool]);
    fort->ReleaseObjects(kObjectGroupsHandedOver);
    EXPECT_EQ(Count(ActiveObjects[kProjectilePool]), worldBefore + 1);
    EXPECT_EQ(ActiveObjects[kProjectilePool].head->type, ProjTypeAt(kLooseEffect));
    EXPECT_NE(fort->death.blast, nullptr);
    EXPECT_NE(fort->tick.aura, nullptr);
    fort->RemoveObjectsByKind(kObjectGroupsAll);
    EXPECT_EQ(fort->activeObjects.head, nullptr);
    EXPECT_EQ(fort->death.blast, nullptr);  // forgotten with their release
    EXPECT_EQ(fort->tick.aura, nullptr);
    ActiveObjects[kProjectilePool].head->Release();
}

TEST_F(FortFrameObjectsTest, AShotHandedToTheWorldKeepsItsCourse) {
    ProjType shot = *ProjTypeAt(kLooseEffect);
    const float local[3] = {3.0f, 2.0f, -4.0f};
    MovingObject* o = MovingObject::Launch(&fort->freeObjects, &shot, local, fort, 0);
    ASSERT_NE(o, nullptr);
    o->velocity[0] = 0.0f, o->velocity[1] = 0.5f, o->velocity[2] = 2.0f;  // straight ahead in the frame
    float worldAt[3] = {local[0], local[1], local[2]};
    fort->LocalToWorld(worldAt);
    fort->ReleaseObjects(kObjectGroupsHandedOver);
    MovingObject* handed = ActiveObjects[kProjectilePool].head;
    ASSERT_NE(handed, nullptr);
    EXPECT_EQ(handed->parentMatrix, nullptr);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(handed->position[k], worldAt[k], 1e-3f);
    // Ahead of a fortress turned by 1.0: (sin 1, cos 1) in the world.
    EXPECT_NEAR(handed->velocity[0], 2.0f * std::sin(kHeading), 1e-2f);
    EXPECT_FLOAT_EQ(handed->velocity[1], 0.5f);
    EXPECT_NEAR(handed->velocity[2], 2.0f * std::cos(kHeading), 1e-2f);
    handed->Release();
}

}  // namespace
}  // namespace velmora
