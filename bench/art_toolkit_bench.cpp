// The 2D toolkit's heavy paths, single thread: a keyed SurfaceCopy of a
// whole 640 x 480 and 1024 x 768 16-bit (5-6-5) surface, LZSS decoding of
// a 640 x 480 16-bit image (bytes of output per second), and opening a
// 1,200-entry art block and loading every entry.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "gui/art/art_block.h"
#include "gui/art/art_decoder.h"
#include "gui/art/art_file_cache.h"
#include "gui/surface/surface_copy.h"
#include "support/art_block_writer.h"
#include "support/gui_test_display.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

// Times the toolkit with the input of each benchmark built before its timed loop. Made-up pictures
// serve as art: one is written straight into a surface, one is packed and decoded in memory, and
// the rest go through a block file in a temporary directory. A failed setup step or check is
// reported through SkipWithError.
void BM_KeyedSurfaceCopy(benchmark::State& state) {
    const int32_t w = int32_t(state.range(0)), h = int32_t(state.range(1));
    test::GuiTestDisplay display(w, h, 16);
    Surface* src = display.Make(w, h);
    Surface* dst = display.Make(w, h);
    SurfaceView v;
    if (Failed(src->LockView(&v))) {
        state.SkipWithError("no surface");
        return;
    }
    // A quarter of the pixels is the key.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) v.Row16(y)[x] = (x + y) % 4 == 0 ? 0x07C0 : uint16_t(x * 31 + y);
    // SurfaceCopy takes the surfaces themselves, so the lock held for filling is given back first;
    // v must not be used after this.
    src->Unlock();
    const DisplayRect r{0, 0, w, h};
    for (auto _ : state) benchmark::DoNotOptimize(SurfaceCopy(src, r, dst, r, kCopyColourKey));
    // Pixels count as items, keyed ones included: 640 x 480 gives 307,200 per copy.
    state.SetItemsProcessed(state.iterations() * int64_t(w) * h);
}
BENCHMARK(BM_KeyedSurfaceCopy)->Args({640, 480})->Args({1024, 768})->Unit(benchmark::kMicrosecond);

// A picture with the repeats of real art: bands, gradients and flat areas.
std::vector<uint16_t> Picture(int32_t w, int32_t h) {
    std::vector<uint16_t> p(size_t(w) * h);
    // Cells of 24 x 24 pixels alternate like a chessboard: where the two cell numbers add up to an
    // odd number the colour is flat, elsewhere it steps every 4 columns and 16 rows. Pixel (30, 0)
    // is 0x1234; pixel (50, 50) is 12 | 3 << 5 = 0x6C.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            p[size_t(y) * w + x] = uint16_t(((x / 24 + y / 24) % 2) ? 0x1234 : (((x / 4) & 31) | ((y / 16) & 31) << 5));
    return p;
}

void BM_LzssDecode640x480x16(benchmark::State& state) {
    const std::vector<uint8_t> raw = test::PixelBytes16(Picture(640, 480));
    const std::vector<uint8_t> packed = test::EncodeArtLzss(raw);
    ArtEntryDesc desc;
    desc.width = 640, desc.height = 480, desc.pixelCount = 640 * 480, desc.bitsPerPixel = 16, desc.compression = 4;
    std::vector<uint8_t> out(raw.size());
    for (auto _ : state) {
        DecodeArtImage(desc, out.data(), out.size(), packed.data(), packed.size());
        benchmark::DoNotOptimize(out.data());
    }
    // Compared after the loop, so the check adds no measured time; out holds the result of the
    // last pass.
    if (out != raw) state.SkipWithError("decoded picture differs");
    state.SetBytesProcessed(state.iterations() * int64_t(out.size()));
    state.counters["packed_ratio"] = double(packed.size()) / double(raw.size());
}
BENCHMARK(BM_LzssDecode640x480x16)->Unit(benchmark::kMillisecond);

void BM_OpenAndLoad1200Entries(benchmark::State& state) {
    test::TempDir dir;
    test::ArtBlockWriter w;
    std::vector<uint8_t> small(32 * 24);
    for (size_t i = 0; i < small.size(); ++i) small[i] = uint8_t(i % 40 < 20 ? 7 : i);
    const int palette = w.AddPalette("palette", std::vector<uint8_t>(765, 3));
    // The palette takes one entry, so counting from 1 makes 1,200 in all.
    for (int i = 1; i < 1200; ++i) {
        // A shared image refers to the entry before it, which is never itself shared: 5 refers to
        // 4, 10 to 9.
        if (i % 5 == 0)
            w.AddSharedImage("placed " + std::to_string(i), uint32_t(i - 1), 32, 24, 8, 2, uint16_t(i), 7,
                             uint16_t(palette));
        else
            w.AddImage("image " + std::to_string(i), 32, 24, 8, i % 2 ? 2 : 4, small, uint16_t(palette));
    }
    const std::string path = dir / "bench.blk";
    if (!w.Write(path)) {
        state.SkipWithError("cannot write the block");
        return;
    }
    for (auto _ : state) {
        ArtBlock block;
        if (!block.Open(path.c_str())) state.SkipWithError("cannot open");
        for (int32_t i = 0; i < block.EntryCount(); ++i) benchmark::DoNotOptimize(block.LoadIndex(i));
        block.Release();
    }
    // Called while dir, which holds the block's path, is still alive.
    CloseArtBlockFile();
}
BENCHMARK(BM_OpenAndLoad1200Entries)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
