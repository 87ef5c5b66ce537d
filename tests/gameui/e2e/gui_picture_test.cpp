// End to end: a 640 x 480 display at 16 and at 8 bits on the software
// device, the interface's art loaded from written sheets, a picture
// composed on the interface surface with every kind of primitive, sprite
// and font, depth-tested lines against a triangle the 3D device drew, the
// interface copied over the 3D picture and the cursor on top. The back
// buffer's hash is fixed per depth; a PNG of it is written on a mismatch.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gameui/art/gui_art.h"
#include "gameui/art/sprite_spans.h"
#include "gameui/cursor/game_cursor.h"
#include "gameui/draw2d/draw_locks.h"
#include "gameui/draw2d/draw_primitives.h"
#include "gameui/draw2d/draw_shapes.h"
#include "gameui/draw2d/gui_colours.h"
#include "gameui/draw2d/pixel_access.h"
#include "gameui/gui_display.h"
#include "gameui/text/bitmap_font.h"
#include "host/d3d/d3d_constants.h"
#include "host/d3d/execute_buffer.h"
#include "host/display/palette.h"
#include "host/display/surface.h"
#include "platform/input/game_key_filter.h"
#include "platform/input/mouse.h"
#include "render/framework/current_palette.h"
#include "support/execute_buffer_upload.h"
#include "support/execute_buffer_writer.h"
#include "support/surface_picture.h"

