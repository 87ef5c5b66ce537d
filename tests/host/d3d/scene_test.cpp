// Small scenes rendered into 64x64 targets, 16-bit and 8-bit, checked pixel
// by pixel (colours at chosen points, coverage counts). A failing scene is
// written out as a PNG whose path the failure message names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "host/d3d/host_texture.h"
#include "host/d3d/texture_image.h"
#include "platform/base/byte_io.h"
#include "offscreen_scene.h"

namespace velmora {
namespace {

// Renders small scenes through an offscreen Direct3D device and compares pixels, pixel counts and
// depths with values worked out by hand. Tests add vertices in pixel coordinates, then let
// RunQuads or their own instruction list bind the transforms, process the vertices, set states and
// draw. Scenes made during a test share one fingerprint log. After a test that passed, the fixture
// compares that log with the one kept from an earlier run of the same test and target format. The
// kept logs live in a process-wide map, so thread counts are compared only when they run in the
// same process.
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF, kBlack = 0;

// Compares red, green and blue separately and ignores the top byte; a difference equal to the
// tolerance still passes. With tolerance 9, 0x804040 and 0x844A40 do not match, because their
// greens differ by 10. The casts to int keep the subtraction from wrapping.
bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int s = 0; s <= 16; s += 8) {
        if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > tolerance) return false;
    }
    return true;
}

// Each scene is drawn into each target format with one drawing thread and
// with several; the pictures (colour and depth) must agree bit for bit.
struct SceneParam {
    uint32_t bpp;
    int threads;
};

// Fingerprints of the scenes each test drew, by test and target format, to
// compare the thread counts with each other.
std::map<std::string, std::vector<uint64_t>>& DrawnScenes() {
    // A function-local static outlives the fixture objects, which gtest creates anew for each
    // test, so a later thread count can find what an earlier one stored.
    static std::map<std::string, std::vector<uint64_t>> drawn;
    return drawn;
}

// A test may replace scene as often as it needs. The thread count and the log are static settings
// of OffscreenScene that stay in force until TearDown resets them, so replacements run under the
// same conditions as the first scene.
class SceneTest : public ::testing::TestWithParam<SceneParam> {
protected:
    // The settings come before the construction so that they already apply while the first scene
    // is being built.
    void SetUp() override {
        OffscreenScene::SetRenderThreads(GetParam().threads);
        OffscreenScene::SetFingerprintLog(&fingerprints_);
        scene = std::make_unique<OffscreenScene>(Bpp());
    }
    void TearDown() override {
        // gtest names a parameterised test "Name/Param". Cutting at the slash drops the thread
        // count from the key, and the bit depth is put back by hand: SpecularIsAddedWhenEnabled at
        // 16 bits gives "SpecularIsAddedWhenEnabled/16" for 1, 3 and 8 threads alike.
        const std::string full = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        const std::string key = full.substr(0, full.find('/')) + "/" + std::to_string(Bpp());
        // Taken before the comparison below, which can itself add a failure. By then the scene is
        // gone, and asking HasFailure again would lead to SavePng on a null pointer.
        const bool failed = HasFailure();
        if (!failed) {
            // The scene is destroyed before the log is read, so whatever it records up to its end
            // is part of the comparison.
            std::unique_ptr<OffscreenScene> last = std::move(scene);
            last.reset();
            // emplace leaves an existing entry alone, so the first passing run of a key becomes
            // the reference and later runs are measured against it. A failed run neither stores
            // nor compares, since its pictures may be incomplete.
            auto [it, first] = DrawnScenes().emplace(key, fingerprints_);
            if (!first) {
                EXPECT_EQ(it->second, fingerprints_) << "pictures differ between thread counts (now "
                                                     << GetParam().threads << " threads)";
            }
        }
        // The log points into this fixture and must be cleared before the fixture goes. On the
        // failure path scene is still alive here, and it is destroyed after fingerprints_, because
        // members are destroyed in reverse order of declaration.
        OffscreenScene::SetFingerprintLog(nullptr);
        OffscreenScene::SetRenderThreads(1);
        if (failed) {
            const std::string name = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());
            std::string safe;
            // The slash in the test name would read as a directory separator, so it becomes an
            // underscore. The cast matters because isalnum is undefined for negative char values.
            for (char c : name) safe += (std::isalnum(uint8_t(c)) ? c : '_');
            ADD_FAILURE() << "scene image: " << scene->SavePng(safe);
        }
    }
    // Tolerance for colours that pass through quantisation (5-6-5 or the
    // palette's 6x6x6 cube).
    int Tol() const { return Bpp() == 8 ? 40 : 9; }
    uint32_t Bpp() const { return GetParam().bpp; }

    // An 8 x 8 paletted texture of one colour (every pixel palette entry
    // `index`), its handle on the scene's device in *handle. The caller
    // releases it.
    HostTexture* SolidTexture(uint8_t index, uint32_t rgb, D3dTextureHandle* handle) const {
        HostTexture* tex = HostTexture::Create();
        uint32_t pal[256] = {};
        // The other 255 entries stay black, so a texel read with a wrong index shows up as a wrong
        // colour.
        pal[index] = rgb;
        uint8_t pixels[64];
        std::fill(std::begin(pixels), std::end(pixels), index);
        tex->LoadPixels(pixels, 8, 8, 8, D3dTextureFormat{true, 8, 0, 0, 0, 0}, pal, false, 0, 0);
        *handle = 0;
        tex->GetHandle(scene->device, handle);
        return tex;
    }

    // Adds a triangle in pixel coordinates through the identity transforms.
    static uint16_t V(ExecuteBufferWriter& w, float px, float py, float z, uint32_t argb,
                      uint32_t specular = 0xFF000000u, float u = 0, float v = 0) {
        // Returns the vertex's index in the writer. Coordinates name pixel edges, so in a 64-wide
        // target 0 maps to clip x -1 and 64 to +1. Clip y runs the other way, with row 0 at +1.
        return w.AddLitVertex(ClipX(px), ClipY(py), z, argb, specular, u, v);
    }
    // Clockwise quad (visible under the default culling) as two triangles.
    static void Quad(ExecuteBufferWriter& w, float x0, float y0, float x1, float y1, float z, uint32_t argb,
                     uint32_t specular = 0xFF000000u) {
        // The corners go in as separate statements because their order is what RunQuads relies on:
        // top left, top right, bottom right, bottom left, at four consecutive indices. Texture
        // coordinates span 0 to 1 over the quad.
        const uint16_t a = V(w, x0, y0, z, argb, specular, 0, 0);
        const uint16_t b = V(w, x1, y0, z, argb, specular, 1, 0);
        const uint16_t c = V(w, x1, y1, z, argb, specular, 1, 1);
        const uint16_t d = V(w, x0, y1, z, argb, specular, 0, 1);
        (void)a, (void)b, (void)c, (void)d;
    }
    // Treats the writer's whole vertex list as quads, so the list must hold nothing but vertices
    // added by Quad or in the same order of four. States are written after the vertices are
    // processed and before the triangles that use them. They stay set on the device for later
    // buffers of the same scene.
    void RunQuads(ExecuteBufferWriter& w, std::initializer_list<std::pair<uint32_t, uint32_t>> states) {
        scene->BindTransforms(w);
        w.ProcessVertices(D3DPROCESSVERTICES_TRANSFORM, 0, 0, w.VertexCount());
        if (states.size()) w.StateRender(states);
        // Quad 1 starts at vertex 4 and becomes triangles {4, 5, 6} and {4, 6, 7}. The division
        // drops leftover vertices: six vertices give one quad.
        for (uint16_t q = 0; q < w.VertexCount() / 4; ++q) {
            const uint16_t b = uint16_t(q * 4);
            w.Triangles({{b, uint16_t(b + 1), uint16_t(b + 2)}, {b, uint16_t(b + 2), uint16_t(b + 3)}});
        }
        w.Exit();
        // A fatal assertion in a helper returns from the helper alone; the calling test goes on to
        // its own checks.
        ASSERT_EQ(scene->Run(w), kD3dOk);
    }

    std::unique_ptr<OffscreenScene> scene;

