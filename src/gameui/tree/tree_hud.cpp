#include "gameui/tree/tree_hud.h"

#include "gameui/game_screen_gui.h"

namespace velmora {

namespace {
// The HUD's full-redraw request as the tree sees it; set at start so the
// first frame draws every row.
bool g_fullRedraw = true;
}  // namespace

bool HudFullRedrawPending() { return g_fullRedraw; }
void RequestHudFullRedraw() { g_fullRedraw = true; }
void ClearHudFullRedraw() { g_fullRedraw = false; }

void AddHudDirtyRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (TheGameScreenGui) TheGameScreenGui->AddRect(x, y, width, height, 1, 1);
}

}  // namespace velmora
