// The ground drill: it reaches down when charged and near a deposit, works
// while its energy lasts, taking from the deposit, then retracts.
#include <gtest/gtest.h>

#include <cstring>

#include "fort/fort.h"
#include "game/unit_type.h"
#include "unit/fort_unit.h"
#include "unit/unit_action_routines.h"
#include "moving_object_fixture.h"
#include "unit/structure_health.h"
#include "unit/unit_signals.h"
#include "unit/world_structures.h"
#include "world/world_model.h"

namespace velmora {
namespace {

struct Drill {
    FortList active, free;
    Fort fort{&active, &free};
    UnitType type{};
    FortUnit unit;
    WorldObject deposit;
    StructureHealth health{&deposit, kIdentityMatrix4};

    // A deposit `distance` ahead of the unit; reach 30, tool length 5,
    // 10 energy a working tick, a take of 2.
    explicit Drill(float distance) {
        type.maxHitPoints = 10.0f;
        type.scaleRangeFactor = 1.0f;
        type.typeParams[0] = 30.0f;
        type.typeParams[1] = 5.0f;
        type.typeParams[2] = 10.0f;
        const uint32_t take = 2;
        std::memcpy(&type.typeParams[3], &take, sizeof take);
        unit.type = &type;
        unit.fort = unit.owner = &fort;
        unit.energyCapacity = 100.0f;
        unit.energyLevel = 100.0f;
        deposit.position[2] = distance;
        deposit.hitPoints = 50.0f;
        deposit.maxHitPoints = 100.0f;
        deposit.typeParams[kDepositSalvageParam] = 10.0f;
        StructureHealthRecords.push_back(&health);
        unit.actionSlot = 0;
        unit.actionState = unit.slotStates[0];
        const float params[4] = {0.5f, 0.5f, 0.1f, 0.1f};  // arm, tool, bit and head rates
        StartGroundDrill(&unit, 14, params, 0);
    }
    ~Drill() { StructureHealthRecords.clear(); }
    void Tick() {
        unit.actionSlot = 0;
        unit.actionState = unit.slotStates[0];
        unit.actionUpdate[0](&unit);
    }
    int Requested() const { return SlotInt(&unit, 4); }
    int Shown() const { return SlotInt(&unit, 5); }
};

// The deposits shed their salvage into the resource pool.
class GroundDrill : public test::MovingObjectGame {};

TEST_F(GroundDrill, ReachesDownWorksUntilEmptyAndRetracts) {
    Drill d(2.0f);
    ASSERT_EQ(d.unit.actionUpdate[0], UpdateGroundDrill);
    const struct {
        int requested, shown;
        float arm, tool;
    } steps[] = {
        {1, 0, 0.0f, 0.0f},  // charged: asks to reach down
        {2, 2, 0.5f, 0.0f},  // a deposit within reach: the arm swings
        {4, 4, 1.0f, 0.5f},  // within twice the tool length: the tool extends
        {4, 5, 1.0f, 1.0f},
        {5, 6, 1.0f, 1.0f},  // working from the next tick
    };
    for (const auto& s : steps) {
        d.Tick();
        EXPECT_EQ(d.Requested(), s.requested);
        EXPECT_EQ(d.Shown(), s.shown);
        EXPECT_FLOAT_EQ(d.unit.partValues[1], s.arm);
        EXPECT_FLOAT_EQ(d.unit.partValues[2], s.tool);
    }
    int working = 0;
    while (d.Requested() == 5 && working < 50) {
        d.Tick();
        ++working;
    }
    EXPECT_EQ(working, 10);  // 100 energy at 10 a tick
    EXPECT_EQ(d.unit.energyLevel, 0.0f);
    EXPECT_FLOAT_EQ(d.deposit.hitPoints, 50.0f - 10 * 2.0f);  // the full take, right by the deposit
    EXPECT_EQ(CountActive(kResourcePool), 10);                 // each take sheds its salvage
    EXPECT_EQ(d.Shown(), 1);
    // Retracting: the tool first, then the arm; then at rest.
    for (int i = 0; i < 4; ++i) d.Tick();
    EXPECT_EQ(d.Shown(), 0);
    for (int part = 1; part <= 4; ++part) EXPECT_EQ(d.unit.partValues[part], 0.0f) << part;
    d.Tick();
    EXPECT_EQ(d.Requested(), 0);  // not charged: it stays up
}

TEST_F(GroundDrill, TheTakeFallsOffWithDistance) {
    // In full within half the tool length, nothing at twice it.
    const struct {
        float distance, taken;
    } cases[] = {{2.0f, 2.0f}, {6.25f, 1.0f}, {9.0f, 0.2666667f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        Drill d(c.distance);
        for (int i = 0; i < 6; ++i) d.Tick();  // the first working tick
        EXPECT_NEAR(d.deposit.hitPoints, 50.0f - c.taken, 1e-4f);
    }
}

TEST_F(GroundDrill, StaysUpWithoutADepositInReach) {
    const struct {
        const char* name;
        float distance, hitPoints, salvage;
    } cases[] = {{"too far", 31.0f, 50.0f, 10.0f},
                 {"an empty deposit", 2.0f, 0.0f, 10.0f},
                 {"nothing to shed", 2.0f, 50.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Drill d(c.distance);
        d.deposit.hitPoints = c.hitPoints;
        d.deposit.typeParams[kDepositSalvageParam] = c.salvage;
        for (int i = 0; i < 20; ++i) d.Tick();
        EXPECT_EQ(d.Requested(), 1);
        EXPECT_EQ(d.Shown(), 0);
        EXPECT_EQ(d.unit.partValues[1], 0.0f);
        EXPECT_EQ(d.unit.energyLevel, 100.0f);
    }
}

}  // namespace
}  // namespace velmora
