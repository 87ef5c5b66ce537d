/*
 * Tracks the extreme sector columns and rows, and forwards object collection and footprint resets
 * to replaceable hooks. TheCellObjectCalls counts each request before its hook runs;
 * ResetGroundGrid does nothing but count.
 */
#include "world/cell_objects.h"

#include <algorithm>

#include "platform/base/link_registry.h"

namespace velmora {

namespace {
// These defaults keep the hook pointers non-null, so the callers below need no test before
// calling.
int32_t CollectNothing(const char*, const SectorMap*, int32_t) { return 0; }
void ResetNothing() {}
constexpr CellObjectHooks kNoFootprint = {&CollectNothing, &ResetNothing};
// Constant-initialised: the footprint installs its side while the
// program's globals are built.
CellObjectHooks g_cellObjectHooks = kNoFootprint;

const LinkTableRegistration kCellObjectLinkTable("CellObjectHooks", [] {
    return LinkSlotList{VELMORA_LINK_SLOT(g_cellObjectHooks, kNoFootprint, collect),
                        VELMORA_LINK_SLOT(g_cellObjectHooks, kNoFootprint, resetFootprint)};
});
}  // namespace

CellObjectHooks& TheCellObjectHooks() { return g_cellObjectHooks; }

SceneSectorBounds TheSceneSectorBounds;
CellObjectCalls TheCellObjectCalls;

void WidenSceneSectorBounds(int32_t key) {
    // The key holds the column in its low 16 bits and the row in its high 16: 0x00030005 is column
    // 5, row 3. The unsigned cast keeps a key with its top bit set from giving a negative row.
    const int32_t column = int32_t(uint32_t(key) & 0xFFFFu), row = int32_t(uint32_t(key) >> 16);
    SceneSectorBounds& b = TheSceneSectorBounds;
    // The bounds start inverted, so the first key sets all four.
    b.minColumn = std::min(b.minColumn, column);
    b.maxColumn = std::max(b.maxColumn, column);
    b.minRow = std::min(b.minRow, row);
    b.maxRow = std::max(b.maxRow, row);
}

void CollectCellObjects(const char* groundDirectory, const SectorMap* mountainMap, int32_t alternateView) {
    ++TheCellObjectCalls.collections;
    TheCellObjectCalls.lastMountainMap = mountainMap;
    if (g_cellObjectHooks.collect(groundDirectory, mountainMap, alternateView)) ++TheCellObjectCalls.groundLoads;
}

void ResetViewFootprint() {
    ++TheCellObjectCalls.footprintResets;
    g_cellObjectHooks.resetFootprint();
}
void ResetGroundGrid() { ++TheCellObjectCalls.groundResets; }

}  // namespace velmora
