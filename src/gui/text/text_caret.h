// The caret of the keyboard-entry widgets: a bar one pixel wide where the
// next typed character goes, as tall as the font's line.
#pragma once

#include <cstdint>

namespace velmora {

class Surface;

// The colour the caret is drawn in (5-5-5), light over the dark boxes.
inline constexpr uint32_t kTextCaretColour = 0x7FFF;

void DrawTextCaret(Surface* surface, int32_t x, int32_t top, int32_t height);

}  // namespace velmora
