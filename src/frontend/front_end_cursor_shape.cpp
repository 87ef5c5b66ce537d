#include "frontend/front_end_cursor_shape.h"

namespace velmora {

namespace {
int g_shape = 0;
}  // namespace

void SelectFrontEndCursor(int shape) { g_shape = shape; }
int FrontEndCursorShape() { return g_shape; }

}  // namespace velmora