namespace velmora {
namespace {


class GuiPicture : public test::GuiDisplayTest, public ::testing::WithParamInterface<int> {};
INSTANTIATE_TEST_SUITE_P(Depths, GuiPicture, ::testing::Values(16, 8));

// The radar's map: a 64 x 64 sheet of diagonal bands of interface colours.
GuiSheet* MakeRadarMap() {
    const std::vector<uint8_t> palette = test::GuiArtPalette();
    auto* map = new GuiSheet(64, 64, palette.data());
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) map->pixels[size_t(y) * 64 + size_t(x)] = uint8_t(240 + ((x + y) / 6) % 12);
    map->BuildRows();
    if (GuiDisplayBits == 16) map->Make16Bit(1);
    return map;
}

// Draws everything of the interface onto the locked interface surface.
void ComposeInterface() {
    const ClipRect& screen = FullScreenClip;
    const GuiSprite* main = CurrentGuiSprites.main;
    // Panel background with frames and filled rows.
    FillRectRows(500, 0, 140, 480, GuiColours[12], screen);
    FillRectRows(0, 400, 500, 80, GuiColours[13], screen);
    DrawFrameRect(500, 0, 140, 480, GuiColours[36], screen);
    DrawFrameRect(2, 402, 496, 76, GuiColours[15], screen);
    DrawFrameRect(10, 410, 30, 1, GuiColours[1], screen);
    DrawFrameRect(10, 414, 30, 2, GuiColours[1], screen);
    DrawFrameRect(10, 418, 30, 3, GuiColours[1], screen);
    // Gauges: four styles, values across the range (13 clamps to 12).
    for (int style = 0; style < 4; ++style)
        for (int v = 0; v <= 13; v += 3) DrawGaugeBar(50 + v * 14, 410 + style * 6, v, style, 4, screen);
    // Every blitter.
    DrawPrimitiveTable.BlitSprite(main[221].x, main[221].y, main[221], screen, 1);
    DrawPrimitiveTable.BlitSprite(main[242].x, main[242].y, main[242], screen, 0);
    uint8_t remap[255];
    for (int i = 0; i < 255; ++i) remap[i] = uint8_t(224 + (i * 7) % 32);
    for (int i = 0; i < 8; ++i) {
        DrawPrimitiveTable.BlitSprite(260 + i * 20, 440, main[i], screen, 1);
        DrawPrimitiveTable.BlitSpriteRemap(260 + i * 20, 458, remap, main[i], screen);
    }
    DrawPrimitiveTable.BlitSpriteTiled(420, 430, 70, 40, 420, 430, 15, 15, main[3], screen, 1);
    GuiSprite mask = main[230];
    mask.x = 520, mask.y = 300;
    DrawPrimitiveTable.BlitSpriteMasked(520, 300, main[221], mask, screen, 0);
    GuiSprite window = main[230];
    window.x = 520, window.y = 180;
    SpriteSpans spans;
    spans.Build(window);
    DrawPrimitiveTable.BlitSprite(520, 180, main[230], screen, 1);
    // The map inside the face's window.
    DrawPrimitiveTable.BlitRotatedScaled(window, spans, 0.6f, 0.5f, 32.0f, 32.0f);
    // The three fonts.
    DrawPrimitiveTable.DrawText(0, GuiColours[1], 510, 30, "FONT 0: ORE 1234 rock 56", screen);
    DrawPrimitiveTable.DrawText(1, GuiColours[8], 510, 45, "Font 1: Goals ~ok", screen);
    DrawPrimitiveTable.DrawText(2, GuiColours[11], 510, 60, "Font 2: WIND", screen);
    DrawPrimitiveTable.DrawTextOpaque(2, GuiColours[0], GuiColours[8], 510, 80, "MESSAGE 7", screen);
    DrawPrimitiveTable.DrawTextOpaque(0, GuiColours[1], GuiColours[6], 510, 100, "NAV PT A", screen);
}

// A triangle at depth z (0..1) in the render target, drawn by the device.
void DrawTriangle(D3DAppInfo* info, float z) {
    BltFx fill;
    fill.fillDepth = 0xFFFF;
    ASSERT_TRUE(Succeeded(info->zBuffer->Blt(nullptr, nullptr, nullptr, DDBLT_DEPTHFILL | DDBLT_WAIT, &fill)));
    ExecuteBufferWriter w;
    w.AddScreenVertex(100, 60, z, 1.0f, 0xFF2060C0u);
    w.AddScreenVertex(420, 120, z, 1.0f, 0xFF2060C0u);
    w.AddScreenVertex(160, 360, z, 1.0f, 0xFF2060C0u);
    w.ProcessVertices(D3DPROCESSVERTICES_COPY, 0, 0, 3);
    w.StateRender({{D3DRENDERSTATE_TEXTUREHANDLE, 0},
                   {D3DRENDERSTATE_CULLMODE, D3DCULL_NONE},
                   {D3DRENDERSTATE_ZENABLE, 1},
                   {D3DRENDERSTATE_ZWRITEENABLE, 1},
                   {D3DRENDERSTATE_SHADEMODE, D3DSHADE_FLAT}});
    w.Triangles({{0, 1, 2}});
    w.Exit();
    HostExecuteBuffer* buffer = UploadExecuteBuffer(info->device, w);
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(info->device->BeginScene(), kD3dOk);
    EXPECT_EQ(info->device->Execute(buffer, info->viewport, D3DEXECUTE_CLIPPED), kD3dOk);
    ASSERT_EQ(info->device->EndScene(), kD3dOk);
    buffer->Release();
}

TEST_P(GuiPicture, TheInterfaceOverTheThreeDPicture) {
    const int bits = GetParam();
    ASSERT_TRUE(WriteSheets());
    ASSERT_TRUE(CreateDisplay(640, 480, bits)) << D3DAppLastErrorString();
    if (bits == 8) {
        // The sheets' palette is the display's: the indices show as drawn.
        const std::vector<uint8_t> p = test::GuiArtPalette();
        for (int i = 0; i < 256; ++i)
            CurrentPalette[i] = PaletteEntry{p[size_t(i) * 3], p[size_t(i) * 3 + 1], p[size_t(i) * 3 + 2], 0};
        CurrentPalette[0] = PaletteEntry{0, 0, 0, 0};
        if (PaletteObject) PaletteObject->SetEntries(0, 0, 256, CurrentPalette);
    }
    SelectGuiLayout(640);
    ASSERT_EQ(LoadGuiArt(), 1) << (test::GuiReports().empty() ? "" : test::GuiReports()[0]);
    InitGuiSprites();
    InitGuiFonts();
    RadarSheet = MakeRadarMap();

    // The interface surface, locked as the screen manager locks it.
    BltFx clear;
    ASSERT_TRUE(Succeeded(info_->guiSurface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &clear)));
    SurfaceDesc desc;
    ASSERT_TRUE(Succeeded(LockGuiSurface(info_->guiSurface, &desc)));
    AttachDrawTarget(desc.surface, desc.pitch, desc.width, desc.height);
    ComposeInterface();
    info_->guiSurface->Unlock();
    DetachDrawTargets();
    // The screen manager's own locked pass (its panels draw nothing yet)
    // leaves the surface unlocked and no target behind.
    DrawGameScreenGuiLocked();
    EXPECT_EQ(DrawTarget.pixelBase, nullptr);
    EXPECT_EQ(info_->guiSurface->Unlock(), DDERR_NOTLOCKED);
    EXPECT_TRUE(test::GuiReports().empty());

