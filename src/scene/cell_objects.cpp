#include "scene/cell_objects.h"

#include <algorithm>

#include "scene/footprint/view_footprint.h"
#include "render/framework/d3d_app.h"
#include "world/ground_grid.h"

namespace velmora {

SceneSectorBounds TheSceneSectorBounds;
CellObjectCalls TheCellObjectCalls;

void WidenSceneSectorBounds(int32_t key) {
    const int32_t column = int32_t(uint32_t(key) & 0xFFFFu), row = int32_t(uint32_t(key) >> 16);
    SceneSectorBounds& b = TheSceneSectorBounds;
    b.minColumn = std::min(b.minColumn, column);
    b.maxColumn = std::max(b.maxColumn, column);
    b.minRow = std::min(b.minRow, row);
    b.maxRow = std::max(b.maxRow, row);
}

void ResetSceneSectorBounds() { TheSceneSectorBounds = SceneSectorBounds{}; }

void CollectCellObjects(const char* groundDirectory, const SectorMap* mountainMap, int32_t alternateView) {
    ++TheCellObjectCalls.collections;
    TheCellObjectCalls.lastMountainMap = mountainMap;
    // The world's objects are indexed by cell for the view footprint; the
    // ground grid is set up over the world square on the way and then built:
    // its tiles, and the quarters the mountains hide (an ignored mask is
    // computed again and rewritten).
    if (!TheViewFootprint.CollectCellObjects()) return;
    GroundGrid& grid = TheViewFootprint.groundGrid;
    const D3DAppInfo* info = D3DAppGetInfo();
    if (!LoadGroundGrid(&grid, groundDirectory, TheViewFootprint.worldRect, alternateView,
                        info ? info->device : nullptr))
        return;
    ++TheCellObjectCalls.groundLoads;
    if (mountainMap) grid.ComputeMask(*mountainMap, alternateView);
}

void ResetViewFootprint() {
    ++TheCellObjectCalls.footprintResets;
    TheViewFootprint.Reset();
}
void ResetGroundGrid() { ++TheCellObjectCalls.groundResets; }

}  // namespace velmora