private:
    std::vector<uint64_t> fingerprints_;
};

// The three vertices differ in colour, so a triangle that is red throughout shows that flat
// shading took the colour from vertex 0 and did not mix.
TEST_P(SceneTest, FlatTriangleTakesFirstVertexColourAndTopLeftCoverage) {
    ExecuteBufferWriter w;
    V(w, 0, 0, 0.5f, 0xFFFF0000u);
    V(w, 64, 0, 0.5f, 0xFF00FF00u);
    V(w, 0, 64, 0.5f, 0xFF0000FFu);
    scene->BindTransforms(w);
    w.ProcessVertices(D3DPROCESSVERTICES_TRANSFORM, 0, 0, 3);
    w.StateRender({{D3DRENDERSTATE_SHADEMODE, D3DSHADE_FLAT}});
    w.Triangles({{0, 1, 2}});
    w.Exit();
    ASSERT_EQ(scene->Run(w), kD3dOk);
    // Pixel (x, y) is covered when x + y < 64: 64 + 63 + ... + 1 pixels.
    EXPECT_EQ(scene->Count([](uint32_t c) { return c == kRed; }), 2080);
    EXPECT_EQ(scene->CountNot(kBlack), 2080);
    EXPECT_EQ(scene->Rgb(63, 0), kRed);
    EXPECT_EQ(scene->Rgb(0, 63), kRed);
    // Here x + y = 64, so the pixel lies exactly on the slanted edge. The top-left rule leaves
    // that right-hand edge out while keeping pixels on the left and top edges, such as (0, 63) and
    // (63, 0).
    EXPECT_EQ(scene->Rgb(63, 1), kBlack);
    EXPECT_EQ(scene->Depth(10, 10), 32768);  // trunc(0.5 * 65536)
}

TEST_P(SceneTest, GouraudTriangleInterpolatesColours) {
    ExecuteBufferWriter w;
    V(w, 0, 0, 0.5f, 0xFFFF0000u);
    V(w, 64, 0, 0.5f, 0xFF00FF00u);
    V(w, 0, 64, 0.5f, 0xFF0000FFu);
    scene->BindTransforms(w);
    w.ProcessVertices(D3DPROCESSVERTICES_TRANSFORM, 0, 0, 3);
    w.StateRender({{D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD}});
    w.Triangles({{0, 1, 2}});
    w.Exit();
    ASSERT_EQ(scene->Run(w), kD3dOk);
    // The tolerance absorbs storage loss. A 5-bit channel drops up to 7 of 255, which fits within
    // 9, while the six levels per channel of the 8-bit palette lie much further apart and need 40.
    EXPECT_TRUE(Near(scene->Rgb(0, 0), kRed, Tol()));
    // r = 255 (1 - x/64 - y/64), g = 255 x / 64, b = 255 y / 64.
    EXPECT_TRUE(Near(scene->Rgb(16, 16), 0x804040, Tol())) << std::hex << scene->Rgb(16, 16);
    // At (48, 8) red is 255 * (1 - 0.75 - 0.125) = 32, green 255 * 0.75 = 191 and blue 255 * 0.125
    // = 32, hence 0x20BF20.
    EXPECT_TRUE(Near(scene->Rgb(48, 8), 0x20BF20, Tol())) << std::hex << scene->Rgb(48, 8);
    EXPECT_TRUE(Near(scene->Rgb(4, 56), 0x1010DF, Tol())) << std::hex << scene->Rgb(4, 56);
    // The same coverage as the flat triangle (r + g + b = 255 everywhere, so
    // no covered pixel is black).
    EXPECT_EQ(scene->CountNot(kBlack), 2080);
}

TEST_P(SceneTest, DepthTestKeepsTheNearerSurfaceInEitherOrder) {
    for (int order = 0; order < 2; ++order) {
        // A new scene clears colour and depth, so the second order does not inherit the result of
        // the first.
        scene = std::make_unique<OffscreenScene>(Bpp());
        ExecuteBufferWriter w;
        if (order == 0) {
            Quad(w, 8, 8, 40, 40, 0.75f, 0xFFFF0000u);
            Quad(w, 24, 24, 56, 56, 0.25f, 0xFF00FF00u);
        } else {
            Quad(w, 24, 24, 56, 56, 0.25f, 0xFF00FF00u);
            Quad(w, 8, 8, 40, 40, 0.75f, 0xFFFF0000u);
        }
        RunQuads(w, {});
        EXPECT_EQ(scene->Rgb(30, 30), kGreen) << "order " << order;
        EXPECT_EQ(scene->Rgb(12, 12), kRed) << "order " << order;
        EXPECT_EQ(scene->Rgb(50, 50), kGreen) << "order " << order;
        // Depth is stored as z * 65536: 0.25 gives 16384 and 0.75 gives 49152. The overlap must
        // hold the nearer value whichever quad came first.
        EXPECT_EQ(scene->Depth(30, 30), 16384) << "order " << order;
        EXPECT_EQ(scene->Depth(12, 12), 49152) << "order " << order;
        // The quads overlap from 24 to 40 on both axes, so red loses 16 * 16 = 256 of its 1024
        // pixels and green loses none.
        EXPECT_EQ(scene->Count([](uint32_t c) { return c == kRed; }), 32 * 32 - 16 * 16);
        EXPECT_EQ(scene->Count([](uint32_t c) { return c == kGreen; }), 32 * 32);
    }
}

