// A ballistic shot from one fortress falls onto another through the real
// pools, the frame driver, the hit tests and the hex damage.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fort/fort.h"
#include "fort/last_hex_hit.h"
#include "game/game_clock.h"
#include "game/simulation_frame.h"
#include "moving_object_fixture.h"
#include "network/fort_replicator.h"
#include "platform/base/game_random.h"
#include "unit/moving_object.h"

namespace velmora {
namespace {

using test::FortGameFixture;
using test::kHitFlags;
using test::MovingObjectGame;

// Rows of the projectile type table that SetUp fills in. The shell names the second one as its
// impact effect.
constexpr int kProjectileShellRow = 10;
constexpr int kImpactRow = 30;

// The hits a fortress owned by another machine forwards to its owner.
class HitForwarder final : public FortReplicator {
public:
    // Records the message instead of sending it. The object pointer is not kept, as the shot is
    // released before the test looks at the results.
    void SendHexDamage(int message, HexPos pos, float damage, const MovingObject*) override {
        sent.push_back({message, pos, damage});
    }
    struct Sent {
        int message;
        HexPos pos;
        float damage;
    };
    std::vector<Sent> sent;
};

// Holds copies of values, so one run can still be compared after its fortresses have been reset
// for the next.
struct ProjectileOutcome {
    std::vector<uint32_t> cells;  // the target's hex words
    uint32_t impactEffects = 0;   // objects of the impact row on the target
    bool shotGone = false;
    uint32_t ticks = 0;
    int32_t lastHitKind = 0;
};

class ProjectileEndToEnd : public MovingObjectGame {
protected:
    void SetUp() override {
        MovingObjectGame::SetUp();
        TheFortTuning().At(0x1a8) = 0.0f;
        TheFortTuning().At(412) = 6.0f;
        // A reference into the type table, so these settings are what the launch in Run reads
        // through ProjTypeAt.
        ProjType& shell = Row(kProjectileShellRow);
        shell.motionKind = 1;
        shell.gravity = 0.05f;
        shell.damage = 250.0f;  // a 100 hex and 150 to spread
        shell.damageKind = 1;
        shell.lifetime = 200;
        shell.impactEffect[0] = kImpactRow;
        shell.objectFlags = kObjectCollides | kObjectFortChecks | kObjectWorldChecks | kObjectCratersOtherHexes |
                            kObjectDamagesOtherUnits | 0x40000 | kObjectDiesAtLifetime;
        Row(kImpactRow).motionKind = 2;
        // The effect only has to outlast the frame in which the shell disappears, because Run
        // stops there and counts it.
        Row(kImpactRow).lifetime = 50;
    }

