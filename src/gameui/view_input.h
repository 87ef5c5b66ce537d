// The mouse in the 3D view: what the cursor is over (a context code 0..32),
// the cursor shape and preview for it, and the button events turned into
// unit selections and fortress or builder commands for the fortress the
// current player view follows. Runs once per frame after the view is drawn.
#pragma once

#include <cstdint>

#include "fort/hex_geometry.h"
#include "gameui/tree/menu_tree_item.h"

namespace velmora {

struct MouseEvent;
struct MenuTree;
struct PlayerView;

// Cursor context codes (what the cursor is over).
enum CursorContext : int32_t {
    kContextNothing = 0,
    kContextGridDevice = 1,
    kContextMissionMap = 2,
    kContextBuilderControl = 3,
    kContextTreeItem = 4,
    kContextTreeScrollBar = 5,
    kContextInterface = 6,
    kContextDragging = 7,
    kContextClickPending = 8,
    kContextOwnUnit = 9,
    kContextOwnUnitForeignControl = 10,
    kContextSameOwnerUnit = 11,
    kContextOtherOwnerUnit = 14,
    kContextCommandOwnFort = 15,
    kContextCommandSameOwner = 16,
    kContextCommandOtherOwner = 17,
    kContextGroundLevel = 18,
    kContextGroundFlight = 19,
    kContextGroundLevelArmed = 20,
    kContextGroundFlightArmed = 21,
    kContextElsewhere = 22,
    kContextHexHeal = 23,
    kContextHexHealRefused = 24,
    kContextHexBuild = 25,
    kContextHexRefused = 26,
    kContextHexRemove = 27,
    kContextHexRemoveRefused = 28,
    kContextUnitPlaceValid = 29,
    kContextUnitPlaceInvalid = 30,
    kContextScrapValid = 31,
    kContextScrapRefused = 32,
};

// Mouse event kinds the view acts on.
enum ViewMouseKind : uint8_t {
    kViewLeftPress = 0x11,
    kViewLeftRelease = 0x12,
    kViewRightPress = 0x21,
    kViewRightRelease = 0x22,
};

// Drag states: none, a press that may become a rectangle, a rectangle.
enum ViewDragState : int32_t {
    kDragNone = 0,
    kDragPending = 1,
    kDragRectangle = 2,
};

// Pixels the mouse may move from the press before a press becomes a drag.
inline constexpr int32_t kDragSlack = 8;
// Game milliseconds over one tree item before its tooltip shows.
inline constexpr uint32_t kHoverDelayMs = 1000;

struct ViewInputState {
    int32_t code = 0;
    int32_t previousCode = 0;
    int32_t dragState = kDragNone;
    int32_t dragStart[2] = {};
    // Hover timing over the selection tree.
    MenuTreeItem* hoveredItem = nullptr;
    MenuTreeItem* previousItem = nullptr;
    uint32_t hoverTime = 0;
    int32_t tooltipShown = 0;
    int32_t tooltipPoint[2] = {};
    // Modifiers held this frame.
    uint8_t shift = 0;
    uint8_t control = 0;
    uint8_t alt = 0;
    // The hex cell under the cursor in the followed fortress's grid (build
    // modes) and whether it lies in the grid.
    HexPos cell{};
    int32_t cellInGrid = 0;
    int32_t placementValid = 0;
    int32_t previewFlag = 0;
    // What codes 4 and 5 hit: the tree item and part, the scrolled view.
    MenuTreeHit treeHit;
    struct MenuTree* scrollView = nullptr;
};
// The one 3D view's input state (the overlay draws the drag rectangle from
// it, the interface the tooltip).
extern ViewInputState TheViewInput;

// Once per frame after the 3D view is drawn.
void HandleViewInput();
// This frame's button events (or the script's keys while scripted input
// is on) to HandleViewMouseEvent.
void PumpViewMouseEvents();
// The context code for a screen point; also moves the drag state.
int32_t ClassifyCursorTarget(int32_t x, int32_t y);

// The height of the plane the pointer picks on: the ground while the view
// targets the ground, else the fortresses' flying height.
float CursorPlaneHeight(const PlayerView& view);
// Acts on one button event by the current context code.
void HandleViewMouseEvent(const MouseEvent& event);
// Cursor shape and previews for a code.
void SetCursorForContext(int32_t code);

}  // namespace velmora
