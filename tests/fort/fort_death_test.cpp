// The death sequence: the spin, the blast growing from the core, the units
// it destroys and the fortress leaving play.
#include "fort/fort_death.h"

#include <gtest/gtest.h>

#include "fort/fort.h"
#include "frontend/score_screen.h"
#include "game/session_pools.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/recording_fakes.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"

namespace velmora {
namespace {

using test::FortGameFixture;

class FortDeathTest : public ::testing::Test {
protected:
    void SetUp() override {
        fort = game.BringIntoPlay({"o o o", "o u o", "o o o"}, 15, 15);
        ASSERT_NE(fort, nullptr);
        fort->pendingRemoval = 0;
        ASSERT_NE(fort->units, nullptr);
        ASSERT_EQ(fort->units->count, 1);
        unit = static_cast<FortUnit*>(fort->units->data[0]);
    }
    // Ticks until the fortress is marked for removal (0: not within limit).
    int TicksToRemoval(int limit) {
        for (int t = 1; t <= limit; ++t) {
            RunFortDeath(fort);
            if (fort->pendingRemoval) return t;
        }
        return 0;
    }
    FortGameFixture game;
    test::RecordingSoundSink sounds;
    Fort* fort = nullptr;
    FortUnit* unit = nullptr;
};

TEST_F(FortDeathTest, TheBeginningMarksTheFortressDying) {
    fort->AlertLevel() = 0;
    BeginFortDeath(fort, 3);
    EXPECT_TRUE(fort->requestedFlags & kFortDying);
    EXPECT_TRUE(fort->effectiveFlags & kFortDying);
    EXPECT_EQ(fort->AlertLevel(), 2000u);
    EXPECT_EQ(fort->lastAttacker, 3);
    EXPECT_EQ(fort->death.phase, 0);
    EXPECT_EQ(fort->death.countdown, 1);  // a drawn fortress spins a tick
    EXPECT_EQ(fort->death.classOffset, 0);
}

TEST_F(FortDeathTest, TheBlastLastsByClassAndDestroysTheCoreUnit) {
    for (int offset : {0, 4}) {
        SCOPED_TRACE(offset);
        SetUp();
        BeginFortDeath(fort, 3);
        fort->death.classOffset = offset;
        fort->controlBits[0] = fort->controlBits[1] = 0;
        RunFortDeath(fort);  // the spin ends: the blast starts
        EXPECT_NE(fort->controlBits[0], 0);
        EXPECT_NE(fort->controlBits[1], 0);
        EXPECT_EQ(fort->death.phase, 1);
        EXPECT_EQ(fort->death.countdown, kBlastDuration[offset]);
        EXPECT_EQ(TicksToRemoval(200), kBlastDuration[offset]);
        // The unit on the core took the blast.
        EXPECT_EQ(unit->hitPoints, 0.0f);
        bool played = false;
        for (const auto& p : sounds.played) played = played || (p.call == test::RecordingSoundSink::kAt && p.id == 0);
        EXPECT_TRUE(played);
    }
}

TEST_F(FortDeathTest, AnUndrawnFortressBlastsAtOnceAndAnEmptyFreeListSkipsTheBlast) {
    fort->requestedFlags &= ~kFortDrawn;
    fort->UpdateFlags();
    BeginFortDeath(fort, 3);
    EXPECT_EQ(fort->death.countdown, 0);
    // No free object for the blast effect.
    MovingObjectList kept = fort->freeObjects;
    fort->freeObjects.head = nullptr;
    RunFortDeath(fort);
    EXPECT_EQ(fort->death.phase, 1);
    EXPECT_EQ(fort->death.blast, nullptr);
    EXPECT_EQ(TicksToRemoval(200), kBlastDuration[0]);
    fort->freeObjects = kept;
}

// On a step of the blast a held blast object is released while more than
// 10 ticks remain; after that it shrinks with the count (countdown / 64),
// and is drawn at that size.
TEST_F(FortDeathTest, AHeldBlastIsReleasedEarlyOrShrinksWithTheCount) {
    struct Case {
        int32_t countdown;
        bool released;
        float scale;
    } cases[] = {{16, true, 1.0f}, {24, true, 1.0f}, {8, false, 0.125f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.countdown);
        BeginFortDeath(fort, 3);
        MovingObject* blast = ActivateFrom(&fort->freeObjects);
        ASSERT_NE(blast, nullptr);
        blast->dead = 0;
        blast->drawScale = 1.0f;
        fort->death.phase = 1;
        fort->death.countdown = c.countdown;
        fort->death.blast = blast;
        RunFortDeath(fort);
        EXPECT_EQ(blast->dead != 0, c.released);
        EXPECT_EQ(fort->death.blast == nullptr, c.released);
        EXPECT_FLOAT_EQ(blast->drawScale, c.scale);
        blast->UpdateDrawMatrix();
        EXPECT_FLOAT_EQ(blast->worldMatrix[0], c.scale);
        EXPECT_FLOAT_EQ(blast->worldMatrix[10], c.scale);
        blast->Release();
        fort->death.blast = nullptr;
    }
}

// The blast throws its rings of debris out of the fortress, but nobody
// fired them: the owner's shot count stays as it was (it used to book the
// 32 pieces of a lost fortress as shots, also when the player had only
// pressed self destruct).
TEST_F(FortDeathTest, TheBlastsDebrisIsNoShotOfTheOwner) {
    ASSERT_NE(Score, nullptr);
    CreateMovingObjectPools();
    fort->ownId = 1;
    auto flying = [] {
        int n = 0;
        for (MovingObject* o = ActiveObjects[kProjectilePool].head; o; o = o->next) ++n;
        return n;
    };
    const int before = flying();
    BeginFortDeath(fort, 3);
    RunFortDeath(fort);  // the spin ends: the blast starts
    for (int t = 0; t < 200 && !fort->pendingRemoval; ++t) {
        RunFortDeath(fort);
        for (MovingObject* o = ActiveObjects[kProjectilePool].head; o; o = o->next)
            EXPECT_EQ(o->shooterId, 1) << "the debris is the fortress's";
    }
    ASSERT_TRUE(fort->pendingRemoval);
    EXPECT_GE(flying() - before, 8) << "at least one ring of debris";
    EXPECT_EQ(ScoreScreen::PlayerStat(Score, 1, 8), 0);
    for (int n = 0; n < kMovingObjectListCount; ++n) {
        FreeMovingObjectPool(MovingObjectRegistries[n]);
        DestroyGrowArrayHolder(&MovingObjectRegistries[n]);
        ActiveObjects[n] = FreeObjects[n] = MovingObjectList{};
    }
}

}  // namespace
}  // namespace velmora
