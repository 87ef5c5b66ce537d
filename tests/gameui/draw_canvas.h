// A small drawing target for pixel tests of the 2D layer: 8-bit or 16-bit
// pixels with a pitch wider than the picture (the padding must stay
// untouched) and a depth buffer, attached as the primitives' target.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gameui/draw2d/draw_primitives.h"
#include "gameui/draw2d/draw_target.h"

namespace velmora::test {

inline constexpr uint32_t kPadding = 0xAB;  // value of the pitch's spare pixels

// A palette whose 256 colours stay distinct in 565 and 555: the index's
// bits spread over the top bits of red (3), green (3) and blue (2).
inline std::vector<uint8_t> TestPalette() {
    std::vector<uint8_t> p(768);
    for (int i = 0; i < 256; ++i) {
        p[size_t(i) * 3] = uint8_t((i & 7) << 5);
        p[size_t(i) * 3 + 1] = uint8_t(((i >> 3) & 7) << 5);
        p[size_t(i) * 3 + 2] = uint8_t((i >> 6) << 6);
    }
    return p;
}

class Canvas {
public:
    // bits 8, 16 (565) or 15 (16-bit 555).
    Canvas(int bits, int32_t width, int32_t height, uint32_t fill = 0, uint16_t depth = 0xFFFF)
        : bits_(bits), width_(width), height_(height), pitch_(width + 3) {
        pixels_.assign(size_t(pitch_) * size_t(height_) * Bytes(), uint8_t(kPadding));
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) Set(x, y, fill);
        depth_.assign(size_t(pitch_) * size_t(height_), depth);
        const std::vector<uint8_t> palette = TestPalette();
        BuildGuiPalette16(palette.data(), bits != 15);
        BuildShadeTable8(palette.data());
        Attach();
    }
    void Attach() {
        SelectDrawPrimitives(bits_ == 8 ? 8 : 16);
        AttachDrawTarget(pixels_.data(), pitch_ * int32_t(Bytes()), width_, height_);
        AttachDepthTarget(depth_.data(), pitch_ * 2, width_, height_);
    }
    size_t Bytes() const { return bits_ == 8 ? 1 : 2; }
    int Bits() const { return bits_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }

    uint32_t At(int32_t x, int32_t y) const {
        const size_t i = size_t(y) * size_t(pitch_) + size_t(x);
        if (bits_ == 8) return pixels_[i];
        return uint32_t(pixels_[i * 2]) | (uint32_t(pixels_[i * 2 + 1]) << 8);
    }
    void Set(int32_t x, int32_t y, uint32_t v) {
        const size_t i = size_t(y) * size_t(pitch_) + size_t(x);
        if (bits_ == 8) {
            pixels_[i] = uint8_t(v);
        } else {
            pixels_[i * 2] = uint8_t(v);
            pixels_[i * 2 + 1] = uint8_t(v >> 8);
        }
    }
    uint16_t Depth(int32_t x, int32_t y) const { return depth_[size_t(y) * size_t(pitch_) + size_t(x)]; }
    void SetDepth(int32_t x, int32_t y, uint16_t d) { depth_[size_t(y) * size_t(pitch_) + size_t(x)] = d; }

    // The value a palette index takes in this canvas.
    uint32_t Colour(uint8_t index) const { return bits_ == 8 ? index : GuiPalette16[index]; }
    // True when no spare pixel of any row was written.
    bool PaddingIntact() const {
        for (int32_t y = 0; y < height_; ++y)
            for (int32_t x = width_; x < pitch_; ++x) {
                const uint32_t expected = bits_ == 8 ? kPadding : (kPadding | (kPadding << 8));
                if (At(x, y) != expected) return false;
            }
        return true;
    }
    // The picture as text: '.' for `background`, '#' for `ink`, '?' else.
    std::string Picture(uint32_t background, uint32_t ink) const {
        std::string s;
        for (int32_t y = 0; y < height_; ++y) {
            for (int32_t x = 0; x < width_; ++x) {
                const uint32_t v = At(x, y);
                s += v == background ? '.' : (v == ink ? '#' : '?');
            }
            s += '\n';
        }
        return s;
    }

private:
    int bits_;
    int32_t width_, height_, pitch_;
    std::vector<uint8_t> pixels_;
    std::vector<uint16_t> depth_;
};

}  // namespace velmora::test
