// Seeds of fuzz_gif: pictures of the GIF writer, and the damaged ones the
// reader must survive.
#include <string>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "support/gif_writer.h"

namespace {

using velmora::testing::BuildGif;
using velmora::testing::GifFixture;
using velmora::testing::GifImageFixture;

// Three bytes per entry, where byte i is i * 7 + 3 cut to 8 bits. Two entries give 3, 10, 17, 24,
// 31, 38; the values first wrap at i = 37, where 262 becomes 6.
std::vector<uint8_t> Palette(int entries) {
    std::vector<uint8_t> p(size_t(entries) * 3);
    for (size_t i = 0; i < p.size(); ++i) p[i] = uint8_t(i * 7 + 3);
    return p;
}

// The modulo keeps each pixel below colours, so a palette of that many entries covers the whole
// picture. colours must be 1 to 256: zero would divide by zero, and more would not fit a byte.
// With 4 colours, pixel 7 is (2 + 2) % 4 = 0. A zero width or height leaves the pixel list empty.
GifImageFixture Image(int w, int h, int colours, bool interlaced = false) {
    GifImageFixture image;
    image.width = uint16_t(w);
    image.height = uint16_t(h);
    image.interlaced = interlaced;
    for (int i = 0; i < w * h; ++i) image.pixels.push_back(uint8_t((i / 3 + i % 5) % colours));
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    velmora::fuzz::SeedFolder seeds(argc, argv);

    GifFixture plain;
    plain.screenWidth = 16;
    plain.screenHeight = 12;
    plain.globalPalette = Palette(16);
    plain.images.push_back(Image(16, 12, 16));
    seeds.Add("plain.gif", BuildGif(plain));

    GifFixture rich;
    rich.version = "87a";
    rich.globalPalette = Palette(2);
    rich.withExtensions = true;
    rich.images.push_back(Image(8, 8, 2));
    // Its pixels run up to 7 while the global palette has two entries, so the image needs its own
    // table. With 19 rows, each of the four GIF interlace passes has rows to carry: 3, 2, 5 and 9.
    GifImageFixture local = Image(9, 19, 8, true);
    local.localPalette = Palette(8);
    rich.images.push_back(local);
    seeds.Add("extensions-local-table-interlaced.gif", BuildGif(rich));

    GifFixture large;
    large.globalPalette = Palette(256);
    // i / 3 climbs to 1599 over the 4800 pixels, so the indices pass through all 256 colours
    // several times.
    large.images.push_back(Image(80, 60, 256));
    seeds.Add("table-fills.gif", BuildGif(large));

    // Regression: an interlaced image of width 0 (and one of height 0).
    for (auto [w, h] : {std::pair{0, 7}, std::pair{7, 0}}) {
        GifFixture empty;
        empty.globalPalette = Palette(4);
        GifImageFixture image = Image(w, h, 4, true);
        empty.images.push_back(image);
        seeds.Add("interlaced-" + std::to_string(w) + "x" + std::to_string(h) + ".gif", BuildGif(empty));
    }

    // Neither the picture nor its image gets a palette, though the pixels still hold indices 0 and
    // 1.
    GifFixture noTable;
    noTable.images.push_back(Image(4, 4, 2));
    seeds.Add("no-colour-table.gif", BuildGif(noTable));
    return seeds.Finish();
}
