// What the view keeps of the world's sectors: the overall sector bounds of
// the placed models, the collection of the objects per cell with the
// ground grid, and the view footprint's reset.
//
// The collection and the reset go to the view footprint (which then builds
// its ground grid) through the hooks it installs; the calls are also
// counted and their arguments recorded for the world's tests.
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

// Indexes the world objects by cell for the view footprint and sets its
// ground grid up (the ground folder and the mountain map are for the grid).
void CollectCellObjects(const char* groundDirectory, const SectorMap* mountainMap, int32_t alternateView);
void ResetViewFootprint();
void ResetGroundGrid();

struct CellObjectCalls {
    int32_t collections = 0;
    int32_t groundLoads = 0;
    const SectorMap* lastMountainMap = nullptr;
    int32_t footprintResets = 0;
    int32_t groundResets = 0;
};
extern CellObjectCalls TheCellObjectCalls;

// The view footprint's side, installed by the footprint: the collection (1
// when the ground grid was loaded) and the reset. Until then neither does
// anything.
struct CellObjectHooks {
    int32_t (*collect)(const char* groundDirectory, const SectorMap* mountainMap, int32_t alternateView);
    void (*resetFootprint)();
};
CellObjectHooks& TheCellObjectHooks();

}  // namespace velmora
