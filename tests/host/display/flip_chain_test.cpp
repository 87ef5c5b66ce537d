/*
 * Checks a primary surface with one back buffer: what the two pages describe, how a flip exchanges
 * their memory, and when a flip or a second primary is refused. MakeChain sets the mode and
 * creates the pair, and each test then draws on the back buffer or flips through the front. The
 * surface objects keep their roles across a flip while the storage behind them changes places, so
 * the tests compare addresses from StorageOf and pixels from PixelAt before and after.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "display_test_util.h"

namespace velmora {
namespace {

using testing::MakeDevice;
using testing::MakeSurface;

// Members are destroyed in reverse order, so the references to the two pages are dropped before
// the one to the device.
struct Chain {
    RefPtr<DisplayDevice> dd;
    RefPtr<Surface> front;
    RefPtr<Surface> back;
};

// The description flags no size or format, so both pages take them from the mode set just before.
// The back buffer is not created separately; it comes attached to the front.
Chain MakeChain(int32_t bits = 16) {
    Chain c;
    c.dd = MakeDevice(640, 480, bits);
    SurfaceDesc desc;
    desc.flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE;
    desc.backBufferCount = 1;
    EXPECT_EQ(c.dd->CreateSurface(desc, c.front.Out()), DD_OK);
    EXPECT_EQ(c.front->GetAttachedSurface(DDSCAPS_BACKBUFFER, c.back.Out()), DD_OK);
    return c;
}

// Reads two bytes per pixel, so it suits only the 16-bit chains.
uint16_t PixelAt(Surface* s, int32_t x, int32_t y) {
    SurfaceView v;
    EXPECT_EQ(s->LockView(&v), DD_OK);
    const uint16_t p = v.Row16(y)[x];
    s->Unlock();
    return p;
}

// The address is for comparing only: the surface is unlocked again before it is returned, and the
// next flip gives that memory to the other page.
const uint8_t* StorageOf(Surface* s) {
    SurfaceDesc d;
    EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT), DD_OK);
    s->Unlock();
    return static_cast<const uint8_t*>(d.surface);
}

TEST(FlipChain, PrimaryAndBackBufferDescribeTheMode) {
    Chain c = MakeChain();
    SurfaceDesc front, back;
    ASSERT_EQ(c.front->GetSurfaceDesc(&front), DD_OK);
    ASSERT_EQ(c.back->GetSurfaceDesc(&back), DD_OK);
    EXPECT_EQ(front.width, 640);
    EXPECT_EQ(front.height, 480);
    // 640 pixels of two bytes each.
    EXPECT_EQ(front.pitch, 1280);
    EXPECT_EQ(back.pitch, 1280);
    EXPECT_EQ(front.pixelFormat, PixelFormatRgb565());
    EXPECT_EQ(front.pixelFormat.greenMask, 0x07E0u);
    EXPECT_TRUE(front.caps & DDSCAPS_PRIMARYSURFACE);
    EXPECT_TRUE(back.caps & DDSCAPS_BACKBUFFER);
    EXPECT_FALSE(back.caps & DDSCAPS_PRIMARYSURFACE);
    EXPECT_EQ(front.backBufferCount, 1u);
    // The interface surface of the same size shares the pitch.
    auto gui = MakeSurface(c.dd.Get(), 640, 480, front.pixelFormat, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY);
    EXPECT_EQ(gui->Pitch(), back.pitch);
}

TEST(FlipChain, FillKeyBlitAndTwoFlipsExchangeStorage) {
    Chain c = MakeChain();
    const uint8_t* firstFront = StorageOf(c.front.Get());
    const uint8_t* firstBack = StorageOf(c.back.Get());
    ASSERT_NE(firstFront, firstBack);

    BltFx fx;
    fx.fillColor = 0xF800;  // red
    ASSERT_EQ(c.back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    // A 2x2 sprite whose key colour (0x07E0) must not be copied.
    auto sprite = MakeSurface(c.dd.Get(), 2, 2, PixelFormatRgb565());
    // Values run row by row, so the two key pixels are at (1, 0) and (0, 1). Drawn at (10, 20),
    // they land on (11, 20) and (10, 21), which must stay red.
    testing::PutPixels(sprite.Get(), {0x001F, 0x07E0, 0x07E0, 0xFFFF});
    // Both ends of the key range are equal, so exactly one colour is left out.
    const ColorKey key{0x07E0, 0x07E0};
    ASSERT_EQ(sprite->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    ASSERT_EQ(c.back->BltFast(10, 20, sprite.Get(), nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);

    ASSERT_EQ(c.front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_EQ(StorageOf(c.front.Get()), firstBack);
    EXPECT_EQ(StorageOf(c.back.Get()), firstFront);
    EXPECT_EQ(PixelAt(c.front.Get(), 0, 0), 0xF800);
    EXPECT_EQ(PixelAt(c.front.Get(), 10, 20), 0x001F);
    EXPECT_EQ(PixelAt(c.front.Get(), 11, 20), 0xF800);  // keyed: kept the fill
    EXPECT_EQ(PixelAt(c.front.Get(), 10, 21), 0xF800);
    EXPECT_EQ(PixelAt(c.front.Get(), 11, 21), 0xFFFF);
    EXPECT_EQ(PixelAt(c.back.Get(), 0, 0), 0);  // the page shown before

    fx.fillColor = 0x001F;
    ASSERT_EQ(c.back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    // Naming the back buffer does the same as passing null. After this second flip both pages are
    // back on the memory they started with.
    ASSERT_EQ(c.front->Flip(c.back.Get(), DDFLIP_WAIT), DD_OK);
    EXPECT_EQ(StorageOf(c.front.Get()), firstFront);
    EXPECT_EQ(PixelAt(c.front.Get(), 0, 0), 0x001F);
    // The back buffer holds the frame of two flips ago.
    EXPECT_EQ(PixelAt(c.back.Get(), 0, 0), 0xF800);
    EXPECT_EQ(PixelAt(c.back.Get(), 10, 20), 0x001F);
}

TEST(FlipChain, RefusesWhatCannotFlip) {
    Chain c = MakeChain();
    EXPECT_EQ(c.back->Flip(nullptr, DDFLIP_WAIT), DDERR_NOTFLIPPABLE);
    // Same size and format as the chain's pages, so it is refused only because it does not belong
    // to the chain.
    auto other = MakeSurface(c.dd.Get(), 640, 480, PixelFormatRgb565());
    EXPECT_EQ(c.front->Flip(other.Get(), DDFLIP_WAIT), DDERR_INVALIDPARAMS);
    // A page still locked by the caller cannot change place.
    SurfaceDesc d;
    ASSERT_EQ(c.back->Lock(nullptr, &d, DDLOCK_WAIT), DD_OK);
    EXPECT_EQ(c.front->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACEBUSY);
    ASSERT_EQ(c.back->Unlock(), DD_OK);
    // The refused flip left the chain usable: once the page is unlocked, the same call succeeds.
    EXPECT_EQ(c.front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    // One primary per device.
    SurfaceDesc desc;
    desc.flags = DDSD_CAPS;
    desc.caps = DDSCAPS_PRIMARYSURFACE;
    RefPtr<Surface> second;
    EXPECT_EQ(c.dd->CreateSurface(desc, second.Out()), DDERR_PRIMARYSURFACEALREADYEXISTS);
    // Both references are dropped before the new attempt, so that the old primary is gone and its
    // place on the device is free.
    c.back.Reset();
    c.front.Reset();
    EXPECT_EQ(c.dd->CreateSurface(desc, second.Out()), DD_OK);
}

TEST(FlipChain, EightBitModeGivesPalettisedPagesThatTakeAPalette) {
    Chain c = MakeChain(8);
    EXPECT_TRUE(IsPalettized8(c.front->Format()));
    EXPECT_EQ(c.front->Pitch(), 640);
    RefPtr<Palette> palette;
    ASSERT_EQ(c.dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_INITIALIZE, nullptr, palette.Out()), DD_OK);
    EXPECT_EQ(c.front->SetPalette(palette.Get()), DD_OK);
    RefPtr<Palette> got;
    ASSERT_EQ(c.front->GetPalette(got.Out()), DD_OK);
    EXPECT_EQ(got.Get(), palette.Get());
    // The palette was set on the front alone; the back buffer does not report it as its own.
    EXPECT_EQ(c.back->GetPalette(got.Out()), DDERR_NOPALETTEATTACHED);
}

TEST(FlipChain, HeadlessRunOpensNoWindow) {
    // Unset and "0" both mean a run that may open a window, where the expectations below would not
    // hold.
    const char* headless = std::getenv("VELMORA_HEADLESS");
    if (!headless || std::string(headless) == "0") GTEST_SKIP() << "runs only headless";
    Chain c = MakeChain();
    // A picture is shown first, so that a window opened only on the first flip would be noticed.
    ASSERT_EQ(c.front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_TRUE(DisplayIsHeadless());
    EXPECT_FALSE(c.dd->HasPresenterWindow());
}

}  // namespace
}  // namespace velmora
