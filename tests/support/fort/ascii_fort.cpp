/*
 * Converts between text pictures and fortress grids or designs. Both readers share one parser that
 * gathers the non-empty cells before anything is written, so a bad picture leaves the fort or
 * design as it was. Building a fort then keeps a fixed order: old units out, grid cleared, hexes
 * written, units placed on them, and neighbour masks and mass refreshed last.
 */
#include "support/fort/ascii_fort.h"

#include <cstring>
#include <sstream>

#include "fort/fort_balance.h"
#include "fort/fort_tuning_values.h"
#include "fort/hex_geometry.h"
#include "fort/hex_neighbours.h"
#include "support/fort/fort_tuning_fixture.h"
#include "game/unit_data.h"
#include "unit/cell_list.h"
#include "unit/fort_unit.h"

namespace velmora::test {

namespace {

struct Cell {
    HexPos pos;
    char c;
};

// Splitting at whitespace drops the indent of odd rows, so x counts tokens, not characters. A '.'
// yields no cell but still advances x and must itself lie within 0..31. On failure, cells may hold
// what was read so far.
bool ParseCells(const AsciiRows& rows, int left, int top, std::vector<Cell>* cells) {
    for (size_t i = 0; i < rows.size(); ++i) {
        std::istringstream line(rows[i]);
        std::string token;
        int x = left;
        while (line >> token) {
            if (token.size() != 1 || !std::strchr(".o#xuU", token[0])) return false;
            const int y = top + int(i);
            if (x < 0 || x > 31 || y < 0 || y > 31) return false;
            if (token[0] != '.') cells->push_back(Cell{HexPos{uint32_t(x), uint32_t(y)}, token[0]});
            ++x;
        }
    }
    return true;
}

void FreeUnits(Fort* fort) {
    if (!fort->units) return;
    // Nothing here lowers the count, so the loop depends on DestroyFortUnit taking the unit off
    // the list; the memory is freed only after that.
    while (fort->units->count > 0) {
        FortUnit* unit = static_cast<FortUnit*>(fort->units->data[fort->units->count - 1]);
        unit->lossFlag = 0;
        DestroyFortUnit(unit);
        delete unit;
    }
}

// A unit that gets built stays with the fort and is later deleted through its list. A refused one
// is deleted here without telling the caller, so its hex stays bare.
void PlaceUnit(Fort* fort, HexPos pos, int row) {
    FortUnit* unit = new FortUnit;
    if (!BuildFortUnit(unit, fort, fort, &pos, 0, UnitTypeAt(row), 1, nullptr)) delete unit;
}

}  // namespace

bool BuildFortFromAscii(Fort* fort, const AsciiRows& rows, int left, int top) {
    std::vector<Cell> cells;
    if (!ParseCells(rows, left, top, &cells)) return false;
    FreeUnits(fort);
    std::memset(fort->hexGrid, 0, sizeof fort->hexGrid);
    std::memset(fort->occupancy, 0, sizeof fort->occupancy);
    fort->mass = 10.0f;
    fort->hexCost[0] = fort->hexCost[1] = fort->hexCost[2] = 0.0f;
    for (const Cell& cell : cells) {
        const bool fortified = cell.c == '#';
        HexCell word = kHexPresent | (fortified ? kHexFortified : 0u);
        // A crater's word gets no hit points added, which is what leaves it at 0.
        word |= cell.c == 'x' ? kHexCrater : FullHexHitPoints(fortified);
        fort->Cell(cell.pos) = word;
        fort->mass += HexMass(fortified);
        for (int r = 0; r < 3; ++r) fort->hexCost[r] += HexCost(fortified, r);
    }
    // Seven-hex units first, so that their cells are taken before the
    // one-hex units are placed on what is left.
    for (const Cell& cell : cells)
        if (cell.c == 'U') PlaceUnit(fort, cell.pos, kTestUnitLarge);
    // The 'u' cells around a 'U' are occupied by now; without the UnitAt test a small unit would
    // be tried on each of them too.
    for (const Cell& cell : cells)
        if (cell.c == 'u' && !fort->UnitAt(cell.pos)) PlaceUnit(fort, cell.pos, kTestUnitSmall);
    RebuildNeighbourMasks(fort);
    UpdateFortMass(fort);
    return true;
}

bool FortDesignFromAscii(FortDesign* design, const AsciiRows& rows, int left, int top) {
    std::vector<Cell> cells;
    if (!ParseCells(rows, left, top, &cells)) return false;
    std::memset(design->cellKinds, 0, sizeof design->cellKinds);
    // Hexes under units become plain ones, kind 2. Only cellKinds is rewritten; the design's other
    // fields stay.
    for (const Cell& cell : cells)
        if (cell.c != 'x') design->cellKinds[cell.pos.Index()] = cell.c == '#' ? 3 : 2;
    return true;
}

AsciiRows FortToAscii(const Fort& fort, int left, int top, int width, int height) {
    AsciiRows rows;
    for (int y = top; y < top + height; ++y) {
        std::string line = (y & 1) ? " " : "";
        for (int x = left; x < left + width; ++x) {
            if (x != left) line += ' ';
            const HexPos pos{uint32_t(x), uint32_t(y)};
            // The window may reach past the grid: x = -1 turns into 4294967295 as unsigned, and
            // the cell is drawn as '.' before any array is indexed.
            if (!pos.InGrid()) {
                line += '.';
                continue;
            }
            const HexCell cell = fort.Cell(pos);
            const FortUnit* unit = fort.occupancy[pos.Index()];
            char c = '.';
            // The order decides what shows: a unit hides the crater or fortified state of its hex,
            // so reading the picture back puts a plain hex there.
            if (!(cell & kHexPresent)) c = '.';
            else if (unit) c = (unit->at == pos && unit->body && unit->body->count > 1) ? 'U' : 'u';
            else if (cell & kHexCrater) c = 'x';
            else if (cell & kHexFortified) c = '#';
            else c = 'o';
            line += c;
        }
        rows.push_back(line);
    }
    return rows;
}

std::string JoinRows(const AsciiRows& rows) {
    std::string text;
    for (const std::string& row : rows) text += row + "\n";
    return text;
}

int32_t HexPointsLeft(const Fort& fort) {
    int32_t sum = 0;
    for (HexCell c : fort.hexGrid)
        if (c & kHexPresent) sum += int32_t(HexHitPoints(c));
    return sum;
}

}  // namespace velmora::test
