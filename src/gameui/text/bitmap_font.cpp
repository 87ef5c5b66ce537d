/*
 * Cuts three proportional fonts out of the first art sheet and measures and wraps text with their
 * glyph widths. InitGuiFonts fills the shared GuiFonts table by running BuildFontRow on three
 * marker rows per font. The measuring functions read that table through GuiFontOf. For wrapping,
 * WrapLines hands a fresh copy of the remaining text to BreakLineAtWidth and passes each finished
 * line to a callback, which counts it or picks it out.
 */
#include "gameui/text/bitmap_font.h"

#include <algorithm>
#include <cstring>

#include "gameui/art/gui_art.h"
#include "gameui/art/gui_sheet.h"

namespace velmora {

BitmapFont GuiFonts[kGuiFontCount];
const int32_t kFontMarkerRows[kGuiFontCount][3] = {{297, 307, 317}, {327, 337, 347}, {357, 370, 383}};

namespace {


int32_t SpaceWidth(const BitmapFont& f) { return f.glyphs[32].width; }

// The advance of a character when measuring (newlines and '~' aside).
int32_t MeasureAdvance(const BitmapFont& f, uint8_t c) {
    // With a space glyph 3 wide this gives 16, the same as four spaces of 4.
    if (c == 9) return 4 * SpaceWidth(f) + 4;
    if (c == 32) return SpaceWidth(f) + 1;
    // Codes from 128 up must not reach the lookup, as the table has 128 glyphs. A glyph of width 0
    // still advances one pixel.
    if ((c >= 33 && c <= 125) || c == 127) return f.glyphs[c].width + 1;
    return 0;
}

bool StartsLine(uint8_t c) { return c == 10 || c == '~'; }

}  // namespace

void BuildFontRow(BitmapFont& font, const GuiSheet& sheet, int32_t y, int firstCode) {
    if (!sheet.HasPixels8()) return;
    const int32_t w = sheet.width, h = sheet.height;
    const uint8_t* px = sheet.pixels.data();
    auto at = [&](int32_t x, int32_t yy) { return px[size_t(yy) * size_t(w) + size_t(x)]; };
    // Height: the run of set pixels down column 0 from two rows below the
    // marker row.
    int32_t height = 0;
    if (w > 0)
        for (int32_t yy = y + 2; yy >= 0 && yy < h && at(0, yy) != 0; ++yy) ++height;
    // Every call overwrites the height, so the last marker row built decides it for the whole
    // font.
    font.height = height;
    // Column 0 belongs to the height run, so markers are sought from column 1. x carries over from
    // code to code, which ties glyph order to marker order.
    int32_t x = 1;
    for (int code = firstCode; code < firstCode + 32 && code < 128; ++code) {
        BitmapGlyph& g = font.glyphs[code];
        g = BitmapGlyph{};
        if (y < 0 || y >= h) continue;
        while (x < w && at(x, y) == 0) ++x;
        const int32_t start = x;
        while (x < w && at(x, y) != 0) ++x;
        if (x == start) continue;  // row end: no glyph
        // A marker run over columns 5 to 9 gives column 5 and width 5. Neighbouring runs need a
        // clear column between them or they merge into one glyph.
        g = BitmapGlyph{start, y + 2, x - start};
    }
}

void InitGuiFonts() {
    const GuiSheet* sheet = GuiSheets[0];
    for (int f = 0; f < kGuiFontCount; ++f) {
        // Emptied before the sheet is checked, so a missing sheet leaves no stale pixel pointer.
        GuiFonts[f] = BitmapFont{};
        if (!sheet || !sheet->HasPixels8()) continue;
        GuiFonts[f].pixelBase = sheet->pixels.data();
        GuiFonts[f].rowLength = sheet->width;
        GuiFonts[f].sheetHeight = sheet->height;
        for (int r = 0; r < 3; ++r) BuildFontRow(GuiFonts[f], *sheet, kFontMarkerRows[f][r], 32 + 32 * r);
    }
    SelectTextPrimitives(GuiDisplayBits);
}

void ReleaseGuiFonts() {
    for (BitmapFont& font : GuiFonts) font = BitmapFont{};
}

// Returns the widest line, counting the gap after its last glyph: glyphs 5 and 6 wide measure 13.
int32_t GetTextWidth(int font, const char* text) {
    const BitmapFont* f = GuiFontOf(font);
    if (!f || !text) return 0;
    int32_t line = 0, widest = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (StartsLine(*p)) {
            line = 0;
            continue;
        }
        line += MeasureAdvance(*f, *p);
        widest = std::max(widest, line);
    }
    return widest;
}

