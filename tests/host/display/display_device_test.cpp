/*
 * Drives display devices, surfaces and palettes through their public calls and checks the result
 * codes, descriptions and pixels that come back. Tests of enumeration, modes and palettes create
 * the device directly, while the others take one from MakeDevice, already in exclusive full screen
 * at 640x480x16. Within a test the steps build on each other: a cooperative level comes before a
 * mode is set, and surfaces use up a video memory budget that later steps measure. The threaded
 * tests share surfaces between two threads and rely on join before the main thread reads what the
 * other one recorded.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "display_test_util.h"
#include "support/scoped_env.h"

namespace velmora {
namespace {

using testing::MakeDevice;
using testing::MakeSurface;

TEST(DisplayDevice, EnumeratesOnePrimaryDeviceWithThreeD) {
    int count = 0;
    bool primaryWithoutGuid = false;
    // The callback captures nothing, so its findings travel through the context pointer. Both
    // targets are locals that outlive the enumeration call.
    struct Ctx { int* count; bool* primary; } ctx{&count, &primaryWithoutGuid};
    ASSERT_EQ(EnumerateDisplayDevices(
                  [](const Guid* guid, const char*, const char*, void* c) {
                      auto* x = static_cast<Ctx*>(c);
                      // The flag below is overwritten on each call and tells only of the last
                      // device, so it needs the count of 1 to mean the sole device came without a
                      // GUID.
                      ++*x->count;
                      *x->primary = guid == nullptr;
                      return true;
                  },
                  &ctx),
              DD_OK);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(primaryWithoutGuid);
    RefPtr<DisplayDevice> dd;
    ASSERT_EQ(DisplayDevice::Create(nullptr, dd.Out()), DD_OK);
    DisplayCaps driver, emulation;
    ASSERT_EQ(dd->GetCaps(&driver, &emulation), DD_OK);
    EXPECT_TRUE(driver.caps & DDCAPS_3D);
    // Room for three 1024x768 pages at 16 bits: 786432 pixels * 2 bytes * 3 = 4718592 bytes.
    // Multiplying by the bits first still fits in 32 unsigned bits.
    EXPECT_GE(driver.vidMemTotal, 1024u * 768u * 16u * 3u / 8u);
    // A null GUID got the primary device above; one that matches no device must be refused, not
    // fall back to the primary.
    Guid other{1, 2, 3, {4}};
    RefPtr<DisplayDevice> none;
    EXPECT_EQ(DisplayDevice::Create(&other, none.Out()), DDERR_INVALIDDIRECTDRAWGUID);
}

TEST(DisplayDevice, OffersExactlyTheSixModes) {
    RefPtr<DisplayDevice> dd;
    ASSERT_EQ(DisplayDevice::Create(nullptr, dd.Out()), DD_OK);
    std::vector<std::vector<int32_t>> modes;
    dd->EnumDisplayModes(
        [](const SurfaceDesc& m, void* c) {
            static_cast<std::vector<std::vector<int32_t>>*>(c)->push_back(
                {m.width, m.height, int32_t(m.pixelFormat.bitCount)});
            return true;
        },
        &modes);
    // The vectors compare in order, so this fixes the sequence as well as the set: sizes ascend,
    // and 8 bits comes before 16 within a size.
    EXPECT_EQ(modes, (std::vector<std::vector<int32_t>>{
                         {640, 480, 8}, {640, 480, 16}, {800, 600, 8}, {800, 600, 16}, {1024, 768, 8}, {1024, 768, 16}}));
    // Each refused mode is wrong in one respect only: the first has a good depth but an unlisted
    // size, the second a good size but an unlisted depth.
    EXPECT_EQ(dd->SetDisplayMode(320, 240, 16), DDERR_INVALIDMODE);
    EXPECT_EQ(dd->SetDisplayMode(640, 480, 32), DDERR_INVALIDMODE);
    ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    ASSERT_EQ(dd->SetDisplayMode(800, 600, 8), DD_OK);
    SurfaceDesc mode;
    ASSERT_EQ(dd->GetDisplayMode(&mode), DD_OK);
    EXPECT_EQ(mode.width, 800);
    EXPECT_TRUE(IsPalettized8(mode.pixelFormat));
    ASSERT_EQ(dd->RestoreDisplayMode(), DD_OK);
    ASSERT_EQ(dd->GetDisplayMode(&mode), DD_OK);
    EXPECT_EQ(mode.pixelFormat.bitCount, 16u);  // the desktop's depth
    // Exclusive without full screen is refused even on a device that already holds the valid pair
    // of flags.
    EXPECT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE), DDERR_INVALIDPARAMS);
}

// A screen smaller than a mode does not offer it (a mode drawn larger than
// the screen is shrunk onto it, unreadable); the smallest mode is offered on
// any screen.
TEST(DisplayDevice, OffersOnlyTheModesTheScreenShowsWhole) {
    struct Case {
        const char* screen;
        std::vector<int32_t> widths;  // of the modes offered, one per depth
    };
    // The 1024x700 screen is wide enough for 1024x768 but 68 rows short, so the height must be
    // checked too. The 320x200 screen holds none of the modes and still gets 640x480, at both
    // depths.
    const Case cases[] = {
        {"800x600", {640, 640, 800, 800}},
        {"1024x700", {640, 640, 800, 800}},
        {"1280x1024", {640, 640, 800, 800, 1024, 1024}},
        {"320x200", {640, 640}},
    };
    for (const Case& c : cases) {
        // The variable is set before the device is created, and each case makes its own device, so
        // no case sees the screen size of another.
        ScopedEnv env;
        env.Set("VELMORA_HEADLESS_SCREEN", c.screen);
        RefPtr<DisplayDevice> dd;
        ASSERT_EQ(DisplayDevice::Create(nullptr, dd.Out()), DD_OK);
        std::vector<int32_t> widths;
        dd->EnumDisplayModes(
            [](const SurfaceDesc& m, void* out) {
                static_cast<std::vector<int32_t>*>(out)->push_back(m.width);
                return true;
            },
            &widths);
        EXPECT_EQ(widths, c.widths) << c.screen;
        ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
        // Widths are listed in ascending order, so the last one tells whether the largest mode was
        // offered.
        const bool large = c.widths.back() == 1024;
        // Setting a mode must agree with the enumeration: one that was not listed is refused even
        // though other screens allow it.
        EXPECT_EQ(dd->SetDisplayMode(1024, 768, 16), large ? DD_OK : DDERR_INVALIDMODE) << c.screen;
        EXPECT_EQ(dd->SetDisplayMode(640, 480, 16), DD_OK) << c.screen;
    }
}

TEST(DisplayDevice, HighColourFormatIsData) {
    RefPtr<DisplayDevice> dd;
    ASSERT_EQ(DisplayDevice::Create(nullptr, dd.Out()), DD_OK);
    // The format is chosen before the mode is set, so the 16-bit mode below takes it up.
    dd->SetHighColorFormat(PixelFormatRgb555());
    ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    ASSERT_EQ(dd->SetDisplayMode(640, 480, 16), DD_OK);
    SurfaceDesc desc;
    // No pixel format is flagged, so the surface takes that of the mode. Its green mask then shows
    // which layout is in force: 0x03E0 has five bits, where 565 would give 0x07E0 with six.
    desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.caps = DDSCAPS_OFFSCREENPLAIN;
    desc.width = desc.height = 4;
    RefPtr<Surface> s;
    ASSERT_EQ(dd->CreateSurface(desc, s.Out()), DD_OK);
    EXPECT_EQ(s->Format().greenMask, 0x03E0u);
}

TEST(DisplayDevice, DepthBuffersTexturesAndMemoryPlacement) {
    auto dd = MakeDevice();
    SurfaceDesc z;
    z.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_ZBUFFERBITDEPTH;
    z.caps = DDSCAPS_ZBUFFER | DDSCAPS_SYSTEMMEMORY;
    z.width = 640;
    z.height = 480;
    z.zBufferBitDepth = 16;
    RefPtr<Surface> zbuf;
    ASSERT_EQ(dd->CreateSurface(z, zbuf.Out()), DD_OK);
    EXPECT_TRUE(IsZBufferFormat(zbuf->Format()));
    z.zBufferBitDepth = 24;
    RefPtr<Surface> deep;
    EXPECT_EQ(dd->CreateSurface(z, deep.Out()), DDERR_INVALIDPIXELFORMAT);

    auto target = MakeSurface(dd.Get(), 640, 480, PixelFormatRgb565(), DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE);
    ASSERT_EQ(target->AddAttachedSurface(zbuf.Get()), DD_OK);
    // Attaching the same depth buffer twice is an error, not a silent success.
    EXPECT_EQ(target->AddAttachedSurface(zbuf.Get()), DDERR_SURFACEALREADYATTACHED);
    RefPtr<Surface> attached;
    ASSERT_EQ(target->GetAttachedSurface(DDSCAPS_ZBUFFER, attached.Out()), DD_OK);
    EXPECT_EQ(attached.Get(), zbuf.Get());
    BltFx fx;
    fx.fillDepth = 0xFFFF;
    ASSERT_EQ(zbuf->Blt(nullptr, nullptr, nullptr, DDBLT_DEPTHFILL | DDBLT_WAIT, &fx), DD_OK);
    // Index 1234 is row 1, column 594 (1234 - 640), a pixel away from the edges that a fill
    // stopping after the first row would miss.
    EXPECT_EQ(testing::GetPixels(zbuf.Get())[1234], 0xFFFFu);

    auto tex8 = MakeSurface(dd.Get(), 64, 64, PixelFormatPalettized8(), DDSCAPS_TEXTURE);
    EXPECT_TRUE(IsPalettized8(tex8->Format()));
    // Four bits for each of red, green, blue and alpha. Comparing the whole format afterwards
    // shows that the alpha mask survives creation too.
    const PixelFormat argb4444{DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0x0F00, 0x00F0, 0x000F, 0xF000};
    auto tex16 = MakeSurface(dd.Get(), 64, 64, argb4444, DDSCAPS_TEXTURE);
    EXPECT_EQ(tex16->Format(), argb4444);

    uint32_t total = 0, free = 0;
    ASSERT_EQ(dd->GetAvailableVidMem(DDSCAPS_VIDEOMEMORY, &total, &free), DD_OK);
    // total - free is what existing surfaces occupy, so the new total leaves exactly 614400 bytes.
    // Once the next surface takes them, even 8x8 at 16 bits, 128 bytes, has no room.
    dd->SetVideoMemoryTotal(total - free + 640 * 480 * 2);  // room for one more 640x480x16
    auto fits = MakeSurface(dd.Get(), 640, 480, PixelFormatRgb565(), DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY);
    EXPECT_TRUE(fits->Caps() & DDSCAPS_VIDEOMEMORY);
    SurfaceDesc more;
    more.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    more.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY;
    more.width = more.height = 8;
    RefPtr<Surface> refused;
    EXPECT_EQ(dd->CreateSurface(more, refused.Out()), DDERR_OUTOFVIDEOMEMORY);
    more.caps = DDSCAPS_OFFSCREENPLAIN;  // no placement asked: system memory
    ASSERT_EQ(dd->CreateSurface(more, refused.Out()), DD_OK);
    EXPECT_TRUE(refused->Caps() & DDSCAPS_SYSTEMMEMORY);
    // This was the only reference, so the surface goes away here. The request refused above can
    // then succeed unchanged.
    fits.Reset();  // its video memory comes back
    more.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY;
    EXPECT_EQ(dd->CreateSurface(more, refused.Out()), DD_OK);

    SurfaceDesc bad;
    bad.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    bad.caps = DDSCAPS_OFFSCREENPLAIN;
    bad.width = 0;
    bad.height = 4;
    EXPECT_EQ(dd->CreateSurface(bad, refused.Out()), DDERR_INVALIDPARAMS);
    // The height is still the valid 4, so the width alone causes the refusal, and with a different
    // code from that of an empty surface.
    bad.width = 100000;
    EXPECT_EQ(dd->CreateSurface(bad, refused.Out()), DDERR_TOOBIGSIZE);
}

TEST(SurfaceLock, LockDescribesThePixelsAndUnlockMustMatch) {
    auto dd = MakeDevice();
    auto s = MakeSurface(dd.Get(), 10, 4, PixelFormatRgb565());
    EXPECT_EQ(s->Unlock(), DDERR_NOTLOCKED);
    SurfaceDesc whole, part;
    ASSERT_EQ(s->Lock(nullptr, &whole, DDLOCK_WAIT), DD_OK);
    // Ten pixels of two bytes each, with no padding at the end of a row.
    EXPECT_EQ(whole.pitch, 20);
    EXPECT_EQ(whole.width, 10);
    EXPECT_EQ(whole.pixelFormat, PixelFormatRgb565());
    // The locking thread may lock again (a rectangle) and blit.
    const DisplayRect r{2, 1, 4, 3};
    ASSERT_EQ(s->Lock(&r, &part, DDLOCK_WAIT), DD_OK);
    // The pointer of a rectangle lock is that of its top left pixel: one row of 20 bytes plus two
    // pixels of 2 bytes, 24 bytes in.
    EXPECT_EQ(static_cast<uint8_t*>(part.surface) - static_cast<uint8_t*>(whole.surface), 1 * 20 + 2 * 2);
    // Locks nest, so two locks take two unlocks and the third finds nothing to release.
    EXPECT_EQ(s->Unlock(), DD_OK);
    EXPECT_EQ(s->Unlock(), DD_OK);
    EXPECT_EQ(s->Unlock(), DDERR_NOTLOCKED);
    // The right edge is exclusive, so 11 reaches one column past a width of 10. The rectangle is
    // refused, not clipped.
    const DisplayRect outside{8, 0, 11, 1};
    EXPECT_EQ(s->Lock(&outside, &part, DDLOCK_WAIT), DDERR_INVALIDRECT);
}

TEST(SurfaceLock, AnotherThreadWaitsForTheLockOrIsToldItIsBusy) {
    auto dd = MakeDevice();
    auto s = MakeSurface(dd.Get(), 4, 4, PixelFormatRgb565());
    SurfaceView mine;
    ASSERT_EQ(s->LockView(&mine), DD_OK);
    HRESULT noWait = DD_OK, blit = DD_OK, unlockFromOther = DD_OK;
    // This thread joins at once and so holds its lock for the whole run of the other. The results
    // are stored there and checked after the join.
    std::thread([&] {
        SurfaceDesc d;
        noWait = s->Lock(nullptr, &d, 0);
        BltFx fx;
        blit = s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx);
        unlockFromOther = s->Unlock();
    }).join();
    EXPECT_EQ(noWait, DDERR_SURFACEBUSY);
    // The same lock gives a blit a different code from the one a refused lock gets.
    EXPECT_EQ(blit, DDERR_WASSTILLDRAWING);
    // A lock belongs to the thread that took it, so to another thread there is nothing to unlock.
    EXPECT_EQ(unlockFromOther, DDERR_NOTLOCKED);

    std::atomic<bool> drew{false};
    std::thread waiter([&] {
        SurfaceView v;
        if (s->LockView(&v, DDLOCK_WAIT) == DD_OK) {
            v.Row16(0)[0] = 0x1234;
            s->Unlock();
            drew = true;
        }
    });
    // Written while the lock is still held, so it comes before the waiter's 0x1234 whichever
    // thread runs first. Reading 0x1234 at the end therefore shows the waiter really wrote after
    // this lock ended.
    mine.Row16(0)[0] = 0x4321;
    s->Unlock();
    waiter.join();
    EXPECT_TRUE(drew);
    EXPECT_EQ(testing::GetPixels(s.Get())[0], 0x1234u);
}

TEST(Palette, EntriesInRangeOnly) {
    RefPtr<DisplayDevice> dd;
    ASSERT_EQ(DisplayDevice::Create(nullptr, dd.Out()), DD_OK);
    PaletteEntry initial[256];
    // Each entry encodes its own index, so a read at a wrong offset shows up: entry 253 must be
    // {253, 0, 2, 0}.
    for (int i = 0; i < 256; ++i) initial[i] = {uint8_t(i), 0, uint8_t(255 - i), 0};
    RefPtr<Palette> p;
    ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_INITIALIZE, initial, p.Out()), DD_OK);
    const PaletteEntry two[2] = {{1, 2, 3, 0x41}, {4, 5, 6, 0}};
    ASSERT_EQ(p->SetEntries(0, 254, 2, two), DD_OK);
    PaletteEntry got[3];
    ASSERT_EQ(p->GetEntries(0, 253, 3, got), DD_OK);
    EXPECT_EQ(got[0], (PaletteEntry{253, 0, 2, 0}));
    EXPECT_EQ(got[1], two[0]);
    EXPECT_EQ(got[2], two[1]);
    // Entries 255 and 256 are asked for, and the second does not exist. The whole call is refused,
    // as is a read that starts at 256.
    EXPECT_EQ(p->SetEntries(0, 255, 2, two), DDERR_INVALIDPARAMS);
    EXPECT_EQ(p->GetEntries(0, 256, 1, got), DDERR_INVALIDPARAMS);
    auto s16 = MakeSurface(dd.Get(), 2, 2, PixelFormatRgb565());
    EXPECT_EQ(s16->SetPalette(p.Get()), DDERR_NOTPALETTIZED);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// One thread keeps the back buffer locked while it blits onto the front;
// another blits between front and back meanwhile. Neither may hold one
// surface while waiting for the other, or both would wait for ever.
TEST(SurfaceLock, BlitsBetweenTwoSurfacesDoNotDeadlockWithALongLock) {
    auto dd = testing::MakeDevice();
    auto front = testing::MakeSurface(dd.Get(), 8, 8, PixelFormatRgb565());
    auto back = testing::MakeSurface(dd.Get(), 8, 8, PixelFormatRgb565());
    auto save = testing::MakeSurface(dd.Get(), 8, 8, PixelFormatRgb565());
    std::atomic<int> done{0};
    // This thread needs back and front together, then front and save, while the main thread holds
    // back and asks for front. A blit that kept front while waiting for back would block the main
    // thread, which could then never unlock back.
    std::thread cursor([&] {
        for (int i = 0; i < 2000; ++i) {
            front->Blt(nullptr, back.Get(), nullptr, DDBLT_WAIT, nullptr);
            save->BltFast(0, 0, front.Get(), nullptr, DDBLTFAST_WAIT);
        }
        ++done;
    });
    for (int i = 0; i < 2000; ++i) {
        SurfaceView v;
        ASSERT_EQ(back->LockView(&v), DD_OK);
        v.Row16(0)[0] = uint16_t(i);
        BltFx fx;
        fx.fillColor = uint32_t(i);
        const DisplayRect r{0, 0, 2, 2};
        EXPECT_EQ(front->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
        EXPECT_EQ(front->BltFast(4, 4, save.Get(), &r, DDBLTFAST_WAIT), DD_OK);
        back->Unlock();
    }
    // A deadlock shows as a test that hangs here or in the loop above, not as a failed
    // expectation.
    cursor.join();
    EXPECT_EQ(done.load(), 1);
}

}  // namespace
}  // namespace velmora
