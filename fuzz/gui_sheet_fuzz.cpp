// Hostile art sheets: any bytes read as the interface's first sheet (an LBM
// picture), then the fonts built from it, a text drawn and measured with
// them, and the window runs of a sprite taken from it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "gameui/art/gui_art.h"
#include "gameui/art/gui_sheet.h"
#include "gameui/art/sprite_spans.h"
#include "gameui/draw2d/draw_primitives.h"
#include "gameui/draw2d/draw_target.h"
#include "gameui/text/bitmap_font.h"
#include "image/lbm_file.h"

// Only a picture that decodes with result 0, has both buffers and has usable sides goes past the
// reader. It becomes the sheet in the global GuiSheets[0] before the fonts are set up, and text
// and sprite work follow on a small 8-bit target. The globals are detached and released before the
// local buffers go.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    uint8_t* pixels = nullptr;
    uint8_t* palette = nullptr;
    int32_t width = 0, height = 0;
    const int result = ReadLbmData(std::span<const uint8_t>(data, size), "gui.lbm", pixels, palette, width, height);
    // The sheet takes its sides as int16_t, so 32767 is the limit: 32768 would turn into -32768 in
    // the cast.
    if (result == 0 && width > 0 && height > 0 && width <= 32767 && height <= 32767 && pixels && palette) {
        GuiDisplayBits = 8;
        auto* sheet = new GuiSheet(int16_t(width), int16_t(height), palette);
        // The sheet holds its own copy of the pixels, but gets the palette as a bare pointer.
        sheet->pixels.assign(pixels, pixels + size_t(width) * size_t(height));
        sheet->BuildRows();
        GuiSheets[0] = sheet;
        InitGuiFonts();
        std::vector<uint8_t> target(64 * 32, 0);
        SelectDrawPrimitives(8);
        SelectTextPrimitives(8);
        AttachDrawTarget(target.data(), 64, 64, 32);
        const char* text = "Fuzz ~ text\twith\nbreaks and a long word ABCDEFGHIJKLMNOP";
        for (int font = 0; font < kGuiFontCount; ++font) {
            DrawPrimitiveTable.DrawText(font, 7, 1, 1, text, ClipRect{0, 0, 64, 32});
            DrawPrimitiveTable.DrawTextOpaque(font, 7, 3, -4, 20, text, ClipRect{0, 0, 64, 32});
            CountWrappedLines(font, 20, text);
            GetWrappedLine(font, 5, text, 3);
        }
        GuiSprite sprite;
        sprite.sheet = sheet;
        // Capped at 40 yet never beyond the sheet: width 300 gives 40, width 25 stays 25.
        sprite.width = int16_t(width < 40 ? width : 40);
        sprite.height = int16_t(height < 40 ? height : 40);
        SpriteSpans spans;
        spans.Build(sprite);
        // The target vector dies with this block, so it is detached first.
        DetachDrawTargets();
        ReleaseGuiArt();
    }
    // Reached by refused pictures too; deleting a null pointer does nothing.
    delete[] pixels;
    delete[] palette;
    return 0;
}
