// The family-A weapon actions run in slot 7 of a unit on a fortress: their
// lifecycles, their shots and the faults they must not fall into.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "fort/fort.h"
#include "fort/fort_builder.h"
#include "game/game_clock.h"
#include "game/player_view.h"
#include "moving_object_fixture.h"
#include "render/model/model_records.h"
#include "render/texture/counted_array.h"
#include "support/fort/fort_tuning_fixture.h"
#include "support/fort/recording_fakes.h"
#include "unit/action_variant_a.h"
#include "unit/fort_unit.h"
#include "unit/unit_action_routines.h"
#include "unit/unit_actions.h"
#include "unit/unit_signals.h"
#include "unit/unit_update.h"

namespace velmora {
namespace {

using test::kHitFlags;
using test::MovingObjectGame;

constexpr float kScale = 0.001f;  // record values of 1000 stand for 1.0

// A model whose numbered points sit at given places of the model's frame.
class PointModel {
public:
    explicit PointModel(const std::vector<std::vector<float>>& points) {
        model_ = new Model;
        model_->variantCount = 1;
        model_->lodCount = 1;
        model_->recordCounts = new uint32_t[1]{1};
        model_->recordLists = new BufferRecord*[1]();
        BufferRecord* records = NewCountedArray<BufferRecord>(1);
        records[0].partCount = uint32_t(points.size());
        records[0].parts = NewCountedArray<ModelPart>(uint32_t(points.size()));
        for (size_t i = 0; i < points.size(); ++i) {
            ModelPart& p = records[0].parts[i];
            p.partId = int16_t(points[i][0]);
            p.parentMatrix = &model_->rootMatrix;
            for (int k = 0; k < 3; ++k) p.localMatrix.m[12 + k] = points[i][size_t(k) + 1];
        }
        model_->recordLists[0] = records;
    }
    ~PointModel() { DestroyModel(model_); }
    PointModel(const PointModel&) = delete;
    PointModel& operator=(const PointModel&) = delete;
    Model* get() const { return model_; }

private:
    Model* model_ = nullptr;
};

class WeaponActionTest : public MovingObjectGame {
protected:
    void SetUp() override {
        MovingObjectGame::SetUp();
        ResetActionVariantA();
        TickIndex = 0;  // the first tick of a frame: sounds play
        TheFortTuning().At(0x1a8) = -100.0f;  // the ground far below
        TheFortTuning().At(412) = 6.0f;
        fort_ = game_.BringIntoPlay({"u"}, 16, 16);
        ASSERT_NE(fort_, nullptr);
        fort_->height = 6.0f;
        unit_ = fort_->UnitAt(kCoreHex);
        ASSERT_NE(unit_, nullptr);
        type_ = UnitTypeAt(test::kTestUnitSmall);
        type_->weaponProjType = 10;
        type_->scaleRangeFactor = kScale;
        type_->energyPerShot[0] = 1.0f;
        type_->unitClass = 0;  // a model whose parts the unit update leaves alone
        ProjType& shell = Row(10);
        shell.motionKind = 1;
        shell.aimMode = 1;
        shell.seekSpeed = 2.0f;
        shell.minFlightTime = 4.0f;
        shell.loft = 1.0f;
        shell.gravity = 0.1f;
        unit_->rampedValues[16] = 100.0f;  // accuracy 100: no scatter
        // The aim point 30 ahead lies within the weapon's reach (1..100)
        // and its arc (the full circle): the aim clamp keeps it.
        type_->reachFactor = 1.0f;
        type_->arc[2][0] = 4.0f;
        unit_->rampedValues[14] = 1.0f / kScale;
        unit_->rampedValues[15] = 100.0f / kScale;
        unit_->rampedValues[kRampEnergyPerShot] = 2.0f;
        unit_->energyCapacity = 1000.0f;
        unit_->energyLevel = 1000.0f;
        unit_->shotEnergyThreshold = 10.0f;
        unit_->targetSearchMode = 3;  // no decoys
        FortUnitWorldPosition(unit_, &at_[0], &at_[2]);
        at_[1] = fort_->height;
        unit_->primaryTarget = TargetRef{kTargetWorldPoint, nullptr, at_[0] + 30.0f, 6.0f, at_[2]};
    }
    void TearDown() override {
        if (unit_) unit_->model = nullptr;
        ResetActionVariantA();
        CurrentPlayerView = nullptr;
        MovingObjectGame::TearDown();
    }
    // Arms (or declares) the unit's family-A action.
    void Start(int action, std::vector<float> params, int variant = 0, int declareOnly = 0) {
        params.resize(4);
        type_->familyAAction = uint8_t(action);
        type_->familyAVariant = int8_t(variant);
        for (int i = 0; i < 4; ++i) type_->familyAParams[i] = params[size_t(i)];
        StartFamilyAAction(action, unit_, variant, type_->familyAParams, declareOnly);
    }
    bool Armed() const { return unit_->actionUpdate[kFamilyASlot] != nullptr; }
    bool Idle() const { return (unit_->actionFlags & kActionIdle) != 0; }
    // Ticks until slot 7 is idle (at most `limit`); how many ran.
    int RunToEnd(int limit = 500) {
        int ticks = 0;
        while (Armed() && ticks < limit) {
            unit_->Update();
            ++ticks;
        }
        return ticks;
    }
    uint32_t Word(int w) const { return unit_->slotStates[kFamilyASlot][w]; }
    // A fortress of five hexes across the line from the unit towards +x,
    // that traced shots hit.
    Fort* TargetFort(float dx) {
        Fort* f = game_.BringIntoPlay({"o o o o o"}, 14, 16, kHitFlags, 1);
        if (!f) return nullptr;
        f->x = dx;
        f->height = 6.0f;
        f->topHeight = 2.0f;
        f->boundingReach = 30.0f;
        f->boundingReach8 = 240.0f;
        for (float& h : f->heightGrid) h = 1.0f;
        return f;
    }
    // A traced row that hits fortresses.
    static void Traced(int row) {
        Row(row).kind = 26;
        Row(row).objectFlags = kObjectCollides | kObjectFortChecks | kObjectCratersOtherHexes;
    }
    // The unit carries a model with numbered points (unit frame = world:
    // both matrices are the identity).
    void GiveModel(const PointModel& model) {
        unit_->model = model.get();
        unit_->localMatrix = kIdentityMatrix4;
        fort_->transform = kIdentityMatrix4;
        unit_->fortMatrix = &fort_->transform;
    }

