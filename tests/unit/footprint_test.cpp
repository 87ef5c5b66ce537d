/*
 * Checks the footprint tables and the functions that turn, walk, measure, name and write them. A
 * footprint is a run of cell and flag pairs closed by a pair whose flags are zero, and its cells
 * are offsets from an anchor assumed to lie on an even row. Turning and walking are compared with
 * independent neighbour rules, and the built-in data is scanned for the properties other code
 * relies on. The writer is checked against a golden file and then against pairs injected into the
 * shared table.
 */
#include "unit/footprint.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/unit_data.h"
#include "game/unit_model_rows.h"
#include "platform/file/file_system.h"
#include "support/fort/fort_tuning_fixture.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using Offset = std::pair<int, int>;

// Each half of the byte is an offset plus 8, so 0x77 gives (-1, -1) and 0x88 the anchor (0, 0).
Offset Decode(uint8_t cell) { return {(cell & 15) - 8, (cell >> 4) - 8}; }

// The six neighbours of an offset whose row parity is the offset's own dy
// (the anchor lies on an even row).
std::vector<Offset> Neighbours(Offset c) {
    // Odd rows sit half a hex to the right, so their diagonal neighbours are at x and x + 1
    // instead of x - 1 and x. The test on the low bit also holds for negative rows, as -1 & 1 is
    // 1.
    const int x = c.first, y = c.second;
    if (y & 1) return {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x + 1, y - 1}, {x, y + 1}, {x + 1, y + 1}};
    return {{x - 1, y}, {x + 1, y}, {x - 1, y - 1}, {x, y - 1}, {x - 1, y + 1}, {x, y + 1}};
}

// A file that cannot be opened yields an empty string, so a missing golden file shows up as a
// mismatch. Binary mode keeps line ends as they were written.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class FootprintTest : public ::testing::Test {
protected:
    // Injected pairs live in a global table, so it is reset on both sides of a test to keep one
    // test's footprints out of the next.
    void SetUp() override { ResetFootprintPairs(); }
    void TearDown() override { ResetFootprintPairs(); }
};

TEST_F(FootprintTest, OneStepTurnsEachNeighbourToTheNext) {
    // The six neighbours of an even-row anchor in turning order, starting at the right; the modulo
    // below closes the ring from the last back to the first.
    const Offset ring[6] = {{1, 0}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}};
    for (int i = 0; i < 6; ++i) {
        int dx = ring[i].first, dy = ring[i].second;
        TurnFootprintOffset(&dx, &dy);
        EXPECT_EQ(Offset(dx, dy), ring[(i + 1) % 6]) << i;
    }
}

TEST_F(FootprintTest, SixStepsReturnEveryOffsetOfTheTable) {
    int checked = 0;
    // A half byte of 0 is left out, so offsets run from -7 to 7 on both axes and 15 times 15 gives
    // the 225 cells counted at the end.
    for (int l = 1; l <= 15; ++l) {
        for (int m = 1; m <= 15; ++m) {
            const uint8_t cell = uint8_t(l | (m << 4));
            int dx = l - 8, dy = m - 8;
            for (int k = 0; k < 6; ++k) TurnFootprintOffset(&dx, &dy);
            EXPECT_EQ(Offset(dx, dy), Offset(l - 8, m - 8));
            // The tables hold the same turns: facing f is f single steps.
            int sx = l - 8, sy = m - 8;
            for (int f = 0; f < 6; ++f) {
                int tx = 0, ty = 0;
                RotateFootprintOffset(cell, f, &tx, &ty);
                EXPECT_EQ(Offset(tx, ty), Offset(sx, sy)) << "facing " << f;
                // Turned after the comparison, so facing 0 is checked against the unturned offset
                // and facing f against f turns.
                TurnFootprintOffset(&sx, &sy);
            }
            ++checked;
        }
    }
    EXPECT_EQ(checked, 225);
}

