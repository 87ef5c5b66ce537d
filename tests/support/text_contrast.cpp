/*
 * Measures how well text stands out in a picture. ReadPpm turns a file into pixels; TextWords
 * floods the ink pixels into words and keeps, for each, the lowest ContrastRatio between ink and a
 * neighbour that is not ink. That ratio rests on RelativeLuminance, which weights the linearised
 * channels. A picture that failed to load has zero size, so TextWords finds no words in it.
 */
#include "support/text_contrast.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

namespace velmora::test {

namespace {

// Undoes the sRGB curve, a straight line near black and a power above it: channel 10 (0.0392)
// takes the line, 11 (0.0431) the power.
double Linear(uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

bool Near(Rgb8 a, Rgb8 b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// The next number of a PPM header, past blanks and comments.
bool HeaderNumber(std::istream& in, int& value) {
    for (;;) {
        // peek leaves the first digit in the stream for the extraction below. At the end of the
        // file no case matches and that extraction fails.
        const int c = in.peek();
        if (c == '#') {
            std::string comment;
            std::getline(in, comment);
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            in.get();
        } else {
            break;
        }
    }
    return bool(in >> value);
}

}  // namespace

double RelativeLuminance(Rgb8 c) { return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b); }

double ContrastRatio(Rgb8 a, Rgb8 b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    // The larger luminance goes on top, so the order of the arguments doesn't matter. Black and
    // white give 1.05 / 0.05 = 21, equal colours 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

RgbPicture ReadPpm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxval = 0;
    // The size limits also bound the buffer below, to 8192 x 8192 x 3 bytes.
    if (!(in >> magic) || magic != "P6" || !HeaderNumber(in, width) || !HeaderNumber(in, height) ||
        !HeaderNumber(in, maxval) || maxval != 255 || width <= 0 || height <= 0 || width > 8192 || height > 8192)
        return {};
    // Exactly one is dropped, since the first pixel byte may itself have the value of a blank.
    in.get();  // the one blank after the header
    std::vector<uint8_t> bytes(size_t(width) * size_t(height) * 3);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()))) return {};
    RgbPicture p;
    p.width = width;
    p.height = height;
    p.pixels.resize(size_t(width) * size_t(height));
    for (size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = {bytes[i * 3], bytes[i * 3 + 1], bytes[i * 3 + 2]};
    return p;
}

std::vector<TextWord> TextWords(const RgbPicture& picture, int32_t x, int32_t y, int32_t width, int32_t height,
                                const std::vector<Rgb8>& inks, int tolerance) {
    // Clipped to the picture to keep the indexes into `word` in range; a rectangle wholly outside
    // leaves the loops with nothing to do.
    const int32_t left = std::max(x, 0), top = std::max(y, 0);
    const int32_t right = std::min(x + width, picture.width), bottom = std::min(y + height, picture.height);
    auto isInk = [&](int32_t px, int32_t py) {
        if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) return false;
        const Rgb8 c = picture.At(px, py);
        return std::any_of(inks.begin(), inks.end(), [&](Rgb8 ink) { return Near(c, ink, tolerance); });
    };
    // Each ink pixel of the rectangle, its word found by a flood over ink
    // within two columns and one row.
    std::vector<int32_t> word(picture.pixels.size(), -1);
    std::vector<TextWord> words;
    for (int32_t sy = top; sy < bottom; ++sy)
        for (int32_t sx = left; sx < right; ++sx) {
            if (word[size_t(sy) * size_t(picture.width) + size_t(sx)] >= 0 || !isInk(sx, sy)) continue;
            const int32_t id = int32_t(words.size());
            // The box starts as the seed pixel alone. 1e9 lies far above the real maximum of 21,
            // so it also marks a word that has met no ground yet.
            TextWord w{sx, sy, sx + 1, sy + 1, {}, {}, 1e9};
            std::vector<std::pair<int32_t, int32_t>> stack{{sx, sy}};
            // Marked when pushed, not when popped, so that no pixel enters the stack twice.
            word[size_t(sy) * size_t(picture.width) + size_t(sx)] = id;
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                w.left = std::min(w.left, px), w.top = std::min(w.top, py);
                w.right = std::max(w.right, px + 1), w.bottom = std::max(w.bottom, py + 1);
                const Rgb8 ink = picture.At(px, py);
                constexpr int32_t kBeside[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
                for (const auto& d : kBeside) {
                    const int32_t nx = px + d[0], ny = py + d[1];
                    // Tested against the picture, not the rectangle: ink at the rectangle's edge
                    // is still compared with the ground just outside it.
                    if (nx < 0 || ny < 0 || nx >= picture.width || ny >= picture.height || isInk(nx, ny)) continue;
                    const double ratio = ContrastRatio(ink, picture.At(nx, ny));
                    if (ratio < w.ratio) w.ratio = ratio, w.ink = ink, w.ground = picture.At(nx, ny);
                }
                // The flood itself stays inside the rectangle. Ink at column 10 reaches column 12,
                // across a one-pixel gap, but not 13; diagonal steps count too.
                for (int32_t dy = -1; dy <= 1; ++dy)
                    for (int32_t dx = -2; dx <= 2; ++dx) {
                        const int32_t nx = px + dx, ny = py + dy;
                        if (nx < left || ny < top || nx >= right || ny >= bottom) continue;
                        int32_t& seen = word[size_t(ny) * size_t(picture.width) + size_t(nx)];
                        if (seen >= 0 || !isInk(nx, ny)) continue;
                        seen = id;
                        stack.emplace_back(nx, ny);
                    }
            }
            // Ink with no other pixel beside it (a rectangle of ink alone)
            // tells nothing of its ground.
            if (w.ratio < 1e9) words.push_back(w);
            else words.push_back(TextWord{w.left, w.top, w.right, w.bottom, picture.At(sx, sy), picture.At(sx, sy), 21.0});
        }
    return words;
}

}  // namespace velmora::test