    Fort* fort_ = nullptr;
    FortUnit* unit_ = nullptr;
    UnitType* type_ = nullptr;
    float at_[3] = {};
};

// ---- weapon cycle ----

TEST_F(WeaponActionTest, ACycleWithoutRaisePartsFiresOnItsFirstTick) {
    Start(2, {0.1f, 0.1f, 0.1f, 0.1f}, 0);
    ASSERT_TRUE(Armed());
    EXPECT_FALSE(Idle());
    unit_->Update();
    EXPECT_EQ(CountActive(kProjectilePool), 1);
    EXPECT_EQ(Word(0), 2u);  // returning
    EXPECT_TRUE(Idle());     // the shot is out: the unit may be armed again
    RunToEnd();
    EXPECT_FALSE(Armed());
    EXPECT_EQ(unit_->fireLatch, 1);
    EXPECT_EQ(CountActive(kProjectilePool), 1);
}

TEST_F(WeaponActionTest, BelowTheFireThresholdTheCycleEndsUnfired) {
    unit_->energyLevel = 5.0f;  // threshold 10
    Start(2, {0.1f, 0.1f, 0.1f, 0.1f}, 0, 1);
    EXPECT_FALSE(Armed());
    EXPECT_EQ(unit_->fireLatch, 0);
    Start(2, {0.1f, 0.1f, 0.1f, 0.1f}, 0);
    unit_->Update();
    EXPECT_FALSE(Armed());
    EXPECT_TRUE(Idle());
    EXPECT_EQ(CountActive(kProjectilePool), 0);
    // Once reached, the latch stays.
    unit_->energyLevel = 10.0f;
    Start(2, {0.1f, 0.1f, 0.1f, 0.1f}, 0);
    unit_->Update();
    EXPECT_EQ(unit_->fireLatch, 1);
    EXPECT_EQ(CountActive(kProjectilePool), 1);
}

TEST_F(WeaponActionTest, ACycleRaisesItsPartsFiresAndReturnsThem) {
    // Variant 1: part 5 starts at 0.25; raise parts 2 (0 -> 0.5) and 5 (0.25
    // -> 1.0); return 2 (0.5 -> 0) and 5 (1.0 -> 0.25 final).
    Start(2, {0.1f / kScale, 0.25f / kScale, 0.2f / kScale, 0.25f / kScale}, 1);
    EXPECT_FLOAT_EQ(unit_->partValues[5], 0.25f);
    EXPECT_FLOAT_EQ(unit_->partValues[2], 0.0f);
    int ticks = 0;
    while (CountActive(kProjectilePool) == 0 && ticks < 50) {
        unit_->Update();
        ++ticks;
        if (CountActive(kProjectilePool) == 0) {
            EXPECT_LE(unit_->partValues[2], 0.5f);
            EXPECT_LE(unit_->partValues[5], 1.0f);
        }
    }
    EXPECT_EQ(ticks, 5);  // 0.5 at 0.1 a tick; part 5 is up after 3
    EXPECT_FLOAT_EQ(unit_->partValues[2], 0.5f);  // the return's start
    EXPECT_FLOAT_EQ(unit_->partValues[5], 1.0f);
    RunToEnd();
    EXPECT_FALSE(Armed());
    EXPECT_FLOAT_EQ(unit_->partValues[2], 0.0f);
    EXPECT_FLOAT_EQ(unit_->partValues[5], 0.25f);
    EXPECT_EQ(CountActive(kProjectilePool), 1);
}

TEST_F(WeaponActionTest, VariantsFireTheirShotsAndVariantSeventeenPaysOre) {
    const struct {
        const char* name;
        int variant;
        int unitClass;
        bool liveTest;
        int shots;
        float orePaid;
    } cases[] = {
        {"one launch point", 0, 0, false, 1, 0.0f},
        {"class 35: five from its point", 0, 35, false, 5, 0.0f},
        {"variant 18: two points", 18, 0, false, 2, 0.0f},
        {"variant 17 pays its shot", 17, 0, false, 1, 1.0f},
        {"not while the builder's live test runs", 17, 0, true, 1, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (MovingObject* o = ActiveObjects[kProjectilePool].head; o;) {
            MovingObject* next = o->next;
            o->Release(0);
            o = next;
        }
        type_->unitClass = int16_t(c.unitClass);
        fort_->ore = 10.0f;
        FortBuilder builder;
        builder.liveTest[0] = 1;
        if (c.liveTest) TheFortBuilder = &builder;
        unit_->targetSearchMode = 2;  // the player's jewel
        unit_->launchState = 0;
        Start(2, {0.2f / kScale, 0.2f / kScale, 0.2f / kScale, 0.2f / kScale}, c.variant);
        RunToEnd();
        TheFortBuilder = nullptr;
        EXPECT_FALSE(Armed());
        EXPECT_EQ(CountActive(kProjectilePool), c.shots);
        EXPECT_FLOAT_EQ(fort_->ore, 10.0f - c.orePaid);
        // A shot at the point ahead keeps the jewel's setting (the panel
        // shows it); the launch has its own state.
        EXPECT_EQ(unit_->targetSearchMode, 2u);
        EXPECT_EQ(unit_->launchState, c.unitClass == 35 ? kLaunchAtFixedPoint : 0u);
    }
}

TEST_F(WeaponActionTest, AVariantOutsideTheTableArmsNothing) {
    for (int variant : {-1, 34, 127}) {
        SCOPED_TRACE(variant);
        Start(2, {0.1f, 0.1f, 0.1f, 0.1f}, variant);
        EXPECT_FALSE(Armed());
        // A restored state word outside the table ends the cycle.
        unit_->actionSlot = kFamilyASlot;
        unit_->actionState = unit_->slotStates[kFamilyASlot];
        unit_->slotStates[kFamilyASlot][1] = uint32_t(variant);
        unit_->actionUpdate[kFamilyASlot] = UpdateWeaponCycle;
        unit_->Update();
        EXPECT_FALSE(Armed());
        EXPECT_EQ(CountActive(kProjectilePool), 0);
    }
}

TEST_F(WeaponActionTest, VariantEighteenTurnsItsTwoShotsApart) {
    Start(2, {0.2f / kScale, 0.2f / kScale, 0.2f / kScale, 0.2f / kScale}, 18);
    RunToEnd();
    ASSERT_EQ(CountActive(kProjectilePool), 2);
    // Aimed along +x: one shot goes to either side of the line.
    const MovingObject* a = ActiveObjects[kProjectilePool].head;
    const MovingObject* b = a->next;
    EXPECT_LT(a->velocity[2] * b->velocity[2], 0.0f);
    EXPECT_NEAR(a->velocity[2], -b->velocity[2], 1e-4f);
}

TEST_F(WeaponActionTest, VariantFifteenTakesTurnsWithItsBarrels) {
    const int pairs[3][2] = {{2, 3}, {4, 5}, {2, 3}};
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        const int* moving = pairs[cycle];
        const int* resting = pairs[cycle == 1 ? 0 : 1];
        for (float& v : unit_->partValues) v = 0.0f;
        Start(2, {0.25f / kScale, 0.25f / kScale, 0.25f / kScale, 0.25f / kScale}, 15);
        unit_->Update();
        EXPECT_GT(unit_->partValues[moving[0]], 0.0f);
        EXPECT_GT(unit_->partValues[moving[1]], 0.0f);
        EXPECT_EQ(unit_->partValues[resting[0]], 0.0f);
        EXPECT_EQ(unit_->partValues[resting[1]], 0.0f);
        RunToEnd();
        EXPECT_EQ(ActionVariantA[15].raiseParts[0], pairs[cycle + 1 < 3 ? cycle + 1 : 1][0]);
        EXPECT_EQ(ActionVariantA[15].returnParts[1], pairs[cycle + 1 < 3 ? cycle + 1 : 1][1]);
    }
    ResetActionVariantA();
    EXPECT_EQ(ActionVariantA[15].raiseParts[0], 2);
}

TEST_F(WeaponActionTest, TheLatchDropsWithTheWeaponLowSoundOnTheFollowedFort) {
    const struct {
        const char* name;
        float energyAfter;  // left once the shot is paid
        float capacity;
        bool followed;
        int latch;
        bool sound;
    } cases[] = {
        {"energy above half the cost keeps the latch", 1.5f, 1000.0f, true, 1, false},
        {"a small store on the followed fort warns", 0.5f, 7.0f, true, 0, true},
        {"a large store drops it silently", 0.5f, 9.0f, true, 0, false},
        {"another fort's weapon drops it silently", 0.5f, 7.0f, false, 0, false},
    };
    PlayerView view;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::RecordingSoundSink sounds;
        view.followed = c.followed ? fort_ : nullptr;
        CurrentPlayerView = &view;
        unit_->shotEnergyThreshold = 0.0f;
        unit_->energyCapacity = c.capacity;
        unit_->energyLevel = c.energyAfter + 2.0f;  // one shot costs 2
        Start(2, {0.2f, 0.2f, 0.2f, 0.2f}, 0);
        RunToEnd();
        EXPECT_EQ(unit_->fireLatch, c.latch);
        int warnings = 0;
        for (const auto& p : sounds.played) warnings += p.call == test::RecordingSoundSink::kClassDefault && p.id == 208;
        EXPECT_EQ(warnings, c.sound ? 1 : 0);
    }
}

// ---- sweep beam ----

TEST_F(WeaponActionTest, AShortSweepBeamShowsItsFractionWithoutAHit) {
    // Both launch points of a unit without a model are the same place: the
    // beam is 13.805 long, and a reach of 4 shows 4 / 13.805 of it.
    unit_->rampedValues[kRampStrength] = 4.0f / kScale;
    Start(4, {3.0f, 0.0f, 50.0f, 0.0f}, 0, 1);
    EXPECT_FALSE(Armed());
    Start(4, {3.0f, 0.0f, 50.0f, 0.0f});
    const float fraction = 4.0f / 13.805f;
    for (int tick = 0; tick < 3; ++tick) {
        SCOPED_TRACE(tick);
        ASSERT_TRUE(Armed());
        unit_->Update();
        EXPECT_FLOAT_EQ(unit_->partValues[2], float(tick) / 3.0f);
        if (tick < 2) {
            EXPECT_NEAR(unit_->partValues[4], fraction, 1e-6f);
            EXPECT_NEAR(unit_->partValues[5], fraction, 1e-6f);
        }
    }
    EXPECT_FALSE(Armed());
    EXPECT_TRUE(Idle());
    for (int part : {3, 4, 5}) EXPECT_EQ(unit_->partValues[part], 0.0f);
    // It pays every tick.
    EXPECT_FLOAT_EQ(unit_->energyLevel, 1000.0f - 3 * 2.0f);
}

TEST_F(WeaponActionTest, ASweepBeamStopsWhereItHitsAndOnEmptyEnergy) {
    PointModel model({{1, 0, 6.5f, 0}, {2, 30, 6.5f, 0}});
    GiveModel(model);
    Traced(103);
    Fort* target = TargetFort(0.0f);
    ASSERT_NE(target, nullptr);
    const HexCentre c = HexCellCentre(HexPos{14, 16});
    // The target's hexes lie round x = c.x .. c.x + 4 hexes; the beam runs
    // from x = 0 to 30 through them when the target sits at -c.x + 10.
    target->x = 10.0f - c.x;
    unit_->rampedValues[kRampStrength] = 100.0f / kScale;  // reaches all of it
    Start(4, {5.0f, 0.0f, 30.0f, 0.0f});
    unit_->Update();
    const float length = 30.0f + 13.805f;
    EXPECT_LT(unit_->partValues[5], 1.0f);
    EXPECT_GT(unit_->partValues[5], (8.0f + 13.805f) / length);
    EXPECT_LT(unit_->partValues[5], (10.0f + 13.805f) / length);
    EXPECT_LT(HexHitPoints(target->Cell(HexPos{14, 16})), 100u);
    // No energy left: it ends at once.
    unit_->energyLevel = 0.0f;
    unit_->Update();
    EXPECT_FALSE(Armed());
}

TEST_F(WeaponActionTest, ASweepBeamOfNoDurationEndsWithoutNaN) {
    for (float duration : {0.0f, -2.0f}) {
        SCOPED_TRACE(duration);
        Start(4, {duration, 0.0f, 1.0f, 0.0f});
        unit_->Update();
        EXPECT_FALSE(Armed());
        for (float v : unit_->partValues) EXPECT_TRUE(std::isfinite(v));
    }
}

// ---- continuous beam ----

TEST_F(WeaponActionTest, AContinuousBeamEndsOneTickAfterReArmingStops) {
    // Pulses every 2 ticks; reach 40 at factor 1.0; the target 20 away.
    unit_->primaryTarget = TargetRef{kTargetWorldPoint, nullptr, at_[0] + 20.0f, 0.0f, at_[2]};
    Start(15, {2.0f, 1.0f / kScale, 40.0f, 5.0f}, 0, 1);
    EXPECT_FALSE(Armed());
    for (int tick = 0; tick < 5; ++tick) {
        Start(15, {2.0f, 1.0f / kScale, 40.0f, 5.0f});  // the unit control re-arms it
        unit_->Update();
        EXPECT_TRUE(Armed());
        EXPECT_FLOAT_EQ(unit_->partValues[4], 0.5f);  // 1.0 / 40 x 20
    }
    const float energy = unit_->energyLevel;
    EXPECT_FLOAT_EQ(energy, 1000.0f - 3 * 2.0f);  // pulses on ticks 0, 2, 4
    unit_->Update();
    EXPECT_FALSE(Armed());
    EXPECT_TRUE(Idle());
    EXPECT_EQ(unit_->partValues[4], 0.0f);
}

TEST_F(WeaponActionTest, AContinuousBeamOfNoReachShowsAllOfIt) {
    const struct {
        float reach;
        float shown;
    } cases[] = {{40.0f, 0.5f}, {10.0f, 1.0f}, {0.0f, 1.0f}, {-5.0f, 1.0f}};
    unit_->primaryTarget = TargetRef{kTargetWorldPoint, nullptr, at_[0], 0.0f, at_[2] + 20.0f};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reach);
        Start(15, {1.0f, 1.0f / kScale, c.reach, 5.0f}, 0, 1);
        Start(15, {1.0f, 1.0f / kScale, c.reach, 5.0f});
        unit_->Update();
        EXPECT_FLOAT_EQ(unit_->partValues[4], c.shown);
        unit_->Update();
        EXPECT_FALSE(Armed());
    }
}

