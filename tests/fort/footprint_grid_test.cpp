// The shared per-cell unit lists and the top height.
#include "fort/footprint_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fort/fort.h"
#include "platform/base/grow_array.h"
#include "platform/base/game_random.h"
#include "unit/fort_unit.h"

namespace velmora {
namespace {

// Every cell's list holds exactly the units over it, sorted by height
// (newest first among equals: the order of `expected`); the registry holds
// distinct lists, each referenced by as many cells as its count says.
struct Placement {
    // Compared by address only; the model never looks inside the unit.
    const FortUnit* unit;
    float height;
};

// Returns an empty string when the grid matches, otherwise the first fault found. A first pass
// over the cells compares contents and counts how many cells point to each list; a second pass
// holds the registry against those counts.
std::string CheckGrid(const FootprintGrid& grid, const std::map<int, std::vector<Placement>>& expected) {
    std::map<const CellUnitList*, uint32_t> references;
    for (int c = 0; c < kFortCellCount; ++c) {
        const CellUnitList* list = grid.cells[c];
        const auto it = expected.find(c);
        // A cell missing from the map and a cell with an empty vector both mean no list, because
        // ModelRemove leaves emptied vectors behind.
        const size_t want = it == expected.end() ? 0 : it->second.size();
        if (want == 0) {
            if (list) return "cell " + std::to_string(c) + " keeps a list";
            continue;
        }
        if (!list) return "cell " + std::to_string(c) + " has no list";
        ++references[list];
        if (size_t(list->Count()) != want) return "cell " + std::to_string(c) + " count";
        for (int32_t i = 0; i < list->Count(); ++i) {
            // Exact comparison of the heights is right here, since they are stored as given and
            // never computed.
            if (list->At(i).unit != it->second[size_t(i)].unit || list->At(i).height != it->second[size_t(i)].height)
                return "cell " + std::to_string(c) + " entry " + std::to_string(i);
        }
    }
    // Equal sizes alone prove little. Together with the loop below, where each registered list
    // must be in use and differ from the others, they show that registry and cells hold the same
    // set of lists.
    if (size_t(grid.ListCount()) != references.size()) return "the registry holds unreferenced lists";
    for (int32_t i = 0; i < grid.ListCount(); ++i) {
        const CellUnitList* a = grid.RegisteredList(i);
        if (!references.count(a)) return "a registered list no cell uses";
        if (a->refCount != references[a]) return "a reference count";
        for (int32_t j = i + 1; j < grid.ListCount(); ++j)
            if (CellListsEqual(a, grid.RegisteredList(j))) return "two equal lists";
    }
    return "";
}

// The brute-force model: per cell, the units over it newest-first within
// equal heights, sorted by height.
void ModelAdd(std::map<int, std::vector<Placement>>& m, const FortUnit* u, float h, int cell) {
    auto& v = m[cell];
    // Inserts before the first entry that is not higher. With heights 5 and 2 in the cell, a new 2
    // lands between them, ahead of the older 2.
    auto at = std::find_if(v.begin(), v.end(), [h](const Placement& p) { return p.height <= h; });
    v.insert(at, Placement{u, h});
}

// Takes the unit out of all cells at once, as the grid's own removal does, and keeps the order of
// the units that remain.
void ModelRemove(std::map<int, std::vector<Placement>>& m, const FortUnit* u) {
    for (auto& [cell, v] : m)
        v.erase(std::remove_if(v.begin(), v.end(), [u](const Placement& p) { return p.unit == u; }), v.end());
}

// Gives each test a fresh grid and eight default units, which serve merely as distinct addresses
// to place.
class FootprintGridTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(grid_.Create()); }
    void TearDown() override { grid_.Destroy(); }
    FootprintGrid grid_;
    FortUnit units_[8];
};

