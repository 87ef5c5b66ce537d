/*
 * Remembers the front end's last selected cursor shape, starting at 0, and passes each selection
 * to the shell's cursor set.
 */
#include "frontend/front_end_cursor_shape.h"

#include "frontend/shell_state.h"
#include "platform/input/cursor_set.h"

namespace velmora {

namespace {
int g_shape = 0;
}  // namespace

void SelectFrontEndCursor(int shape) {
    g_shape = shape;
    SelectCursor(ShellCursors, shape);
}

int FrontEndCursorShape() { return g_shape; }

}  // namespace velmora
