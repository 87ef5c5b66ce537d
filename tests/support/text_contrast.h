// How far a text's ink stands apart from what lies right behind it, as the
// web's accessibility guidelines measure it: the relative luminance of two
// sRGB colours, and their contrast ratio (1:1 to 21:1; 4.5:1 the least for
// body text).
//
// And the texts of a picture: its pixels of the given ink colours, grouped
// into words (ink within two columns and one row of other ink is the same
// word), each with the least contrast between an ink pixel and a pixel
// beside it (left, right, above, below) that is not ink.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::test {

struct Rgb8 {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb8&) const = default;
};

double RelativeLuminance(Rgb8 c);
// (lighter + 0.05) / (darker + 0.05).
double ContrastRatio(Rgb8 a, Rgb8 b);

// A picture of 8-bit RGB pixels, row by row.
struct RgbPicture {
    int32_t width = 0, height = 0;
    std::vector<Rgb8> pixels;
    Rgb8 At(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};
// A binary PPM (P6, maxval 255); empty (width 0) when the file is not one.
RgbPicture ReadPpm(const std::string& path);

struct TextWord {
    int32_t left = 0, top = 0, right = 0, bottom = 0;  // the ink's box, right and bottom past it
    Rgb8 ink;                                         // the ink of the worst pair
    Rgb8 ground;                                      // the pixel beside it
    double ratio = 0.0;                               // their contrast
};
// The words whose ink lies inside the rectangle (x, y, width, height); a
// pixel is ink when each channel is within `tolerance` of one of the inks
// (the display keeps five or six bits of each).
std::vector<TextWord> TextWords(const RgbPicture& picture, int32_t x, int32_t y, int32_t width, int32_t height,
                                const std::vector<Rgb8>& inks, int tolerance = 8);

}  // namespace velmora::test