// The three draws share one scene on purpose: each one's outcome depends on the depth the previous
// one left behind.
TEST_P(SceneTest, DepthWriteOffAndDepthOffAreHonoured) {
    ExecuteBufferWriter w;
    Quad(w, 0, 0, 32, 32, 0.25f, 0xFFFF0000u);
    RunQuads(w, {{D3DRENDERSTATE_ZWRITEENABLE, 0}});
    EXPECT_EQ(scene->Rgb(10, 10), kRed);
    EXPECT_EQ(scene->Depth(10, 10), 0xFFFF);
    ExecuteBufferWriter w2;
    Quad(w2, 0, 0, 32, 32, 0.9f, 0xFF00FF00u);
    // Render states outlive a buffer, so depth writing has to be switched back on here. Green at
    // 0.9 is farther than the red at 0.25 and appears only because red left the depth at 0xFFFF.
    RunQuads(w2, {{D3DRENDERSTATE_ZWRITEENABLE, 1}});
    EXPECT_EQ(scene->Rgb(10, 10), kGreen);
    EXPECT_EQ(scene->Depth(10, 10), uint16_t(0.9f * 65536.0f));
    ExecuteBufferWriter w3;  // farther, but depth off: drawn, depth untouched
    Quad(w3, 0, 0, 32, 32, 0.95f, 0xFF0000FFu);
    RunQuads(w3, {{D3DRENDERSTATE_ZENABLE, 0}});
    EXPECT_EQ(scene->Rgb(10, 10), kBlue);
    EXPECT_EQ(scene->Depth(10, 10), uint16_t(0.9f * 65536.0f));
}

// Binding a transform must store the handle, not a copy of the matrix. The test changes the matrix
// after the binding and again between two executions of one uploaded buffer, and expects the quad
// to move both times.
TEST_P(SceneTest, PartMatrixSetAfterBindingIsReadWhenVerticesAreProcessed) {
    D3dMatrixHandle part = 0;
    ASSERT_EQ(scene->device->CreateMatrix(&part), kD3dOk);
    // Buffer 1 only binds the part's handle as the world transform.
    ExecuteBufferWriter bind;
    bind.StateTransform({{D3DTRANSFORMSTATE_WORLD, part},
                         {D3DTRANSFORMSTATE_VIEW, scene->view},
                         {D3DTRANSFORMSTATE_PROJECTION, scene->projection}});
    bind.Exit();
    ASSERT_EQ(scene->Run(bind), kD3dOk);
    // Buffer 2 processes and draws a quad at pixels 0..16 without binding.
    ExecuteBufferWriter draw;
    Quad(draw, 0, 0, 16, 16, 0.5f, 0xFFFF0000u);
    draw.ProcessVertices(D3DPROCESSVERTICES_TRANSFORM, 0, 0, 4);
    draw.Triangles({{0, 1, 2}, {0, 2, 3}});
    draw.Exit();
    // Uploading without executing fixes the buffer's contents before the matrix changes. The test
    // owns the returned buffer and releases it at the end.
    HostExecuteBuffer* buffer = scene->Upload(draw);
    // The matrix changes after both the binding and the buffer's creation:
    // 1.0 in clip x is 32 pixels right, -0.5 in clip y 16 pixels down.
    D3dMatrix moved = D3dIdentityMatrix();
    // Elements 12 and 13 hold the x and y translation, since Direct3D multiplies row vectors from
    // the left and keeps the translation in the fourth row.
    moved.m[12] = 1.0f;
    moved.m[13] = -0.5f;
    ASSERT_EQ(scene->device->SetMatrix(part, &moved), kD3dOk);
    ASSERT_EQ(scene->device->Execute(buffer, scene->viewport, D3DEXECUTE_CLIPPED), kD3dOk);
    // The quad moves from (0, 0) to (32, 16), so its old centre (8, 8) is empty and its new centre
    // is (40, 24). The count of 16 * 16 = 256 shows that no second copy was drawn.
    EXPECT_EQ(scene->Rgb(8, 8), kBlack);
    EXPECT_EQ(scene->Rgb(40, 24), kRed);
    EXPECT_EQ(scene->CountNot(kBlack), 256);
    // Updating the matrix again moves the next execution of the same buffer.
    moved.m[12] = 0.0f;
    moved.m[13] = 0.0f;
    scene->device->SetMatrix(part, &moved);
    scene->device->Execute(buffer, scene->viewport, D3DEXECUTE_CLIPPED);
    EXPECT_EQ(scene->Rgb(8, 8), kRed);
    buffer->Release();
}

