// Display host costs per 640x480 frame: the presenter's conversion of the
// front surface to ARGB (8-bit through the palette, 16-bit through the byte
// tables) and full-screen 16-bit blits.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "host/display/argb_conversion.h"
#include "host/display/display_device.h"

namespace velmora {
namespace {

// Measures what it costs to turn a finished frame into 32-bit pixels and to move pixels between
// surfaces. The conversions run on plain memory buffers filled with repeatable noise, wrapped in a
// SurfaceView that only points at them. The blits run on a pair of real surfaces that BlitPair
// makes anew for each benchmark function call. Setup stays outside the timed loops, and
// ClobberMemory after each operation keeps the compiler from dropping writes nobody reads.
constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;

// A linear congruential generator with a fixed start, so each run converts the same bytes. The
// unsigned product wraps modulo 2^32 by design. Bits 16 to 23 are taken because the low bits of
// such a generator repeat after short periods; the first byte is 220.
void FillNoise(std::vector<uint8_t>& bytes) {
    uint32_t x = 12345;
    for (uint8_t& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = uint8_t(x >> 16);
    }
}

void BM_PresentConvert8(benchmark::State& state) {
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight);
    FillNoise(pixels);
    std::vector<uint32_t> out(size_t(kWidth) * kHeight);
    uint32_t palette[256];
    // Opaque entries with differing channels: entry 100 has red 100, green 155 and blue 300 & 0xFF
    // = 44, so 0xFF649B2C.
    for (uint32_t i = 0; i < 256; ++i) palette[i] = 0xFF000000u | (i << 16) | ((255 - i) << 8) | ((i * 3) & 0xFF);
    ArgbConverter conv;
    conv.SetFormat(PixelFormatPalettized8());
    conv.SetPaletteArgb(palette);
    const SurfaceView view{pixels.data(), kWidth, kWidth, kHeight, PixelFormatPalettized8()};
    for (auto _ : state) {
        conv.Convert(view, out.data(), kWidth * 4);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PresentConvert8)->Unit(benchmark::kMicrosecond);

void BM_PresentConvert16(benchmark::State& state) {
    const PixelFormat format = state.range(0) == 565 ? PixelFormatRgb565() : PixelFormatRgb555();
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 2);
    FillNoise(pixels);
    std::vector<uint32_t> out(size_t(kWidth) * kHeight);
    ArgbConverter conv;
    conv.SetFormat(format);
    // The pitch is in bytes, not pixels: 1,280 for a row of 640 pixels, while the output row below
    // takes 2,560.
    const SurfaceView view{pixels.data(), kWidth * 2, kWidth, kHeight, format};
    for (auto _ : state) {
        conv.Convert(view, out.data(), kWidth * 4);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PresentConvert16)->Arg(565)->Arg(555)->Unit(benchmark::kMicrosecond);

// The same at 1024x768, next to a plain copy of the output's bytes (the
// least any conversion costs).
void BM_PresentConvert16At1024(benchmark::State& state) {
    const PixelFormat format = state.range(0) == 565 ? PixelFormatRgb565() : PixelFormatRgb555();
    constexpr int32_t w = 1024, h = 768;
    std::vector<uint8_t> pixels(size_t(w) * h * 2);
    FillNoise(pixels);
    std::vector<uint32_t> out(size_t(w) * h);
    ArgbConverter conv;
    conv.SetFormat(format);
    const SurfaceView view{pixels.data(), w * 2, w, h, format};
    for (auto _ : state) {
        conv.Convert(view, out.data(), w * 4);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PresentConvert16At1024)->Arg(565)->Arg(555)->Unit(benchmark::kMicrosecond);

// Copies 1024 * 768 * 4 = 3,145,728 bytes, the output size of the conversion above, so the two
// times compare directly.
void BM_CopyFrameAt1024(benchmark::State& state) {
    std::vector<uint32_t> in(size_t(1024) * 768, 0x12345678u), out(in.size());
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size() * 4);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyFrameAt1024)->Unit(benchmark::kMicrosecond);

// The device is declared first and so destroyed last, after both surfaces.
struct BlitPair {
    RefPtr<DisplayDevice> dd;
    RefPtr<Surface> src, dst;
    BlitPair() {
        DisplayDevice::Create(nullptr, dd.Out());
        SurfaceDesc desc;
        // These flags tell CreateSurface which fields of the description are filled in; a field
        // set below without its flag would not count.
        desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        desc.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        desc.width = kWidth;
        desc.height = kHeight;
        desc.pixelFormat = PixelFormatRgb565();
        dd->CreateSurface(desc, src.Out());
        dd->CreateSurface(desc, dst.Out());
        SurfaceView v;
        src->LockView(&v);
        // In each row one pixel in five gets the key colour, 128 of 640. The others cannot match
        // it by chance: x ^ y stays below 1,024, and 0x07E0 is 2,016.
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) v.Row16(y)[x] = uint16_t((x * 7 + y * 13) % 5 == 0 ? 0x07E0 : x ^ y);
        src->Unlock();
        // Low and high ends are equal, so exactly one colour is transparent.
        const ColorKey key{0x07E0, 0x07E0};
        src->SetColorKey(DDCKEY_SRCBLT, &key);
    }
};

void BM_BltCopy16(benchmark::State& state) {
    BlitPair p;
    for (auto _ : state) {
        // Null rectangles mean the whole surfaces. Without a key flag the source's colour key is
        // ignored and every pixel is copied.
        p.dst->Blt(nullptr, p.src.Get(), nullptr, DDBLT_WAIT, nullptr);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BltCopy16)->Unit(benchmark::kMicrosecond);

void BM_BltFastKeyed16(benchmark::State& state) {
    BlitPair p;
    for (auto _ : state) {
        p.dst->BltFast(0, 0, p.src.Get(), nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BltFastKeyed16)->Unit(benchmark::kMicrosecond);

void BM_BltColorFill16(benchmark::State& state) {
    BlitPair p;
    BltFx fx;
    fx.fillColor = 0x1234;
    for (auto _ : state) {
        p.dst->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BltColorFill16)->Unit(benchmark::kMicrosecond);

void BM_BltStretch16(benchmark::State& state) {
    BlitPair p;
    // A 320 x 240 source fills the 640 x 480 target, so each source pixel covers four.
    const DisplayRect half{0, 0, kWidth / 2, kHeight / 2};
    for (auto _ : state) {
        p.dst->Blt(nullptr, p.src.Get(), &half, DDBLT_WAIT, nullptr);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BltStretch16)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora
