// The per-cell unit lists and the fortress's top height. Least version
// until the shared cell lists are built: a cell remembers the first unit
// whose area covers it, and the top height keeps the value it was given at
// initialisation.
#include "fort/fort.h"

namespace velmora {

void FootprintGrid::AddUnit(FortUnit* unit, float, uint32_t x, uint32_t y) {
    const HexPos pos{x, y};
    if (!pos.InGrid() || cells[pos.Index()]) return;
    cells[pos.Index()] = unit;
}

void FootprintGrid::RemoveUnit(FortUnit* unit) {
    for (FortUnit*& cell : cells)
        if (cell == unit) cell = nullptr;
}

void Fort::ComputeTopHeight() {}

}  // namespace velmora