TEST_P(SceneTest, NearPlaneClipsTrianglesCrossingIt) {
    // Perspective: w = view z, depth 0 at z = 1 (near), 1 at z = 100 (far).
    D3dMatrix p{};
    // With these entries depth is (100/99) * (z - 1) / z after the divide by w: 0 at z = 1, 1 at z
    // = 100, and 0.76 for the apex at z = 4.
    p.m[0] = 1.0f, p.m[5] = 1.0f, p.m[10] = 100.0f / 99.0f, p.m[11] = 1.0f, p.m[14] = -100.0f / 99.0f;
    scene->device->SetMatrix(scene->projection, &p);
    ExecuteBufferWriter w;
    w.AddLitVertex(-2.0f, -0.5f, 0.5f, 0xFFFF0000u);  // behind the near plane
    w.AddLitVertex(2.0f, -0.5f, 0.5f, 0xFFFF0000u);
    w.AddLitVertex(0.0f, 0.5f, 4.0f, 0xFFFF0000u);
    w.AddLitVertex(-1.0f, -1.0f, 0.5f, 0xFF00FF00u);  // wholly behind
    w.AddLitVertex(1.0f, -1.0f, 0.5f, 0xFF00FF00u);
    // This vertex and the two before it have z below 1, so the whole green triangle is dropped and
    // the green count below must be 0.
    w.AddLitVertex(0.0f, 1.0f, 0.25f, 0xFF00FF00u);
    scene->BindTransforms(w);
    w.ProcessVertices(D3DPROCESSVERTICES_TRANSFORM, 0, 0, 6);
    w.StateRender({{D3DRENDERSTATE_CULLMODE, D3DCULL_NONE}});
    w.Triangles({{0, 1, 2}, {3, 4, 5}});
    w.Exit();
    ASSERT_EQ(scene->Run(w), kD3dOk);
    // The visible part runs from the apex (32, 28) down to the near-plane
    // cut at y = 32 + 0.357 * 32 = 43.4.
    EXPECT_EQ(scene->Count([](uint32_t c) { return c == kGreen; }), 0);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            if (y < 28 || y > 43) {
                ASSERT_EQ(scene->Rgb(x, y), kBlack) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(scene->Rgb(32, 30), kRed);
    // The cut lies one seventh of the way from the base to the apex, where x runs from -1.71 to
    // 1.71 with w = 1. That is wider than the viewport, so row 43 is red from edge to edge.
    EXPECT_EQ(scene->Rgb(0, 43), kRed);
    EXPECT_EQ(scene->Rgb(63, 43), kRed);
    EXPECT_LT(scene->Depth(32, 43), 3000);     // close to the near plane (depth ~0.02)
    // One row below the apex 1/w is about 0.30, which gives a depth near 0.71, or roughly 46400,
    // comfortably above the bound.
    EXPECT_GT(scene->Depth(32, 29), 40000);    // close to the apex (0.76)
}

TEST_P(SceneTest, ViewportEdgesClipToTheViewportRectangle) {
    HostViewport* small = nullptr;
    scene->d3d->CreateViewport(&small);
    scene->device->AddViewport(small);
    D3dViewport2Data vp;
    vp.x = 16, vp.y = 8, vp.width = 32, vp.height = 40;
    ASSERT_EQ(small->SetViewport2(&vp), kD3dOk);
    ExecuteBufferWriter w;
    // Clip coordinates are relative to the small viewport. The slanted edge is the line x - y = 2,
    // which passes through the viewport's bottom-right corner (1, -1), so the triangle covers the
    // whole rectangle and reaches far beyond it on the other sides.
    w.AddLitVertex(-3.0f, 3.0f, 0.5f, 0xFFFFFFFFu);
    w.AddLitVertex(5.0f, 3.0f, 0.5f, 0xFFFFFFFFu);
    w.AddLitVertex(-3.0f, -5.0f, 0.5f, 0xFFFFFFFFu);
    scene->BindTransforms(w);
    w.ProcessVertices(D3DPROCESSVERTICES_TRANSFORM, 0, 0, 3);
    w.Triangles({{0, 1, 2}});
    w.Exit();
    ASSERT_EQ(scene->Run(w, small), kD3dOk);
    EXPECT_EQ(scene->Count([](uint32_t c) { return c == kWhite; }), 32 * 40);
    EXPECT_EQ(scene->Rgb(16, 8), kWhite);
    // The viewport spans columns 16 to 47 and rows 8 to 47, so this is its last pixel; the checks
    // below step just outside it.
    EXPECT_EQ(scene->Rgb(47, 47), kWhite);
    EXPECT_EQ(scene->Rgb(15, 8), kBlack);
    EXPECT_EQ(scene->Rgb(48, 47), kBlack);
    EXPECT_EQ(scene->Rgb(16, 48), kBlack);
    // The viewport is detached from the device before the test gives up its reference.
    scene->device->DeleteViewport(small);
    small->Release();
}

TEST_P(SceneTest, CounterClockwiseTrianglesAreCulledByDefault) {
    // Draws the same triangle in a fresh scene and returns how many pixels it covered. A cull
    // value of 0 stands for leaving the device's default in place.
    auto draw = [&](uint32_t cull) {
        scene = std::make_unique<OffscreenScene>(Bpp());
        ExecuteBufferWriter w;
        V(w, 0, 0, 0.5f, 0xFFFFFFFFu);
        V(w, 0, 64, 0.5f, 0xFFFFFFFFu);  // counter-clockwise on screen
        V(w, 64, 0, 0.5f, 0xFFFFFFFFu);
        scene->BindTransforms(w);
        w.ProcessVertices(D3DPROCESSVERTICES_TRANSFORM, 0, 0, 3);
        if (cull) w.StateRender({{D3DRENDERSTATE_CULLMODE, cull}});
        w.Triangles({{0, 1, 2}});
        w.Exit();
        // Fatal assertions need a function returning void, and this lambda returns a count, so the
        // check is a non-fatal one.
        EXPECT_EQ(scene->Run(w), kD3dOk);
        return scene->CountNot(kBlack);
    };
    EXPECT_EQ(draw(0), 0);
    EXPECT_EQ(draw(D3DCULL_NONE), 2080);
    // Culling clockwise triangles must keep this counter-clockwise one, with the same 2080 pixels
    // as when nothing is culled.
    EXPECT_EQ(draw(D3DCULL_CW), 2080);
}

// 8x8 checkerboard: index 1 (red) and index 0 (keyed).
HostTexture* MakeCheckerTexture(HostD3DDevice* device, D3dTextureHandle* handle, bool sixteenBit) {
    // Both pixel arrays are filled whatever the format, and one of them is loaded. The caller
    // releases the returned texture.
    HostTexture* tex = HostTexture::Create();
    uint32_t pal[256] = {};
    pal[1] = kRed;
    uint8_t pixels8[64];
    uint8_t pixels16[128];
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Texels with an odd x + y are red, so texel (0, 0) is keyed and (1, 0) is red. That
            // leaves 32 texels of each kind.
            const bool red = ((x + y) & 1) != 0;
            pixels8[y * 8 + x] = red ? 1 : 0;
            const uint16_t p = red ? 0xF800 : 0x0000;
            // Written low byte first, as 16-bit pixels are stored: red 0xF800 becomes the bytes
            // 0x00, 0xF8.
            pixels16[(y * 8 + x) * 2] = uint8_t(p);
            pixels16[(y * 8 + x) * 2 + 1] = uint8_t(p >> 8);
        }
    }
    if (sixteenBit) {
        D3dTextureFormat f{false, 16, 0xF800, 0x07E0, 0x001F, 0};
        tex->LoadPixels(pixels16, 16, 8, 8, f, nullptr, true, 0, 0);
    } else {
        D3dTextureFormat f{true, 8, 0, 0, 0, 0};
        tex->LoadPixels(pixels8, 8, 8, 8, f, pal, true, 0, 0);
    }
    tex->GetHandle(device, handle);
    return tex;
}

TEST_P(SceneTest, ColourKeyedTextureLeavesKeyedTexelsTransparent) {
    for (bool sixteenBitTexture : {false, true}) {
        for (uint32_t keyOn : {1u, 0u}) {
            scene = std::make_unique<OffscreenScene>(Bpp());
            scene->FillRgb(kBlue);
            D3dTextureHandle handle = 0;
            HostTexture* tex = MakeCheckerTexture(scene->device, &handle, sixteenBitTexture);
            ExecuteBufferWriter w;
            // Eight texels stretch over 64 pixels, so a texel covers 8 by 8 pixels and pixel (12,
            // 4) falls into texel (1, 0). Nearest filtering in the states below keeps neighbouring
            // texels from mixing, which the exact counts need.
            Quad(w, 0, 0, 64, 64, 0.5f, 0xFFFFFFFFu);
            RunQuads(w, {{D3DRENDERSTATE_TEXTUREHANDLE, handle},
                         {D3DRENDERSTATE_TEXTUREMAPBLEND, D3DTBLEND_DECAL},
                         {D3DRENDERSTATE_TEXTUREMAG, D3DFILTER_NEAREST},
                         {D3DRENDERSTATE_COLORKEYENABLE, keyOn}});
            // With keying on, the background shows through the keyed texels. With it off they are
            // drawn in their own colour, which is black in both texture formats.
            const uint32_t keyed = keyOn ? kBlue : kBlack;
            EXPECT_EQ(scene->Rgb(4, 4), keyed) << sixteenBitTexture << keyOn;     // texel (0, 0)
            EXPECT_EQ(scene->Rgb(12, 4), kRed) << sixteenBitTexture << keyOn;     // texel (1, 0)
            EXPECT_EQ(scene->Rgb(12, 12), keyed) << sixteenBitTexture << keyOn;   // texel (1, 1)
            // 32 texels of 64 pixels make 2048, half of the target. The two counts together leave
            // no room for a third colour.
            EXPECT_EQ(scene->Count([](uint32_t c) { return c == kRed; }), 2048);
            EXPECT_EQ(scene->Count([&](uint32_t c) { return c == keyed; }), 2048);
            tex->Release();
        }
    }
}

