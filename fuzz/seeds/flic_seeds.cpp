// Seeds of fuzz_flic: animations of the FLIC writer with every chunk type,
// and the huge-picture case the loader must bound.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "support/flic_writer.h"

namespace {

using namespace velmora::testing;

std::vector<uint8_t> Picture(int w, int h, int seed) {
    std::vector<uint8_t> p(size_t(w) * h);
    for (size_t i = 0; i < p.size(); ++i) p[i] = uint8_t((i / 3 + seed) % 5 == 0 ? 7 : i + seed);
    return p;
}

std::vector<uint8_t> Palette() {
    std::vector<uint8_t> p(768);
    for (size_t i = 0; i < p.size(); ++i) p[i] = uint8_t(i % 64);
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    velmora::fuzz::SeedFolder seeds(argc, argv);
    const uint16_t w = 12, h = 7;
    const std::vector<uint8_t> a = Picture(w, h, 0), b = Picture(w, h, 3);

    FlicFixture fli;
    fli.width = w;
    fli.height = h;
    fli.frames.push_back({{FlicColour64Chunk(Palette()), FlicByteRunChunk(a, w, h)}});
    fli.frames.push_back({{FlicByteDeltaChunk(a, b, w, h)}});
    seeds.Add("fli-run-delta.fli", BuildFlic(fli));

    FlicFixture flc;
    flc.magic = 0xAF12;
    flc.width = w;
    flc.height = h;
    flc.prefixChunk = true;
    flc.frames.push_back({{FlicColour256Chunk(Palette()), FlicCopyChunk(a)}});
    flc.frames.push_back({});
    flc.frames.push_back({{FlicBlackChunk(), {18, {1, 2, 3, 4}}}});
    // A word delta: one line skipped, the last pixel set, a pair copied and
    // a pair repeated.
    flc.frames.push_back({{{7, {1, 0, 0xFF, 0xFF, 0x05, 0x80, 2, 0, 0, 1, 9, 9, 1, 0xFF, 4, 5}}}});
    FlicFrame bad;
    bad.magic = 0x1234;
    flc.frames.push_back(bad);
    seeds.Add("flc-prefix-copy-black-word-delta.flc", BuildFlic(flc));

    // Regression: a picture of 8200 x 8448 claiming 1030 frames, of which
    // the file holds 36 empty ones (704 bytes).
    FlicFixture huge;
    huge.width = 8200;
    huge.height = 8448;
    huge.frameCount = 1030;
    for (int i = 0; i < 36; ++i) huge.frames.push_back({});
    seeds.Add("huge-picture-many-frames.fli", BuildFlic(huge));
    return seeds.Finish();
}
