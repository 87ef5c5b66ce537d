// Picture readers, the LBM writer, and the video player's rectangle work.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "host/video/changed_rects.h"
#include "image/flic_file.h"
#include "image/gif_file.h"
#include "image/image_file.h"
#include "image/lbm_file.h"
#include "image/pcx_file.h"
#include "platform/video/video_rects.h"
#include "support/flic_writer.h"
#include "support/gif_writer.h"
#include "support/pcx_writer.h"

namespace velmora {
namespace {

// Inputs are made by arithmetic before the timed loops, so every run works on the same bytes in
// memory. The reader loops decode a whole file per pass and free the result, so allocation and
// release are part of the time. Byte rates count 640 x 480 = 307,200 pixels per pass, not the size
// of the encoded file. The rectangle benchmarks reuse fixed lists or pictures.
constexpr int kW = 640, kH = 480;

std::vector<uint8_t> Picture() {
    std::vector<uint8_t> p(size_t(kW) * kH);
    // Steps 8 wide and 6 high give short runs, and the added 100 breaks them up. At (16, 6) the
    // value is 2 + 1 = 3; at (26, 6) the product 156 is a multiple of 13, so 3 + 1 becomes 104.
    // The maximum, 163, fits a byte.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) p[size_t(y) * kW + x] = uint8_t((x / 8 + y / 6) % 64 + ((x * y) % 13 == 0 ? 100 : 0));
    return p;
}

std::vector<uint8_t> Palette() {
    std::vector<uint8_t> p(768);
    // The cast wraps at 256: entry 37 is 259, stored as 3.
    for (int i = 0; i < 768; ++i) p[size_t(i)] = uint8_t(i * 7);
    return p;
}

// The caller owns the arrays a reader hands back. Deleting null does nothing, so pointers still
// null after a failed read are fine here.
void Free(uint8_t*& pixels, uint8_t*& palette) {
    delete[] pixels;
    delete[] palette;
    pixels = palette = nullptr;
}

void BM_GifRead640x480(benchmark::State& state) {
    testing::GifFixture fixture;
    fixture.globalPalette = Palette();
    testing::GifImageFixture image;
    image.width = kW;
    image.height = kH;
    image.pixels = Picture();
    fixture.images.push_back(image);
    const std::vector<uint8_t> file = testing::BuildGif(fixture);
    for (auto _ : state) {
        uint8_t *pixels = nullptr, *palette = nullptr;
        int32_t w, h;
        benchmark::DoNotOptimize(ReadGifData(file, "b.gif", pixels, palette, w, h));
        Free(pixels, palette);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_GifRead640x480);

void BM_LbmWriteAndRead640x480(benchmark::State& state) {
    const std::vector<uint8_t> pixels = Picture(), palette = Palette();
    for (auto _ : state) {
        // Writing is inside the loop as well, so the time covers both directions while the byte
        // count takes the picture once.
        std::vector<uint8_t> file = BuildLbmFile(pixels.data(), palette.data(), kW, kH);
        uint8_t *outPixels = nullptr, *outPalette = nullptr;
        int32_t w, h;
        benchmark::DoNotOptimize(ReadLbmData(file, "b.lbm", outPixels, outPalette, w, h));
        Free(outPixels, outPalette);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_LbmWriteAndRead640x480);

void BM_PcxRead640x480(benchmark::State& state) {
    testing::PcxFixture fixture;
    fixture.width = kW;
    fixture.height = kH;
    fixture.pixels = Picture();
    fixture.palette = Palette();
    const std::vector<uint8_t> file = testing::BuildPcx(fixture);
    for (auto _ : state) {
        uint8_t *pixels = nullptr, *palette = nullptr;
        int32_t w, h;
        benchmark::DoNotOptimize(ReadPcxData(file, pixels, palette, w, h));
        Free(pixels, palette);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_PcxRead640x480);

void BM_FlicTenFrames320x200(benchmark::State& state) {
    const uint16_t w = 320, h = 200;
    testing::FlicFixture fixture;
    fixture.width = w;
    fixture.height = h;
    std::vector<uint8_t> prev(size_t(w) * h), cur;
    // Row 1 starts at 320 % 251 = 69, so neighbouring rows differ.
    for (size_t i = 0; i < prev.size(); ++i) prev[i] = uint8_t(i % 251);
    // The first frame carries the palette and the whole picture; the nine that follow hold only
    // differences.
    fixture.frames.push_back({{testing::FlicColour256Chunk(Palette()), testing::FlicByteRunChunk(prev, w, h)}});
    for (int f = 1; f < 10; ++f) {
        cur = prev;
        // Changes one byte in every seventh row. Frame 3 starts at row 60 and touches column 39 in
        // 20 rows, the last being 193. The XOR with a nonzero value guarantees a real change.
        for (int y = 20 * f % h; y < h; y += 7) cur[size_t(y) * w + size_t(f * 13 % w)] ^= 0x55;
        fixture.frames.push_back({{testing::FlicByteDeltaChunk(prev, cur, w, h)}});
        // Must come after the chunk is built, since each delta is taken against the frame just
        // before it.
        prev = cur;
    }
    const std::vector<uint8_t> file = testing::BuildFlic(fixture);
    for (auto _ : state) {
        ImageFile* image = LoadFlicData(nullptr, file);
        benchmark::DoNotOptimize(image);
        // The loaded image is a raw pointer, so each pass must destroy it or memory would grow
        // with the iterations.
        DestroyImageFile(image);
    }
}
BENCHMARK(BM_FlicTenFrames320x200);

void BM_MergeVideoRects256And256(benchmark::State& state) {
    std::vector<VideoRect> current, previous;
    uint32_t v = 1;
    // Unsigned arithmetic wraps by definition, and the shift leaves 0..65535, so the casts below
    // cannot go negative. From the seed 1 the first result is 16838, making the first x 38.
    auto next = [&]() { return (v = v * 1103515245u + 12345u) >> 16; };
    // Braced values are evaluated left to right, so x is drawn before y and the lists are
    // repeatable. The largest corner, 599 + 16 by 439 + 16, stays inside 640 x 480.
    for (int i = 0; i < 256; ++i) current.push_back({int32_t(next() % 600), int32_t(next() % 440), 16, 16});
    for (int i = 0; i < 256; ++i) previous.push_back({int32_t(next() % 600), int32_t(next() % 440), 16, 16});
    std::vector<VideoRect> merged(kVideoRectListSize);
    for (auto _ : state)
        benchmark::DoNotOptimize(MergeVideoRects(current.data(), 256, previous.data(), 256, merged.data(),
                                                 kVideoRectListSize));
}
BENCHMARK(BM_MergeVideoRects256And256);

void BM_FindChangedRects640x480(benchmark::State& state) {
    std::vector<uint8_t> a = Picture(), b = a;
    // Flipping one bit makes 100 pixels differ, a single column at x = 300; the other 307,100 are
    // equal, so the search mostly passes over unchanged pixels.
    for (int y = 100; y < 200; ++y) b[size_t(y) * kW + 300] ^= 1;
    for (auto _ : state) benchmark::DoNotOptimize(FindChangedRects(a.data(), b.data(), kW, kH, kW));
    state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_FindChangedRects640x480);

}  // namespace
}  // namespace velmora
