// The selection tree as the screen manager and the close-up see it: its
// views' scroll offsets, what is selected, the current item with its
// tooltip, and the drawing of its roots, scroll bars, tooltips and pointer
// marks.
//
// The state is refreshed from the tree by every UpdateMenuTree (a test may
// fill it itself); each drawing routine draws the tree's part and also
// reports itself to the call trace, so the screen manager's order of
// layers can be checked.
#pragma once

#include <cstdint>

namespace velmora {

struct FortUnit;

// The tree's roots, as drawn by the screen manager.
enum class MenuTreeRoot : int32_t {
    kForts,
    kJewels,
    kCommands,
    kBuildingList,
    kInfoButtons,
    kSecondCommands,
    kBuilderBuildingList,
    kBuilderInfo,
};

struct MenuTreeViewState {
    int32_t built = 0;                // the tree has been built
    int32_t scrollOffset[2] = {0, 0};  // first (forts) and second (buildings) view
    int32_t selectedId = -1;          // the selected item's id, -1 none
    // The selected units (the first of them) and maintained-unit entries
    // (the linked unit type of the first).
    int32_t selectedUnitCount = 0;
    FortUnit* firstSelectedUnit = nullptr;
    int32_t selectedEntryCount = 0;
    int32_t firstEntryTypeIndex = -1;
    // The first selected entry's state bits (1 waiting, 2 blocked) and the
    // game time it became available.
    uint8_t firstEntryState = 0;
    uint32_t firstEntryTime = 0;
    // The unit type chosen for the current build category (-1 none).
    int32_t buildCategoryTypeIndex = -1;
    // The current item: exists, its tooltip open, the pointer mode.
    int32_t currentItem = 0;
    int32_t tooltipOpen = 0;
    int32_t pointerMode = 0;
    // The front-end element shown over the game with an open item.
    int32_t frontEndItemShown = 0;
    // The navigation button's distance to the current nav point (km).
    float navDistanceKm = 0.0f;
};

extern MenuTreeViewState TheMenuTreeViews;

// DrawChildren of a root at (x, y).
void DrawTreeRoot(MenuTreeRoot root, int32_t x, int32_t y);
// MenuTree::Draw of a view (0 first, 1 second): its scroll bar.
void DrawTreeScrollBar(int32_t view);
// The current item's DrawTooltip, DrawPointerMarks and ShowTooltip; the
// front-end element's open item's DrawPointerMarks.
void DrawCurrentItemTooltip();
void DrawCurrentItemPointerMarks(int32_t mode);
void DrawFrontEndItemPointerMarks(int32_t mode);
void ShowCurrentItemTooltip();
// Copies what the tree knows into TheMenuTreeViews (once per frame).
void RefreshMenuTreeViewState();

}  // namespace velmora
