/*
 * Holds two pointers into the application and reads through them at each call, so nothing is
 * cached here. With no link the phase reads 0 and the cursor calls do nothing.
 */
#include "gui/surface/gui_app_link.h"

#include "platform/input/cursor_set.h"

namespace velmora {
namespace {

const uint8_t* g_phase = nullptr;
// Points at the application's own pointer, so a replaced set is picked up without linking again.
CursorSet* const* g_cursors = nullptr;

}  // namespace

void LinkGuiToApp(const uint8_t* appPhase, CursorSet* const* cursors) {
    g_phase = appPhase;
    g_cursors = cursors;
}

uint8_t GuiAppPhase() { return g_phase ? *g_phase : 0; }

bool GuiInFrontEnd() { return GuiAppPhase() == kGuiPhaseFrontEndRunning; }

void GuiSelectCursor(int id) {
    if (g_cursors && *g_cursors) SelectCursor(*g_cursors, id);
}

void GuiCursorPagesCleared() {
    if (g_cursors && *g_cursors) (*g_cursors)->ForgetDrawings();
}

void GuiCursorShownPageCopied(Surface* copy) {
    if (g_cursors && *g_cursors) (*g_cursors)->EraseShownPageCopy(copy);
}

}  // namespace velmora
