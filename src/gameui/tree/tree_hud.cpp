#include "gameui/tree/tree_hud.h"

#include "gameui/game_screen_gui.h"

namespace velmora {

namespace {
// The tree's own full-redraw request while no screen manager exists; set at
// start so the first frame draws every row.
bool g_fullRedraw = true;
}  // namespace

// With a screen manager its own flag is the one; without one (the tree
// drawn on its own) the tree keeps the request itself.
bool HudFullRedrawPending() { return TheGameScreenGui ? TheGameScreenGui->fullRedraw != 0 : g_fullRedraw; }
void RequestHudFullRedraw() {
    g_fullRedraw = true;
    if (TheGameScreenGui) TheGameScreenGui->fullRedraw = 1;
}
void ClearHudFullRedraw() {
    g_fullRedraw = false;
    if (TheGameScreenGui) TheGameScreenGui->fullRedraw = 0;
}

void AddHudDirtyRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (TheGameScreenGui) TheGameScreenGui->AddRect(x, y, width, height, kPanelList, 1);
}

void AddHudRestoreRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (TheGameScreenGui) TheGameScreenGui->AddRect(x, y, width, height, kRestoreList, 1);
}

void RestoreTreePanelUnder(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (TheGameScreenGui) TheGameScreenGui->RestoreTreePanel(x, y, width, height);
}

}  // namespace velmora
