// The in-game interface's software 2D layer on a 1024 x 768 16-bit (565)
// surface, single thread: a HUD-like full redraw (60 keyed sprites over 40 %
// of the screen, 3,000 glyphs, 200 spans), 256 depth-tested lines of 200
// pixels, and the radar's rotated and scaled map into a 200 x 200 window.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "gameui/art/gui_art.h"
#include "gameui/art/gui_sheet.h"
#include "gameui/art/gui_sprite.h"
#include "gameui/art/sprite_spans.h"
#include "gameui/draw2d/draw_primitives.h"
#include "gameui/draw2d/draw_target.h"
#include "gameui/text/bitmap_font.h"
#include "support/gui_sheet_writer.h"

namespace velmora {
namespace {

// Each benchmark builds a Screen, which points the process-wide draw and depth targets at its own
// two vectors and fills the shared sheets. It then draws through DrawPrimitiveTable in the timed
// loop, so the set-up is not measured. Because the targets and sheets are globals, one Screen
// lives at a time, and its destructor detaches the targets before the vectors go. Nothing clears
// the surface between iterations: each pass draws over the last.
constexpr int32_t kWidth = 1024, kHeight = 768;

struct Screen {
    std::vector<uint16_t> pixels = std::vector<uint16_t>(size_t(kWidth) * kHeight, 0);
    // Filled once with the largest 16-bit value. The loops do not refill it, so later passes meet
    // whatever depths the earlier ones left.
    std::vector<uint16_t> depth = std::vector<uint16_t>(size_t(kWidth) * kHeight, 0xFFFF);
    std::unique_ptr<GuiSheet> sprites;
    GuiSprite sprite;
    const ClipRect clip{0, 0, kWidth, kHeight};

    Screen() {
        GuiDisplayBits = 16;
        GuiDisplay565 = true;
        const std::vector<uint8_t> palette = test::GuiArtPalette();
        BuildGuiPalette16(palette.data(), true);
        SelectDrawPrimitives(16);
        SelectSpritePrimitives(16);
        // The pitch is in bytes: 1024 pixels of two bytes make 2048. The targets hold raw pointers
        // into the vectors, so these must not be resized while attached.
        AttachDrawTarget(pixels.data(), kWidth * 2, kWidth, kHeight);
        AttachDepthTarget(depth.data(), kWidth * 2, kWidth, kHeight);
        // The fonts from the written main sheet.
        const test::GuiArtSheets art = test::DrawGuiArtSheets(false);
        // Handed over as a raw pointer through GuiSheets[0]; nothing here deletes it. It must be
        // in that slot before InitGuiFonts runs.
        auto* main = new GuiSheet(int16_t(art.main.width), int16_t(art.main.height), palette.data());
        main->pixels = art.main.pixels;
        main->BuildRows();
        main->Make16Bit(1);
        GuiSheets[0] = main;
        InitGuiFonts();
        // A 72 x 73 sprite with a transparent corner pattern (~5,250 pixels
        // each: 60 of them cover 40 % of the screen).
        sprites = std::make_unique<GuiSheet>(72, 73, palette.data());
        // Index 0 falls where x + y is a multiple of 17, as at (16, 1). Elsewhere the index stays
        // in 224..255: at (5, 3), 5 ^ 3 = 6 gives 230.
        for (int y = 0; y < 73; ++y)
            for (int x = 0; x < 72; ++x) sprites->pixels[size_t(y) * 72 + size_t(x)] = (x + y) % 17 ? uint8_t(224 + (x ^ y) % 32) : 0;
        sprites->BuildRows();
        sprites->Make16Bit(1);
        // The sprite only borrows the sheet, which the unique_ptr keeps alive as long as the
        // Screen.
        sprite.sheet = sprites.get();
        sprite.width = 72;
        sprite.height = 73;
        // The radar's map.
        RadarSheet = new GuiSheet(256, 256, palette.data());
        // Blocks of 8 x 8 pixels in indices 224..255: at (20, 9), 2 ^ 1 = 3 gives 227. No pixel is
        // 0, unlike in the sprite.
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) RadarSheet->pixels[size_t(y) * 256 + size_t(x)] = uint8_t(224 + ((x / 8) ^ (y / 8)) % 32);
        RadarSheet->BuildRows();
        RadarSheet->Make16Bit(0);
    }
    // The body runs before the members are destroyed, so the targets are detached while both
    // vectors still exist.
    ~Screen() {
        ReleaseGuiArt();
        DetachDrawTargets();
    }
};

void BM_HudFullRedraw(benchmark::State& state) {
    Screen s;
    const std::string line = "ORE 1234 ROCK 567 CRYSTAL 89 speed 12 wind 3 nav A";  // 50 characters
    for (auto _ : state) {
        // Twelve columns 85 apart and five rows 150 apart: the last sprite starts at (935, 600)
        // and ends inside the screen, and no two overlap.
        for (int i = 0; i < 60; ++i)
            DrawPrimitiveTable.BlitSprite((i % 12) * 85, (i / 12) * 150, s.sprite, s.clip, 1);
        // Two columns of 30 lines, 24 rows apart; the last line starts at (510, 716).
        for (int i = 0; i < 60; ++i)
            DrawPrimitiveTable.DrawText(i % 3, 229, 10 + (i % 2) * 500, 20 + (i / 2) * 24, line.c_str(), s.clip);
        for (int i = 0; i < 200; ++i)
            DrawPrimitiveTable.DrawHSpan(100, 300, 700 + i % 60, uint8_t(224 + i % 32), s.clip);
        benchmark::DoNotOptimize(s.pixels.data());
    }
}
BENCHMARK(BM_HudFullRedraw)->Unit(benchmark::kMicrosecond);

void BM_DepthLines(benchmark::State& state) {
    Screen s;
    for (auto _ : state) {
        for (int i = 0; i < 256; ++i) {
            const int32_t x = 50 + (i * 37) % 700, y = 40 + (i * 53) % 600;
            DrawPrimitiveTable.DrawLineZ(x, y, 30000 + i * 100, x + 199, y + (i % 120) - 60, 50000, 230, s.clip);
        }
        benchmark::DoNotOptimize(s.pixels.data());
    }
}
BENCHMARK(BM_DepthLines)->Unit(benchmark::kMicrosecond);

void BM_RotatedScaledRadar(benchmark::State& state) {
    Screen s;
    GuiSprite window = s.sprite;
    auto sheet = std::make_unique<GuiSheet>(200, 200, test::GuiArtPalette().data());
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            const int dx = x - 100, dy = y - 100;
            // A disc of index 229 on 0. The test is strict: (1, 100) gives 9801 and is inside, (0,
            // 100) gives 10000 and is not.
            sheet->pixels[size_t(y) * 200 + size_t(x)] = dx * dx + dy * dy < 100 * 100 ? 229 : 0;
        }
    sheet->BuildRows();
    window.sheet = sheet.get();
    window.width = window.height = 200;
    window.x = 800;
    window.y = 500;
    SpriteSpans spans;
    // Built once from the finished window, outside the timing; the turning angle does not rebuild
    // them.
    spans.Build(window);
    float angle = 0.0f;
    for (auto _ : state) {
        DrawPrimitiveTable.BlitRotatedScaled(window, spans, angle, 0.75f, 128.0f, 128.0f);
        // The angle moves on each pass, so the time is an average over many rotations and not the
        // cost of one.
        angle += 0.01f;
        benchmark::DoNotOptimize(s.pixels.data());
    }
}
BENCHMARK(BM_RotatedScaledRadar)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora
