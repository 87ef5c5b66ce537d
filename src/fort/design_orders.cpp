/*
 * Completes one design with another's units in a single pass over the orders. Units the design
 * already has are used up by type first; one left over goes to its own place or to the nearest
 * that a search of the grid finds. The map of taken cells grows with each unit added, so earlier
 * orders get first choice and later ones may lean on them.
 */
#include "fort/design_orders.h"

#include <map>

#include "fort/fort_tuning_values.h"
#include "fort/hex_geometry.h"
#include "game/unit_data.h"
#include "unit/design_footprint.h"

namespace velmora {

namespace {

bool IsCommandType(uint16_t typeIndex) { return typeIndex >= kCommandTypeFirst && typeIndex <= kCommandTypeLast; }

// The cells the design's units stand on.
void MarkBodies(const FortFileImage& design, bool* taken) {
    for (const FortFileUnit& unit : design.units) {
        HexPos cells[kDesignBodyMaxCells];
        const int n = DesignBodyCells(UnitTypeAt(unit.typeIndex), HexPos{unit.x, unit.y}, unit.facing, cells);
        for (int c = 0; c < n; ++c)
            if (cells[c].InGrid()) taken[cells[c].Index()] = true;
    }
}

struct Placement {
    HexPos cells[kDesignBodyMaxCells];
    int count = 0;
};

// The unit's body at the anchor when every cell of it is free and holds a
// hex in either design.
bool Fits(const FortFileImage& design, const FortFileImage& orders, const bool* taken, const UnitType* type,
          HexPos at, int facing, Placement* out) {
    out->count = DesignBodyCells(type, at, facing, out->cells);
    // A type without body cells must fail here, as the loop below would let it pass.
    if (out->count == 0) return false;
    for (int c = 0; c < out->count; ++c) {
        const HexPos cell = out->cells[c];
        if (!cell.InGrid() || taken[cell.Index()]) return false;
        if (!((design.grid[cell.Index()] | orders.grid[cell.Index()]) & kHexPresent)) return false;
    }
    return true;
}

// The body's own cells are not in taken yet, so they do not count as neighbours.
bool TouchesAUnit(const Placement& p, const bool* taken) {
    for (int c = 0; c < p.count; ++c)
        for (int k = 0; k < kHexDirectionCount; ++k) {
            const HexPos n = StepHexDirection(p.cells[c], k);
            if (n.InGrid() && taken[n.Index()]) return true;
        }
    return false;
}

// Where the orders' unit goes: its own place when free, else the free
// place touching a unit nearest it (the first of equals in grid order).
bool ChoosePlace(const FortFileImage& design, const FortFileImage& orders, const bool* taken,
                 const FortFileUnit& wanted, HexPos* at, Placement* placement) {
    const UnitType* type = UnitTypeAt(wanted.typeIndex);
    if (!type) return false;
    *at = HexPos{wanted.x, wanted.y};
    // The wanted place need not touch a unit; only the searched ones must.
    if (Fits(design, orders, taken, type, *at, wanted.facing, placement)) return true;
    bool found = false;
    int best = 0;
    for (uint32_t x = 0; x < 32; ++x)
        for (uint32_t y = 0; y < 32; ++y) {
            Placement p;
            if (!Fits(design, orders, taken, type, HexPos{x, y}, wanted.facing, &p) || !TouchesAUnit(p, taken)) continue;
            // Signed, since the difference of unsigned coordinates would wrap. The distance is
            // squared in grid coordinates, not in hex steps: 2 columns and 1 row away gives 5,
            // which beats 3 rows away with 9.
            const int dx = int(x) - int(wanted.x), dy = int(y) - int(wanted.y);
            const int d = dx * dx + dy * dy;
            if (found && d >= best) continue;
            found = true;
            best = d;
            *at = HexPos{x, y};
            *placement = p;
        }
    return found;
}

}  // namespace

int AddUnitsTheOrdersAskFor(FortFileImage* design, const FortFileImage& orders) {
    if (!design) return 0;
    std::map<uint16_t, int> have;
    for (const FortFileUnit& unit : design->units) ++have[unit.typeIndex];
    bool taken[kFortCellCount] = {};
    MarkBodies(*design, taken);
    int added = 0;
    for (const FortFileUnit& wanted : orders.units) {
        if (IsCommandType(wanted.typeIndex)) continue;
        // With one unit of a type in the design and three in the orders, the first uses up the
        // count and the other two are placed.
        if (have[wanted.typeIndex] > 0) {
            --have[wanted.typeIndex];
            continue;
        }
        HexPos at;
        Placement placement;
        if (!ChoosePlace(*design, orders, taken, wanted, &at, &placement)) continue;
        for (int c = 0; c < placement.count; ++c) {
            const int i = placement.cells[c].Index();
            taken[i] = true;
            // Fits made sure that a cell empty in the design has a hex in the orders, so its
            // fortified flag is read from there. Hexes the design has stay as they are.
            if (!(design->grid[i] & kHexPresent)) design->grid[i] = FullHexCell((orders.grid[i] & kHexFortified) != 0);
        }
        // Facing and all else come from the orders; only the cell may differ.
        FortFileUnit unit = wanted;
        unit.x = uint8_t(at.x);
        unit.y = uint8_t(at.y);
        design->units.push_back(unit);
        ++added;
    }
    return added;
}

}  // namespace velmora
