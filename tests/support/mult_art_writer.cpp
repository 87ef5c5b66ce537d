#include "support/mult_art_writer.h"

#include <string>

#include "support/art_block_writer.h"

namespace velmora::test {

namespace {

// 5-6-5 pixels.
uint16_t Rgb(int r, int g, int b) { return uint16_t((r & 31) << 11 | (g & 63) << 5 | (b & 31)); }

std::vector<uint16_t> Image(int w, int h, uint16_t (*pixel)(int x, int y, int w, int h)) {
    std::vector<uint16_t> p(size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[size_t(y * w + x)] = pixel(x, y, w, h);
    return p;
}

}  // namespace

std::vector<uint8_t> MultArtBlock() {
    ArtBlockWriter w;
    // Backdrop: a dark slate gradient with a lighter band behind the
    // mission panel.
    w.AddImage("backdrop", 640, 480, 16, 0, PixelBytes16(Image(640, 480, [](int x, int y, int, int) {
        const int band = y >= 380 ? 6 : 0;
        return Rgb(3 + band + x / 160, 6 + band * 2 + y / 40, 9 + band + y / 60);
    })));
    // Slot panel: a bordered plate under a slot's controls.
    w.AddImage("slot", 300, 70, 16, 0, PixelBytes16(Image(300, 70, [](int x, int y, int w, int h) {
        const bool border = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
        return border ? Rgb(20, 40, 20) : Rgb(5, 12, 8);
    })));
    w.AddImage("ready off", 18, 18, 16, 0, PixelBytes16(Image(18, 18, [](int x, int y, int w, int h) {
        const bool border = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
        return border ? Rgb(24, 48, 24) : Rgb(2, 4, 2);
    })));
    w.AddImage("ready on", 18, 18, 16, 0, PixelBytes16(Image(18, 18, [](int x, int y, int w, int h) {
        const bool border = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
        const bool tick = (x - y) * (x - y) < 4 || (x + y - w) * (x + y - h) < 4;
        return border ? Rgb(24, 48, 24) : tick ? Rgb(31, 63, 0) : Rgb(2, 4, 2);
    })));
    return w.Bytes();
}

}  // namespace velmora::test
