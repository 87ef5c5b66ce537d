// What the tree needs of the in-game screen manager: its full-redraw flag
// and its dirty-rectangle list, both the manager's own when a manager
// exists.
#pragma once

#include <cstdint>

namespace velmora {

bool HudFullRedrawPending();
void RequestHudFullRedraw();
void ClearHudFullRedraw();
// Adds a rectangle to the panel list (merged); nothing without a manager.
void AddHudDirtyRect(int32_t x, int32_t y, int32_t width, int32_t height);
// Adds a rectangle drawn straight on the back buffer after the frame's copy
// to the restore list (merged), so the next copy into that buffer puts the
// interface back under it; nothing without a manager.
void AddHudRestoreRect(int32_t x, int32_t y, int32_t width, int32_t height);
// Puts the tree panel's background back over a rectangle of the screen
// (and adds it to the panel list); nothing without a manager.
void RestoreTreePanelUnder(int32_t x, int32_t y, int32_t width, int32_t height);

}  // namespace velmora
