// The two removal hooks: a lost command unit starts the fortress's death,
// and a lost unit scatters the fortress's crystal over its hexes.
#include <gtest/gtest.h>

#include "fort/fort.h"
#include "game/call_recorder.h"
#include "game/unit_type.h"
#include "unit/fort_unit.h"
#include "unit/unit_update.h"

namespace velmora {
namespace {

// Runs the two removal hooks on a unit that is its fortress's command unit and checks what is left
// on the fortress. Each case sets the unit's loss flag and whether this machine has authority,
// calls one hook directly, then counts the recorded calls. The recorder and the fixture are made
// anew per case, so neither counts nor cleared links carry over.
struct HookFixture {
    FortList active, free;
    Fort fort{&active, &free};
    UnitType type{};
    FortUnit unit;
    HookFixture() {
        unit.type = &type;
        unit.fort = unit.owner = &fort;
        fort.commandUnit = &unit;
        // The build radius is read through a pointer into the unit itself, so it would dangle
        // after the removal unless the hook redirects it.
        fort.buildRadiusSource = &unit.rampedValues[kRampCommandRange];
    }
};

TEST(ClearCommandUnit, ALossHereBeginsTheDeathAndTheLinksGo) {
    struct Case {
        const char* what;
        uint32_t loss;
        uint32_t authoritative;
        int deaths;
    } cases[] = {{"lost here", 1, 1, 1}, {"removed quietly", 0, 1, 0}, {"lost on a copy", 1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::CallRecorder calls;
        HookFixture h;
        h.unit.lossFlag = c.loss;
        h.fort.authoritative = c.authoritative;
        ClearCommandUnit(&h.unit);
        EXPECT_EQ(calls.Count("BeginFortDeath"), c.deaths);
        EXPECT_EQ(h.fort.commandUnit, nullptr);
        // The links are reset in all three cases, with or without a death, because the unit goes
        // away either way.
        EXPECT_EQ(h.fort.buildRadiusSource, &h.fort.defaultBuildRadius);
    }
}

TEST(ScatterFortCrystal, ShareOverPresentHexesOnlyOnALoss) {
    struct Case {
        const char* what;
        int hexes;
        uint32_t loss;
        uint32_t local;
        int drops;
        float crystalLeft;
    } cases[] = {
        {"three hexes", 3, 1, 1, 3, 0.0f},
        {"no loss: nothing", 3, 0, 1, 0, 12.0f},
        {"a copy empties the stock but drops nothing", 3, 1, 0, 0, 0.0f},
        // Without a hex there is nowhere to drop it: the crystal stays.
        {"no hex", 0, 1, 1, 0, 12.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::CallRecorder calls;
        HookFixture h;
        h.fort.crystal = 12.0f;
        // Marks neighbouring cells from (10, 16) on as present; the expected number of drops is
        // one for each.
        for (int i = 0; i < c.hexes; ++i) h.fort.Cell(HexPos{uint32_t(10 + i), 16}) |= kHexPresent;
        h.unit.lossFlag = c.loss;
        // This flag decides only whether drops are spawned. The stock is emptied on a copy too.
        h.unit.local = c.local;
        ScatterFortCrystal(&h.unit);
        EXPECT_EQ(calls.Count("SpawnResourceDrop:crystal"), c.drops);
        EXPECT_FLOAT_EQ(h.fort.crystal, c.crystalLeft);
    }
}

}  // namespace
}  // namespace velmora
