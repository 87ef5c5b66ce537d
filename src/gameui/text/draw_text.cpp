#include <algorithm>

#include "gameui/draw2d/draw_primitives.h"
#include "gameui/draw2d/pixel_access.h"
#include "gameui/text/bitmap_font.h"

namespace velmora {
namespace {

// Draws one glyph cell at (x, y): set pixels in the foreground; with
// opaque, clear ones in the background.
template <typename P>
void DrawGlyph(const BitmapFont& f, const BitmapGlyph& g, int32_t x, int32_t y, P foreground, P background,
               bool opaque, const ClipRect& c) {
    if (g.width <= 0 || f.height <= 0 || !f.pixelBase) return;
    // The glyph must lie in the sheet it is read from.
    if (g.column < 0 || g.row < 0 || g.column + g.width > f.rowLength || g.row + f.height > f.sheetHeight) return;
    const int32_t left = std::max(x, c.left), right = std::min(x + g.width, c.right);
    const int32_t top = std::max(y, c.top), bottom = std::min(y + f.height, c.bottom);
    if (right <= left || bottom <= top) return;
    for (int32_t yy = top; yy < bottom; ++yy) {
        // The glyph's row in the sheet; screen column xx reads glyph column
        // xx - x (the glyph may start left of the screen, so no pointer is
        // formed before the glyph's own first byte).
        const uint8_t* src = f.pixelBase + size_t(g.row + yy - y) * size_t(f.rowLength) + size_t(g.column);
        P* dst = TargetRow<P>(yy);
        for (int32_t xx = left; xx < right; ++xx) {
            if (src[xx - x])
                dst[xx] = foreground;
            else if (opaque)
                dst[xx] = background;
        }
    }
}


template <typename P>
void Text(int font, uint8_t colour, int32_t x, int32_t y, const char* text, const ClipRect& clip) {
    const BitmapFont* f = GuiFontOf(font);
    if (!f || !text) return;
    const ClipRect c = ClipToTarget(clip);
    const P ink = MapColour<P>(colour);
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p == 32) {
            x += f->glyphs[32].width + 1;
            continue;
        }
        if (*p < 33 || *p > 127) continue;
        const BitmapGlyph& g = f->glyphs[*p];
        DrawGlyph<P>(*f, g, x, y, ink, ink, false, c);
        x += g.width + 1;
    }
}

template <typename P>
void TextOpaque(int font, uint8_t foreground, uint8_t background, int32_t x, int32_t y, const char* text,
                const ClipRect& clip) {
    const BitmapFont* f = GuiFontOf(font);
    if (!f || !text) return;
    const ClipRect c = ClipToTarget(clip);
    const P ink = MapColour<P>(foreground), paper = MapColour<P>(background);
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p == 32) {
            const int32_t w = f->glyphs[32].width + 1;
            for (int32_t row = 0; row < f->height; ++row) DrawPrimitiveTable.DrawHSpan(x, w, y + row, background, clip);
            x += w;
            continue;
        }
        if (*p < 33 || *p > 127) continue;
        const BitmapGlyph& g = f->glyphs[*p];
        DrawGlyph<P>(*f, g, x, y, ink, paper, true, c);
        DrawPrimitiveTable.DrawVSpan(x + g.width, y, f->height, background, clip);
        x += g.width + 1;
    }
}

}  // namespace

void SelectTextPrimitives(int bitsPerPixel) {
    if (bitsPerPixel == 16) {
        DrawPrimitiveTable.DrawText = Text<uint16_t>;
        DrawPrimitiveTable.DrawTextOpaque = TextOpaque<uint16_t>;
    } else {
        DrawPrimitiveTable.DrawText = Text<uint8_t>;
        DrawPrimitiveTable.DrawTextOpaque = TextOpaque<uint8_t>;
    }
}

}  // namespace velmora
