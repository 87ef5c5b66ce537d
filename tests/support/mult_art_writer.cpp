#include "support/mult_art_writer.h"

#include <string>

#include "support/art_block_writer.h"

namespace velmora::test {

namespace {

// 5-5-5 pixels, as the game reads every 16-bit picture of an art block (a
// picture written as 5-6-5 shows its green's low bit as red and its band
// pale green).
uint16_t Rgb(int r, int g, int b) { return uint16_t((r & 31) << 10 | (g & 31) << 5 | (b & 31)); }

std::vector<uint16_t> Image(int w, int h, uint16_t (*pixel)(int x, int y, int w, int h)) {
    std::vector<uint16_t> p(size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[size_t(y * w + x)] = pixel(x, y, w, h);
    return p;
}

}  // namespace

std::vector<uint8_t> MultArtBlock() {
    ArtBlockWriter w;
    // Backdrop: a dark slate gradient with a band a little lighter and
    // greener behind the mission panel. The panel's words are white, and
    // yellow under the pointer: the band stays dark enough for both to
    // stand at 4.5:1 or more.
    w.AddImage("backdrop", 640, 480, 16, 0, PixelBytes16(Image(640, 480, [](int x, int y, int, int) {
        if (y >= 380) return Rgb(4 + x / 160, 9 + (y - 380) / 50, 11);
        return Rgb(2 + x / 160, 3 + y / 80, 5 + y / 60);
    })));
    // Slot panel: a bordered plate under a slot's controls.
    w.AddImage("slot", 300, 70, 16, 0, PixelBytes16(Image(300, 70, [](int x, int y, int w, int h) {
        const bool border = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
        return border ? Rgb(10, 20, 10) : Rgb(3, 6, 5);
    })));
    w.AddImage("ready off", 18, 18, 16, 0, PixelBytes16(Image(18, 18, [](int x, int y, int w, int h) {
        const bool border = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
        return border ? Rgb(12, 24, 12) : Rgb(1, 2, 1);
    })));
    w.AddImage("ready on", 18, 18, 16, 0, PixelBytes16(Image(18, 18, [](int x, int y, int w, int h) {
        const bool border = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
        const bool tick = (x - y) * (x - y) < 4 || (x + y - w) * (x + y - h) < 4;
        return border ? Rgb(12, 24, 12) : tick ? Rgb(8, 31, 4) : Rgb(1, 2, 1);
    })));
    return w.Bytes();
}

}  // namespace velmora::test