TEST_F(FootprintGridTest, TwoCellsWithTheSameUnitAndHeightShareOneList) {
    grid_.AddUnit(&units_[0], 2.0f, 3, 4);
    grid_.AddUnit(&units_[0], 2.0f, 4, 4);
    ASSERT_EQ(grid_.ListCount(), 1);
    EXPECT_EQ(grid_.ListAt({3, 4}), grid_.ListAt({4, 4}));
    EXPECT_EQ(grid_.ListAt({3, 4})->refCount, 2u);
    // A different height is a different list.
    grid_.AddUnit(&units_[0], 3.0f, 5, 4);
    EXPECT_EQ(grid_.ListCount(), 2);
}

// Cells (1, 1) and (2, 1) begin with one shared list. Adding a unit to the first must give it a
// list of its own, or the unit would appear over the second cell too; the second is then left as
// the sole user of the old list.
TEST_F(FootprintGridTest, AnAddCopiesASharedListAndKeepsHeightOrder) {
    grid_.AddUnit(&units_[0], 2.0f, 1, 1);
    grid_.AddUnit(&units_[0], 2.0f, 2, 1);
    grid_.AddUnit(&units_[1], 5.0f, 1, 1);
    grid_.AddUnit(&units_[2], 2.0f, 1, 1);  // equal height: newest first
    const CellUnitList* a = grid_.ListAt({1, 1});
    const CellUnitList* b = grid_.ListAt({2, 1});
    ASSERT_NE(a, b);
    ASSERT_EQ(a->Count(), 3);
    EXPECT_EQ(a->At(0).unit, &units_[1]);
    EXPECT_EQ(a->At(1).unit, &units_[2]);
    EXPECT_EQ(a->At(2).unit, &units_[0]);
    EXPECT_EQ(b->Count(), 1);
    EXPECT_EQ(b->refCount, 1u);
    // The search returns the position in height order, and -1 both for a unit that is not there
    // and for a null list.
    EXPECT_EQ(FindUnitInCellList(a, &units_[2]), 1);
    EXPECT_EQ(FindUnitInCellList(b, &units_[2]), -1);
    EXPECT_EQ(FindUnitInCellList(nullptr, &units_[2]), -1);
}

TEST_F(FootprintGridTest, RemovingTheOnlyUnitLeavesNoList) {
    grid_.AddUnit(&units_[0], 1.0f, 7, 7);
    grid_.AddUnit(&units_[0], 1.0f, 8, 7);
    // Removal takes no position: it clears the unit from both cells. A list left empty is dropped,
    // so the cells go back to null.
    grid_.RemoveUnit(&units_[0]);
    EXPECT_EQ(grid_.ListAt({7, 7}), nullptr);
    EXPECT_EQ(grid_.ListAt({8, 7}), nullptr);
    EXPECT_EQ(grid_.ListCount(), 0);
}

// Taking u1 out of Y leaves {u0} at height 1, which equals X. The earlier list in the registry
// survives and takes over the other's cell, so its count goes from 1 to 2.
TEST_F(FootprintGridTest, ListsThatBecomeEqualMergeIntoTheFirst) {
    grid_.AddUnit(&units_[0], 1.0f, 1, 1);  // list X: {u0}
    grid_.AddUnit(&units_[0], 1.0f, 2, 1);
    grid_.AddUnit(&units_[1], 4.0f, 2, 1);  // list Y: {u1, u0}
    ASSERT_EQ(grid_.ListCount(), 2);
    const CellUnitList* first = grid_.RegisteredList(0);
    grid_.RemoveUnit(&units_[1]);
    ASSERT_EQ(grid_.ListCount(), 1);
    EXPECT_EQ(grid_.RegisteredList(0), first);
    EXPECT_EQ(grid_.ListAt({1, 1}), first);
    EXPECT_EQ(grid_.ListAt({2, 1}), first);
    EXPECT_EQ(first->refCount, 2u);
}

