/*
 * Runs SurfaceCopy, the interface key and SurfaceFill against small pictures in 8-bit, 5-6-5 and
 * 5-5-5 formats. For copies, a table of rectangles and flags is fed both to SurfaceCopy and to
 * Expected, a plain pixel-by-pixel model, and the two pictures must match. Where the display's own
 * blit accepts the same rectangles, its picture must match too. Each case gets a fresh
 * destination, so no case sees another's pixels.
 */
#include "gui/surface/surface_copy.h"

#include <gtest/gtest.h>

#include "gui/surface/gui_display.h"
#include "gui/surface/surface_fill.h"
#include "support/gui_test_display.h"
#include "surface_pixels.h"

namespace velmora {
namespace {

using test::GuiTestDisplay;
using test::ReadPixels;
using test::WritePixels;

// One display format the copy cases run in; high is handed to the display even for the 8-bit
// entry.
struct Format {
    const char* name;
    int32_t bits;
    PixelFormat high;
    uint32_t key;  // the interface key in this format
};

const Format kFormats[] = {
    {"8-bit", 8, PixelFormatRgb565(), 0},
    {"5-6-5", 16, PixelFormatRgb565(), 0x07C0},
    {"5-5-5", 16, PixelFormatRgb555(), 0x03E0},
};

// The pixel the source holds at (x, y) of a 4 x 3 source: distinct values,
// with the key at (1, 1).
uint32_t SourcePixel(const Format& f, int32_t x, int32_t y) {
    // The other pixels are 1..12 without the 6 that belongs here. In 16 bits the factor 0x0421
    // repeats that number at bits 0, 5 and 10, so the low five bits are never 0 and no ordinary
    // pixel can equal a key.
    if (x == 1 && y == 1) return f.key;
    return uint32_t(1 + x + 4 * y) * (f.bits == 8 ? 1u : 0x0421u);
}

// Differs from every source pixel and every key in all three formats, so an untouched destination
// pixel can't be mistaken for a copied one.
constexpr uint32_t kBackground = 0x55;

// What a copy must leave on a 5 x 4 destination: each pixel of the
// destination rectangle that lies on both surfaces gets its source pixel
// (mirrored as asked), keys skipped.
std::vector<uint32_t> Expected(const Format& f, const DisplayRect& s, const DisplayRect& d, uint32_t flags) {
    std::vector<uint32_t> out(5 * 4, kBackground);
    const int32_t w = s.right - s.left, h = s.bottom - s.top;
    for (int32_t j = 0; j < h; ++j)
        for (int32_t i = 0; i < w; ++i) {
            // Mirroring turns the source rectangle around within itself, before any clipping. With
            // src {-1, 0, 3, 3} mirrored left-right, i = 0 reads column 2 and i = 3 reads column
            // -1, so it is the right end of the destination that stays background.
            const int32_t sx = s.left + ((flags & kCopyMirrorX) ? w - 1 - i : i);
            const int32_t sy = s.top + ((flags & kCopyMirrorY) ? h - 1 - j : j);
            const int32_t dx = d.left + i, dy = d.top + j;
            // Both surfaces clip pixel by pixel, so a rectangle hanging off either one never
            // shifts the rest of the picture.
            if (sx < 0 || sy < 0 || sx >= 4 || sy >= 3 || dx < 0 || dy < 0 || dx >= 5 || dy >= 4) continue;
            const uint32_t p = SourcePixel(f, sx, sy);
            if ((flags & kCopyColourKey) && p == f.key) continue;
            out[size_t(dy * 5 + dx)] = p;
        }
    return out;
}

// One copy and its outcome: result is 1 when something could be copied, and 0 when the rectangles
// are refused or nothing lies on the destination.
struct CopyCase {
    const char* what;
    DisplayRect src, dst;
    uint32_t flags;
    int result;
    bool hostCanDo;  // the display's own blit takes the same rectangles
};

// Sizes must agree, as nothing is stretched, and an inverted rectangle is refused here although
// SurfaceFill would normalise it. In the case with both mirrors and the key, the key pixel (1, 1)
// lands on (2, 1), which keeps the background.
const CopyCase kCases[] = {
    {"whole", {0, 0, 4, 3}, {1, 1, 5, 4}, 0, 1, true},
    {"keyed", {0, 0, 4, 3}, {1, 1, 5, 4}, kCopyColourKey, 1, true},
    {"mirror left-right", {0, 0, 4, 3}, {0, 0, 4, 3}, kCopyMirrorX, 1, true},
    {"mirror top-bottom", {0, 0, 4, 3}, {1, 0, 5, 3}, kCopyMirrorY, 1, true},
    {"both mirrors keyed", {1, 0, 4, 2}, {0, 1, 3, 3}, kCopyMirrorX | kCopyMirrorY | kCopyColourKey, 1, true},
    {"part", {1, 1, 3, 3}, {2, 0, 4, 2}, 0, 1, true},
    {"off the right and bottom", {0, 0, 4, 3}, {3, 2, 7, 5}, 0, 1, true},
    {"off the left and top", {0, 0, 4, 3}, {-2, -1, 2, 2}, kCopyColourKey, 1, true},
    {"source off its surface", {2, 1, 6, 4}, {0, 0, 4, 3}, 0, 1, false},
    {"source off, mirrored", {-1, 0, 3, 3}, {0, 0, 4, 3}, kCopyMirrorX, 1, false},
    {"different widths", {0, 0, 4, 3}, {0, 0, 3, 3}, 0, 0, false},
    {"inverted", {4, 0, 0, 3}, {4, 0, 0, 3}, 0, 0, false},
    {"empty", {1, 1, 1, 2}, {2, 2, 2, 3}, 0, 0, false},
    {"wholly outside", {0, 0, 4, 3}, {9, 0, 13, 3}, 0, 0, false},
};

TEST(SurfaceCopyTest, CopiesKeysMirrorsAndClipsTheSameInEveryFormatAndBothBlitPaths) {
    for (const Format& f : kFormats) {
        GuiTestDisplay display(640, 480, f.bits, f.high);
        ASSERT_TRUE(display.Ok()) << f.name;
        Surface* src = display.Make(4, 3);
        std::vector<uint32_t> source;
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 4; ++x) source.push_back(SourcePixel(f, x, y));
        WritePixels(src, source);
        for (const CopyCase& c : kCases) {
            Surface* dst = display.Make(5, 4);
            WritePixels(dst, std::vector<uint32_t>(20, kBackground));
            EXPECT_EQ(SurfaceCopy(src, c.src, dst, c.dst, c.flags), c.result) << f.name << ": " << c.what;
            // A result of 0 also promises that the destination was not touched.
            const std::vector<uint32_t> want =
                c.result ? Expected(f, c.src, c.dst, c.flags) : std::vector<uint32_t>(20, kBackground);
            EXPECT_EQ(ReadPixels(dst), want) << f.name << ": " << c.what;
            if (!c.hostCanDo) continue;
            // The display's blit (software-blit switch off) with the surface's
            // own colour key gives the same picture.
            Surface* hosted = display.Make(5, 4);
            WritePixels(hosted, std::vector<uint32_t>(20, kBackground));
            BltFx fx;
            // The mirrors travel in the effects structure, which the blit reads because DDBLT_DDFX
            // is set; with no mirror asked for the field is 0.
            fx.ddfx = ((c.flags & kCopyMirrorX) ? DDBLTFX_MIRRORLEFTRIGHT : 0) |
                      ((c.flags & kCopyMirrorY) ? DDBLTFX_MIRRORUPDOWN : 0);
            // DDBLT_KEYSRC uses the colour key stored with the source surface. The test sets none
            // itself, so the keyed cases count on display.Make having done so.
            const uint32_t bltFlags = DDBLT_WAIT | DDBLT_DDFX | ((c.flags & kCopyColourKey) ? DDBLT_KEYSRC : 0);
            // A copy, because the cases are const and the destination is passed by a plain
            // pointer.
            DisplayRect d = c.dst;
            ASSERT_EQ(hosted->Blt(&d, src, &c.src, bltFlags, &fx), DD_OK) << f.name << ": " << c.what;
            EXPECT_EQ(ReadPixels(hosted), want) << f.name << ": " << c.what << " (display blit)";
        }
    }
}

TEST(SurfaceCopyTest, TheKeyFollowsTheWideChannel) {
    struct Case {
        uint8_t r, g, b;
        uint16_t key;
    };
    // With red in the high bits, each expected key is five set bits at the top of the green field:
    // bits 6..10 where green or blue has six bits, bits 5..9 otherwise.
    for (Case c : {Case{5, 6, 5, 0x07C0}, Case{5, 5, 6, 0x07C0}, Case{5, 5, 5, 0x03E0}, Case{6, 5, 5, 0x03E0}}) {
        RedBits = c.r, GreenBits = c.g, BlueBits = c.b;
        EXPECT_EQ(SurfaceCopyKey16(), c.key) << int(c.r) << int(c.g) << int(c.b);
    }
    // The widths are globals that outlive the test, so the last case's 6-5-5 must not stay behind.
    RedBits = GreenBits = BlueBits = 5;
}

TEST(SurfaceFillTest, NormalisesClipsAndRefusesWhatLiesLeftOrAbove) {
    struct Case {
        const char* what;
        DisplayRect rect;
        int result;
        std::vector<uint32_t> picture;  // 4 x 3
    };
    const uint32_t o = 1, X = 9;
    // Swapped edges are put in order first: {3, 0, 1, 2} fills columns 1..2 of rows 0..1. A
    // rectangle with no pixel on the surface returns 0 and changes nothing.
    const Case cases[] = {
        {"right to left", {3, 0, 1, 2}, 1, {o, X, X, o, o, X, X, o, o, o, o, o}},
        {"bottom to top", {0, 3, 1, 2}, 1, {o, o, o, o, o, o, o, o, X, o, o, o}},
        {"clipped", {-5, 2, 9, 7}, 1, {o, o, o, o, o, o, o, o, X, X, X, X}},
        {"wholly left", {-4, 0, -1, 3}, 0, std::vector<uint32_t>(12, o)},
        {"wholly above", {0, -3, 4, -1}, 0, std::vector<uint32_t>(12, o)},
    };
    for (int bits : {8, 16}) {
        GuiTestDisplay display(640, 480, bits);
        ASSERT_TRUE(display.Ok());
        for (const Case& c : cases) {
            Surface* s = display.Make(4, 3);
            WritePixels(s, std::vector<uint32_t>(12, o));
            EXPECT_EQ(SurfaceFill(s, &c.rect, X), c.result) << c.what;
            EXPECT_EQ(ReadPixels(s), c.picture) << bits << " bits: " << c.what;
        }
    }
}

}  // namespace
}  // namespace velmora
