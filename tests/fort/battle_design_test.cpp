// The judgement of a design file the set-up asks before it offers a slot is
// the battle's own: a fortress made from each kind of file at a battle's
// start, and the unit pass it first meets, stand exactly when the judgement
// says the file is fielded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fort/battle_design.h"
#include "fort/fort.h"
#include "fort/fort_flags.h"
#include "fort/fort_tick.h"
#include "support/design_file_writer.h"
#include "support/fort/fort_design_files.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/fort_tuning_fixture.h"
#include "unit/fort_unit.h"

namespace velmora {
namespace {

using test::DesignCellDesc;
using test::DesignFileDesc;
using test::DesignUnitDesc;

// The row fills the entry's number and also picks its name from the test table, so the two agree.
// The unknown unit below is written by hand because it must break that pairing.
DesignUnitDesc Unit(int row, uint32_t x, uint32_t y) {
    return DesignUnitDesc{0, x, y, uint16_t(row), test::kTestShortNames[row]};
}

// Three cells lie side by side in row 16, with units on (16, 16) and (17, 16). Cell (15, 16) stays
// free, so a case can add a third unit there without overlapping another. The damaged designs
// start as copies of this one.
DesignFileDesc Sound() {
    DesignFileDesc d;
    d.techLevel = 2.0f;
    d.style = 1;
    d.cells = {{16, 16, false, false}, {17, 16, false, false}, {15, 16, false, false}};
    d.units = {Unit(test::kTestUnitCommand8, 16, 16), Unit(test::kTestUnitSmall, 17, 16)};
    return d;
}

TEST(BattleDesign, AFortressMadeFromTheFileStandsExactlyWhenTheJudgementFieldsIt) {
    DesignFileDesc unknownUnit = Sound();
    unknownUnit.units.push_back(DesignUnitDesc{0, 15, 16, 0, "NOSUCH"});
    DesignFileDesc apart = Sound();
    // Only the cells move; the units stay at (16, 16) and (17, 16), where the file now has no
    // cells under them.
    apart.cells = {{5, 5, false, false}, {6, 5, false, false}};
    DesignFileDesc overBudget = Sound();
    overBudget.style = 0;
    overBudget.techLevel = 8.0f;  // level 8 costs style 0's whole budget
    DesignFileDesc noUnits = Sound();
    noUnits.units.clear();
    const std::string text = "not a fortress";
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        DesignFault fault;
    } cases[] = {
        {"sound", test::WriteDesignFile(Sound()), DesignFault::None},
        {"unknownunit", test::WriteDesignFile(unknownUnit), DesignFault::Damaged},
        {"apart", test::WriteDesignFile(apart), DesignFault::Damaged},
        {"overbudget", test::WriteDesignFile(overBudget), DesignFault::Damaged},
        {"nounits", test::WriteDesignFile(noUnits), DesignFault::NoUnits},
        {"unreadable", std::vector<uint8_t>(text.begin(), text.end()), DesignFault::Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new game for each case, so the fortress taken from the free list carries nothing over
        // from the case before.
        test::FortGameFixture game;
        ASSERT_TRUE(test::WriteDesignFileBytes(".\\forts\\general", c.name, ".for", c.bytes));
        const std::string path = std::string(".\\forts\\general\\") + c.name + ".for";
        // The second argument must not change the answer for any of these files.
        EXPECT_EQ(JudgeBattleDesign(path.c_str(), false), c.fault);
        EXPECT_EQ(JudgeBattleDesign(path.c_str(), true), c.fault);
        Fort* fort = TheFortFreeList.first;
        ASSERT_NE(fort, nullptr);
        FortSpec spec;
        spec.designName = path.c_str();
        spec.flags = kFortPresent;
        // This gives 1 for the faulty files too, so the result alone says nothing about the
        // design. The difference shows only after the unit pass.
        ASSERT_EQ(fort->InitFortFromSpec(spec, 0, 0), 1);
        UpdateFortUnits(fort);
        // A faulty file may leave no command unit at all, or one already marked for removal; both
        // count as not standing. The null test has to come first.
        const bool stands = fort->commandUnit != nullptr && fort->commandUnit->removalRequested == 0;
        EXPECT_EQ(stands, c.fault == DesignFault::None);
    }
}

}  // namespace
}  // namespace velmora
