// The unit library's lists from a test unit table: categories, the types
// never listed, the armoured wall, career availability and "New Units" at
// the first mission, a later one and one outside the table; the kept
// choice fitted to other lists; statistics lines; pictures.
#include "frontend/library/unit_library_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

struct Row {
    uint8_t category;
    float availability;
    int16_t kind;
};

// Rows by index; the mission table's values run 0.01 (mission 0), 1.11
// (mission 4), 1.21 (mission 5).
std::vector<UnitType> Table() {
    const Row rows[] = {
        {1, 0.0f, 30},    // 0 attack, always
        {4, 1.15f, 31},   // 1 defence, from mission 5
        {2, 1.0f, 32},    // 2 energy, from mission 4
        {3, 3.0f, 33},    // 3 movement, late
        {5, 0.5f, 34},    // 4 VuveziDuzi
        {1, 11.0f, 35},   // 5 never available
        {1, 0.0f, 120},   // 6 a kind never listed
        {4, 0.0f, 123},   // 7 the armoured wall
        {6, 0.0f, 36},    // 8 a build class outside every list
        {0, 0.0f, 37},    // 9 a command tower: no tab of its own, but among all units
        {7, 0.0f, 38},    // 10 the other build class outside every list
        {0x10, 1.15f, 39},  // 11 class 0 under a higher category bit, from mission 5
    };
    std::vector<UnitType> table(kUnitTypeCount);
    // The records after the rows are never available.
    for (UnitType& t : table) t = UnitType{}, t.techLevel = 11.0f;
    for (size_t i = 0; i < std::size(rows); ++i) {
        table[i].category = rows[i].category;
        table[i].techLevel = rows[i].availability;
        table[i].unitClass = rows[i].kind;
    }
    return table;
}

std::vector<int> Indices(const LibraryLists& lists, int category, const std::vector<UnitType>& table) {
    std::vector<int> out;
    for (int i = 0; i < lists.count[category]; ++i) out.push_back(int(lists.entries[category][i] - table.data()));
    EXPECT_EQ(lists.entries[category][lists.count[category]], nullptr) << "ended by a null";
    return out;
}

using V = std::vector<int>;

TEST(UnitLibraryLists, CategoriesByModeAndMission) {
    const std::vector<UnitType> table = Table();
    struct Case {
        const char* what;
        int mode;
        uint16_t mission;
        V attack, defence, energy, movement, vuvezi, all, fresh;
    } cases[] = {
        {"main menu", 0, 5, {0}, {1, 7}, {2}, {3}, {4}, {0, 1, 2, 3, 4, 7, 9, 11}, {}},
        {"career mission 5", 1, 5, {0}, {1, 7}, {2}, {}, {4}, {0, 1, 2, 4, 7, 9, 11}, {1, 11}},
        {"career mission 4", 1, 4, {0}, {7}, {2}, {}, {4}, {0, 2, 4, 7, 9}, {2, 4}},
        {"first mission: all new", 1, 0, {0}, {7}, {}, {}, {}, {0, 7, 9}, {0, 7, 9}},
        {"outside the table: as the main menu, none new", 1, 300, {0}, {1, 7}, {2}, {3}, {4},
         {0, 1, 2, 3, 4, 7, 9, 11}, {}},
    };
    for (const Case& c : cases) {
        LibraryLists lists;
        BuildLibraryLists(table.data(), int(table.size()), c.mode, c.mission, &lists);
        EXPECT_EQ(Indices(lists, kLibraryAttack, table), c.attack) << c.what;
        EXPECT_EQ(Indices(lists, kLibraryDefense, table), c.defence) << c.what;
        EXPECT_EQ(Indices(lists, kLibraryEnergy, table), c.energy) << c.what;
        EXPECT_EQ(Indices(lists, kLibraryMovement, table), c.movement) << c.what;
        EXPECT_EQ(Indices(lists, kLibraryVuvezi, table), c.vuvezi) << c.what;
        EXPECT_EQ(Indices(lists, kLibraryAll, table), c.all) << c.what;
        EXPECT_EQ(Indices(lists, kLibraryNew, table), c.fresh) << c.what;
        EXPECT_EQ(lists.newCount, int32_t(c.fresh.size())) << c.what;
    }
    EXPECT_EQ(LibraryUnitName(table[7]), "ARMORED WALL");
    EXPECT_STREQ(LibraryCategoryName(kLibraryMovement), "MOVEMENT UNITS");
    EXPECT_STREQ(LibraryTabTooltip(kLibraryMovement), "Manuever Units");
}