TEST_P(SceneTest, TexturesArePerspectiveCorrect) {
    // Eight columns of distinct colours.
    HostTexture* tex = HostTexture::Create();
    // Texel column x holds palette index x, so the colour of a pixel tells which column was
    // sampled.
    uint32_t pal[256] = {};
    const uint32_t columns[8] = {kRed, kGreen, kBlue, kWhite, 0xFFFF00, 0x808080, 0x800080, 0x000000};
    uint8_t pixels[64];
    for (int i = 0; i < 8; ++i) pal[i] = columns[i];
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) pixels[y * 8 + x] = uint8_t(x);
    tex->LoadPixels(pixels, 8, 8, 8, D3dTextureFormat{true, 8, 0, 0, 0, 0}, pal, false, 0, 0);
    D3dTextureHandle handle = 0;
    tex->GetHandle(scene->device, &handle);
    ExecuteBufferWriter w;
    // Left edge near (1/w = 1), right edge far (1/w = 0.25).
    w.AddScreenVertex(0, 0, 0.5f, 1.0f, 0xFFFFFFFFu, 0xFF000000u, 0.0f, 0.0f);
    w.AddScreenVertex(64, 0, 0.5f, 0.25f, 0xFFFFFFFFu, 0xFF000000u, 1.0f, 0.0f);
    w.AddScreenVertex(64, 64, 0.5f, 0.25f, 0xFFFFFFFFu, 0xFF000000u, 1.0f, 1.0f);
    w.AddScreenVertex(0, 64, 0.5f, 1.0f, 0xFFFFFFFFu, 0xFF000000u, 0.0f, 1.0f);
    // The vertices are already in screen space, so they are copied, not transformed; this is what
    // lets the test choose 1/w freely.
    w.ProcessVertices(D3DPROCESSVERTICES_COPY, 0, 0, 4);
    w.StateRender({{D3DRENDERSTATE_TEXTUREHANDLE, handle},
                   {D3DRENDERSTATE_TEXTUREMAPBLEND, D3DTBLEND_DECAL},
                   {D3DRENDERSTATE_TEXTUREMAG, D3DFILTER_NEAREST}});
    w.Triangles({{0, 1, 2}, {0, 2, 3}});
    w.Exit();
    ASSERT_EQ(scene->Run(w), kD3dOk);
    // Halfway across the screen u = 0.125 / 0.625 = 0.2: texel 1 (green);
    // affine interpolation would give u = 0.5, texel 4.
    EXPECT_EQ(scene->Rgb(32, 32), kGreen);
    // At x = 1 the interpolated u is about 0.004, texel 0. At x = 63 it is 0.246 / 0.262 = 0.94,
    // and 0.94 * 8 = 7.5 falls into texel 7.
    EXPECT_EQ(scene->Rgb(1, 32), kRed);
    EXPECT_EQ(scene->Rgb(63, 32), 0x000000u);  // texel 7
    tex->Release();
}

// The texture is white, so modulation leaves the vertex colour as it is and the result depends on
// the vertex alpha and the blend factors.
TEST_P(SceneTest, ModulateAlphaBlendsTranslucentTriangles) {
    struct Case {
        const char* name;
        uint32_t enable, src, dest;
        bool blended;
    };
    // The second case expects blending although the enable state is 0: the factors decide. With
    // one and zero the source simply replaces the target, whatever its alpha.
    const Case cases[] = {
        {"enabled", 1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, true},
        {"factors without enable", 0, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, true},
        {"one/zero", 1, D3DBLEND_ONE, D3DBLEND_ZERO, false},
    };
    for (const Case& c : cases) {
        scene = std::make_unique<OffscreenScene>(Bpp(), Bpp() == 16);
        scene->FillRgb(kBlue);
        D3dTextureHandle handle = 0;
        HostTexture* tex = SolidTexture(4, kWhite, &handle);
        ExecuteBufferWriter w;
        Quad(w, 0, 0, 64, 64, 0.5f, 0x80FF0000u);
        RunQuads(w, {{D3DRENDERSTATE_TEXTUREHANDLE, handle},
                     {D3DRENDERSTATE_TEXTUREMAPBLEND, D3DTBLEND_MODULATEALPHA},
                     {D3DRENDERSTATE_ALPHABLENDENABLE, c.enable},
                     {D3DRENDERSTATE_SRCBLEND, c.src},
                     {D3DRENDERSTATE_DESTBLEND, c.dest}});
        // Alpha 0x80 keeps 128 of 255 parts of red and 127 of blue, which gives 0x80007F.
        const uint32_t expected = c.blended ? 0x80007F : kRed;
        EXPECT_TRUE(Near(scene->Rgb(20, 20), expected, Bpp() == 8 ? 2 : 9))
            << c.name << " " << std::hex << scene->Rgb(20, 20);
        EXPECT_EQ(scene->Count([&](uint32_t px) { return Near(px, expected, 9); }), 4096) << c.name;
        tex->Release();
    }
}