TEST_F(WeaponActionTest, AContinuousBeamAimsAtAPointOnAFortAndStopsAtAHit) {
    Traced(109);
    Fort* target = TargetFort(0.0f);
    ASSERT_NE(target, nullptr);
    const HexCentre c = HexCellCentre(HexPos{16, 16});
    target->x = at_[0] + 20.0f - c.x;  // hex (16, 16) 20 to the +x side
    target->z = at_[2] - c.z;
    // The beam runs half a unit above the fortresses' plane.
    Row(10).launchOffset[1] = 0.5f;
    unit_->primaryTarget = TargetRef{kTargetFortPoint, target, c.x, 0.5f, c.z};
    Start(15, {1.0f, 1.0f / kScale, 40.0f, 30.0f}, 0, 1);
    Start(15, {1.0f, 1.0f / kScale, 40.0f, 30.0f});
    unit_->Update();
    // The beam part shows factor x 0.0133 x the distance to the hit, short of 20.
    const float shown = unit_->partValues[4];
    EXPECT_GT(shown, 0.0f);
    EXPECT_LT(shown, 1.0f * 0.013333334f * 20.0f);
    uint32_t left = 0;
    for (uint32_t x = 14; x <= 18; ++x) left += HexHitPoints(target->Cell(HexPos{x, 16}));
    EXPECT_EQ(left, 500u - 30u);
}

// ---- single shot ----

TEST_F(WeaponActionTest, ASingleShotTracesOnceAndEndsWithoutIdling) {
    PointModel model({{1, 0, 6.5f, 0}, {2, 30, 6.5f, 0}});
    GiveModel(model);
    Traced(109);
    Fort* target = TargetFort(0.0f);
    ASSERT_NE(target, nullptr);
    target->x = 10.0f - HexCellCentre(HexPos{14, 16}).x;
    Start(17, {}, 0, 1);
    EXPECT_FALSE(Armed());
    Start(17, {});
    EXPECT_FALSE(Idle());
    unit_->Update();
    EXPECT_FALSE(Armed());
    EXPECT_FALSE(Idle());
    // 100000 of damage takes the first hex on the line.
    EXPECT_EQ(HexHitPoints(target->Cell(HexPos{14, 16})), 0u);
}

// ---- spin gun ----

TEST_F(WeaponActionTest, ASpinGunSpinsUpFiresAtItsPeriodAndSpinsDown) {
    const struct {
        const char* name;
        float gap;
        int shots;  // in 6 firing ticks
    } cases[] = {
        {"every third tick", 2.0f, 2},
        {"every tick", 0.0f, 6},
        {"a negative gap counts as none", -1.0f, 6},
        {"a very negative gap too", -7.0f, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fort_->tick.scan.nearest[kScanEnemyForts] = -1000.0f;  // a hostile always near
        unit_->energyLevel = 1000.0f;
        Start(6, {5.0f, c.gap, 0.015f / kScale, 0.3f / kScale});
        unit_->Update();  // idle -> spinning up
        int ticks = 0;
        while (unit_->slotStates[kFamilyASlot][8] != 2 && ticks < 10) {
            unit_->Update();
            ++ticks;
        }
        EXPECT_EQ(ticks, 2);  // 0.02 at 0.015 a tick
        EXPECT_FLOAT_EQ(unit_->partValues[1], 0.02f);
        for (int t = 0; t < 6; ++t) unit_->Update();
        EXPECT_FLOAT_EQ(unit_->energyLevel, 1000.0f - 2.0f * float(c.shots));
        // Out of energy: it spins down to 0 and ends.
        unit_->energyLevel = 1.0f;
        RunToEnd();
        EXPECT_FALSE(Armed());
        EXPECT_TRUE(Idle());
        EXPECT_EQ(unit_->partValues[1], 0.0f);
    }
}

TEST_F(WeaponActionTest, ASpinGunStopsWhenNoHostileIsNear) {
    fort_->tick.scan.nearest[kScanEnemyForts] = 30.0f;
    Start(6, {5.0f, 10.0f, 0.03f / kScale, 0.3f / kScale});  // threat distance 25.1
    for (int t = 0; t < 3; ++t) unit_->Update();
    EXPECT_EQ(unit_->slotStates[kFamilyASlot][8], 3u);
    RunToEnd();
    EXPECT_FALSE(Armed());
}

// ---- swing shot ----

TEST_F(WeaponActionTest, ASwingShotSwingsOutFiresOnceAndSwingsBack) {
    PointModel model({{3, 0, 6.5f, 0}, {2, 30, 6.5f, 0}});
    GiveModel(model);
    Traced(109);
    Fort* target = TargetFort(0.0f);
    ASSERT_NE(target, nullptr);
    target->x = 10.0f - HexCellCentre(HexPos{14, 16}).x;
    test::RecordingSoundSink sounds;
    Start(13, {0.0f, 1.0f / kScale, 0.25f / kScale, 35.0f});
    ASSERT_EQ(sounds.played.size(), 1u);
    EXPECT_EQ(sounds.played[0].id, 71);
    std::vector<float> swing;
    while (Armed() && swing.size() < 20) {
        unit_->Update();
        swing.push_back(unit_->partValues[4]);
    }
    const std::vector<float> expected = {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.0f};
    ASSERT_EQ(swing.size(), expected.size());
    for (size_t i = 0; i < swing.size(); ++i) EXPECT_FLOAT_EQ(swing[i], expected[i]) << i;
    EXPECT_TRUE(Idle());
    EXPECT_EQ(HexHitPoints(target->Cell(HexPos{14, 16})), 65u);  // one shot of 35
}

// ---- rotary launcher ----

TEST_F(WeaponActionTest, ARotaryLauncherFiresRoundItsSixPositions) {
    Start(16, {2.0f, 2.0f}, 0, 1);
    EXPECT_FALSE(Armed());  // armed only when asked to act
    // Tubes move 0.002 a tick to 0.003; two ticks of pause.
    unit_->targetSearchMode = 0;  // no jewel given: AUTO TARGET NONE
    Start(16, {2.0f, 2.0f});
    const int tubes[6] = {2, 3, 4, 5, 7, 6};
    for (int p = 0; p < 7; ++p) {
        SCOPED_TRACE(p);
        unit_->Update();  // launches at the position's point
        EXPECT_EQ(CountActive(kProjectilePool), p + 1);
        EXPECT_EQ(unit_->primaryTarget.kind, kTargetWorldPoint);
        EXPECT_EQ(unit_->launchState, kLaunchAtFixedPoint);
        EXPECT_EQ(unit_->targetSearchMode, 0u) << "the launch set an auto-target setting nobody gave";
        const float a = float(p % 6) * 3.14159265f / 3.0f + fort_->heading;
        EXPECT_NEAR(unit_->primaryTarget.x, at_[0] + 25.1f * std::sin(a), 1e-3f);
        EXPECT_NEAR(unit_->primaryTarget.z, at_[2] + 25.1f * std::cos(a), 1e-3f);
        EXPECT_FLOAT_EQ(unit_->primaryTarget.y, fort_->height + 0.5f);
        unit_->Update();
        EXPECT_FLOAT_EQ(unit_->partValues[tubes[p % 6]], 0.002f);
        unit_->Update();  // at the top: back to rest, the pause starts
        EXPECT_FLOAT_EQ(unit_->partValues[tubes[p % 6]], 0.0f);
        unit_->Update();
        unit_->Update();
        EXPECT_EQ(CountActive(kProjectilePool), p + 1);
        EXPECT_TRUE(Armed());  // it never ends by itself
    }
}

// ---- tube salvo ----

TEST_F(WeaponActionTest, ATubeSalvoLoadsAndFiresFiveTubesInTurn) {
    Start(19, {0.5f / kScale});
    int ticks = RunToEnd();
    EXPECT_EQ(ticks, 10);  // two ticks a tube
    EXPECT_EQ(CountActive(kProjectilePool), 5);
    EXPECT_TRUE(Idle());
    for (int part = 4; part <= 8; ++part) EXPECT_EQ(unit_->partValues[part], 0.0f);
    EXPECT_FLOAT_EQ(unit_->energyLevel, 1000.0f - 2.0f);  // one bookkeeping at the end
}

// ---- shared ----

TEST_F(WeaponActionTest, ARemoteCopyMovesItsPartsButFiresNothing) {
    test::FortGameFixture::OpenNetworkGame();
    fort_->authoritative = 0;
    unit_->local = 0;
    for (int action : {2, 19, 16}) {
        SCOPED_TRACE(action);
        Start(action, {0.5f / kScale, 0.5f / kScale, 0.5f / kScale, 0.5f / kScale}, 1);
        for (int t = 0; t < 12 && Armed(); ++t) unit_->Update();
        EXPECT_EQ(CountActive(kProjectilePool), 0);
        unit_->actionUpdate[kFamilyASlot] = nullptr;
    }
}

// A shot leaves its model's point as if the fortress stood level: the tilt
// the last drawing gave the fortress does not move it.
TEST_F(WeaponActionTest, AShotLeavesItsPointAsIfTheFortressStoodLevel) {
    PointModel model({{3, 1.5f, 4.0f, 2.0f}});
    unit_->model = model.get();
    unit_->fortMatrix = &fort_->transform;
    fort_->x = 1000.0f, fort_->z = 2000.0f, fort_->heading = 1.0f;
    unit_->primaryTarget = TargetRef{kTargetWorldPoint, nullptr, 1030.0f, 6.0f, 2000.0f};
    auto launch = [&](float pitch, float roll, float out[3]) {
        fort_->pitch = pitch, fort_->roll = roll;
        fort_->UpdateRenderTransform();  // as the last drawn frame left it
        MovingObject* o = unit_->FireWeapon(3, 0.0f, 0);
        ASSERT_NE(o, nullptr);
        for (int k = 0; k < 3; ++k) out[k] = o->position[k];
        o->Release(0);
    };
    float level[3], tilted[3];
    launch(0.0f, 0.0f, level);
    launch(0.25f, -0.2f, tilted);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(tilted[k], level[k], 1e-3f) << k;
    // The muzzle was taken on the upright matrix: its up axis is the world's.
    EXPECT_NEAR(fort_->transform.m[4], 0.0f, 1e-5f);
    EXPECT_NEAR(fort_->transform.m[5], 1.0f, 1e-5f);
    EXPECT_NEAR(fort_->transform.m[6], 0.0f, 1e-5f);
    // A tilted fortress drawn again has its tilt back.
    const Matrix4 upright = fort_->transform;
    fort_->UpdateRenderTransform();
    EXPECT_NE(std::memcmp(upright.m, fort_->transform.m, sizeof upright.m), 0);
}

TEST_F(WeaponActionTest, LaunchPointsComeFromTheModelsNumberedPoints) {
    PointModel model({{2, 1.0f, 2.0f, 3.0f}, {5, -4.0f, 0.5f, 6.0f}});
    GiveModel(model);
    float p[3];
    unit_->GetWorldPoint(5, p);
    EXPECT_FLOAT_EQ(p[0], -4.0f);
    EXPECT_FLOAT_EQ(p[1], 0.5f);
    EXPECT_FLOAT_EQ(p[2], 6.0f);
    // Posed where the unit and its fort stand.
    fort_->transform.m[12] = 100.0f;
    unit_->localMatrix.m[14] = 10.0f;
    unit_->GetWorldPoint(2, p);
    EXPECT_FLOAT_EQ(p[0], 101.0f);
    EXPECT_FLOAT_EQ(p[2], 13.0f);
    // A point the model lacks, and point 0: the estimate.
    float estimate[3];
    unit_->model = nullptr;
    unit_->GetWorldPoint(7, estimate);
    unit_->model = model.get();
    for (int point : {7, 0}) {
        unit_->GetWorldPoint(point, p);
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(p[k], estimate[k]) << point;
    }
}

}  // namespace
}  // namespace velmora
