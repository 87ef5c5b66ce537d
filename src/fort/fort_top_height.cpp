// The fortress's top height: the highest unit over any cell, or the
// highest present hex.
#include <algorithm>

#include "fort/fort.h"

namespace velmora {

void Fort::ComputeTopHeight() {
    float top = 0.0f;
    for (int i = 0; i < kFortCellCount; ++i) {
        if (const CellUnitList* list = footprints.cells[i]; list && list->Count() > 0)
            top = std::max(top, list->At(0).height);
        if (hexGrid[i] & kHexPresent) top = std::max(top, heightGrid[i]);
    }
    topHeight = top;
}

}  // namespace velmora