TEST_F(FootprintGridTest, RandomAddsAndRemovesKeepTheInvariants) {
    // The fixed seed repeats the same sequence in each run, so a reported round and step can be
    // reproduced.
    GameSrand(125);
    for (int round = 0; round < 20; ++round) {
        std::map<int, std::vector<Placement>> model;
        std::set<const FortUnit*> placed;
        for (int step = 0; step < 60; ++step) {
            FortUnit* u = &units_[GameRand() % 8];
            // A placed unit is removed in about one of three draws and otherwise left alone, which
            // lets several units pile up over the window.
            if (placed.count(u) && GameRand() % 3 == 0) {
                grid_.RemoveUnit(u);
                ModelRemove(model, u);
                placed.erase(u);
            } else if (!placed.count(u)) {
                // A unit covers a few cells of a small window, at one or two
                // heights, as area footprints do.
                const int n = 1 + GameRand() % 5;
                // The set drops repeated draws, so a unit is never added twice to one cell and may
                // cover fewer than n cells.
                std::set<int> cells;
                for (int k = 0; k < n; ++k) {
                    // Sixteen possible cells for eight units make overlaps, shared lists and
                    // merges frequent.
                    const uint32_t x = uint32_t(GameRand() % 4);
                    const uint32_t y = uint32_t(GameRand() % 4);
                    cells.insert(HexPos{x, y}.Index());
                }
                for (int cell : cells) {
                    // Only heights 0 and 1 occur, so ties are common and the newest-first rule is
                    // exercised.
                    const float h = float(GameRand() % 2);
                    // Undoes the index, which is x * 32 + y: cell 98 is x = 3, y = 2.
                    grid_.AddUnit(u, h, uint32_t(cell / 32), uint32_t(cell % 32));
                    ModelAdd(model, u, h, cell);
                }
                placed.insert(u);
            }
            const std::string fault = CheckGrid(grid_, model);
            ASSERT_EQ(fault, "") << "round " << round << " step " << step;
        }
        // Empties the grid before the next round starts with a new model; a list still registered
        // after this would be a leak.
        for (const FortUnit* u : placed) grid_.RemoveUnit(const_cast<FortUnit*>(u));
        ASSERT_EQ(grid_.ListCount(), 0);
    }
}

TEST(GrowArray, RemoveAtMovesDownAndZeroesTheFreedSlot) {
    GrowArray* a = GrowArray::Create(sizeof(int32_t), 4, 4, 1);
    // Position -1 appends. Removing index 1 then leaves 10, 30, 40 with a zero in slot 3, and
    // removing the last leaves 10, 30, so index 2 is out of range and refused.
    for (int32_t v : {10, 20, 30, 40}) GrowArray::Insert(a, &v, -1);
    EXPECT_EQ(ArrayRemoveAt(a, 1), 1);
    EXPECT_EQ(a->count, 3);
    EXPECT_EQ(*static_cast<int32_t*>(ArrayAt(a, 1)), 30);
    EXPECT_EQ(reinterpret_cast<int32_t*>(a->data)[3], 0);
    EXPECT_EQ(ArrayRemoveAt(a, -1), 1);  // the last
    EXPECT_EQ(*static_cast<int32_t*>(ArrayAt(a, -1)), 30);
    EXPECT_EQ(ArrayRemoveAt(a, 2), 0);
    EXPECT_EQ(ArrayRemoveAt(nullptr, 0), 0);
    GrowArray::Destroy(a);
}

TEST(TopHeight, TheHighestUnitOrPresentHex) {
    FortList active, free;
    Fort fort(&active, &free);
    FortUnit u;
    // A stale value that the computation must replace: with no units and no hexes the result is 0.
    fort.topHeight = 99.0f;
    fort.ComputeTopHeight();
    EXPECT_EQ(fort.topHeight, 0.0f);
    const HexPos hex{5, 5};
    fort.Cell(hex) |= kHexPresent;
    fort.heightGrid[hex.Index()] = 1.5f;
    fort.heightGrid[HexPos{6, 5}.Index()] = 9.0f;  // no hex there: not counted
    fort.footprints.AddUnit(&u, 2.5f, 9, 9);
    fort.ComputeTopHeight();
    EXPECT_EQ(fort.topHeight, 2.5f);
    // The height falls back to the hex's 1.5, so the value is computed anew and not merely raised.
    // The removal also keeps the grid from holding a unit that is destroyed before the fortress.
    fort.footprints.RemoveUnit(&u);
    fort.ComputeTopHeight();
    EXPECT_EQ(fort.topHeight, 1.5f);
}

}  // namespace
}  // namespace velmora
