/*
 * Runs the exclusive mouse and the cursor set against real host surfaces and judges the result by
 * counting pixels. Each surface is first filled with one known colour, so cursor pixels and
 * restored background can be told apart by value. The first test follows a cursor through a page
 * flip; the second follows drawings on two page slots and the erase of one of them.
 */
#include <gtest/gtest.h>

#include "host/display/display_device.h"
#include "input_test_util.h"
#include "memory_screen.h"
#include "platform/input/host_surface_mouse_screen.h"

namespace velmora::testing {
namespace {

constexpr uint16_t kCursor = 0x7000;

// Locks the surface for the whole scan and unlocks it before returning, so later drawing is not
// blocked. It uses EXPECT because the ASSERT macros need a function that returns void.
int Count(Surface* surface, uint16_t value) {
    SurfaceView view;
    EXPECT_EQ(surface->LockView(&view), DD_OK);
    int n = 0;
    for (int32_t y = 0; y < view.height; ++y)
        for (int32_t x = 0; x < view.width; ++x) n += view.Row16(y)[x] == value;
    surface->Unlock();
    return n;
}

// Fills the whole surface, since no rectangles are passed. A failed ASSERT here leaves only this
// helper, not the calling test.
void Fill(Surface* surface, uint16_t value) {
    BltFx fx;
    fx.fillColor = value;
    ASSERT_EQ(surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
}

TEST_F(InputTest, ExclusiveMouseDrawsOnTheHostFlipChain) {
    RefPtr<DisplayDevice> device;
    ASSERT_EQ(DisplayDevice::Create(nullptr, device.Out()), DD_OK);
    ASSERT_EQ(device->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    ASSERT_EQ(device->SetDisplayMode(640, 480, 16), DD_OK);
    SurfaceDesc desc;
    desc.flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.backBufferCount = 1;
    RefPtr<Surface> front, back;
    ASSERT_EQ(device->CreateSurface(desc, front.Out()), DD_OK);
    ASSERT_EQ(front->GetAttachedSurface(DDSCAPS_BACKBUFFER, back.Out()), DD_OK);
    // The two pages get different colours, so the counts after the flip show which picture is on
    // which page.
    Fill(front.Get(), 0x1111);
    Fill(back.Get(), 0x2222);

    HostSurfaceMouseScreen screen(front.Get(), back.Get(), device.Get());
    FastMouse mouse;
    mouse.SetBitmapLoader([](const std::string&, CursorBitmap* out) {
        *out = MakeCursorBitmap(8, 8, 1, kCursor, kKey);
        return true;
    });
    ASSERT_EQ(mouse.Init(&screen, false), 1);
    CursorImage* image = mouse.LoadCursor("FINGER", kKey, 1, 1000, 0, 0);
    ASSERT_NE(image, nullptr);
    mouse.MoveTo(636, 100);  // partly off the right edge: 4 columns show
    mouse.SetCursor(image);
    // The screen is 640 wide, so at x 636 four of the eight columns fit: 4 * 8 = 32 pixels, less
    // one that does not show the cursor colour.
    EXPECT_EQ(Count(front.Get(), kCursor), 4 * 8 - 1);
    ASSERT_EQ(mouse.Flip(0), 0);
    // The new display page shows the cursor over the back page's picture;
    // the old page came back clean.
    EXPECT_EQ(Count(front.Get(), kCursor), 4 * 8 - 1);
    EXPECT_EQ(Count(front.Get(), 0x2222), 640 * 480 - (4 * 8 - 1));
    EXPECT_EQ(Count(back.Get(), kCursor), 0);
    EXPECT_EQ(Count(back.Get(), 0x1111), 640 * 480);
    // Freeing the cursor while it is displayed also takes it off the screen, so the whole front
    // page must be background again.
    mouse.FreeCursor(image);
    EXPECT_EQ(Count(front.Get(), 0x2222), 640 * 480);
}

}  // namespace
}  // namespace velmora::testing

#include "platform/input/cursor_set.h"

namespace velmora::testing {
namespace {

TEST_F(InputTest, CursorSetDrawsIntoAHostSurface) {
    RefPtr<DisplayDevice> device;
    ASSERT_EQ(DisplayDevice::Create(nullptr, device.Out()), DD_OK);
    SurfaceDesc desc;
    desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.caps = DDSCAPS_OFFSCREENPLAIN;
    desc.width = 16;
    desc.height = 12;
    desc.pixelFormat = PixelFormatRgb565();
    RefPtr<Surface> surface;
    ASSERT_EQ(device->CreateSurface(desc, surface.Out()), DD_OK);
    Fill(surface.Get(), 0x0101);
    int slot = 0;
    CursorSetHooks hooks;
    // Captures slot by reference, so assigning to the local variable below switches the page that
    // the cursor set sees. The hook must be removed before slot goes out of scope.
    hooks.currentDrawSlot = [&slot] { return slot; };
    SetCursorSetHooks(std::move(hooks));
    CursorSet set(5);
    ASSERT_EQ(set.LoadCursorImage(1, MakeCursorBitmap(4, 4, 1, kCursor, kKey), kKey, 1, 0, 0), 0);
    ASSERT_EQ(set.Select(1), 0);
    set.Draw(surface.Get(), 14, 10);  // the bottom-right 2x2 corner shows
    EXPECT_EQ(Count(surface.Get(), kCursor), 3);
    slot = 1;  // the other page's drawing
    set.Draw(surface.Get(), 0, 0);
    slot = 0;  // back on the first page: in 16 bits the erase takes the drawing before the last
    set.Erase(surface.Get());
    // The erase took away the corner drawing at (14,10) made under slot 0. The one at (0,0)
    // remains with 4 * 4 - 1 = 15 pixels, which leaves 192 - 15 = 177 of background.
    EXPECT_EQ(Count(surface.Get(), kCursor), 15);
    EXPECT_EQ(Count(surface.Get(), 0x0101), 16 * 12 - 15);
    SetCursorSetHooks({});
}

}  // namespace
}  // namespace velmora::testing
