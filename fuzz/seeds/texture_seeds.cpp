// Seeds for the texture target: small GIF and FLIC images behind the byte
// that chooses the extension, the colour mode and the colour key.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/flic_writer.h"
#include "support/gif_writer.h"

namespace {

// Writes the mode byte and then the image to one file, replacing an older file of that name. The
// folder must exist already, since opening the stream does not create it.
bool Add(const std::string& folder, const std::string& name, uint8_t mode, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> seed{mode};
    seed.insert(seed.end(), bytes.begin(), bytes.end());
    std::ofstream out(std::filesystem::path(folder) / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(seed.data()), std::streamsize(seed.size()));
    // Closing flushes the buffer, so a write that fails only then still shows in the stream state
    // tested next.
    out.close();
    return bool(out);
}

std::vector<uint8_t> Gif(uint16_t w, uint16_t h) {
    velmora::testing::GifFixture gif;
    gif.screenWidth = w;
    gif.screenHeight = h;
    // Four colours: black, red, green and blue. The pixels below cycle through 0 to 3, so each
    // index has an entry.
    gif.globalPalette = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    velmora::testing::GifImageFixture image;
    image.width = w;
    image.height = h;
    // Widening w first keeps the product unsigned; two large 16-bit sizes would otherwise multiply
    // as int and could overflow.
    for (uint32_t i = 0; i < uint32_t(w) * h; ++i) image.pixels.push_back(uint8_t(i % 4));
    gif.images.push_back(image);
    return velmora::testing::BuildGif(gif);
}

std::vector<uint8_t> Flic() {
    velmora::testing::FlicFixture flic;
    flic.width = 20;
    flic.height = 10;
    std::vector<uint8_t> palette(768, 0);
    // Byte 3 is the red part of colour 1, so the second frame, filled with index 1, is red.
    palette[3] = 255;
    for (int i = 0; i < 3; ++i) {
        velmora::testing::FlicFrame frame;
        // Only the first frame carries the palette; the later ones rely on it staying in force.
        if (i == 0) frame.chunks.push_back(velmora::testing::FlicColour256Chunk(palette));
        // 200 bytes are one per pixel of the 20 by 10 picture.
        frame.chunks.push_back(velmora::testing::FlicCopyChunk(std::vector<uint8_t>(200, uint8_t(i))));
        flic.frames.push_back(frame);
    }
    return velmora::testing::BuildFlic(flic);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argc > 0 ? argv[0] : "seeds");
        return 1;
    }
    const std::string folder = argv[1];
    std::error_code ec;
    // With an error code passed, a folder that already exists is no error, and a failure is
    // reported without throwing.
    std::filesystem::create_directories(folder, ec);
    if (ec) return 1;
    // The && chain stops at the first file that fails, so later seeds are not written and the exit
    // code is 1.
    bool ok = true;
    // GIF (0) in 8 bits, in 16 bits (3), keyed in 16 bits (9); a FLIC (2, 5).
    ok = ok && Add(folder, "small.gif", 0, Gif(4, 4)) && Add(folder, "odd16.gif", 3, Gif(100, 60)) &&
         Add(folder, "keyed16.gif", 9, Gif(16, 16)) && Add(folder, "anim8.flc", 2, Flic()) &&
         Add(folder, "anim16.flc", 5, Flic());
    if (!ok) std::fprintf(stderr, "seed folder %s could not be written\n", folder.c_str());
    return ok ? 0 : 1;
}
