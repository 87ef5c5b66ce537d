/*
 * Measures, for each row of a sprite, the transparent lead, the first opaque run and what is left.
 * The three vectors grow together, one entry per row, so one row index serves all of them.
 */
#include "gameui/art/sprite_spans.h"

#include <cstddef>

#include "gameui/art/gui_sheet.h"
#include "gameui/art/gui_sprite.h"

namespace velmora {

void SpriteSpans::Build(const GuiSprite& s) {
    // Clearing first means a sprite refused below leaves empty spans, not those of an earlier one.
    Release();
    const GuiSheet* sheet = s.sheet;
    if (!sheet || s.width <= 0 || s.height <= 0 || s.sheetX < 0 || s.sheetY < 0 || s.sheetX + s.width > sheet->width ||
        s.sheetY + s.height > sheet->height)
        return;
    const bool eight = sheet->HasPixels8();
    if (!eight && !sheet->HasPixels16()) return;
    for (int32_t r = 0; r < s.height; ++r) {
        const size_t base = size_t(s.sheetY + r) * size_t(sheet->width) + size_t(s.sheetX);
        auto opaque = [&](int32_t i) { return eight ? sheet->pixels[base + size_t(i)] != 0 : sheet->pixels16[base + size_t(i)] != 0; };
        // A row 0 0 5 5 0 7 gives lead 2, run 2 and rest 2, the later 7 falling into the rest. A
        // fully transparent row gives lead equal to the width and run 0.
        int32_t lead = 0;
        while (lead < s.width && !opaque(lead)) ++lead;
        int32_t run = 0;
        while (lead + run < s.width && opaque(lead + run)) ++run;
        leading.push_back(uint16_t(lead));
        this->run.push_back(uint16_t(run));
        rest.push_back(uint16_t(s.width - lead - run));
    }
}

void SpriteSpans::Release() {
    leading = {};
    run = {};
    rest = {};
}

}  // namespace velmora
