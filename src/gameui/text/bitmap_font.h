// The interface's three proportional bitmap fonts, cut from the first art
// sheet by marker runs, with the drawing, measuring and word-wrapping
// routines every text of the in-game interface goes through.
//
// Characters are unsigned bytes. Advances: a glyph (33..127) its width + 1,
// a space the space glyph's width + 1, a tab four spaces + 4 pixels (when
// measuring); newline and '~' start a new line when measuring and
// wrapping; other codes add nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "gameui/draw2d/clip_rect.h"

namespace velmora {

class GuiSheet;

struct BitmapGlyph {
    int32_t column = 0;  // x in the sheet
    int32_t row = 0;     // y in the sheet of the glyph's top line
    int32_t width = 0;
};

struct BitmapFont {
    int32_t height = 0;
    const uint8_t* pixelBase = nullptr;  // the sheet's 8-bit pixels
    int32_t rowLength = 0;               // the sheet's width
    int32_t sheetHeight = 0;
    BitmapGlyph glyphs[128];
};

inline constexpr int kGuiFontCount = 3;
// The fonts (global: every text of the interface names one by number).
extern BitmapFont GuiFonts[kGuiFontCount];
// The font of that number; null for a number out of range.
inline const BitmapFont* GuiFontOf(int font) { return font >= 0 && font < kGuiFontCount ? &GuiFonts[font] : nullptr; }
// The marker rows of each font's three code ranges (32-63, 64-95, 96-127).
extern const int32_t kFontMarkerRows[kGuiFontCount][3];

// Builds the three fonts from the first art sheet and sets the two text
// routines of the primitive table for the display's depth. Without a first
// sheet with 8-bit pixels every glyph stays empty.
void InitGuiFonts();
// Empties the three fonts (before the art sheets they point into are
// freed): every glyph is empty and nothing is drawn until InitGuiFonts.
void ReleaseGuiFonts();
// Builds one range of 32 codes from its marker row; a glyph whose marker
// run is missing (row end reached) has width 0.
void BuildFontRow(BitmapFont& font, const GuiSheet& sheet, int32_t y, int firstCode);
// Sets DrawText and DrawTextOpaque of the primitive table (8 or 16).
void SelectTextPrimitives(int bitsPerPixel);

int32_t GetTextWidth(int font, const char* text);
// Index of the first character after whose advance the line is wider than
// width; -1 when the whole text fits.
int32_t CharsFittingWidth(int font, const char* text, int32_t width);
// Ends the first line of buffer in place (at the last space or tab before
// the character that reached the width, else before that character, but
// never before the first one) and returns how many characters it consumed.
int32_t BreakLineAtWidth(int font, int32_t width, char* buffer);
// Lines a text wraps into at width (0 for an empty text); any length.
int32_t CountWrappedLines(int font, int32_t width, const char* text);
// Line k of the wrapped text (the last line for k past it; empty for an
// empty text), cut to outSize - 1 characters.
void GetWrappedLine(int font, int32_t width, const char* text, char* out, size_t outSize, int32_t k);
std::string GetWrappedLine(int font, int32_t width, const char* text, int32_t k);

}  // namespace velmora
