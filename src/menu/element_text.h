// The text drawing shared by every element: layout coordinates converted
// for the display in a game, leading "|" line breaks, the five alignments
// (left, right, centred, flowed word by word, flowed whole), the drawn
// rectangle, and the joined forms ", " and " and " a custom link asks for.
#pragma once

#include <cstdint>

#include "host/display/surface.h"

namespace velmora {

class MenuElement;

// The application phase of a running game: layout coordinates are
// converted for the display only then.
inline constexpr uint8_t kGuiPhaseInGame = 8;

// A layout coordinate as the display shows it (unchanged outside a game).
int32_t LayoutToScreenX(int32_t x);
int32_t LayoutToScreenY(int32_t y);

// The longest piece of a flowed word drawn at once; longer words are
// drawn in pieces.
inline constexpr int kFlowedWordLimit = 127;

// Draws the element's text with the current font, setting its drawn
// rectangle. An alignment outside 0..4 is fatal.
void DrawElementText(MenuElement& element, Surface* surface);
// Join modes 1..3: ", " or " and " in font 0 before the text, or nothing
// (drawn rectangle x = y = -1, empty).
void DrawJoinedText(MenuElement& element, Surface* surface);

// The font an element is highlighted in.
int HighlightFontOf(int fontId);

}  // namespace velmora
