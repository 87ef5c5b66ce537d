// Shared set-up of the placement, builder and budget tests.
#pragma once

#include <string>

#include "fort/fort.h"
#include "support/fort/ascii_fort.h"
#include "support/fort/fort_game_fixture.h"

namespace velmora::test {

// A fortress in play that may build hexes.
inline constexpr uint32_t kBuildingFortFlags = kFortPresent | kFortDrawn | kFortMayBuildHexes;

inline void SetResources(Fort* fort, float crystal, float ore, float rock) {
    fort->crystal = crystal;
    fort->ore = ore;
    fort->rock = rock;
}

// The fortress's grid words and neighbour masks, for comparing before and after.
struct GridCopy {
    HexCell cells[kFortCellCount];
    uint32_t masks[kFortCellCount];
    explicit GridCopy(const Fort* fort) {
        for (int i = 0; i < kFortCellCount; ++i) {
            cells[i] = fort->hexGrid[i];
            masks[i] = fort->neighbourMask[i];
        }
    }
    bool SameAs(const Fort* fort) const {
        for (int i = 0; i < kFortCellCount; ++i)
            if (cells[i] != fort->hexGrid[i] || masks[i] != fort->neighbourMask[i]) return false;
        return true;
    }
};

}  // namespace velmora::test
