// The commonest textured spans (16-bit target, power-of-two texture without
// colour key, plain depth test or no depth) are shaded several pixels at a time, eight
// where the processor has AVX2 or four; every other span one pixel at a
// time. A colour-keyed texture whose key matches none of its texels draws
// exactly what the same texture without a key draws, but always one pixel
// at a time: so the pictures of every width must agree bit for bit, colour
// and depth, whatever the filter, the texture blend, the depth mode, the
// vertex colours (out of range too) and the depths already in the buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "host/d3d/d3d_constants.h"
#include "host/d3d/rasterizer.h"
#include "host/d3d/texture_image.h"
#include "platform/base/game_random.h"

namespace velmora {
namespace {

constexpr int kSpanW = 160, kSpanH = 120;

struct SpanCase {
    const char* name;
    bool linear;
    uint32_t textureBlend;
    float colourLow, colourHigh;  // vertex colours drawn from this range
    uint32_t redMask, greenMask, blueMask;
};

void PrintTo(const SpanCase& c, std::ostream* os) { *os << c.name; }

struct Picture {
    std::vector<uint16_t> colour = std::vector<uint16_t>(size_t(kSpanW) * kSpanH);
    std::vector<uint16_t> depth = std::vector<uint16_t>(size_t(kSpanW) * kSpanH);
    uint64_t scanned = 0;
};

// A 16 x 8 texture of varied 5-6-5 texels; keyed: a colour key that no
// texel's value falls in.
TextureImage Texture(bool keyed) {
    std::vector<uint8_t> pixels(16 * 8 * 2);
    for (int i = 0; i < 16 * 8; ++i) {
        const uint16_t p = uint16_t(0x0841u + uint32_t(i) * 40503u % 0xF000u);  // never below 0x0841
        pixels[size_t(i) * 2] = uint8_t(p);
        pixels[size_t(i) * 2 + 1] = uint8_t(p >> 8);
    }
    TextureImage image;
    image.Load(pixels.data(), 32, 16, 8, D3dTextureFormat{false, 16, 0xF800, 0x07E0, 0x001F, 0}, nullptr, keyed, 0,
               0x0800);
    return image;
}

// How the triangles use depth: tested and written, only tested, not at
// all, or drawn into a target without a depth buffer.
enum class DepthUse { kTestWrite, kTest, kNone, kNoBuffer };

// The case's 60 triangles drawn by a rasteriser shading at most `lanes`
// pixels at a time, from the given seed.
Picture Draw(const SpanCase& k, bool keyed, int lanes, uint32_t seed = 4242, DepthUse use = DepthUse::kTestWrite) {
    Picture out;
    for (size_t i = 0; i < out.colour.size(); ++i) {
        out.colour[i] = uint16_t(i * 2654435761u >> 7);
        // Some rows and columns already hold nearer depths, so that runs of
        // pixels are partly hidden.
        const size_t x = i % kSpanW, y = i / kSpanW;
        out.depth[i] = (x % 7 < 2 || y % 11 < 3) ? uint16_t(x * 300 % 65536) : 0xFFFF;
    }
    const TextureImage texture = Texture(keyed);
    Rasterizer raster(lanes);
    const RasterTarget target{reinterpret_cast<uint8_t*>(out.colour.data()), kSpanW * 2, kSpanW, kSpanH, 16,
                              k.redMask, k.greenMask, k.blueMask, nullptr};
    const DepthTarget depth{out.depth.data(), kSpanW * 2, kSpanW, kSpanH};
    raster.SetTarget(target, use == DepthUse::kNoBuffer ? nullptr : &depth);
    PixelPipeline pipe;
    pipe.texture = &texture;
    pipe.linearFilter = k.linear;
    pipe.textureBlend = k.textureBlend;
    pipe.colorKey = true;
    pipe.zTest = use == DepthUse::kTestWrite || use == DepthUse::kTest;
    pipe.zWrite = use == DepthUse::kTestWrite;
    pipe.zFunc = D3DCMP_LESSEQUAL;
    raster.SetPipeline(pipe);
    GameSrand(seed);
    auto random = [](float low, float high) { return low + (high - low) * float(GameRand() % 10001) / 10000.0f; };
    for (int t = 0; t < 60; ++t) {
        // Triangles of all sizes, turned every way, far from the origin in
        // texture space too, some leaning in depth.
        const float cx = random(-20, kSpanW + 20), cy = random(-20, kSpanH + 20), size = random(2, 90);
        RasterVertex v[3];
        for (RasterVertex& p : v) {
            p.x = cx + random(-size, size);
            p.y = cy + random(-size, size);
            p.z = random(0.0f, 1.0f);
            p.rhw = random(0.2f, 3.0f);
            p.r = random(k.colourLow, k.colourHigh);
            p.g = random(k.colourLow, k.colourHigh);
            p.b = random(k.colourLow, k.colourHigh);
            p.a = 255;
            p.u = random(-40.0f, 40.0f);
            p.v = random(-40.0f, 40.0f);
        }
        raster.DrawTriangle(v[0], v[1], v[2]);
    }
    out.scanned = raster.PixelsWritten();
    return out;
}

class SpanPathsTest : public ::testing::TestWithParam<SpanCase> {};

// The widths this processor can shade with: 4, and 8 where it has AVX2.
std::vector<int> LaneWidths() {
    std::vector<int> widths{4};
    if (Rasterizer::WidestLanes() >= 8) widths.push_back(8);
    return widths;
}

TEST(SpanLanesTest, TheWidestLanesAreTheProcessorsAndAreUsedByDefault) {
    EXPECT_EQ(Rasterizer().ShadingLanes(), Rasterizer::WidestLanes());
    EXPECT_EQ(Rasterizer(4).ShadingLanes(), 4);
    EXPECT_EQ(Rasterizer(8).ShadingLanes(), Rasterizer::WidestLanes());
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
    EXPECT_EQ(Rasterizer::WidestLanes(), __builtin_cpu_supports("avx2") ? 8 : 4);
#endif
}

TEST_P(SpanPathsTest, ManyPixelsAtATimeDrawWhatOnePixelAtATimeDraws) {
    const SpanCase& k = GetParam();
    const Picture plain = Draw(k, true, 4);
    for (const int lanes : LaneWidths()) {
        SCOPED_TRACE(lanes);
        const Picture quick = Draw(k, false, lanes);
        EXPECT_EQ(quick.scanned, plain.scanned);
        EXPECT_EQ(quick.colour, plain.colour);
        EXPECT_EQ(quick.depth, plain.depth);
    }
    const Picture quick = Draw(k, false, 4);
    // The picture holds pixels drawn where nothing was nearer, and many
    // more were scan-converted than drawn there (hidden or drawn over).
    size_t drawn = 0;
    for (size_t i = 0; i < quick.depth.size(); ++i) {
        const bool open = i % kSpanW % 7 >= 2 && i / kSpanW % 11 >= 3;
        drawn += open && quick.depth[i] != 0xFFFF;
    }
    EXPECT_GT(drawn, 3000u);
    EXPECT_GT(quick.scanned, drawn + 3000u);
}

// Many scenes, each of other triangles, under every use of depth: every
// width draws the very pixels one pixel at a time draws.
TEST_P(SpanPathsTest, EveryWidthDrawsWhatOnePixelAtATimeDrawsInManyScenes) {
    const SpanCase& k = GetParam();
    size_t differing = 0;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        for (const DepthUse use : {DepthUse::kTestWrite, DepthUse::kTest, DepthUse::kNone, DepthUse::kNoBuffer}) {
            const Picture plain = Draw(k, true, 4, seed, use);
            for (const int lanes : LaneWidths()) {
                const Picture quick = Draw(k, false, lanes, seed, use);
                for (size_t i = 0; i < plain.colour.size(); ++i)
                    differing += quick.colour[i] != plain.colour[i] || quick.depth[i] != plain.depth[i];
                EXPECT_EQ(quick.scanned, plain.scanned) << "seed " << seed << " lanes " << lanes;
            }
        }
    }
    EXPECT_EQ(differing, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Spans, SpanPathsTest,
    ::testing::Values(SpanCase{"NearestModulate", false, D3DTBLEND_MODULATE, 0, 255, 0xF800, 0x07E0, 0x001F},
                      SpanCase{"LinearModulate", true, D3DTBLEND_MODULATE, 0, 255, 0xF800, 0x07E0, 0x001F},
                      SpanCase{"NearestModulateOutOfRange", false, D3DTBLEND_MODULATE, -200, 500, 0xF800, 0x07E0,
                               0x001F},
                      SpanCase{"LinearAddOutOfRange", true, D3DTBLEND_ADD, -200, 500, 0xF800, 0x07E0, 0x001F},
                      SpanCase{"NearestAdd", false, D3DTBLEND_ADD, 0, 255, 0x7C00, 0x03E0, 0x001F},
                      SpanCase{"NearestDecal", false, D3DTBLEND_DECAL, 0, 255, 0xF800, 0x07E0, 0x001F},
                      SpanCase{"LinearDecal555", true, D3DTBLEND_DECAL, 0, 255, 0x7C00, 0x03E0, 0x001F},
                      SpanCase{"LinearModulateBgr", true, D3DTBLEND_MODULATE, -50, 300, 0x001F, 0x07E0, 0xF800}),
    [](const ::testing::TestParamInfo<SpanCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora
