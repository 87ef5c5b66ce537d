// Energy distribution over groups of units, the unit update's energy
// bookkeeping, damage states, shield banking, shots and growth.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fort/fort.h"
#include "game/unit_type.h"
#include "unit/fort_unit.h"
#include "unit/ptr_array.h"
#include "unit/unit_groups.h"
#include "unit/unit_update.h"

namespace velmora {
namespace {

// One unit of a hand-made group: its type values (healthy = damaged, so no
// ramp), state and priority.
struct UnitSpec {
    // The room between level and capacity caps what a unit can want as charge: at level 8 of 10, a
    // rate of 5 asks for only 2.
    float capacity = 0.0f;
    float level = 0.0f;
    float chargeRate = 0.0f;
    // Demands are met from what is left once the charge wants are covered.
    float demandRate = 0.0f;
    float generation = 0.0f;
    // The most a store gives in one distribution, however much it holds: a level of 10 with a
    // limit of 4 gives 4.
    float outputLimit = 0.0f;
    // In a shortage the higher number is served first, after a small share has gone to everyone.
    // The default lies between the 0 and 10 used in the cases.
    uint32_t priority = 5;
    bool growing = false;
    bool disabled = false;
};

// A set of one group over units that stand on no fortress (or on `fort`).
class Group {
public:
    // Puts the units in one group by hand, with their ramped values written directly, so no type
    // is needed. The set holds plain pointers, while units_ owns the units.
    explicit Group(const std::vector<UnitSpec>& specs, Fort* fort = nullptr) : set_(UnitGroupSet::Create()) {
        PtrArray* group = PtrArray::Create(int32_t(kUnitGroupCapacity));
        set_->groups[0] = group;
        set_->count = 1;
        for (const UnitSpec& s : specs) {
            // Allocated singly, so that a unit's address stays valid when the vector grows.
            auto u = std::make_unique<FortUnit>();
            u->fort = u->owner = fort;
            u->energyCapacity = s.capacity;
            u->energyLevel = s.level;
            u->rampedValues[kRampChargeRate] = s.chargeRate;
            u->rampedValues[kRampDemandRate] = s.demandRate;
            u->rampedValues[kRampGeneration] = s.generation;
            u->rampedValues[kRampOutputLimit] = s.outputLimit;
            u->energyPriority = s.priority;
            u->underConstruction = s.growing ? 1 : 0;
            // A countdown above zero counts as disabled; a distribution does not need it to reach
            // any particular value.
            u->disableCountdowns[0] = s.disabled ? 3 : 0;
            group->AddUnique(u.get());
            units_.push_back(std::move(u));
        }
    }
    // The body runs before the members are destroyed, so the set goes while the units it points to
    // still exist.
    ~Group() { UnitGroupSet::Destroy(set_); }
    FortUnit& operator[](size_t i) { return *units_[i]; }
    void Distribute() { DistributeEnergy(set_); }
    // Reads one of the group's sums: 0 is generation, 1 output limit, 2 charge rate and 3 demand
    // rate.
    float Nominal(int k) const { return set_->groupValues[k][0]; }

private:
    UnitGroupSet* set_;
    std::vector<std::unique_ptr<FortUnit>> units_;
};

struct EnergyCase {
    const char* what;
    std::vector<UnitSpec> units;
    // This list and the next two run parallel to units, with one entry per unit, including those
    // that take nothing.
    std::vector<float> charge;  // expected charge intakes
    std::vector<float> demand;  // expected demand intakes
    // Only what stores give away shows here. Intakes are not banked until the unit's own Update,
    // so a consumer's level is unchanged.
    std::vector<float> level;   // expected levels after the distribution
};

TEST(DistributeEnergy, SharesGenerationAndStoresByTheRules) {
    const EnergyCase cases[] = {
        // G 10 covers the charge wants 3 + 2; the 5 left meet demands 4 and 6
        // at one half each.
        {"charge covered, demands in proportion",
         {{.generation = 10}, {.capacity = 100, .chargeRate = 3, .demandRate = 4},
          {.capacity = 100, .chargeRate = 2, .demandRate = 6}},
         {0, 3, 2}, {0, 2, 3}, {0, 0, 0}},
        // Plenty left: each demand is met in full, never more.
        {"demands capped",
         {{.generation = 100}, {.capacity = 100, .chargeRate = 3, .demandRate = 4},
          {.capacity = 100, .chargeRate = 2, .demandRate = 6}},
         {0, 3, 2}, {0, 4, 6}, {0, 0, 0}},
        // G 4 < W 20: a quarter share (0.05 of each want) first, then the
        // 3 left go to priority 10 before priority 0.
        {"shortage: quarter pass, then priority 10 before 0",
         {{.generation = 4}, {.capacity = 100, .chargeRate = 10, .priority = 0},
          {.capacity = 100, .chargeRate = 10, .priority = 10}},
         {0, 0.5f, 3.5f}, {0, 0, 0}, {0, 0, 0}},
        // Stores of 4 cannot cover 20 with generation 0: all of it is given,
        // a quarter share, then the rest by priority.
        {"stores give everything when short",
         {{.capacity = 10, .level = 10, .outputLimit = 4}, {.capacity = 100, .chargeRate = 20}},
         {0, 4}, {0, 0}, {6, 0}},
        // Stores of 8 for a want of 5: each gives its share 5/8 of what it can.
        {"stores give their share",
         {{.capacity = 10, .level = 10, .outputLimit = 8}, {.capacity = 100, .chargeRate = 5}},
         {0, 5}, {0, 0}, {5, 0}},
        // A growing generator and a disabled one give nothing, a disabled
        // consumer wants nothing.
        {"growing and disabled units count 0",
         {{.generation = 50, .growing = true}, {.generation = 50, .disabled = true},
          {.capacity = 100, .chargeRate = 5, .disabled = true}, {.capacity = 100, .chargeRate = 5}},
         {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        // A full store wants nothing; the room left caps a want.
        {"room caps the want",
         {{.generation = 50}, {.capacity = 10, .level = 10, .chargeRate = 5},
          {.capacity = 10, .level = 8, .chargeRate = 5}},
         {0, 0, 2}, {0, 0, 0}, {0, 10, 8}},
    };
    for (const EnergyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new group for each case, because a distribution leaves intakes and lowered levels in
        // its units.
        Group g(c.units);
        g.Distribute();
        for (size_t i = 0; i < c.units.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(g[i].chargeIntake, c.charge[i], 1e-4f);
            EXPECT_NEAR(g[i].demandIntake, c.demand[i], 1e-4f);
            EXPECT_NEAR(g[i].energyLevel, c.level[i], 1e-4f);
        }
    }
}

// The third unit is growing, so its values of 9 are left out: generation is 7 + 1, output 2 + 1,
// charge 3 + 1 and demand 4 + 1. The output limits count in full although both stores are empty,
// so the sums describe what the group could do and not what it has.
TEST(DistributeEnergy, TheGroupsNominalSumsSkipDormantUnits) {
    Group g({{.capacity = 10, .chargeRate = 3, .demandRate = 4, .generation = 7, .outputLimit = 2},
             {.capacity = 10, .chargeRate = 1, .demandRate = 1, .generation = 1, .outputLimit = 1},
             {.capacity = 10, .chargeRate = 9, .demandRate = 9, .generation = 9, .outputLimit = 9, .growing = true}});
    g.Distribute();
    EXPECT_FLOAT_EQ(g.Nominal(0), 8.0f);
    EXPECT_FLOAT_EQ(g.Nominal(1), 3.0f);
    EXPECT_FLOAT_EQ(g.Nominal(2), 4.0f);
    EXPECT_FLOAT_EQ(g.Nominal(3), 5.0f);
}

// The flag is found through the unit's fortress. Each store is given its whole room, 50 - 10 = 40
// and 20 - 0 = 20, regardless of its charge rate of 1 and with no generator in the group.
TEST(DistributeEnergy, InstantEnergyFillsEveryStoreAtOnce) {
    FortList active, free;
    Fort fort(&active, &free);
    fort.damageFlags = kFortFlagInstantEnergy;
    Group g({{.capacity = 50, .level = 10, .chargeRate = 1}, {.capacity = 20, .chargeRate = 1}}, &fort);
    g.Distribute();
    EXPECT_FLOAT_EQ(g[0].chargeIntake, 40.0f);
    EXPECT_FLOAT_EQ(g[1].chargeIntake, 20.0f);
}

TEST(DistributeEnergy, AnIdleActionCutsGenerationToOnePercent) {
    Group g({{.generation = 100}, {.capacity = 100, .chargeRate = 50}});
    g[0].actionFlags = kActionIdle;
    g.Distribute();
    // G = 1 < W = 50: quarter share 1/50 x 0.25 of the want, then the rest.
    EXPECT_NEAR(g[1].chargeIntake, 1.0f, 1e-5f);
}

// A unit of a type whose healthy and damaged values are equal.
struct StandaloneUnit {
    // Declared before the unit, so it is destroyed after it. The unit points at this member, and a
    // copied StandaloneUnit would still point at the original's type.
    UnitType type{};
    FortUnit unit;
    StandaloneUnit() {
        type.maxHitPoints = 100.0f;
        unit.type = &type;
        unit.hitPoints = 100.0f;
    }
};

TEST(FortUnitUpdate, BanksTheIntakesCappedAtCapacityAndPaysUpkeep) {
    StandaloneUnit s;
    s.type.upkeep[0] = 2.0f;
    s.unit.rampedValues[kRampUpkeep] = 2.0f;
    s.unit.energyCapacity = 10.0f;
    s.unit.energyLevel = 5.0f;
    s.unit.chargeIntake = 3.0f;
    s.unit.demandIntake = 4.0f;
    s.unit.Update();
    EXPECT_FLOAT_EQ(s.unit.energyLevel, 8.0f);  // min(5 + 7, 10) - 2
    // Intakes are cleared once banked, or the next Update would add them a second time.
    EXPECT_EQ(s.unit.chargeIntake, 0.0f);
    EXPECT_EQ(s.unit.demandIntake, 0.0f);
    s.unit.energyLevel = 1.0f;
    s.unit.Update();
    // 1 is less than the upkeep of 2, so the level stops at 0 instead of going negative.
    EXPECT_EQ(s.unit.energyLevel, 0.0f);  // below the upkeep: empty
}

// The intakes are kept, not lost: they stay in place for a later Update that does run the energy
// step.
TEST(FortUnitUpdate, ActionFlagBitTwoWithSlotSevenIdleSkipsTheEnergyStep) {
    StandaloneUnit s;
    s.unit.energyCapacity = 10.0f;
    s.unit.chargeIntake = 3.0f;
    s.unit.actionFlags = kActionHoldsUpdate;
    s.unit.Update();
    EXPECT_EQ(s.unit.energyLevel, 0.0f);
    EXPECT_EQ(s.unit.chargeIntake, 3.0f);
    EXPECT_EQ(s.unit.weaponCharge, 1.0f);  // the charge counter still runs
}

TEST(FortUnitUpdate, GrowsToFullScaleThenFillsItsEnergy) {
    StandaloneUnit s;
    s.type.buildTime = 4.0f;
    s.type.scaleRangeFactor = 2.0f;
    s.type.energyCapacity[0] = 40.0f;
    s.type.energyFillOnComplete = 0.5f;
    s.unit.energyCapacity = 40.0f;
    s.unit.underConstruction = 1;
    const float expected[] = {0.0f, 0.5f, 1.0f, 1.5f};
    for (float scale : expected) {
        s.unit.Update();
        EXPECT_FLOAT_EQ(s.unit.scale[0], scale);
        EXPECT_EQ(s.unit.underConstruction, 1u);
    }
    s.unit.Update();
    EXPECT_EQ(s.unit.underConstruction, 0u);
    EXPECT_FLOAT_EQ(s.unit.scale[1], 2.0f);
    EXPECT_FLOAT_EQ(s.unit.energyLevel, 20.0f);
}

// With a build time of 2 the flag survives the first Update and is cleared by the second.
TEST(FortUnitUpdate, ACompleteUnitCountsItsProgressAndClearsTheFlag) {
    StandaloneUnit s;
    s.type.buildTime = 2.0f;
    s.unit.complete = 1;
    s.unit.Update();
    EXPECT_EQ(s.unit.complete, 1u);
    s.unit.Update();
    EXPECT_EQ(s.unit.complete, 0u);
}

TEST(FortUnitUpdate, EnteringStateThreeGivesFivePuffsEveryEighthTick) {
    StandaloneUnit s;
    s.unit.hitPoints = 5.0f;
    // The change of state has to come first, as it is what adds the five puffs; 5 of 100 hit
    // points is state 3.
    UpdateUnitDamageState(&s.unit);
    ASSERT_EQ(s.unit.damageState, 3);
    std::vector<int> puffTicks;
    // Running on to tick 59 shows that no puff follows the last one at 32.
    for (int tick = 0; tick < 60; ++tick) {
        const uint32_t before = s.unit.smokePuffs;
        s.unit.Update();
        if (tick > 0 && s.unit.smokePuffs < before) puffTicks.push_back(tick);
        if (tick == 0) {
            EXPECT_EQ(s.unit.smokePuffs, 4u);  // five added, one used at once
        }
    }
    EXPECT_EQ(puffTicks, (std::vector<int>{8, 16, 24, 32}));
    EXPECT_EQ(s.unit.smokePuffs, 0u);
}

// The maximum is 100, so the hit points read as percentages. Exactly 50, 25 and 10 already belong
// to the worse state, and the values 0.01 above them to the better one. A growing unit stays at 0
// however few hit points it has.
TEST(UnitDamageState, FollowsTheHitPointShares) {
    struct Case {
        float hp;
        bool growing;
        uint8_t state;
    } cases[] = {{100, false, 0}, {50.01f, false, 0}, {50, false, 1}, {25.01f, false, 1}, {25, false, 2},
                 {10.01f, false, 2}, {10, false, 3}, {0, false, 3},     {5, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        StandaloneUnit s;
        s.unit.hitPoints = c.hp;
        s.unit.underConstruction = c.growing ? 1 : 0;
        UpdateUnitDamageState(&s.unit);
        EXPECT_EQ(s.unit.damageState, c.state);
    }
    // A copy of a unit simulated elsewhere keeps what it was sent.
    StandaloneUnit remote;
    remote.unit.local = 0;
    remote.unit.hitPoints = 5.0f;
    UpdateUnitDamageState(&remote.unit);
    EXPECT_EQ(remote.unit.damageState, 0);
}

TEST(TakeDamage, TheShieldClassBanksNinetyPercentForTheNextDistribution) {
    StandaloneUnit shield;
    shield.type.unitClass = kShieldModelIndex;
    // The shield keeps 90 percent of 50, which is 45, and loses only the other 5, so 95 hit points
    // are returned.
    EXPECT_FLOAT_EQ(shield.unit.TakeDamage(50.0f, 3), 95.0f);
    EXPECT_FLOAT_EQ(shield.unit.absorbedDamage, 45.0f);
    // The next distribution turns it into generation, once.
    Group g({{.capacity = 100, .chargeRate = 100}});
    // Group builds its own units, so a second set is made by hand to bring the shield and the
    // consumer together.
    PtrArray* group = PtrArray::Create(4);
    group->AddUnique(&shield.unit);
    group->AddUnique(&g[0]);
    UnitGroupSet* set = UnitGroupSet::Create();
    set->groups[0] = group;
    set->count = 1;
    DistributeEnergy(set);
    EXPECT_FLOAT_EQ(g[0].chargeIntake, 45.0f);
    EXPECT_EQ(shield.unit.absorbedDamage, 0.0f);
    // No Update runs here to bank the intake, so it is cleared by hand; otherwise the 45 from
    // before could be taken for a new result.
    g[0].chargeIntake = 0.0f;
    DistributeEnergy(set);
    EXPECT_EQ(g[0].chargeIntake, 0.0f);
    // Destroyed while the units it lists are still alive.
    UnitGroupSet::Destroy(set);

    StandaloneUnit plain;
    EXPECT_FLOAT_EQ(plain.unit.TakeDamage(150.0f, 3), 0.0f);  // never below 0
    EXPECT_EQ(plain.unit.absorbedDamage, 0.0f);
    // TakeDamage brings the damage state up to date itself, without a separate call.
    EXPECT_EQ(plain.unit.damageState, 3);
}

// A cost of 4 takes the level from 10 to 6, while a cost of 0 empties the store rather than making
// the shot free.
TEST(OnShotFired, PaysTheReloadAndTheShotEnergyOrDrainsAll) {
    struct Case {
        float perShot;
        float levelAfter;
    } cases[] = {{4.0f, 6.0f}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.perShot);
        StandaloneUnit s;
        s.type.energyPerShot[0] = c.perShot;
        s.unit.rampedValues[kRampEnergyPerShot] = c.perShot;
        s.unit.rampedValues[kRampReloadTime] = 3.0f;
        s.unit.weaponCharge = 5.25f;
        s.unit.energyLevel = 10.0f;
        s.unit.OnShotFired();
        // The whole part of the charge is dropped, 5.25 to 0.25; taking off only the reload time
        // of 3 would leave 2.25.
        EXPECT_FLOAT_EQ(s.unit.weaponCharge, 0.25f);
        EXPECT_FLOAT_EQ(s.unit.energyLevel, c.levelAfter);
    }
}

TEST(GetStrength, KindBitTwentyAddsTwentyPercent) {
    FortList active, free;
    Fort fort(&active, &free);
    StandaloneUnit s;
    s.unit.fort = &fort;
    s.unit.rampedValues[kRampStrength] = 10.0f;
    EXPECT_FLOAT_EQ(s.unit.GetStrength(), 10.0f);
    fort.kindFlags = 1u << 20;
    // The bonus is read from the fortress at the time of the call, 10 x 1.2 = 12, and the unit's
    // own value stays at 10.
    EXPECT_FLOAT_EQ(s.unit.GetStrength(), 12.0f);
}

TEST(SteppedPartTable, MostModelsStepNoneAndPartsAreInRange) {
    int stepping = 0;
    for (int m = 0; m < kStepPartModelCount; ++m) {
        const int part = kSteppedPartTable[m];
        SCOPED_TRACE(m);
        // A part number is used as an index into the unit's part values, so it must be -1 or
        // within that array.
        EXPECT_TRUE(part == -1 || (part >= 0 && part < kUnitPartValueCount));
        stepping += part >= 0;
        EXPECT_EQ(SteppedPartForModel(m), part);
    }
    EXPECT_LT(stepping, kStepPartModelCount / 2);
    // A model outside the table, on either side, answers -1 like one with no stepped part.
    EXPECT_EQ(SteppedPartForModel(-1), -1);
    EXPECT_EQ(SteppedPartForModel(kStepPartModelCount), -1);
}

TEST(FortUnitUpdate, TheSteppedPartRisesToTheModelScale) {
    StandaloneUnit s;
    // Looks for the first model that has a stepped part, so the test does not depend on where the
    // table puts one.
    int model = 0;
    while (model < kStepPartModelCount && SteppedPartForModel(model) < 0) ++model;
    ASSERT_LT(model, kStepPartModelCount);
    s.type.unitClass = int16_t(model);
    s.type.scaleRangeFactor = 0.75f;
    const int part = SteppedPartForModel(model);
    s.unit.Update();
    // One Update is enough to reach a scale of 0.75.
    EXPECT_FLOAT_EQ(s.unit.partValues[part], 0.75f);
}

}  // namespace
}  // namespace velmora