TEST_F(FootprintTest, AnOddAnchorRowShiftsOddRowsOneHexRight) {
    FootprintCell even[kFootprintMaxCells], odd[kFootprintMaxCells];
    const int n = WalkFootprint(50, 0, HexPos{10, 10}, even, kFootprintMaxCells);
    ASSERT_EQ(n, 7);
    ASSERT_EQ(WalkFootprint(50, 0, HexPos{10, 11}, odd, kFootprintMaxCells), 7);
    for (int i = 0; i < n; ++i) {
        const int dy = int(even[i].pos.y) - 10;
        EXPECT_EQ(odd[i].pos.y, even[i].pos.y + 1);
        // Offset (-1, -1) lands on (9, 9) from anchor (10, 10), but on (10, 10) from anchor (10,
        // 11): one row down and, as dy is odd, one hex right.
        EXPECT_EQ(odd[i].pos.x, even[i].pos.x + ((dy & 1) ? 1u : 0u)) << i;
        EXPECT_EQ(odd[i].flags, even[i].flags);
    }
    // Either way the seven hexes are the anchor and its grid neighbours.
    std::set<int> got, want{HexPos{10, 11}.Index()};
    // The expected set comes from the grid's own direction steps, independent of the footprint
    // code.
    for (int k = 0; k < kHexDirectionCount; ++k) want.insert(StepHexDirection(HexPos{10, 11}, k).Index());
    for (int i = 0; i < n; ++i) got.insert(odd[i].pos.Index());
    EXPECT_EQ(got, want);
}

TEST_F(FootprintTest, WalkRefusesAFacingOrIndexOutsideTheTable) {
    FootprintCell cells[kFootprintMaxCells];
    // Facings run from 0 to 5 and footprints from 0 to 153, so these calls try the first value
    // past each end.
    EXPECT_EQ(WalkFootprint(50, 6, HexPos{5, 5}, cells, kFootprintMaxCells), 0);
    EXPECT_EQ(WalkFootprint(50, -1, HexPos{5, 5}, cells, kFootprintMaxCells), 0);
    EXPECT_EQ(WalkFootprint(154, 0, HexPos{5, 5}, cells, kFootprintMaxCells), 0);
    EXPECT_EQ(WalkFootprint(-1, 0, HexPos{5, 5}, cells, kFootprintMaxCells), 0);
    // Cells left of the grid wrap and are outside it.
    ASSERT_EQ(WalkFootprint(0, 0, HexPos{0, 0}, cells, kFootprintMaxCells), 3);
    // From (0, 0) the first cell has offset (-1, -1) and the third is the anchor. The walk still
    // returns 3: cells off the grid are kept, and the caller has to test them.
    EXPECT_FALSE(cells[0].pos.InGrid());
    EXPECT_TRUE(cells[2].pos.InGrid());
}

TEST_F(FootprintTest, HeightsAndStartIndices) {
    EXPECT_EQ(FootprintHeight(0), 0.0f);
    EXPECT_EQ(FootprintHeight(1), 0.0f);
    // The values follow (h - 1) squared over 128: 9 gives 64 / 128 = 0.5 and 63 gives 3844 / 128.
    // Zero is a case of its own, since the formula would not give 0 there.
    EXPECT_FLOAT_EQ(FootprintHeight(9), 0.5f);
    EXPECT_FLOAT_EQ(FootprintHeight(63), 3844.0f / 128.0f);
    EXPECT_EQ(FootprintPairs(0)[2].cell, 0x88);
    EXPECT_EQ(FootprintCellCount(0), 3);
    EXPECT_EQ(FootprintPairs(1) - FootprintPairs(0), 4);  // three pairs and the terminator
    EXPECT_EQ(FootprintCellCount(153), 0);
}

