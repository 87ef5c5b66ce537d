/*
 * Places and draws a menu element's text through the font manager and records in the element the
 * rectangle it covered, which the grid device uses to restore pixels and to place pop-ups. Layout
 * coordinates assume a 640 x 480 page. Flowed text goes on from the font manager's pen, so the
 * order in which elements are drawn decides where it lands.
 */
#include "menu/element_text.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "menu/menu_element.h"
#include "gui/surface/gui_app_link.h"
#include "gui/surface/gui_display.h"
#include "gui/surface/gui_fatal.h"
#include "gui/text/font_manager.h"

namespace velmora {

int32_t LayoutToScreenX(int32_t x) {
    if (GuiAppPhase() != kGuiPhaseInGame) return x;
    const int32_t w = GuiScreenWidth;
    // The factor is 1/640: on a 320-wide display 100 becomes 50. Wider displays centre the layout
    // without scaling, so at 800 it becomes 180.
    if (w < 640) return int32_t(float(x) * float(w) * 0.0015625f);
    if (w > 640) return x + (w - 640) / 2;
    return x;
}

int32_t LayoutToScreenY(int32_t y) {
    if (GuiAppPhase() != kGuiPhaseInGame) return y;
    const int32_t h = GuiScreenHeight;
    if (h < 480) return int32_t(float(y) * float(h) * 0.0020833334f + 0.5f);
    if (h > 480) return y + (h - 480) / 2;
    return y;
}

int HighlightFontOf(int fontId) {
    if (fontId >= 0 && fontId <= 4) return 1;
    if (fontId >= 5 && fontId <= 6) return 6;
    if (fontId >= 7 && fontId <= 8) return 8;
    if (fontId >= 10 && fontId <= 12) return 11;
    if (fontId >= 13 && fontId <= 15) return 14;
    if (fontId >= 16 && fontId <= 18) return 17;
    return fontId;
}

void DrawElementText(MenuElement& e, Surface* surface) {
    FontManager* fonts = TheFontManager;
    if (!fonts || !e.text) return;
    if (e.alignment > 4) {
        GuiFatalError("Illegal font alignment value %d", int(e.alignment));
        return;
    }
    const MenuScreen* screen = e.owner;
    const int32_t sx = screen ? screen->x : 0, sw = screen ? screen->width : 640;
    const int32_t left = LayoutToScreenX(sx + e.marginX);
    const int32_t right = LayoutToScreenX(sx + sw - e.marginX);
    const int32_t fontHeight = fonts->LineHeight();
    const char* p = e.text;
    // Each leading bar moves the pen to the start of a new line. Only the flowed alignments follow
    // the pen; the others draw at the layout position.
    while (*p == '|') {
        fonts->SetPen(left, fonts->PenY() + fontHeight + e.lineGap);
        ++p;
    }
    const int32_t x = LayoutToScreenX(e.layoutX), y = LayoutToScreenY(e.layoutY);
    const int32_t width = fonts->TextWidth(p);
    bool first = true;
    auto piece = [&](const char* s, int32_t px, int32_t py) {
        if (first) e.drawnX = px, e.drawnY = py, first = false;
        fonts->DrawText(s, surface, px, py);
    };
    // One flowed piece: moved to the next line when it would pass the
    // right wrap edge.
    auto flowed = [&](const char* s) {
        const int32_t w = fonts->TextWidth(s);
        if (fonts->PenX() + w > right) fonts->SetPen(left, fonts->PenY() + e.lineGap + fontHeight);
        piece(s, fonts->PenX(), fonts->PenY());
    };
    switch (e.alignment) {
    case 0: piece(p, x, y); break;
    case 1: piece(p, std::max(0, x - width), y); break;
    case 2: piece(p, std::max(0, x - width / 2), y); break;
    case 3: {
        char word[kFlowedWordLimit + 1];
        while (*p) {
            if (*p == ' ') {
                piece(" ", fonts->PenX(), fonts->PenY());
                ++p;
                continue;
            }
            // The text is at neither a space nor its end here, so at least one character is taken
            // and the loop advances. A 300-character word goes out as 127, 127 and 46.
            size_t n = 0;
            while (p[n] && p[n] != ' ' && n < size_t(kFlowedWordLimit)) ++n;
            std::memcpy(word, p, n);
            word[n] = 0;
            flowed(word);
            p += n;
        }
        break;
    }
    case 4: flowed(p); break;
    default: break;
    }
    // Flowed text with no characters draws no piece, so the pen stands in as the drawn position.
    if (first) e.drawnX = fonts->PenX(), e.drawnY = fonts->PenY();
    // After a wrap the rectangle reaches to the right wrap edge, whatever the last line's length.
    e.drawnWidth = fonts->PenY() == e.drawnY ? width : right - e.drawnX;
    e.drawnHeight = fonts->TextHeight(e.text);
}

void DrawJoinedText(MenuElement& e, Surface* surface) {
    if (e.joinMode == kJoinHidden) {
        e.drawnX = e.drawnY = -1;
        e.drawnWidth = e.drawnHeight = 0;
        return;
    }
    FontManager* fonts = TheFontManager;
    if (!fonts) return;
    // DrawElementText reads its text from the element, so each piece is lent to e.text and the
    // kept pointer is put back afterwards. Each call also overwrites the drawn rectangle, which
    // therefore ends up around the element's own text when it has one.
    char* kept = e.text;
    auto draw = [&](const char* s, int font) {
        fonts->SelectFont(font);
        e.text = const_cast<char*>(s);
        DrawElementText(e, surface);
    };
    if (e.joinMode == kJoinComma) {
        draw(",", 0);
        draw(" ", 0);
    } else {
        draw(" ", 0);
        draw("and ", 0);
    }
    e.text = kept;
    if (kept) draw(kept, e.fontId);
    e.text = kept;
}

}  // namespace velmora
