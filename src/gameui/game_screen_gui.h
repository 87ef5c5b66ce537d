// The in-game interface objects the game session creates and frees: the
// screen manager and the 3D viewports (their own headers, included here for
// the session), the radar and the selection tree.
//
// The tree's set-up and release are its driver's (BuildMenuTree,
// CreateMenuTreeViews, DestroyMenuTree); the radar display comes with the
// tree's views.
#pragma once

#include <cstdint>

#include "gameui/hud/game_screen_gui.h"
#include "gameui/tree/menu_tree_driver.h"
#include "gui/surface/gui_display.h"
#include "gameui/overlay/overlay_lines.h"
#include "gameui/radar/radar.h"
#include "gameui/viewport/viewport_3d.h"

namespace velmora {

// The tree's highlight is cleared, or its roots deleted, when a script sends
// the view back to its home fortress.
void ClearSelectionTreeHighlight();
void DeleteSelectionTreeRoots();

// Interface state the session clears or sets at a start.
extern int32_t GuiMouseCapture;
extern int32_t FiringArcDisplay;
// The 2D interface's transparent key colour (KeyPixel, KeyPixelWords) is
// the 2D layer's display description.

}  // namespace velmora