// The rules the built-in table keeps.
TEST_F(FootprintTest, TheBuiltInTableKeepsItsRules) {
    int terminators = 0;
    // An empty footprint is a lone terminator, so the number of terminators equals the number of
    // footprints.
    for (const FootprintPair& p : kFootprintTable) terminators += p.flags == 0;
    EXPECT_EQ(terminators, kFootprintCount);
    EXPECT_EQ(kFootprintTable[kFootprintPairCount - 1].flags, 0);

    const std::vector<std::pair<int, std::vector<FootprintPair>>> given = {
        {0, {{0x77, 0x09}, {0x78, 0x09}, {0x88, 0x0e}}},
        {5, {{0x88, 0x01}}},
        {50, {{0x77, 0x0f}, {0x78, 0x0f}, {0x87, 0x11}, {0x88, 0x19}, {0x89, 0x11}, {0x97, 0x19}, {0x98, 0x19}}},
    };
    for (const auto& [k, pairs] : given) {
        ASSERT_EQ(FootprintCellCount(k), int(pairs.size())) << kFootprintNames[k];
        for (size_t i = 0; i < pairs.size(); ++i) {
            EXPECT_EQ(FootprintPairs(k)[i].cell, pairs[i].cell);
            EXPECT_EQ(FootprintPairs(k)[i].flags, pairs[i].flags);
        }
    }

    int largest = 0;
    double sizeSum[6] = {};
    int sizeCount[6] = {};
    for (int k = 0; k < kFootprintCount; ++k) {
        SCOPED_TRACE(kFootprintNames[k]);
        const int n = FootprintCellCount(k);
        EXPECT_LE(n, kFootprintMaxCells);
        if (k >= 142) {
            EXPECT_EQ(n, 0);
        }
        std::set<Offset> body, outline, all;
        for (int i = 0; i < n; ++i) {
            const FootprintPair p = FootprintPairs(k)[i];
            // Neither half may be 0, which keeps the table within the offsets that the turning
            // test covers.
            EXPECT_GE(p.cell & 15, 1);
            EXPECT_LE(p.cell & 15, 15);
            EXPECT_GE(p.cell >> 4, 1);
            EXPECT_LE(p.cell >> 4, 14);
            EXPECT_EQ(p.flags & 0x80, 0);
            EXPECT_TRUE(all.insert(Decode(p.cell)).second) << "a cell twice";
            if (p.flags & kFootprintOutline) {
                EXPECT_EQ(p.flags & kFootprintHeightMask, 0);
                outline.insert(Decode(p.cell));
            } else {
                EXPECT_GE(p.flags, 1);
                EXPECT_LE(p.flags, 63);
                body.insert(Decode(p.cell));
            }
        }
        // Footprints from this index on are areas. They have no outline, and the anchor and
        // connection rules below do not apply to them.
        if (k >= kBodyFootprintCount) {
            EXPECT_TRUE(outline.empty());
            continue;
        }
        if (n == 0) continue;
        largest = std::max(largest, n);
        // The third character of a body footprint's name is its size digit, as in F_3KK.
        const int digit = kFootprintNames[k][2] - '0';
        sizeSum[digit] += n;
        ++sizeCount[digit];
        EXPECT_TRUE(body.count({0, 0})) << "the anchor is a body cell";
        // Body cells are connected.
        std::set<Offset> reached{{0, 0}};
        std::vector<Offset> todo{{0, 0}};
        while (!todo.empty()) {
            const Offset c = todo.back();
            todo.pop_back();
            for (const Offset& m : Neighbours(c))
                if (body.count(m) && reached.insert(m).second) todo.push_back(m);
        }
        EXPECT_EQ(reached.size(), body.size()) << "body cells connected";
        for (const Offset& o : outline) {
            bool touches = false;
            for (const Offset& m : Neighbours(o)) touches |= body.count(m) > 0;
            EXPECT_TRUE(touches) << "outline cell next to the body";
        }
    }
    // Some body footprint fills the cell limit exactly, so the limit cannot be lowered.
    EXPECT_EQ(largest, kFootprintMaxCells);
    // The average cell count must grow with the digit from 1 to 5. A digit without footprints
    // would give 0 / 0, a NaN, and fail the comparison.
    for (int d = 1; d < 5; ++d) EXPECT_LT(sizeSum[d] / sizeCount[d], sizeSum[d + 1] / sizeCount[d + 1]) << d;

    EXPECT_EQ(kAreaFootprintTable[0].footprint, 0);
    EXPECT_EQ(kAreaFootprintTable[0].flag, 0);
    for (int e = 1; e < kAreaFootprintEntryCount; ++e) {
        // Entry 4 leads to footprint 119, F_SD, and is the one entry with its flag set.
        EXPECT_EQ(kAreaFootprintTable[e].footprint, 115 + e);
        EXPECT_EQ(kAreaFootprintTable[e].flag, e == 4 ? 1 : 0);
    }
    EXPECT_STREQ(kFootprintNames[119], "F_SD");
    // The leading space belongs to the name and reappears in the written file as "// F_NST".
    EXPECT_STREQ(kFootprintNames[147], " F_NST");
}

