// The words of a picture of the front end and how far each stands apart
// from what lies right behind it:
//   velmora_text_contrast PICTURE.ppm X Y WIDTH HEIGHT [RRGGBB...]
// prints each word inside the rectangle (its box, its ink, the pixel
// beside its ink that is nearest the ink's light, and their contrast) and
// exits 1 when one stands below 4.5:1. The inks are those of the demo
// set's fonts: white, the highlight fonts' yellow and the unavailable
// font's grey (the button captions of the set's art are white too), or
// the colours given after the rectangle (words drawn in colours of the
// art's own, as the tree's rows write theirs).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/font_block_writer.h"
#include "support/text_contrast.h"

int main(int argc, char** argv) {
    using namespace velmora::test;
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s PICTURE.ppm X Y WIDTH HEIGHT [RRGGBB...]\n", argv[0]);
        return 2;
    }
    const RgbPicture picture = ReadPpm(argv[1]);
    if (picture.width == 0) {
        std::fprintf(stderr, "%s is not a binary PPM of 8-bit channels\n", argv[1]);
        return 2;
    }
    const int x = std::atoi(argv[2]), y = std::atoi(argv[3]), width = std::atoi(argv[4]), height = std::atoi(argv[5]);
    std::vector<Rgb8> inks = {{kFontInkRgb[0], kFontInkRgb[1], kFontInkRgb[2]},
                              {kFontHighlightInkRgb[0], kFontHighlightInkRgb[1], kFontHighlightInkRgb[2]},
                              {kFontGreyInkRgb[0], kFontGreyInkRgb[1], kFontGreyInkRgb[2]}};
    if (argc > 6) inks.clear();
    for (int i = 6; i < argc; ++i) {
        char* end = nullptr;
        const unsigned long rgb = std::strtoul(argv[i], &end, 16);
        if (std::strlen(argv[i]) != 6 || *end != 0) {
            std::fprintf(stderr, "%s is no colour RRGGBB\n", argv[i]);
            return 2;
        }
        inks.push_back({uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)});
    }
    constexpr double kLeast = 4.5;
    int below = 0;
    const std::vector<TextWord> words = TextWords(picture, x, y, width, height, inks);
    for (const TextWord& w : words) {
        std::printf("word at %d,%d %dx%d ink #%02X%02X%02X on #%02X%02X%02X %.2f:1%s\n", w.left, w.top,
                    w.right - w.left, w.bottom - w.top, w.ink.r, w.ink.g, w.ink.b, w.ground.r, w.ground.g,
                    w.ground.b, w.ratio, w.ratio < kLeast ? " BELOW 4.5:1" : "");
        below += w.ratio < kLeast;
    }
    if (words.empty()) {
        std::fprintf(stderr, "no word of the fonts' inks inside %d,%d %dx%d of %s\n", x, y, width, height, argv[1]);
        return 1;
    }
    return below ? 1 : 0;
}
