// What the scene keeps of the world's sectors: the overall sector bounds of
// the placed models, the collection of the objects per cell with the
// ground grid, and the view footprint's reset.
//
// Least version until the view footprint and the ground grid are built: the
// bounds are kept, the calls are counted and their arguments recorded.
#pragma once

#include <cstdint>

namespace velmora {

class SectorMap;

// Smallest and largest sector column and row of every placed model's cells.
struct SceneSectorBounds {
    int32_t minColumn = 0x7FFFFFFF, minRow = 0x7FFFFFFF;
    int32_t maxColumn = -0x7FFFFFFF - 1, maxRow = -0x7FFFFFFF - 1;
};
extern SceneSectorBounds TheSceneSectorBounds;
void WidenSceneSectorBounds(int32_t key);
void ResetSceneSectorBounds();

// Builds the ground grid from the ground folder and the mountain map.
void CollectCellObjects(const char* groundDirectory, const SectorMap* mountainMap, int32_t alternateView);
void ResetViewFootprint();
void ResetGroundGrid();

struct CellObjectCalls {
    int32_t collections = 0;
    const SectorMap* lastMountainMap = nullptr;
    int32_t footprintResets = 0;
    int32_t groundResets = 0;
};
extern CellObjectCalls TheCellObjectCalls;

}  // namespace velmora