TEST(UnitLibraryLists, AFullTableFitsWithItsEndMarker) {
    std::vector<UnitType> table(kUnitTypeCount);
    for (UnitType& t : table) t = UnitType{}, t.category = 1;
    LibraryLists lists;
    BuildLibraryLists(table.data(), int(table.size()), 0, 0, &lists);
    EXPECT_EQ(lists.count[kLibraryAttack], kUnitTypeCount);
    EXPECT_EQ(lists.count[kLibraryAll], kUnitTypeCount);
    EXPECT_EQ(lists.entries[kLibraryAll][kUnitTypeCount], nullptr);
}

TEST(UnitLibraryLists, AKeptChoiceIsFittedToTheNewLists) {
    const std::vector<UnitType> table = Table();
    LibraryLists career, menu;
    BuildLibraryLists(table.data(), int(table.size()), 1, 0, &career);
    BuildLibraryLists(table.data(), int(table.size()), 0, 0, &menu);
    UnitLibraryState kept;
    kept.current = kLibraryNew;
    kept.selected[kLibraryAll] = 5;
    kept.first[kLibraryAll] = 5;
    kept.selected[kLibraryMovement] = -1;
    kept.selected[kLibraryEnergy] = 3;
    // Back on the main menu: "New Units" becomes "All Units", no list with
    // entries keeps -1.
    UnitLibraryState fit = FitLibraryChoice(kept, menu, 0);
    EXPECT_EQ(fit.current, kLibraryAll);
    EXPECT_EQ(fit.selected[kLibraryAll], 5);
    EXPECT_EQ(fit.selected[kLibraryMovement], 0);
    EXPECT_EQ(fit.selected[kLibraryEnergy], 0);
    // In the first career mission the same choice would point past lists
    // (its "All Units" holds three).
    fit = FitLibraryChoice(kept, career, 1);
    EXPECT_EQ(fit.current, kLibraryNew);
    EXPECT_EQ(fit.selected[kLibraryAll], 2);
    EXPECT_EQ(fit.first[kLibraryAll], 2);
    EXPECT_EQ(fit.selected[kLibraryEnergy], -1) << "an empty list selects nothing";
    EXPECT_EQ(fit.first[kLibraryEnergy], 0);
    // Nothing kept: the mode's own tab.
    EXPECT_EQ(FitLibraryChoice(UnitLibraryState{}, career, 1).current, kLibraryNew);
    EXPECT_EQ(FitLibraryChoice(UnitLibraryState{}, menu, 0).current, kLibraryAll);
}

TEST(UnitLibraryLists, StatisticsLeaveOutWhatDoesNotApply) {
    UnitType t{};
    t.techLevel = 2.0f;
    t.cost[0] = 3, t.cost[1] = 4, t.cost[2] = 5;
    t.maxHitPoints = 120;
    t.statBlock[1] = 40;                        // field 6
    t.statBlock[11] = 10, t.statBlock[12] = 90;  // the attack range
    const auto lines = LibraryStatLines(t);
    std::vector<std::string> shown;
    for (const auto& [name, value] : lines) shown.push_back(name + "=" + value);
    EXPECT_EQ(shown, (std::vector<std::string>{"TECH LEVEL=3", "COST ROCK=5", "COST ORE=4", "COST CRYSTAL=3",
                                               "HIT POINTS=120", "SHIELD STRENGTH=40", "ATTACK RANGE=10-90"}));
}

TEST(UnitLibraryLists, PicturesOutOfRangeGiveNone) {
    const std::vector<int16_t> numbers = {3, -1, 60, 500};
    struct Case {
        int kind;
        int block, label;
    } cases[] = {{0, 1, 3}, {1, 0, -1}, {2, 2, 60}, {3, 0, -1}, {4, 0, -1}, {-1, 0, -1}};
    for (const Case& c : cases) {
        const LibraryPicture p = LibraryPictureOf(c.kind, numbers, 100);
        EXPECT_EQ(p.block, c.block) << c.kind;
        EXPECT_EQ(p.label, c.label) << c.kind;
    }
}

}  // namespace
}  // namespace velmora
