// Hostile geometry: slivers, huge and non-finite coordinates, absurd texture
// coordinates and 1/w values. Nothing may be written outside the target and
// depth buffer (both sit inside guard zones here), under the sanitizers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "host/d3d/direct3d.h"
#include "host/d3d/execute_buffer.h"
#include "host/d3d/host_texture.h"
#include "platform/base/byte_io.h"
#include "platform/base/game_random.h"
#include "support/execute_buffer_writer.h"

namespace velmora {
namespace {

// Draws forty rounds of seeded random geometry per bit depth, with roughly a third of the vertex
// pairs made extreme through Wild. A round writes vertices, render states, triangles and lines
// into an execute buffer, executes it, then passes the same vertex bytes to two direct primitive
// calls. Target and depth buffer are plain vectors filled with known patterns. They are inspected
// after the last round, so a failed check names the bit depth but not the round that caused it.
constexpr int kRobustW = 48, kRobustH = 40, kGuardRows = 8;

float Wild(int k) {
    switch (k % 12) {
        case 0: return std::numeric_limits<float>::quiet_NaN();
        case 1: return std::numeric_limits<float>::infinity();
        case 2: return -1e30f;
        case 3: return 1e-30f;
        case 4: return 7000.0f;
        case 5: return -9000.0f;
        default: return float(int(GameRand() % 4001) - 2000) / 100.0f;
    }
}

TEST(RobustnessTest, HostileTrianglesNeverWriteOutsideTheTargets) {
    for (uint32_t bpp : {16u, 8u}) {
        const int bytes = int(bpp / 8);
        std::vector<uint8_t> color(size_t(kRobustW * bytes) * (kRobustH + 2 * kGuardRows), 0xA5);
        std::vector<uint16_t> depth(size_t(kRobustW) * (kRobustH + 2 * kGuardRows), 0x5A5A);
        // The pitch equals the row width, so a write past a row's end lands in the next row, not
        // in a guard zone. At 16 bits pixel (0, 0) sits 8 * 96 = 768 bytes into the vector.
        RasterTarget t{color.data() + kGuardRows * kRobustW * bytes, kRobustW * bytes, kRobustW, kRobustH, bpp, 0, 0, 0, nullptr};
        if (bpp == 16) t.redMask = 0x7C00, t.greenMask = 0x03E0, t.blueMask = 0x001F;
        DepthTarget d{depth.data() + kGuardRows * kRobustW, kRobustW * 2, kRobustW, kRobustH};
        uint32_t palette[256];
        for (int i = 0; i < 256; ++i) palette[i] = uint32_t(i) * 0x010203u;
        FixedTargetAccess access(t, &d, palette);
        HostDirect3D* d3d = HostDirect3D::Create();
        HostD3DDevice* device = nullptr;
        ASSERT_EQ(d3d->CreateDevice(kSoftwareRgbDeviceGuid, &access, &device), kD3dOk);
        HostViewport* viewport = nullptr;
        d3d->CreateViewport(&viewport);
        device->AddViewport(viewport);
        D3dViewport2Data vp;
        // The viewport covers columns 4 to 43 and rows 2 to 37, leaving a border inside the target
        // that the depth check below relies on.
        vp.x = 4, vp.y = 2, vp.width = 40, vp.height = 36;
        viewport->SetViewport2(&vp);
        HostTexture* tex = HostTexture::Create();
        std::vector<uint8_t> texels(6 * 5, 3);  // not a power of two
        tex->LoadPixels(texels.data(), 6, 6, 5, D3dTextureFormat{true, 8, 0, 0, 0, 0}, palette, true, 0, 0);
        D3dTextureHandle th = 0;
        tex->GetHandle(device, &th);
        D3dMatrixHandle identity = 0;
        device->CreateMatrix(&identity);

        // Reseeding here starts both bit depths from the same random sequence.
        GameSrand(99);
        for (int round = 0; round < 40; ++round) {
            ExecuteBufferWriter w;
            for (int i = 0; i < 30; ++i) {
                // One choice serves a lit vertex and the screen vertex after it. Sane coordinates
                // run from -3.00 to 3.00, so many still fall outside the clip range of -1 to 1.
                const bool sane = GameRand() % 3 != 0;
                auto coord = [&]() { return sane ? float(int(GameRand() % 601) - 300) / 100.0f : Wild(int(GameRand())); };
                const float x = coord(), y = coord(), z = coord();
                w.AddLitVertex(x, y, z, 0x80000000u | GameRand(), GameRand(), coord() * 100.0f, coord());
                w.AddScreenVertex(coord() * 30.0f, coord() * 30.0f, coord(), sane ? 1.0f : Wild(int(GameRand())),
                                  GameRand(), GameRand(), coord(), coord() * 1000.0f);
            }
            w.StateTransform({{D3DTRANSFORMSTATE_WORLD, identity},
                              {D3DTRANSFORMSTATE_VIEW, identity},
                              {D3DTRANSFORMSTATE_PROJECTION, identity}});
            // Even rounds have no texture, so plain (0) and stippled (2) drawing is untextured,
            // while alpha blending (1) and fog with specular (3) are textured. With the filter's
            // cycle of three, the states repeat after 12 rounds.
            const uint32_t blend = round % 4;
            w.StateRender({{D3DRENDERSTATE_TEXTUREHANDLE, round % 2 ? th : 0u},
                           {D3DRENDERSTATE_TEXTUREMAG, round % 3 ? D3DFILTER_LINEAR : D3DFILTER_NEAREST},
                           {D3DRENDERSTATE_CULLMODE, D3DCULL_NONE},
                           {D3DRENDERSTATE_COLORKEYENABLE, 1},
                           {D3DRENDERSTATE_SRCBLEND, blend == 1 ? D3DBLEND_SRCALPHA : D3DBLEND_ONE},
                           {D3DRENDERSTATE_DESTBLEND, blend == 1 ? D3DBLEND_INVSRCALPHA : D3DBLEND_ZERO},
                           {D3DRENDERSTATE_STIPPLEDALPHA, blend == 2 ? 1u : 0u},
                           {D3DRENDERSTATE_FOGENABLE, blend == 3 ? 1u : 0u},
                           {D3DRENDERSTATE_SPECULARENABLE, blend == 3 ? 1u : 0u}});
            // Even vertices lit, odd ones transformed.
            for (uint16_t i = 0; i < 60; i += 2) w.ProcessVertices(D3DPROCESSVERTICES_TRANSFORM, i, i, 1);
            for (uint16_t i = 1; i < 60; i += 2) w.ProcessVertices(D3DPROCESSVERTICES_COPY, i, i, 1);
            for (int k = 0; k < 40; ++k) {
                // Even k picks lit vertices, odd k transformed ones: a remainder of 7 with k = 5
                // gives index 15. Indices may repeat, which gives degenerate triangles.
                const uint16_t a = uint16_t((GameRand() % 30) * 2 + (k & 1));
                const uint16_t b = uint16_t((GameRand() % 30) * 2 + (k & 1));
                const uint16_t c = uint16_t((GameRand() % 30) * 2 + (k & 1));
                w.Triangles({{a, b, c}});
            }
            w.Lines({{0, 2}, {1, 3}, {4, 6}});
            w.Exit();
            const std::vector<uint8_t> bufferBytes = w.Bytes();
            ExecuteBufferDesc desc;
            desc.flags = D3DDEB_BUFSIZE;
            desc.bufferSize = uint32_t(bufferBytes.size());
            HostExecuteBuffer* buffer = nullptr;
            ASSERT_EQ(device->CreateExecuteBuffer(&desc, &buffer), kD3dOk);
            ExecuteBufferDesc lock;
            buffer->Lock(&lock);
            std::memcpy(lock.data, bufferBytes.data(), bufferBytes.size());
            buffer->Unlock();
            ExecuteData data;
            data.vertexCount = w.VertexCount();
            data.instructionOffset = w.VertexBytes();
            data.instructionLength = w.InstructionBytes();
            buffer->SetExecuteData(&data);
            // The flag tells Direct3D that everything lies inside the viewport, which is untrue
            // here, so the bounds have to hold without help from clipping.
            EXPECT_EQ(device->Execute(buffer, viewport, D3DEXECUTE_UNCLIPPED), kD3dOk);
            buffer->Release();
            // Primitives with wild transformed vertices too.
            EXPECT_EQ(device->DrawPrimitive(D3DPT_LINESTRIP, D3DVT_TLVERTEX, bufferBytes.data() + 32, 20, 0), kD3dOk);
            // Vertices are 32 bytes and alternate between the two layouts. The strip above starts
            // one vertex in and the points start at zero, so both calls also read vertices written
            // in the other layout.
            EXPECT_EQ(device->DrawPrimitive(D3DPT_POINTLIST, D3DVT_LVERTEX, bufferBytes.data(), 20, 0), kD3dOk);
        }
        // Guard zones above and below are untouched, and nothing outside the
        // viewport rectangle was drawn.
        const size_t rowBytes = size_t(kRobustW * bytes);
        for (size_t i = 0; i < rowBytes * kGuardRows; ++i) {
            ASSERT_EQ(color[i], 0xA5) << bpp << " above " << i;
            ASSERT_EQ(color[color.size() - 1 - i], 0xA5) << bpp << " below " << i;
        }
        for (size_t i = 0; i < size_t(kRobustW) * kGuardRows; ++i) {
            ASSERT_EQ(depth[i], 0x5A5A) << bpp;
            ASSERT_EQ(depth[depth.size() - 1 - i], 0x5A5A) << bpp;
        }
        int touchedInside = 0;
        for (int y = 0; y < kRobustH; ++y) {
            for (int x = 0; x < kRobustW; ++x) {
                const bool inside = x >= 4 && x < 44 && y >= 2 && y < 38;
                const uint16_t dv = depth[size_t(kGuardRows + y) * kRobustW + x];
                if (!inside) {
                    ASSERT_EQ(dv, 0x5A5A) << bpp << " " << x << "," << y;
                }
                // A drawn depth that happens to equal 0x5A5A counts as untouched, so this is a
                // lower bound out of 40 * 36 = 1440 viewport pixels.
                touchedInside += inside && dv != 0x5A5A;
            }
        }
        EXPECT_GT(touchedInside, 100) << bpp;  // the sane part did draw
        tex->Release();
        device->DeleteViewport(viewport);
        viewport->Release();
        device->Release();
        d3d->Release();
    }
}

}  // namespace
}  // namespace velmora