// Exact colours of the texture blend modes the game uses, alone and under
// (src-alpha, inv-src-alpha) blending, and of an untextured COPY pass (the
// translucent hex quads). Texel (200, 100, 48), vertex (128, 255, 64) with
// alpha 0x80, background blue; in 8-bit targets the nearest palette entry
// of the exact colour. Modulation is t * (v + 1) / 256 per channel
// (within one step of t * v / 255, below what the targets hold), blending
// is exact to the nearest step.
TEST_P(SceneTest, TextureBlendModesGiveTheirExactColours) {
    // Rounds a * b / 255 to the nearest integer without dividing, for inputs up to 255. For 200
    // and 128: 25600 + 128 = 25728, adding 25728 >> 8 = 100 gives 25828, and shifting by 8 leaves
    // 100.
    auto mul255 = [](uint32_t a, uint32_t b) { uint32_t t = a * b + 128; return (t + (t >> 8)) >> 8; };
    // The two products are at most a and 255 - a, so a channel's sum stays within 255 and cannot
    // carry into the next one. That is why the channels can be combined with a plain OR.
    auto blend = [&](uint32_t src, uint32_t dst, uint32_t a) {
        uint32_t out = 0;
        for (int sh = 0; sh <= 16; sh += 8)
            out |= (mul255((src >> sh) & 0xFF, a) + mul255((dst >> sh) & 0xFF, 255 - a)) << sh;
        return out;
    };
    auto to565 = [](uint32_t rgb) {
        // Low bits are cut off, not rounded: 200 becomes 25 in five bits and 100 becomes 25 in
        // six. The expansion back to eight bits makes the result comparable with what Rgb returns.
        const uint32_t p = (((rgb >> 16) & 0xFF) >> 3) << 11 | (((rgb >> 8) & 0xFF) >> 2) << 5 | ((rgb & 0xFF) >> 3);
        return ExpandPixel16(p, 0xF800, 0x07E0, 0x001F);
    };
    // What the target holds of a colour: 5-6-5 bits, or the palette entry the
    // inverse table picks.
    InversePalette inverse;
    // An 8-bit scene is created just for its palette and is gone at the end of this statement.
    // This happens for 16-bit runs too, where the table then goes unused.
    inverse.SetPalette(OffscreenScene(8).palette);
    auto stored = [&](uint32_t rgb) {
        if (Bpp() == 16) return to565(rgb);
        return inverse.Rgb(inverse.Lookup((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    };
    // The vertex channels plus one are 129, 256 and 65, so the modulated colour is (100, 100, 12).
    // Blended over blue at alpha 0x80 that becomes (50, 50, 133).
    const uint32_t texel = 0xC86430, modulated = (200 * 129 >> 8) << 16 | (100 * 256 >> 8) << 8 | (48 * 65 >> 8);
    struct Case {
        const char* name;
        bool textured;
        uint32_t mode;
        bool blended;
        uint32_t expected;
    };
    // Expected values are exact 8-bit results; stored() turns them into what the target can hold.
    // Textured decal and copy ignore the vertex alpha even while blending is on, whereas the
    // modulating modes and the untextured copy blend with it.
    const Case cases[] = {
        {"decal", true, D3DTBLEND_DECAL, false, texel},
        {"decal, blending on: the texel is opaque", true, D3DTBLEND_DECAL, true, texel},
        {"copy", true, D3DTBLEND_COPY, true, texel},
        {"modulate", true, D3DTBLEND_MODULATE, false, modulated},
        {"modulate, vertex alpha blends", true, D3DTBLEND_MODULATE, true, blend(modulated, kBlue, 0x80)},
        {"modulate-alpha", true, D3DTBLEND_MODULATEALPHA, true, blend(modulated, kBlue, 0x80)},
        {"untextured copy", false, D3DTBLEND_COPY, true, blend(0x80FF40, kBlue, 0x80)},
    };
    for (const Case& c : cases) {
        scene = std::make_unique<OffscreenScene>(Bpp(), Bpp() == 16);
        scene->FillRgb(kBlue);
        D3dTextureHandle handle = 0;
        HostTexture* tex = SolidTexture(9, texel, &handle);
        ExecuteBufferWriter w;
        Quad(w, 0, 0, 64, 64, 0.5f, 0x8080FF40u);
        RunQuads(w, {{D3DRENDERSTATE_TEXTUREHANDLE, c.textured ? handle : 0u},
                     {D3DRENDERSTATE_TEXTUREMAPBLEND, c.mode},
                     {D3DRENDERSTATE_ALPHABLENDENABLE, c.blended ? 1u : 0u},
                     {D3DRENDERSTATE_SRCBLEND, c.blended ? D3DBLEND_SRCALPHA : D3DBLEND_ONE},
                     {D3DRENDERSTATE_DESTBLEND, c.blended ? D3DBLEND_INVSRCALPHA : D3DBLEND_ZERO}});
        const uint32_t expected = stored(c.expected);
        EXPECT_EQ(scene->Rgb(20, 20), expected) << c.name << std::hex << " got " << scene->Rgb(20, 20);
        // The exact match over all 4096 pixels also rules out seams along the diagonal shared by
        // the quad's two triangles.
        EXPECT_EQ(scene->Count([&](uint32_t px) { return px == expected; }), 4096) << c.name;
        tex->Release();
    }
}

TEST_P(SceneTest, StippledAlphaDrawsAShareOfPixelsByAlpha) {
    // The share is alpha / 256 of the 4096 pixels: 0x40 gives 64 / 256 * 4096 = 1024. Alpha 0xFF
    // is the exception and fills every pixel.
    const std::pair<uint32_t, int> cases[] = {{0x80u, 2048}, {0xFFu, 4096}, {0x00u, 0}, {0x40u, 1024}};
    for (const auto& [alpha, expected] : cases) {
        scene = std::make_unique<OffscreenScene>(Bpp());
        scene->FillRgb(kBlue);
        ExecuteBufferWriter w;
        Quad(w, 0, 0, 64, 64, 0.5f, (alpha << 24) | kRed);
        RunQuads(w, {{D3DRENDERSTATE_STIPPLEDALPHA, 1}, {D3DRENDERSTATE_ZWRITEENABLE, 0}});
        EXPECT_EQ(scene->Count([](uint32_t c) { return c == kRed; }), expected) << std::hex << alpha;
        // The remaining pixels must be untouched blue, which shows that stippling skips pixels and
        // does not mix colours.
        EXPECT_EQ(scene->Count([](uint32_t c) { return c == kBlue; }), 4096 - expected) << std::hex << alpha;
        if (alpha == 0x80) {
            // A fine pattern: every 4x4 block holds exactly half.
            int inBlock = 0;
            // The block starts at multiples of four in both directions, so it is aligned with a 4
            // by 4 pattern.
            for (int y = 8; y < 12; ++y)
                for (int x = 20; x < 24; ++x) inBlock += scene->Rgb(x, y) == kRed;
            EXPECT_EQ(inBlock, 8);
        }
    }
}

TEST_P(SceneTest, VertexFogBlendsTowardsTheFogColourBySpecularAlpha) {
    ExecuteBufferWriter w;
    // The alpha byte of the specular colour is the share of the vertex colour that survives: 0x00
    // leaves pure fog colour, 0xFF no fog at all.
    Quad(w, 0, 0, 32, 32, 0.5f, 0xFFFF0000u, 0x00000000u);   // fully fogged
    Quad(w, 32, 0, 64, 32, 0.5f, 0xFFFF0000u, 0xFF000000u);  // no fog
    Quad(w, 0, 32, 32, 64, 0.5f, 0xFFFF0000u, 0x80000000u);  // half
    RunQuads(w, {{D3DRENDERSTATE_FOGENABLE, 1}, {D3DRENDERSTATE_FOGCOLOR, kWhite}});
    EXPECT_EQ(scene->Rgb(10, 10), kWhite);
    EXPECT_EQ(scene->Rgb(40, 10), kRed);
    // Half fog keeps red at 255 and lifts green and blue to about 127. In 8 bits the allowance of
    // 26 is half the gap of 51 between evenly spaced palette levels.
    EXPECT_TRUE(Near(scene->Rgb(10, 40), 0xFF7F7F, Bpp() == 16 ? 9 : 26)) << std::hex << scene->Rgb(10, 40);
    // Fog off: the same vertices stay red.
    scene = std::make_unique<OffscreenScene>(Bpp());
    ExecuteBufferWriter off;
    Quad(off, 0, 0, 32, 32, 0.5f, 0xFFFF0000u, 0x00000000u);
    RunQuads(off, {{D3DRENDERSTATE_FOGENABLE, 0}});
    EXPECT_EQ(scene->Rgb(10, 10), kRed);
}

TEST_P(SceneTest, SpecularIsAddedWhenEnabled) {
    ExecuteBufferWriter w;
    Quad(w, 0, 0, 64, 64, 0.5f, 0xFF0000FFu, 0xFFFF0000u);
    RunQuads(w, {{D3DRENDERSTATE_SPECULARENABLE, 1}});
    // Red specular is added to the blue vertex colour channel by channel, giving magenta with
    // neither part weakened.
    EXPECT_EQ(scene->Rgb(10, 10), 0xFF00FFu);
}

// Fog and specular change across a span, not only from row to row: a quad
// whose left edge is fully fogged (or has no specular) and whose right edge
// has none (or full red specular) shades each pixel by its own place.
TEST_P(SceneTest, FogAndSpecularFollowTheirGradientsAlongARow) {
    // The four vertices follow the corner order of Quad, so RunQuads can draw them, but left and
    // right corners carry different specular values.
    const auto gradientQuad = [](ExecuteBufferWriter& w, uint32_t argb, uint32_t leftSpecular,
                                 uint32_t rightSpecular) {
        V(w, 0, 0, 0.5f, argb, leftSpecular);
        V(w, 64, 0, 0.5f, argb, rightSpecular);
        V(w, 64, 64, 0.5f, argb, rightSpecular);
        V(w, 0, 64, 0.5f, argb, leftSpecular);
    };
    // Both readers sample row 20. Green measures the white fog over red, and red measures the
    // specular over blue, because the base colour has none of that channel.
    const auto green = [&](int x) { return int((scene->Rgb(x, 20) >> 8) & 0xFF); };
    const auto red = [&](int x) { return int((scene->Rgb(x, 20) >> 16) & 0xFF); };
    {
        ExecuteBufferWriter w;  // red fogged towards white on the left
        gradientQuad(w, 0xFFFF0000u, 0x00000000u, 0xFF000000u);
        RunQuads(w, {{D3DRENDERSTATE_FOGENABLE, 1}, {D3DRENDERSTATE_FOGCOLOR, kWhite}});
        EXPECT_GT(green(4), 200);
        // The fog share falls evenly from 1 at x = 0 to 0 at x = 64. That gives about 239 at x =
        // 4, 127 at x = 32 and 16 at x = 60, so the outer bounds leave room for the coarse
        // palette.
        EXPECT_NEAR(green(32), 127, Bpp() == 16 ? 12 : 40);
        EXPECT_LT(green(60), 40);
        EXPECT_GT(green(16), green(48));
    }
    scene = std::make_unique<OffscreenScene>(Bpp());
    {
        ExecuteBufferWriter w;  // blue with red specular growing to the right
        gradientQuad(w, 0xFF0000FFu, 0xFF000000u, 0xFFFF0000u);
        RunQuads(w, {{D3DRENDERSTATE_SPECULARENABLE, 1}});
        EXPECT_LT(red(4), 40);
        EXPECT_NEAR(red(32), 127, Bpp() == 16 ? 12 : 40);
        EXPECT_GT(red(60), 200);
        EXPECT_LT(red(16), red(48));
    }
}

TEST_P(SceneTest, LinesAndPointsFromPrimitivesAndBuffers) {
    // Transformed line list and point list.
    uint8_t vertices[5 * 32] = {};
    // Writes one 32-byte transformed vertex: position, 1/w of 1, colour, and a specular whose full
    // alpha means no fog. Texture coordinates keep the zeros of the array.
    auto put = [&](int i, float x, float y, float z, uint32_t color) {
        uint8_t* p = vertices + i * 32;
        StoreF32LE(p, x), StoreF32LE(p + 4, y), StoreF32LE(p + 8, z), StoreF32LE(p + 12, 1.0f);
        StoreU32LE(p + 16, color), StoreU32LE(p + 20, 0xFF000000u);
    };
    put(0, 10, 20, 0.5f, 0xFFFF0000u);
    put(1, 30, 20, 0.5f, 0xFFFF0000u);
    put(2, 0, 40, 0.5f, 0xFF0000FFu);
    put(3, 9, 49, 0.5f, 0xFF0000FFu);
    ASSERT_EQ(scene->device->DrawPrimitive(D3DPT_LINELIST, D3DVT_TLVERTEX, vertices, 4, D3DDP_DONOTUPDATEEXTENTS),
              kD3dOk);
    // Both end points are drawn: x from 10 to 30 makes 21 pixels, and the diagonal from (0, 40) to
    // (9, 49) makes 10.
    EXPECT_EQ(scene->Count([](uint32_t c) { return c == kRed; }), 21);
    for (int x = 10; x <= 30; ++x) EXPECT_EQ(scene->Rgb(x, 20), kRed) << x;
    EXPECT_EQ(scene->Count([](uint32_t c) { return c == kBlue; }), 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(scene->Rgb(i, 40 + i), kBlue) << i;

    // Reuses the first slots of the vertex array. The lines stay in the target, and the depth they
    // wrote is needed by the point test further down.
    put(0, 5, 5, 0.5f, 0xFF00FF00u);
    put(1, 60, 60, 0.5f, 0xFF00FF00u);
    put(2, 50, 6, 0.5f, 0xFF00FF00u);
    ASSERT_EQ(scene->device->DrawPrimitive(D3DPT_POINTLIST, D3DVT_TLVERTEX, vertices, 3, 0), kD3dOk);
    EXPECT_EQ(scene->Count([](uint32_t c) { return c == kGreen; }), 3);
    EXPECT_EQ(scene->Rgb(60, 60), kGreen);

    // Points are depth tested: one behind what is there is not drawn.
    put(0, 20, 20, 0.9f, 0xFFFFFFFFu);  // behind the red line (0.5)
    put(1, 40, 40, 0.1f, 0xFFFFFFFFu);
    ASSERT_EQ(scene->device->DrawPrimitive(D3DPT_POINTLIST, D3DVT_TLVERTEX, vertices, 2, 0), kD3dOk);
    EXPECT_EQ(scene->Rgb(20, 20), kRed);
    EXPECT_EQ(scene->Rgb(40, 40), kWhite);

    // Lit vertices through the transforms, indexed.
    uint8_t lit[2 * 32] = {};
    // Lit vertices put the colour at offset 16 like transformed ones, but their positions are in
    // model space and still go through the transforms.
    StoreF32LE(lit, ClipX(0)), StoreF32LE(lit + 4, ClipY(60)), StoreF32LE(lit + 8, 0.5f);
    StoreU32LE(lit + 16, 0xFFFFFF00u);
    StoreF32LE(lit + 32, ClipX(63)), StoreF32LE(lit + 36, ClipY(60)), StoreF32LE(lit + 40, 0.5f);
    StoreU32LE(lit + 48, 0xFFFFFF00u);
    D3dMatrix identity = D3dIdentityMatrix();
    // Transform states 1 to 3 are world, view and projection. They are set on the device directly,
    // because no execute buffer binds them for this call.
    for (uint32_t s = 1; s <= 3; ++s) scene->device->SetTransform(s, &identity);
    const uint16_t indices[2] = {0, 1};
    ASSERT_EQ(scene->device->DrawIndexedPrimitive(D3DPT_LINELIST, D3DVT_LVERTEX, lit, 2, indices, 2, 0), kD3dOk);
    EXPECT_EQ(scene->Count([](uint32_t c) { return c == 0xFFFF00u; }), 64);
    // Index 2 is one past the two vertices supplied, so the call must be refused with an error and
    // not read beyond the array.
    const uint16_t bad[2] = {0, 2};
    EXPECT_EQ(scene->device->DrawIndexedPrimitive(D3DPT_LINELIST, D3DVT_LVERTEX, lit, 2, bad, 2, 0),
              kD3dInvalidParams);
    EXPECT_EQ(scene->device->DrawPrimitive(D3DPT_POINTLIST, D3DVT_VERTEX, lit, 2, 0), D3DERR_INVALIDVERTEXTYPE);

    // A line instruction inside an execute buffer.
    ExecuteBufferWriter w;
    V(w, 2, 62, 0.5f, 0xFFFF00FFu);
    V(w, 12, 62, 0.5f, 0xFFFF00FFu);
    scene->BindTransforms(w);
    w.ProcessVertices(D3DPROCESSVERTICES_TRANSFORM, 0, 0, 2);
    w.Lines({{0, 1}});
    w.Exit();
    ASSERT_EQ(scene->Run(w), kD3dOk);
    // The line runs from x = 2 to x = 12 with both ends drawn, the same end-point rule as for
    // direct primitives.
    EXPECT_EQ(scene->Count([](uint32_t c) { return c == 0xFF00FFu; }), 11);
}

TEST_P(SceneTest, ScaleFormViewportWithZeroDepthRangeStillDraws) {
    HostViewport* closeUp = nullptr;
    scene->d3d->CreateViewport(&closeUp);
    scene->device->AddViewport(closeUp);
    D3dViewportData vp;
    vp.x = 0, vp.y = 0, vp.width = 64, vp.height = 64;
    // A scale of 32 maps clip -1 to 1 onto 64 pixels, the full width. Both depth limits are 0, a
    // range that would flatten or reject geometry if it were applied.
    vp.scaleX = 32, vp.scaleY = 32, vp.maxX = 1, vp.maxY = 1, vp.minZ = 0, vp.maxZ = 0;
    ASSERT_EQ(closeUp->SetViewport(&vp), kD3dOk);
    ExecuteBufferWriter w;
    V(w, 0, 0, 0.5f, 0xFFFF0000u);
    V(w, 64, 0, 0.5f, 0xFFFF0000u);
    V(w, 0, 64, 0.5f, 0xFFFF0000u);
    scene->BindTransforms(w);
    w.ProcessVertices(D3DPROCESSVERTICES_TRANSFORM, 0, 0, 3);
    w.Triangles({{0, 1, 2}});
    w.Exit();
    ASSERT_EQ(scene->Run(w, closeUp), kD3dOk);
    EXPECT_EQ(scene->Count([](uint32_t c) { return c == kRed; }), 2080);
    // The depth is still 0.5 * 65536, so the empty range neither scaled z nor clipped the triangle
    // away.
    EXPECT_EQ(scene->Depth(5, 5), 32768);
    scene->device->DeleteViewport(closeUp);
    closeUp->Release();
}

TEST_P(SceneTest, ViewportClearResetsDepthOverRectangles) {
    ExecuteBufferWriter w;
    // Drawing at depth 0 makes pixels that were not cleared easy to tell from cleared ones, which
    // read 0xFFFF.
    Quad(w, 0, 0, 64, 64, 0.0f, 0xFFFF0000u);
    RunQuads(w, {});
    ASSERT_EQ(scene->Depth(10, 10), 0);
    // Right and bottom edges are exclusive: the first rectangle clears column 15 but not column
    // 16. The second reaches to 100 and has to be cut off at the target's edge.
    const D3dRect rects[2] = {{0, 0, 16, 64}, {48, 60, 100, 100}};
    ASSERT_EQ(scene->viewport->Clear(2, rects, D3DCLEAR_ZBUFFER), kD3dOk);
    EXPECT_EQ(scene->Depth(0, 0), 0xFFFF);
    EXPECT_EQ(scene->Depth(15, 63), 0xFFFF);
    EXPECT_EQ(scene->Depth(16, 0), 0);
    EXPECT_EQ(scene->Depth(63, 63), 0xFFFF);
    EXPECT_EQ(scene->Depth(63, 59), 0);
    EXPECT_EQ(scene->Rgb(0, 0), kRed);  // colour untouched
}

// The single-threaded run comes first for each format, so in the default test order it becomes the
// reference that the 3 and 8 thread runs are compared with.
INSTANTIATE_TEST_SUITE_P(Targets, SceneTest,
                         ::testing::Values(SceneParam{16, 1}, SceneParam{16, 3}, SceneParam{16, 8},
                                           SceneParam{8, 1}, SceneParam{8, 3}, SceneParam{8, 8}),
                         [](const ::testing::TestParamInfo<SceneParam>& info) {
                             // gtest allows only letters, digits and underscores here. The text
                             // follows the slash at which TearDown cuts the name, so it does not
                             // affect the comparison key.
                             return (info.param.bpp == 16 ? std::string("Rgb565") : std::string("Palettised8")) +
                                    "Threads" + std::to_string(info.param.threads);
                         });

}  // namespace
}  // namespace velmora