    // Plays one shot until it is released. If a fortress or the shot is missing, the empty outcome
    // has shotGone false. The forwarder is used only for a remote target.
    ProjectileOutcome Run(bool targetRemote, HitForwarder* forwarder) {
        // Seed, time and clock return to fixed values first, so that a second run in the same test
        // starts like the first.
        GameSrand(7);
        FortGameFixture::SetTime(test::kTestGameStartMs);
        TheGameClock.Reset();
        TheGameClock.Rebase(0);
        TheGameClock.Step();
        TheGameClock.Step();
        Fort* firing = game_.BringIntoPlay({"o"}, 16, 16, kHitFlags, 1);
        // Five by five hexes from (18, 14) to (22, 18), so the aimed hex (20, 16) is the centre
        // and has all six neighbours.
        Fort* target = game_.BringIntoPlay({"o o o o o", " o o o o o", "o o o o o", " o o o o o", "o o o o o"},
                                           18, 14, kHitFlags, 2);
        // EXPECT and a return, because the ASSERT macros can't be used in a function that returns
        // a value.
        EXPECT_TRUE(firing && target);
        if (!firing || !target) return {};
        firing->x = -300.0f;
        for (Fort* f : {firing, target}) {
            f->height = 6.0f;
            f->boundingReach = 40.0f;
            f->boundingReach8 = 320.0f;
            // Equal previous and current positions mean that neither fortress appears to have
            // moved before the first frame.
            f->previousX = f->x, f->previousZ = f->z;
            // A fortress record taken again from the pool starts without
            // objects of an earlier run.
            for (MovingObject* o = f->activeObjects.head; o;) o = o->Release(0);
        }
        if (targetRemote) {
            FortGameFixture::OpenNetworkGame();
            target->authoritative = 0;
            target->replicator = forwarder;
        }
        // Launched from the firing fortress's weapon straight above (20, 16).
        const HexCentre aim = HexCellCentre(HexPos{20, 16});
        // LaunchFromFort takes world coordinates. The hex centre can serve as one only while the
        // target stands unturned at the world origin.
        const float start[3] = {aim.x, 14.0f, aim.z};
        MovingObject* shot = MovingObject::LaunchFromFort(&FreeObjects[kProjectilePool], ProjTypeAt(kProjectileShellRow),
                                                          firing, start);
        EXPECT_NE(shot, nullptr);
        if (!shot) return {};
        shot->velocity[1] = -0.2f;
        shot->gravity = 0.05f;
        ProjectileOutcome out;
        uint32_t ms = test::kTestGameStartMs;
        // The limit of 60 frames of 32 ms ends the run even if the shell never hits.
        for (int frame = 0; frame < 60 && !out.shotGone; ++frame) {
            ms += 32;
            FortGameFixture::SetTime(ms);
            SimulationFrame(0);
            out.ticks += TheGameClock.ticks;
            // The object stays in its pool after release, so its active field can still be read.
            out.shotGone = shot->active == 0;
            if (out.shotGone) out.lastHitKind = LastHexHit.kind;
        }
        for (HexCell cell : target->hexGrid) out.cells.push_back(cell);
        // The impact effect belongs to the target's own list, not to the world pools.
        for (MovingObject* o = target->activeObjects.head; o; o = o->next)
            if (o->type == ProjTypeAt(kImpactRow)) ++out.impactEffects;
        // The forwarder is a local variable of the test, so the target must not keep a pointer to
        // it.
        target->replicator = nullptr;
        return out;
    }
};

TEST_F(ProjectileEndToEnd, AShellCratersSpreadsAndShowsItsImpact) {
    const ProjectileOutcome first = Run(false, nullptr);
    ASSERT_TRUE(first.shotGone);
    ASSERT_EQ(first.cells.size(), size_t(kFortCellCount));
    const uint32_t hit = first.cells[size_t(HexPos{20, 16}.Index())];
    EXPECT_TRUE(hit & kHexCrater);
    // 250 damage exceeds the hex's 100 points, and the result stops at 0.
    EXPECT_EQ(HexHitPoints(hit), 0u);
    // 150 left over: 25 to each of the six neighbours.
    for (int k = 0; k < kHexDirectionCount; ++k) {
        const HexPos n = StepHexDirection(HexPos{20, 16}, k);
        EXPECT_EQ(HexHitPoints(first.cells[size_t(n.Index())]), 75u) << "neighbour " << k;
    }
    EXPECT_EQ(first.impactEffects, 1u);
}

TEST_F(ProjectileEndToEnd, TheSameSeedGivesTheSameRun) {
    const ProjectileOutcome a = Run(false, nullptr);
    // Fortresses are reset before the pools are emptied, because a reset may add shots to the
    // projectile pool.
    for (Fort* f = TheFortList.first; f;) f = f->ResetFort();
    for (MovingObject* o = ActiveObjects[kProjectilePool].head; o;) o = o->Release(0);
    for (MovingObject* o = ActiveObjects[kEffectPool].head; o;) o = o->Release(0);
    const ProjectileOutcome b = Run(false, nullptr);
    EXPECT_EQ(a.cells, b.cells);
    EXPECT_EQ(a.ticks, b.ticks);
    EXPECT_EQ(a.impactEffects, b.impactEffects);
}

TEST_F(ProjectileEndToEnd, AFortOwnedElsewhereGetsTheHitAndNothingIsApplied) {
    HitForwarder forwarder;
    const ProjectileOutcome out = Run(true, &forwarder);
    ASSERT_TRUE(out.shotGone);
    // One message carries the full 250: the spreading to neighbours is not done on this side.
    ASSERT_EQ(forwarder.sent.size(), 1u);
    EXPECT_EQ(forwarder.sent[0].message, 37);
    EXPECT_EQ(forwarder.sent[0].pos, (HexPos{20, 16}));
    EXPECT_FLOAT_EQ(forwarder.sent[0].damage, 250.0f);
    // Visits all 25 hexes of the target, which must keep their full 100 points.
    for (uint32_t y = 14; y <= 18; ++y)
        for (uint32_t x = 18; x <= 22; ++x)
            EXPECT_EQ(HexHitPoints(out.cells[size_t(HexPos{x, y}.Index())]), 100u) << x << "," << y;
}

}  // namespace
}  // namespace velmora