    // The 3D picture: a triangle, then two depth-tested lines across it.
    ASSERT_TRUE(Succeeded(info_->backBuffer->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &clear)));
    DrawTriangle(info_, 0.5f);
    ASSERT_EQ(LockRenderTargets(), 1);
    const uint16_t triangle = DepthRow(200)[200];
    ASSERT_LT(triangle, 0xFFFF);
    const ClipRect view{0, 0, 500, 400};
    auto at = [bits](int32_t x, int32_t y) -> uint32_t {
        return bits == 16 ? TargetRow<uint16_t>(y)[x] : TargetRow<uint8_t>(y)[x];
    };
    const uint32_t triangleColour = at(200, 188);
    DrawPrimitiveTable.DrawLineZ(40, 150, triangle + 2000, 460, 250, triangle + 2000, GuiColours[3], view);  // behind
    DrawPrimitiveTable.DrawLineZ(40, 250, triangle - 2000, 460, 150, triangle - 2000, GuiColours[5], view);  // in front
    const uint32_t red = bits == 16 ? GuiPalette16[GuiColours[3]] : GuiColours[3];
    const uint32_t green = bits == 16 ? GuiPalette16[GuiColours[5]] : GuiColours[5];
    EXPECT_EQ(at(200, 188), triangleColour);  // the line behind: hidden by the triangle
    EXPECT_EQ(at(40, 150), red);               // and drawn beside it
    EXPECT_EQ(at(250, 200), green);            // the line in front: drawn over it
    EXPECT_EQ(at(460, 150), green);
    EXPECT_EQ(DrawPrimitiveTable.BlitSpriteZ(200, 200, triangle - 1, CurrentGuiSprites.main[2], view), 1);
    EXPECT_EQ(DrawPrimitiveTable.BlitSpriteZ(200, 230, triangle + 1, CurrentGuiSprites.main[2], view), 0);
    UnlockRenderTargets();

    // The interface over the 3D picture (black is its key), then the cursor.
    ASSERT_TRUE(Succeeded(info_->backBuffer->Blt(nullptr, info_->guiSurface, nullptr, DDBLT_KEYSRC | DDBLT_WAIT, nullptr)));
    // The pointer reaches the game through its window message filter; the
    // shell's mouse record is flushed (as every screen change does) and
    // must not place the cursor.
    auto corner = [&] {
        std::vector<uint32_t> pixels;
        EXPECT_EQ(LockRenderTargets(), 1);
        for (int32_t y = 0; y < 32; ++y)
            for (int32_t x = 0; x < 32; ++x) pixels.push_back(at(x, y));
        UnlockRenderTargets();
        return pixels;
    };
    const std::vector<uint32_t> cornerBefore = corner();
    ProcessMouseMessage(kWmMouseMoveMessage, 300, 200);
    FlushMouseInput();
    GameKeyFilter(kWmMouseMoveMessage, 0, int64_t(200) << 16 | 300);
    SetGameCursor(6);
    DrawSoftwareCursor();
    EXPECT_EQ(corner(), cornerBefore) << "nothing of the cursor in the screen's corner";

    const uint64_t hash = test::HashSurface(info_->backBuffer);
    const uint64_t expected = bits == 16 ? 0x95747edc47ce0751ull : 0xbfeca146738e7313ull;
    if (hash != expected || test::SavePicturesAsked()) {
        const std::string path = test::SaveSurfacePicture(info_->backBuffer, "velmora_gui_picture_" + std::to_string(bits));
        if (hash != expected) ADD_FAILURE() << "back buffer hash " << std::hex << hash << ", picture at " << path;
    }
}

}  // namespace
}  // namespace velmora
