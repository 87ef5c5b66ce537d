// The family-B engines, repair aid, shield and thruster feeding a fortress.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fort/fort.h"
#include "game/unit_type.h"
#include "unit/engine_variants.h"
#include "unit/fort_unit.h"
#include "unit/ptr_array.h"
#include "unit/unit_actions.h"
#include "unit/unit_signals.h"
#include "unit/unit_update.h"

namespace velmora {
namespace {

// One unit on one fort, wired by hand. The lists are declared before fort, whose constructor
// receives their addresses, so they are built before it and outlive it.
struct EngineUnit {
    FortList active, free;
    Fort fort{&active, &free};
    UnitType type{};
    FortUnit unit;
    EngineUnit() {
        type.maxHitPoints = 10.0f;
        type.scaleRangeFactor = 0.001f;
        unit.type = &type;
        unit.hitPoints = 10.0f;
        unit.fort = unit.owner = &fort;
        unit.energyCapacity = 100.0f;
        unit.energyLevel = 100.0f;
        unit.rampedValues[kRampStrength] = 3.0f;  // its power
        unit.at = {18, 16};
    }
    // Missing parameters are padded with zeros up to four, so a test names just the ones it needs.
    // The action runs in slot 0, and actionState must point at that slot's state before start is
    // called.
    void Start(int action, int variant, std::vector<float> params) {
        params.resize(4);
        unit.actionSlot = 0;
        unit.actionState = unit.slotStates[0];
        FamilyBAction(action).start(&unit, variant, params.data(), 1);
    }
    // The power sums are cleared first, so a test reads one tick's contribution. Energy, timers
    // and repair weights carry over from tick to tick.
    void Tick() {
        fort.tick.power = FortPowerSums{};
        unit.Update();
    }
};

TEST(DriveEngine, WithoutACommandThePartsRestButThePowerCounts) {
    EngineUnit e;
    e.Start(8, 0, {5.0f});
    const EngineRecord& r = kEngineVariantTable[0];
    // A value other than zero, so that the zero expected below proves the update wrote it.
    e.unit.partValues[r.partA] = 0.7f;
    e.Tick();
    EXPECT_FLOAT_EQ(e.fort.tick.power.forward, 3.0f);
    EXPECT_FLOAT_EQ(e.unit.partValues[r.partA], 0.0f);
    EXPECT_FLOAT_EQ(e.unit.energyLevel, 100.0f);
    // Forward: paid, and part A runs.
    e.fort.controlBits[1] = 1;
    e.Tick();
    EXPECT_FLOAT_EQ(e.fort.tick.power.forward, 3.0f);
    EXPECT_FLOAT_EQ(e.unit.energyLevel, 95.0f);
    EXPECT_FLOAT_EQ(e.unit.partValues[r.partA], r.rateA);
    // Below half the capacity it is not enough (the latch held it until
    // the energy fell under half a tick's cost).
    e.unit.energyLevel = 30.0f;
    // With the latch in slot 12 cleared, 30 counts as too little, being under half of the 100
    // capacity. With it still set, an engine paying 5 a tick would run on down to 2.5.
    SetSlotInt(&e.unit, 12, 0);
    e.Tick();
    EXPECT_FLOAT_EQ(e.fort.tick.power.forward, 0.0f);
    EXPECT_FLOAT_EQ(e.unit.energyLevel, 30.0f);
    // Switched off: no power.
    e.unit.energyLevel = 100.0f;
    // The store was refilled just above, so the missing power can come only from this bit.
    e.unit.stateWord |= 0x4;
    e.Tick();
    EXPECT_FLOAT_EQ(e.fort.tick.power.forward, 0.0f);
}

TEST(BoostEngine, RunsOnTheBoostBitWithAFullStore) {
    EngineUnit e;
    e.Start(12, 0, {10.0f});
    e.Tick();
    EXPECT_FLOAT_EQ(e.fort.tick.power.boost, 3.0f);  // charged
    EXPECT_EQ(e.fort.timers[8], 0u);
    e.fort.controlBits[1] = 4 | 1;
    e.Tick();
    EXPECT_EQ(e.fort.timers[8], 10u);
    EXPECT_FLOAT_EQ(e.unit.energyLevel, 90.0f);
    // Once running it keeps running below a full store.
    e.Tick();
    EXPECT_FLOAT_EQ(e.unit.energyLevel, 80.0f);
    // Letting go of the controls does not stop the boost at once: the third tick is paid too,
    // taking 80 to 70.
    e.fort.controlBits[1] = 0;
    e.Tick();
    EXPECT_FLOAT_EQ(e.unit.energyLevel, 70.0f);
}

TEST(RepairAid, FeedsItsRepairWeightWhileUnitsNeedRepair) {
    EngineUnit e;
    // The same unit is both the aid and the one in need of repair, so it has to be in the fort's
    // own unit array.
    e.fort.units->AddUnique(&e.unit);
    e.Start(9, 1, {2.0f, 0.1f});  // kind 1 feeds the first weight
    e.Tick();
    EXPECT_FLOAT_EQ(e.fort.repairWeights[0], 0.0f);
    EXPECT_FLOAT_EQ(e.unit.energyLevel, 100.0f);
    e.unit.stateFlags |= kUnitStateNeedsRepair;
    e.Tick();
    EXPECT_FLOAT_EQ(e.fort.repairWeights[0], 3.0f);
    EXPECT_FLOAT_EQ(e.unit.energyLevel, 98.0f);
    // The array holds the address of a member of e, not of a heap unit, so it is emptied before e
    // is destroyed.
    e.fort.units->count = 0;
}

TEST(Shield, AHitWhileGlowingRestartsItsHold) {
    EngineUnit e;
    e.Start(6, 0, {10.0f, 1.0f, 2.0f, 3.0f});
    const ShieldRecord& r = kShieldVariantTable[0];
    EXPECT_FLOAT_EQ(e.unit.shield.bandLow, 2.0f);
    e.Tick();
    EXPECT_EQ(e.unit.shield.on, 1u);
    e.unit.shield.absorbed = 1;
    e.Tick();
    EXPECT_FLOAT_EQ(e.unit.partValues[r.part], 1.0f);  // on
    // Runs holdTicks - 1 ticks, one short of the hold. Writing i + 1 < holdTicks avoids the
    // unsigned wrap that holdTicks - 1 would give for zero.
    for (uint32_t i = 0; i + 1 < r.holdTicks; ++i) e.Tick();
    EXPECT_FLOAT_EQ(e.unit.partValues[r.part], 1.0f);  // still glowing
    // This hit falls on the very tick that would have ended the first hold, so the glow survives
    // only if the count restarts.
    e.unit.shield.absorbed = 1;  // hit again: the hold starts over
    e.Tick();
    for (uint32_t i = 0; i + 1 < r.holdTicks; ++i) e.Tick();
    EXPECT_FLOAT_EQ(e.unit.partValues[r.part], 1.0f);
    e.Tick();
    EXPECT_FLOAT_EQ(e.unit.partValues[r.part], 0.0f);  // off after the hold
    // Without energy it goes down and takes no hits.
    e.unit.energyLevel = 0.0f;
    e.Tick();
    e.Tick();
    EXPECT_EQ(e.unit.shield.on, 0u);
}

TEST(Thruster, AddsTurnPowerAndSwivelsWhileSteering) {
    EngineUnit e;
    e.Start(7, 1, {1.0f, 100.0f, 0.0f, 2.0f});  // swivel 0.1 a tick, thrust at least 2
    EXPECT_FLOAT_EQ(SlotFloat(&e.unit, 5), 2.0f);
    e.Tick();
    EXPECT_FLOAT_EQ(e.fort.tick.power.turn, 3.0f * 2.0f);
    EXPECT_EQ(e.fort.tick.power.thrustUnits, 1);
    EXPECT_FLOAT_EQ(e.unit.energyLevel, 100.0f);  // not steering: nothing paid
    e.fort.controlBits[0] = 1;
    const float leftEnd = SlotFloat(&e.unit, 2);
    // Twelve ticks at 0.1 cover 1.2, enough to reach the left end and rest there; at 1 energy a
    // tick they also take the store from 100 to 88.
    for (int i = 0; i < 12; ++i) e.Tick();
    const float nozzle = e.unit.partValues[kThrusterVariantTable[1].nozzlePart];
    // The part value is kept in 0 to 1, so the end is wrapped the same way: an end of -0.2 would
    // be compared as -0.2 - (-1) = 0.8.
    EXPECT_NEAR(nozzle, leftEnd - std::floor(leftEnd), 1e-5f);
    EXPECT_FLOAT_EQ(e.unit.energyLevel, 88.0f);
    EXPECT_GE(nozzle, 0.0f);
    EXPECT_LT(nozzle, 1.0f);
}

TEST(EngineTables, RecordsObeyTheirRules) {
    // An index of -1 is allowed and stands for no part; other values must lie inside the unit's
    // part array.
    auto partOk = [](int p) { return p == -1 || (p >= 0 && p < kUnitPartValueCount); };
    for (const EngineRecord& r : kEngineVariantTable) {
        EXPECT_TRUE(partOk(r.partA) && partOk(r.partB));
        EXPECT_LE(r.lowerA, r.upperA);
        EXPECT_LE(r.lowerB, r.upperB);
    }
    for (const ShieldRecord& r : kShieldVariantTable) EXPECT_TRUE(partOk(r.part));
    for (const ThrusterRecord& r : kThrusterVariantTable) EXPECT_TRUE(partOk(r.nozzlePart) && partOk(r.flamePart));
    for (const RepairAidRecord& r : kRepairAidVariantTable) EXPECT_LE(r.weightKind, 2u);
    for (const AutoFireRecord& r : kAutoFireVariantTable) EXPECT_TRUE(partOk(r.part));
    // The thruster records as the program fills them.
    EXPECT_EQ(kThrusterVariantTable[0].flamePart, 4);
    EXPECT_EQ(kThrusterVariantTable[1].glowPart, 4);
    EXPECT_FLOAT_EQ(kThrusterVariantTable[2].glowOn, 2.0f);
}

}  // namespace
}  // namespace velmora