int32_t CharsFittingWidth(int font, const char* text, int32_t width) {
    const BitmapFont* f = GuiFontOf(font);
    if (!f || !text) return -1;
    int32_t line = 0;
    for (int32_t i = 0; text[i]; ++i) {
        const uint8_t c = uint8_t(text[i]);
        if (StartsLine(c)) {
            line = 0;
            continue;
        }
        line += MeasureAdvance(*f, c);
        if (line > width) return i;
    }
    return -1;
}

int32_t BreakLineAtWidth(int font, int32_t width, char* buffer) {
    const BitmapFont* f = GuiFontOf(font);
    if (!buffer) return 0;
    int32_t line = 0;
    int32_t i = 0;
    for (; buffer[i]; ++i) {
        const uint8_t c = uint8_t(buffer[i]);
        if (StartsLine(c)) {
            buffer[i] = 0;
            return i + 1;
        }
        if (f) line += MeasureAdvance(*f, c);
        // Reaching the width breaks the line here, while CharsFittingWidth lets a line exactly
        // that wide pass.
        if (line >= width) {
            for (int32_t j = i; j >= 0; --j)
                if (buffer[j] == ' ' || buffer[j] == '\t') {
                    buffer[j] = 0;
                    // The space is consumed with the line. With letters advancing 6, a space 4 and
                    // width 20, "AB CD" breaks at C, leaves "AB" and returns 3.
                    return j + 1;
                }
            // A character wider than the whole line still makes a line of
            // its own, so that wrapping always moves on.
            if (i == 0) {
                if (buffer[1]) buffer[1] = 0;
                return 1;
            }
            // This character is overwritten but not counted as consumed, so it begins the next
            // line.
            buffer[i] = 0;
            return i;
        }
    }
    return i;
}

namespace {

// Runs the wrapping loop, calling line(text of the line) for each line
// until it returns false.
template <typename OnLine>
void WrapLines(int font, int32_t width, const char* text, OnLine onLine) {
    if (!text) return;
    const size_t length = std::strlen(text);
    std::string work;
    size_t position = 0;
    while (position < length) {
        // Copied anew from the untouched text, which restores a character that the previous break
        // overwrote.
        work.assign(text + position);
        const int32_t used = BreakLineAtWidth(font, width, work.data());
        position += size_t(std::max(used, 1));
        if (!onLine(work.c_str(), position >= length)) return;
    }
}

}  // namespace

int32_t CountWrappedLines(int font, int32_t width, const char* text) {
    int32_t lines = 0;
    WrapLines(font, width, text, [&lines](const char*, bool) {
        ++lines;
        return true;
    });
    return lines;
}

std::string GetWrappedLine(int font, int32_t width, const char* text, int32_t k) {
    std::string result;
    int32_t index = 0;
    WrapLines(font, width, text, [&](const char* line, bool last) {
        // A negative k matches no index and so also yields the last line.
        if (index == k || last) {
            result = line;
            return false;
        }
        ++index;
        return true;
    });
    return result;
}

void GetWrappedLine(int font, int32_t width, const char* text, char* out, size_t outSize, int32_t k) {
    if (!out || outSize == 0) return;
    const std::string line = GetWrappedLine(font, width, text, k);
    const size_t n = std::min(line.size(), outSize - 1);
    std::memcpy(out, line.data(), n);
    out[n] = 0;
}

}  // namespace velmora
