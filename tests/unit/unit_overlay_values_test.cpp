// What the overlays read of a unit: its arc from its ramped values, its
// colour and link beam from the supply of its energy group.
#include "unit/unit_overlay_values.h"

#include <gtest/gtest.h>

#include "fort/fort.h"
#include "game/cursor_target.h"
#include "game/unit_type.h"
#include "unit/fort_unit.h"
#include "unit/unit_groups.h"

namespace velmora {
namespace {

// Checks the values that the arc and link-beam overlays derive from a unit against numbers worked
// out by hand. The fixture wires a bare unit to its type, fortress and a two-group set, and each
// test changes the inputs it needs before it calls the getters. Supply writes to column 1 because
// the unit's energyGroupIndex is 1; if one moves, the other must follow, or the getters read a
// different group.
struct OverlayUnit {
    FortList active, free;
    Fort fort{&active, &free};
    UnitType type{};
    FortUnit unit;
    UnitGroupSet* groups = UnitGroupSet::Create();
    OverlayUnit() {
        type.aimAngleOffset = 0.25f;
        type.reachFactor = 1.5f;
        unit.type = &type;
        unit.fort = unit.owner = &fort;
        unit.rampedValues[kRampFiringRange] = 12.0f;
        unit.rampedValues[kRampStrength] = 50.0f;
        unit.rampedValues[10] = -0.5f;
        unit.rampedValues[11] = 0.75f;
        unit.rampedValues[12] = 1.0f;
        groups->count = 2;
        fort.unitGroups = groups;
        unit.energyGroupIndex = 1;
    }
    // This body runs before the fort member is destroyed, so the pointer is cleared first and the
    // fortress never holds a freed set during its own destruction.
    ~OverlayUnit() {
        fort.unitGroups = nullptr;
        UnitGroupSet::Destroy(groups);
    }
    void Supply(float generation, float charge, float demand) {
        groups->groupValues[0][1] = generation;
        groups->groupValues[2][1] = charge;
        groups->groupValues[3][1] = demand;
    }
};

TEST(UnitOverlayValues, TheArcIsTheUnitsRangesAndTurretArc) {
    OverlayUnit o;
    UnitArcValues v = GetUnitArcValues(o.unit);
    EXPECT_EQ(v.innerRange, 12.0f);
    EXPECT_EQ(v.strength, 50.0f);
    EXPECT_EQ(v.halfWidth, 1.0f);
    EXPECT_EQ(v.lowerLimit, -0.5f);
    EXPECT_EQ(v.upperLimit, 0.75f);
    EXPECT_EQ(v.facing, 0.25f);
    EXPECT_EQ(v.rangeFactor, 1.5f);
    EXPECT_EQ(v.overlayFlag, 0);
    // The strength as the unit's weapons see it: boosted under kind bit 20.
    o.fort.kindFlags |= 1u << 20;
    // With the kind bit set the strength of 50 is read as 50 x 1.2 = 60, while the stored ramped
    // value stays 50.
    o.type.weaponFlags = kWeaponGroundTargets;
    v = GetUnitArcValues(o.unit);
    EXPECT_FLOAT_EQ(v.strength, 60.0f);
    EXPECT_EQ(v.overlayFlag, 1);
    // A type being placed shows its healthy values.
    o.type.firingRange[0] = 7.0f;
    // Index 0 of each type array holds the healthy value, which is why no unit or ramp is needed
    // here.
    o.type.strength[0] = 30.0f;
    o.type.arc[0][0] = -0.1f;
    o.type.arc[1][0] = 0.2f;
    o.type.arc[2][0] = 0.3f;
    v = GetUnitTypeArcValues(o.type);
    EXPECT_EQ(v.innerRange, 7.0f);
    EXPECT_EQ(v.strength, 30.0f);
    EXPECT_EQ(v.lowerLimit, -0.1f);
    EXPECT_EQ(v.upperLimit, 0.2f);
    EXPECT_EQ(v.halfWidth, 0.3f);
    EXPECT_EQ(v.colourNumber, 0);
}

TEST(UnitOverlayValues, TheColourFollowsTheSupplyOfTheUnitsGroup) {
    // The supply is compared with charge plus demand: 10 against 10 gives colour 0, 10 against 19
    // or 20 gives 1, and 10 against 21 gives 2. The last row repeats the fully supplied numbers to
    // show that construction overrides the supply.
    const struct {
        const char* name;
        float generation, charge, demand;
        uint32_t building;
        int32_t colour;
    } cases[] = {
        {"supply covers the demand", 10.0f, 6.0f, 4.0f, 0, 0},
        {"short of it", 10.0f, 15.0f, 4.0f, 0, 1},
        {"exactly half of it", 10.0f, 15.0f, 5.0f, 0, 1},
        {"less than half of it", 10.0f, 15.0f, 6.0f, 0, 2},
        {"under construction", 10.0f, 6.0f, 4.0f, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OverlayUnit o;
        o.Supply(c.generation, c.charge, c.demand);
        o.unit.underConstruction = c.building;
        EXPECT_EQ(GetUnitArcValues(o.unit).colourNumber, c.colour);
        const UnitLinkValues link = GetUnitLinkValues(o.unit);
        EXPECT_EQ(link.hasSupplyRecord, 1);
        EXPECT_EQ(link.supply, c.generation);
        EXPECT_EQ(link.demand, c.charge + c.demand);
    }
    // Outside the fortress's groups there is no record.
    OverlayUnit o;
    // The set has two groups, so index 5 is out of range and must fall back to colour 0 rather
    // than to a shortage colour.
    o.unit.energyGroupIndex = 5;
    EXPECT_EQ(GetUnitLinkValues(o.unit).hasSupplyRecord, 0);
    EXPECT_EQ(GetUnitArcValues(o.unit).colourNumber, 0);
}

TEST(UnitOverlayValues, AUnitTakenOffByTheBuilderGetsNoBeam) {
    OverlayUnit o;
    EXPECT_EQ(GetUnitLinkValues(o.unit).skip, 0);
    o.unit.removed = 1;
    EXPECT_EQ(GetUnitLinkValues(o.unit).skip, 1);
    MarkUnitLinkPlaced(o.unit);
    EXPECT_EQ(o.unit.linkPlaced, 1u);
}

}  // namespace
}  // namespace velmora
