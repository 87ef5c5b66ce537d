/*
 * Grows a global box of sector columns and rows one key at a time until it is reset, and tallies
 * the scene calls in a second global record.
 */
#include "render/scene/cell_objects.h"

#include <algorithm>

namespace velmora {

SceneSectorBounds TheSceneSectorBounds;
CellObjectCalls TheCellObjectCalls;

void WidenSceneSectorBounds(int32_t key) {
    // The key holds the row above the column: 0x00030005 is row 3, column 5.
    const int32_t column = int32_t(uint32_t(key) & 0xFFFFu), row = int32_t(uint32_t(key) >> 16);
    SceneSectorBounds& b = TheSceneSectorBounds;
    b.minColumn = std::min(b.minColumn, column);
    b.maxColumn = std::max(b.maxColumn, column);
    b.minRow = std::min(b.minRow, row);
    b.maxRow = std::max(b.maxRow, row);
}

void ResetSceneSectorBounds() { TheSceneSectorBounds = SceneSectorBounds{}; }

void CollectCellObjects(const char*, const SectorMap* mountainMap, int32_t) {
    ++TheCellObjectCalls.collections;
    TheCellObjectCalls.lastMountainMap = mountainMap;
}

void ResetViewFootprint() { ++TheCellObjectCalls.footprintResets; }
void ResetGroundGrid() { ++TheCellObjectCalls.groundResets; }

}  // namespace velmora