TEST_F(FootprintTest, ModelFilesNameTheirFootprints) {
    EXPECT_STREQ(kFootprintNames[FootprintForModelFile("3kk.unt")], "F_3KK");
    EXPECT_STREQ(kFootprintNames[FootprintForModelFile("4c_pm1.unt")], "F_4CPM");
    EXPECT_STREQ(kFootprintNames[FootprintForModelFile("1a.unt")], "F_1A");
    EXPECT_EQ(FootprintForModelFile("ct1.unt"), -1);
    EXPECT_EQ(FootprintForModelFile(nullptr), -1);
}

// Every buildable type of the test unit table names the footprint of its
// model (where the model has one), in range, with its area entry in range.
TEST_F(FootprintTest, TheTestUnitTableNamesTheFootprintsOfItsModels) {
    test::InstallSmallUnitTable();
    int named = 0;
    for (int row = 0; row < kUnitTypeCount; ++row) {
        const UnitType* type = UnitTypeAt(row);
        if (!type->buildable) continue;
        SCOPED_TRACE(row);
        ASSERT_GE(type->unitClass, 0);
        ASSERT_LT(type->unitClass, kUnitModelRowCount);
        EXPECT_GE(type->bodyFootprint, 0);
        EXPECT_LT(type->bodyFootprint, kBodyFootprintCount);
        EXPECT_LT(type->areaFootprint, kAreaFootprintEntryCount);
        const int wanted = FootprintForModelFile(UnitModelRows[type->unitClass].fileName);
        if (wanted < 0) continue;
        EXPECT_EQ(type->bodyFootprint, wanted) << UnitModelRows[type->unitClass].fileName;
        ++named;
    }
    // Without this lower bound the test would pass even if no model led to a footprint.
    EXPECT_GE(named, 4);
}

TEST_F(FootprintTest, FootdataMatchesItsGoldenFile) {
    test::TempDir dir;
    FileSystem files(dir.Path());
    ASSERT_EQ(WriteFootprintTable(&files, "footdata.txt"), 1);
    EXPECT_EQ(ReadFile(dir.Path() + "/footdata.txt"), ReadFile(VELMORA_UNIT_GOLDEN_DIR "/footdata.txt"));
}

TEST_F(FootprintTest, FootdataFormatOfAnInjectedTable) {
    // Nine pairs: a line break after the eighth; footprint 1 empty.
    std::vector<FootprintPair> nine;
    // Cells run from 0x80 to 0x88 and flags from 1 to 9; a flag of 0 would end the footprint
    // early.
    for (int i = 0; i < 9; ++i) nine.push_back({uint8_t(0x80 + i), uint8_t(i + 1)});
    ASSERT_TRUE(SetFootprintPairs(0, nine.data(), 9));
    ASSERT_TRUE(SetFootprintPairs(1, nullptr, 0));
    test::TempDir dir;
    FileSystem files(dir.Path());
    ASSERT_EQ(WriteFootprintTable(&files, "footdata.txt"), 1);
    const std::string text = ReadFile(dir.Path() + "/footdata.txt");
    const std::string head =
        "//F_1A\n"
        "{0x80,0x01},{0x81,0x02},{0x82,0x03},{0x83,0x04},{0x84,0x05},{0x85,0x06},{0x86,0x07},{0x87,0x08},\n"
        "{0x88,0x09},{NULL,NULL},\n"
        "//F_1B\n"
        "{NULL,NULL},\n"
        "//F_1C\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    // The last footprint's terminator has no comma after it, unlike the ones before.
    const std::string tail = "//F_NDFK\n{NULL,NULL}\n};\n\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_NE(text.find("// F_NST\n{NULL,NULL},\n"), std::string::npos);
    // Rejected injections leave the table alone.
    EXPECT_FALSE(SetFootprintPairs(154, nine.data(), 1));
    // The array holds 9 pairs, so a count of 38 has to be turned down before the pairs are read.
    EXPECT_FALSE(SetFootprintPairs(2, nine.data(), 38));
}

TEST_F(FootprintTest, NothingIsWrittenWhenTheFileCannotBeOpened) {
    test::TempDir dir;
    FileSystem files(dir.Path());
    EXPECT_EQ(WriteFootprintTable(&files, "no-such-folder/footdata.txt"), 0);
    EXPECT_EQ(WriteFootprintTable(nullptr, "footdata.txt"), 0);
}

}  // namespace
}  // namespace velmora
