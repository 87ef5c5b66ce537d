// Deposits' health: damage thresholds and look, salvage by debris class,
// breaking below a tenth, the fortress check and self-damage schedule,
// respawn in network games only, and hits forwarded by copies.
#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <memory>
#include <vector>

#include "game/game_clock.h"
#include "game/session_pools.h"
#include "moving_object_fixture.h"
#include "network/fort_net.h"
#include "network/net_game.h"
#include "platform/base/game_random.h"
#include "unit/structure_health.h"
#include "unit/unit_drops.h"
#include "unit/world_structures.h"
#include "world/world_deposits.h"
#include "world/world_model.h"

namespace velmora {
namespace {

using test::FortGameFixture;

constexpr uint32_t kStart = 20000;
// Resource level thresholds t0..t3 of all three resources: drops below 50
// are saved up.
constexpr float kThresholds[4] = {10.0f, 30.0f, 50.0f, 100.0f};

class HealthTest : public test::MovingObjectGame {
protected:
    void SetUp() override {
        MovingObjectGame::SetUp();
        for (int r = 0; r < 3; ++r)
            for (int l = 0; l < 4; ++l) TheFortTuning().At(size_t(56 + 16 * r + 4 * l)) = kThresholds[l];
        ResetResourceDropAccumulators();
        SentStructureMessages = StructureMessageLog{};
        TheGameClock.now = kStart;
    }
    void TearDown() override {
        ResetResourceDropAccumulators();
        MovingObjectGame::TearDown();
    }
    // A deposit at (x, 0, z): 100 hit points, salvage 10, debris class 4
    // (crystal only), no self-damage.
    WorldObject* Deposit(float x = 0.0f, float z = 0.0f) {
        objects_.push_back(std::make_unique<WorldObject>());
        WorldObject* o = objects_.back().get();
        o->position[0] = x, o->position[2] = z;
        o->hitPoints = o->maxHitPoints = 100.0f;
        o->typeParams[kDepositDebrisClassParam] = 4.0f;
        o->typeParams[kDepositSalvageParam] = 10.0f;
        return o;
    }
    // What the deposit saved up of its small drops (its own), and what the
    // game's shared accumulators hold (a deposit leaves them alone).
    static float SavedTotal(const StructureHealth& h) { return h.shedSaved[0] + h.shedSaved[1] + h.shedSaved[2]; }
    static float SharedTotal() {
        return ResourceDropAccumulators[0] + ResourceDropAccumulators[1] + ResourceDropAccumulators[2];
    }
    // The resource pieces in flight, and what they carry in all.
    static float PiecesTotal() {
        float total = 0.0f;
        for (MovingObject* r = ActiveObjects[kResourcePool].head; r; r = r->next) total += r->amount;
        return total;
    }
    Fort* FortAt(float x, float z) {
        Fort* f = game_.BringIntoPlay({"o"}, 16, 16, kFortPresent | kFortDrawn, 1);
        if (f) f->x = x, f->z = z;
        return f;
    }
    // The smoke puffs in flight.
    static int SmokeCount() {
        int n = 0;
        for (MovingObject* m = ActiveObjects[kEffectPool].head; m; m = m->next)
            n += m->type == ProjTypeAt(kStructureSmokeEffect) ? 1 : 0;
        return n;
    }
    std::vector<std::unique_ptr<WorldObject>> objects_;
};

TEST_F(HealthTest, TheSalvageTableNamesOnlyTheThreeResources) {
    for (const auto& row : SalvageKinds)
        for (uint8_t kind : row) EXPECT_LE(kind, 2);
    const uint8_t expected[kSalvageClassCount][4] = {{0, 1, 1, 2}, {2, 2, 2, 2}, {1, 1, 1, 1}, {1, 1, 2, 2},
                                                     {0, 0, 0, 0}, {0, 0, 2, 2}, {0, 0, 1, 2}, {0, 1, 1, 2}};
    for (int c = 0; c < kSalvageClassCount; ++c)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(SalvageKinds[c][k], expected[c][k]) << c << " " << k;
}

TEST_F(HealthTest, TheSalvageKindComesFromTheClampedClassAndARandomColumn) {
    const float classes[] = {0, 1, 2, 3, 4, 5, 6, 7, -3, 12, 2.9f};
    uint32_t seed = 11;
    for (float c : classes) {
        WorldObject* o = Deposit();
        o->typeParams[kDepositDebrisClassParam] = c;
        StructureHealth h(o, kIdentityMatrix4);
        ResetResourceDropAccumulators();
        GameSrand(++seed);
        const int column = GameRandom(seed).Next() & 3;
        const int row = std::clamp(int(c), 0, 7);
        const float point[3] = {};
        h.ApplyDamage(point, 20.0f);  // a drop of 2: saved up
        const int kind = SalvageKinds[row][column];
        EXPECT_FLOAT_EQ(h.shedSaved[kind], 2.0f) << "class " << c;
        EXPECT_FLOAT_EQ(SavedTotal(h), 2.0f) << "class " << c;
        EXPECT_EQ(SharedTotal(), 0.0f) << "class " << c;
    }
}

TEST_F(HealthTest, DamageSetsSmokeAndLookByTheHitPointsLeft) {
    struct Case {
        float left;  // after the hit, of 100
        float smokeSteps;
        float look;
    } cases[] = {
        {80, 0, 0.35f}, {75, 0, 0.375f}, {74, 1, 0.38f}, {49, 2, 0.505f}, {24, 3, 0.63f}, {10, 3, 0.7f},
    };
    for (const Case& c : cases) {
        WorldObject* o = Deposit();
        StructureHealth h(o, kIdentityMatrix4);
        h.smokeStep = 0.5f;
        const float point[3] = {};
        h.ApplyDamage(point, 100.0f - c.left);
        EXPECT_FLOAT_EQ(o->hitPoints, c.left);
        EXPECT_FLOAT_EQ(o->smokeValue, c.smokeSteps * 0.5f) << c.left;
        EXPECT_FLOAT_EQ(o->damageLook, c.look) << c.left;
        EXPECT_EQ(o->structureFlags & kHealthDestroyedFlag, 0u);
    }
}

TEST_F(HealthTest, ADepositHitTo9PercentBreaksAtOnceAndSalvagesOnlyWhatItHadLeft) {
    WorldObject* o = Deposit();
    o->hitPoints = 50.0f;
    StructureHealth h(o, kIdentityMatrix4);
    const float point[3] = {};
    h.ApplyDamage(point, 41.0f);  // to 9 %
    EXPECT_EQ(o->hitPoints, 0.0f);
    EXPECT_EQ(o->structureFlags & kHealthDestroyedFlag, kHealthDestroyedFlag);
    // The 50 it had, not the 41 of the hit: 10 x 50 / 100, below a piece's
    // size but thrown whole with the blow that broke it.
    EXPECT_FLOAT_EQ(PiecesTotal(), 5.0f);
    EXPECT_EQ(SavedTotal(h), 0.0f);
    EXPECT_EQ(SharedTotal(), 0.0f);
    // Broken: further damage does nothing.
    h.ApplyDamage(point, 10.0f);
    EXPECT_FLOAT_EQ(PiecesTotal(), 5.0f);
    EXPECT_EQ(SavedTotal(h), 0.0f);
    EXPECT_EQ(h.nextEvent, 0u);  // no respawn in single player
}

TEST_F(HealthTest, NothingHappensWithoutHitPointsSalvageOrTheResourcePool) {
    struct Case {
        const char* name;
        float hp, max, salvage;
        bool pool;
    } cases[] = {{"broken", 0, 100, 10, true},
                 {"indestructible", 50, 0, 10, true},
                 {"no salvage", 100, 100, 0, true},
                 {"no pool", 100, 100, 10, false}};
    for (const Case& c : cases) {
        WorldObject* o = Deposit();
        o->hitPoints = c.hp, o->maxHitPoints = c.max;
        o->typeParams[kDepositSalvageParam] = c.salvage;
        StructureHealth h(o, kIdentityMatrix4);
        GrowArrayHolder* pool = MovingObjectRegistries[kResourcePool];
        if (!c.pool) MovingObjectRegistries[kResourcePool] = nullptr;
        const float point[3] = {};
        h.ApplyDamage(point, 30.0f);
        MovingObjectRegistries[kResourcePool] = pool;
        EXPECT_FLOAT_EQ(o->hitPoints, c.hp) << c.name;
        EXPECT_EQ(o->damageLook, 0.0f) << c.name;
        EXPECT_EQ(SavedTotal(h), 0.0f) << c.name;
        EXPECT_EQ(SharedTotal(), 0.0f) << c.name;
    }
}

TEST_F(HealthTest, ALargeDropIsThrownFrom15AlongTheThirdAxis) {
    WorldObject* o = Deposit(0.0f, 0.0f);
    o->typeParams[kDepositSalvageParam] = 600.0f;
    Matrix4 placement = kIdentityMatrix4;
    placement[8] = 0.0f, placement[10] = 3.0f;  // the third axis, scaled by 3
    StructureHealth h(o, placement);
    EXPECT_FLOAT_EQ(h.matrix[10], 1.0f);
    const float point[3] = {100.0f, 5.0f, 200.0f};
    h.ApplyDamage(point, 20.0f);  // a drop of 120 crystal
    float total = 0.0f;
    int pieces = 0;
    for (MovingObject* r = ActiveObjects[kResourcePool].head; r; r = r->next, ++pieces) {
        total += r->amount;
        // Resource objects are placed where the drop is (no jitter with a
        // matrix), from the crystal types.
        EXPECT_FLOAT_EQ(r->position[0], 100.0f);
        EXPECT_FLOAT_EQ(r->position[2], 215.0f);
        EXPECT_EQ(r->type->index >= 53 && r->type->index <= 56, true);
    }
    EXPECT_GE(pieces, 1);
    EXPECT_FLOAT_EQ(total, 120.0f);
}

// A deposit turned by 0.6 and stretched threefold along its third axis:
// the drop still leaves 15 units along that axis.
TEST_F(HealthTest, ATurnedStretchedDepositThrowsItsDrop15AlongItsThirdAxis) {
    WorldObject* o = Deposit(400.0f, -300.0f);
    o->typeParams[kDepositSalvageParam] = 600.0f;
    const float a = 0.6f, c = std::cos(a), s = std::sin(a);
    Matrix4 placement = kIdentityMatrix4;
    placement[0] = c, placement[2] = -s;              // first axis
    placement[8] = 3.0f * s, placement[10] = 3.0f * c;  // third axis, scaled by 3
    placement[12] = 400.0f, placement[14] = -300.0f;
    StructureHealth h(o, placement);
    const float point[3] = {410.0f, 5.0f, -290.0f};
    h.ApplyDamage(point, 20.0f);
    int pieces = 0;
    for (MovingObject* r = ActiveObjects[kResourcePool].head; r; r = r->next, ++pieces) {
        EXPECT_NEAR(r->position[0], 410.0f + 15.0f * s, 1e-3f);
        EXPECT_NEAR(r->position[2], -290.0f + 15.0f * c, 1e-3f);
    }
    EXPECT_GE(pieces, 1);
}

TEST_F(HealthTest, RespawnOnlyInANetworkGame) {
    for (bool network : {false, true}) {
        if (network) FortGameFixture::OpenNetworkGame();
        WorldObject* o = Deposit();
        StructureHealth h(o, kIdentityMatrix4);
        const float point[3] = {};
        TheGameClock.now = kStart;
        h.ApplyDamage(point, 95.0f);
        ASSERT_EQ(o->hitPoints, 0.0f);
        EXPECT_EQ(h.nextEvent, network ? kStart + 300000 : 0u);
        TheGameClock.now = kStart + 299999;
        h.Update();
        EXPECT_EQ(o->hitPoints, 0.0f);
        TheGameClock.now = kStart + 400000;
        h.Update();
        EXPECT_FLOAT_EQ(o->hitPoints, network ? 100.0f : 0.0f) << network;
        EXPECT_EQ(o->structureFlags & kHealthDestroyedFlag, network ? 0u : kHealthDestroyedFlag);
        if (!network) continue;
        EXPECT_EQ(o->damageLook, 0.0f);
        EXPECT_EQ(o->smokeValue, 0.0f);
        EXPECT_EQ(h.nextEvent, kStart + 405000);
        // The break and the respawn were both sent, in sequence.
        EXPECT_EQ(SentStructureMessages.healthStates, 2);
        EXPECT_EQ(SentStructureMessages.lastHealth.sequence, 2u);
        EXPECT_EQ(SentStructureMessages.lastHealth.destroyed, 0);
        EXPECT_FLOAT_EQ(SentStructureMessages.lastHealth.hitPoints, 100.0f);
    }
}

TEST_F(HealthTest, ANearFortressMakesTheDepositWearItselfDown) {
    WorldObject* o = Deposit(500.0f, 500.0f);
    o->typeParams[kDepositSelfDamageIntervalParam] = 2001.0f;  // h = 1000
    o->typeParams[kDepositSelfDamageAmountParam] = 5.0f;
    StructureHealth h(o, kIdentityMatrix4);
    Fort* f = FortAt(620.0f, 500.0f);  // exactly 120 away: not near
    ASSERT_NE(f, nullptr);
    GameSrand(3);
    GameRandom mirror(3);
    const uint32_t firstCheck = kStart + (uint32_t(mirror.Next()) & 1023);
    h.Update();
    EXPECT_EQ(h.nextCheck, firstCheck);
    TheGameClock.now = firstCheck;
    h.Update();
    EXPECT_EQ(h.fortNear, 0u);
    EXPECT_EQ(h.nextCheck, firstCheck + 1024);
    EXPECT_FLOAT_EQ(o->hitPoints, 100.0f);

    f->x = 619.0f;
    // Far behind: the check catches up in whole periods.
    const uint32_t late = firstCheck + 1024 * 5 + 10;
    TheGameClock.now = late;
    h.Update();
    EXPECT_EQ(h.nextCheck, firstCheck + 1024 * 6);
    EXPECT_EQ(h.fortNear, 1u);
    EXPECT_FLOAT_EQ(o->hitPoints, 95.0f);
    mirror.Next();  // the salvage column of the self-damage (its drop is saved up)
    const uint32_t next = late + 1000 + uint32_t(mirror.Next() % 1001);
    EXPECT_EQ(h.nextEvent, next);
    TheGameClock.now = next - 1;
    h.Update();
    EXPECT_FLOAT_EQ(o->hitPoints, 95.0f);
    TheGameClock.now = next;
    h.Update();
    EXPECT_FLOAT_EQ(o->hitPoints, 90.0f);

    // A remote copy leaves all of it to the owner.
    h.local = 0;
    TheGameClock.now = next + 100000;
    h.Update();
    EXPECT_FLOAT_EQ(o->hitPoints, 90.0f);
}

TEST_F(HealthTest, ANegativeSelfDamageIntervalSchedulesAtOnce) {
    WorldObject* o = Deposit();
    o->typeParams[kDepositSelfDamageIntervalParam] = -500.0f;
    o->typeParams[kDepositSelfDamageAmountParam] = 1.0f;
    StructureHealth h(o, kIdentityMatrix4);
    ASSERT_NE(FortAt(0.0f, 0.0f), nullptr);
    h.seedTimer = 0;
    h.nextCheck = kStart;
    h.Update();
    EXPECT_FLOAT_EQ(o->hitPoints, 99.0f);
    EXPECT_EQ(h.nextEvent, kStart);
}

TEST_F(HealthTest, AShotIsAppliedHereOrForwardedToTheOwner) {
    WorldObject* o = Deposit();
    StructureHealth h(o, kIdentityMatrix4);
    const ProjType* type = ProjTypeAt(12);
    MovingObject* shot = Launch(12, 0, 0, 0);
    ASSERT_NE(shot, nullptr);
    shot->damage = 30.0f;
    const float point[3] = {1, 2, 3};
    h.OnProjectileHit(shot, point);
    EXPECT_FLOAT_EQ(o->hitPoints, 70.0f);
    h.local = 0;
    h.netId = 9;
    h.OnProjectileHit(shot, point);
    EXPECT_FLOAT_EQ(o->hitPoints, 70.0f);
    EXPECT_EQ(SentStructureMessages.healthHits, 1);
    EXPECT_EQ(SentStructureMessages.lastHitId, 9u);
    EXPECT_FLOAT_EQ(SentStructureMessages.lastHitDamage, float(type->index));
    EXPECT_FLOAT_EQ(SentStructureMessages.lastHitPoint[2], 3.0f);
}

// A drill over a deposit another machine owns: the copy neither wears nor
// sheds (the owner's deposit does, and its pieces are the owner's), and
// what the drill takes goes to the owner summed, at most every 250 ms, not
// a message a tick. The owner applies a drill's take at once.
TEST_F(HealthTest, ADrillOnACopySendsItsWearToTheOwnerSummed) {
    WorldObject* o = Deposit(300.0f, -200.0f);
    StructureHealth* h = MakeStructureHealth(o);
    ASSERT_NE(h, nullptr);
    h->local = 0;
    h->netId = 7;
    const float point[3] = {305.0f, 0.0f, -200.0f};
    // A second of drilling, a frame of 31 ms per tick, 0.5 a tick.
    for (int t = 0; t < 32; ++t) {
        TakeFromDeposits(point, 0.5f, 10.0f, 40.0f);
        h->Update();
        TheGameClock.now += 31;
    }
    EXPECT_FLOAT_EQ(o->hitPoints, 100.0f) << "the copy wore itself";
    EXPECT_FLOAT_EQ(SavedTotal(*h), 0.0f) << "the copy shed pieces";
    EXPECT_FLOAT_EQ(PiecesTotal(), 0.0f) << "the copy shed pieces";
    // Sent at 0, 279, 558 and 837 ms: the first tick's take, then nine
    // ticks' each; the last four ticks' wait for the next send.
    EXPECT_EQ(SentStructureMessages.wears, 4);
    EXPECT_EQ(SentStructureMessages.lastHitId, 7u);
    EXPECT_FLOAT_EQ(SentStructureMessages.lastWear, 4.5f);
    EXPECT_FLOAT_EQ(SentStructureMessages.lastHitPoint[0], 305.0f);
    EXPECT_FLOAT_EQ(h->wearOwed, 2.0f);
    EXPECT_EQ(SentStructureMessages.healthStates, 0) << "a copy sent a state of a deposit it does not own";

    h->local = 1;
    TakeFromDeposits(point, 5.0f, 10.0f, 40.0f);
    EXPECT_FLOAT_EQ(o->hitPoints, 95.0f);
    EXPECT_GT(SavedTotal(*h), 0.0f);
    EXPECT_EQ(SharedTotal(), 0.0f);
    RemoveStructureHealth(h);
}

// Worn by real hits (ApplyDamage), a deposit puffs the structures' smoke
// from above itself, the more often the more it is worn: none while whole
// or barely worn, every 1500 ms below three quarters, every 750 ms below
// half, every 500 ms below a quarter; none once broken, none while
// hidden. A copy in a network game (not the owner) smokes too: its smoke
// value comes with the owner's state.
TEST_F(HealthTest, AWornDepositSmokesMoreOftenTheMoreItIsWorn) {
    struct Case {
        const char* name;
        float wear;  // of its 100 hit points
        bool owner;
        bool hidden;
        int puffs;  // in 6 s
    } cases[] = {
        {"whole", 0, true, false, 0},
        {"scratched", 20, true, false, 0},
        {"worn to 70 %", 30, true, false, 4},
        {"worn to 40 %", 60, true, false, 8},
        {"worn to 20 %", 80, true, false, 12},
        {"worn to 20 %, a copy", 80, false, false, 12},
        {"worn to 20 %, hidden", 80, true, true, 0},
        {"broken", 92, true, false, 0},
    };
    float x = 300.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x += 100.0f;
        WorldObject* o = Deposit(x, -250.0f);
        StructureHealth h(o, kIdentityMatrix4);
        TheGameClock.now = kStart;
        if (c.wear > 0.0f) h.ApplyDamage(o->position, c.wear);
        h.local = c.owner ? 1 : 0;
        o->hidden = c.hidden ? 1 : 0;
        const int before = SmokeCount();
        for (uint32_t t = kStart; t < kStart + 6000; t += 50) {
            TheGameClock.now = t;
            h.Update();
        }
        EXPECT_EQ(SmokeCount() - before, c.puffs);
        // Each above the deposit (within the effect's scatter).
        for (MovingObject* m = ActiveObjects[kEffectPool].head; m; m = m->next) {
            if (m->type != ProjTypeAt(kStructureSmokeEffect) || std::fabs(m->position[0] - x) > 50.0f) continue;
            EXPECT_LE(std::fabs(m->position[0] - x), 1.3f);
            EXPECT_LE(std::fabs(m->position[2] + 250.0f), 1.3f);
            EXPECT_GE(m->position[1], 1.0f);
        }
    }
}

// The smoke stops when a clock resync clears the look, and stays stopped
// until the deposit is worn again.
TEST_F(HealthTest, AResyncStopsTheSmokeUntilTheNextWear) {
    WorldObject* o = Deposit(-600.0f, 900.0f);
    StructureHealth h(o, kIdentityMatrix4);
    TheGameClock.now = kStart;
    h.ApplyDamage(o->position, 60.0f);
    h.Update();
    ASSERT_EQ(SmokeCount(), 1);
    h.Resync();
    for (uint32_t t = kStart; t < kStart + 3000; t += 50) {
        TheGameClock.now = t;
        h.Update();
    }
    EXPECT_EQ(SmokeCount(), 1);
    h.ApplyDamage(o->position, 1.0f);  // to 39 %: level 2 again
    h.Update();
    EXPECT_EQ(SmokeCount(), 2);
}

TEST_F(HealthTest, AResyncClearsTheLookAndRestartsTheSchedules) {
    WorldObject* o = Deposit();
    StructureHealth h(o, kIdentityMatrix4);
    o->smokeValue = 2.0f, o->damageLook = 0.5f, o->smokeCount = 4;
    h.seedTimer = 0, h.fortNear = 1, h.nextEvent = 999, h.checkPeriod = 8;
    h.Resync();
    EXPECT_EQ(o->smokeValue, 0.0f);
    EXPECT_EQ(o->damageLook, 0.0f);
    EXPECT_EQ(o->smokeCount, 0u);
    EXPECT_EQ(h.seedTimer, 1u);
    EXPECT_EQ(h.fortNear, 0u);
    EXPECT_EQ(h.nextEvent, 0u);
    EXPECT_EQ(h.checkPeriod, 1024u);
    EXPECT_FLOAT_EQ(h.smokeStep, 1.0f);  // the model's unit
}

TEST_F(HealthTest, TheGameListHoldsTheRecordsUntilTheirShapesGo) {
    WorldObject* o = Deposit();
    StructureHealth* h = MakeStructureHealth(o);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(StructureHealthRecords.back(), h);
    EXPECT_TRUE(StructureHealth::OnNetState(uint32_t(StructureHealthRecords.size() - 1), 31));
    EXPECT_EQ(h->netId, 31u);
    EXPECT_FALSE(StructureHealth::OnNetState(uint32_t(StructureHealthRecords.size()), 32));
    RemoveStructureHealth(h);
    EXPECT_TRUE(std::find(StructureHealthRecords.begin(), StructureHealthRecords.end(), h) ==
                StructureHealthRecords.end());
}

}  // namespace
}  // namespace velmora
