/*
 * Checks which drawing calls make the display show a picture, and with what pixels, palette and
 * window state. A factory installed in SetUp hands the display a presenter that writes what it
 * receives into one global record, and the tests compare that record before and after each call.
 * The factory must be in place before a test creates its device, and the record is cleared for
 * each test. Its fields are plain values without a lock, so the one threaded test joins before
 * reading them.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "display_test_util.h"
#include "host/display/display_core.h"

namespace velmora {
namespace {

// Records what the display asks its presenter to show.
struct Shown {
    int count = 0;
    uint32_t firstPixel = 0;
    uint32_t paletteEntry1 = 0;
    bool windowed = false;
    int32_t width = 0;
    bool fullscreen = false;
    int flips = 0;
    bool flipWaited = false;
};
// The display receives the presenter as a unique_ptr and the tests keep no handle on it, so the
// results live outside the object.
Shown g_shown;

class RecordingPresenter final : public FramePresenter {
public:
    void Present(const SurfaceView& front, const uint32_t* paletteArgb, bool windowed) override {
        ++g_shown.count;
        // In an 8-bit mode this is a palette index, in a 16-bit mode the colour itself.
        g_shown.firstPixel = BytesPerPixel(front.format) == 1 ? front.Row(0)[0] : front.Row16(0)[0];
        // Read at every depth, so a palette table of at least two entries has to come with 16-bit
        // pictures as well.
        g_shown.paletteEntry1 = paletteArgb[1];
        g_shown.windowed = windowed;
        g_shown.width = front.width;
    }
    void PresentFlip(const SurfaceView& front, const uint32_t* paletteArgb, bool windowed,
                     bool waitForRefresh) override {
        // A flip also passes through Present below, so count covers flips and copies together,
        // while flips counts the first kind alone.
        ++g_shown.flips;
        g_shown.flipWaited = waitForRefresh;
        Present(front, paletteArgb, windowed);
    }
    void SetFullscreen(bool fullscreen) override { g_shown.fullscreen = fullscreen; }
};

// The leading colons are needed: inside velmora, plain testing means velmora::testing, the
// helpers' namespace, not that of GoogleTest.
class PresenterTrigger : public ::testing::Test {
protected:
    void SetUp() override {
        g_shown = Shown{};
        SetPresenterFactory([]() -> std::unique_ptr<FramePresenter> { return std::make_unique<RecordingPresenter>(); });
    }
    void TearDown() override { SetPresenterFactory(nullptr); }

    // ASSERT_EQ can only be used in a function returning void, so the results go out through
    // references. A failure here ends this helper, not the test that called it.
    void MakeChain(RefPtr<DisplayDevice>& dd, RefPtr<Surface>& front, RefPtr<Surface>& back, int32_t bits) {
        dd = testing::MakeDevice(640, 480, bits);
        SurfaceDesc desc;
        desc.flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        desc.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        desc.backBufferCount = 1;
        ASSERT_EQ(dd->CreateSurface(desc, front.Out()), DD_OK);
        ASSERT_EQ(front->GetAttachedSurface(DDSCAPS_BACKBUFFER, back.Out()), DD_OK);
    }
};

TEST_F(PresenterTrigger, EveryFlipShowsTheNewFrontAndBackBufferWorkShowsNothing) {
    RefPtr<DisplayDevice> dd;
    RefPtr<Surface> front, back;
    MakeChain(dd, front, back, 16);
    BltFx fx;
    fx.fillColor = 0xF800;
    ASSERT_EQ(back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    // The fill went to a page that is not on screen, so nothing has been presented yet.
    EXPECT_EQ(g_shown.count, 0);
    ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_EQ(g_shown.count, 1);
    EXPECT_EQ(g_shown.firstPixel, 0xF800u);
    EXPECT_EQ(g_shown.width, 640);
    EXPECT_FALSE(g_shown.windowed);
    EXPECT_TRUE(g_shown.fullscreen);
    ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_EQ(g_shown.count, 2);
    // The second flip brings up the page that was in front at first, which was never drawn on and
    // is still zero.
    EXPECT_EQ(g_shown.firstPixel, 0u);
}

TEST_F(PresenterTrigger, AFlipWaitsForTheRefreshUnlessToldNotTo) {
    RefPtr<DisplayDevice> dd;
    RefPtr<Surface> front, back;
    MakeChain(dd, front, back, 16);
    const struct {
        // No flags at all still means waiting for the refresh; only DDFLIP_NOVSYNC turns that off,
        // even when combined with DDFLIP_WAIT.
        uint32_t flags;
        bool waits;
    } cases[] = {{DDFLIP_WAIT, true}, {0, true}, {DDFLIP_NOVSYNC, false}, {DDFLIP_WAIT | DDFLIP_NOVSYNC, false}};
    int flips = 0;
    for (const auto& c : cases) {
        ASSERT_EQ(front->Flip(nullptr, c.flags), DD_OK);
        EXPECT_EQ(g_shown.flips, ++flips);
        EXPECT_EQ(g_shown.flipWaited, c.waits) << c.flags;
    }
    // A copy onto the front is no flip.
    ASSERT_EQ(front->Blt(nullptr, back.Get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(g_shown.flips, flips);
    // Four flips and one copy: flips stays at 4 while count reaches 5.
    EXPECT_EQ(g_shown.count, flips + 1);
}

TEST_F(PresenterTrigger, CopiesOntoTheFrontAreShownInAWindow) {
    RefPtr<DisplayDevice> dd;
    ASSERT_EQ(DisplayDevice::Create(nullptr, dd.Out()), DD_OK);
    // Normal level and no mode set, unlike MakeDevice, which would enter full screen.
    ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    SurfaceDesc desc;
    desc.flags = DDSD_CAPS;
    desc.caps = DDSCAPS_PRIMARYSURFACE;
    RefPtr<Surface> front;
    ASSERT_EQ(dd->CreateSurface(desc, front.Out()), DD_OK);
    SurfaceDesc mode;
    ASSERT_EQ(dd->GetDisplayMode(&mode), DD_OK);
    EXPECT_EQ(front->Width(), mode.width);  // the primary stands for the desktop
    auto back = testing::MakeSurface(dd.Get(), 640, 480, front->Format());
    testing::PutPixels(back.Get(), std::vector<uint32_t>(640 * 480, 0x1234));
    const DisplayRect r{0, 0, 640, 480};
    ASSERT_EQ(front->Blt(&r, back.Get(), &r, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(g_shown.count, 1);
    EXPECT_TRUE(g_shown.windowed);
    EXPECT_FALSE(g_shown.fullscreen);
    EXPECT_EQ(g_shown.firstPixel, 0x1234u);
}

TEST_F(PresenterTrigger, APaletteChangeOnThePrimaryIsShownAtOnce) {
    RefPtr<DisplayDevice> dd;
    RefPtr<Surface> front, back;
    MakeChain(dd, front, back, 8);
    RefPtr<Palette> palette;
    ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT, nullptr, palette.Out()), DD_OK);
    ASSERT_EQ(front->SetPalette(palette.Get()), DD_OK);
    // The count is taken after attaching, so the test does not depend on whether SetPalette shows
    // a picture itself.
    const int afterAttach = g_shown.count;
    const PaletteEntry entry{0x12, 0x34, 0x56, 0};
    ASSERT_EQ(palette->SetEntries(0, 1, 1, &entry), DD_OK);
    EXPECT_EQ(g_shown.count, afterAttach + 1);
    // Opaque alpha, then red 0x12, green 0x34 and blue 0x56 from the entry.
    EXPECT_EQ(g_shown.paletteEntry1, 0xFF123456u);
    // A palette nobody shows changes nothing on screen.
    RefPtr<Palette> other;
    ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT, nullptr, other.Out()), DD_OK);
    ASSERT_EQ(other->SetEntries(0, 1, 1, &entry), DD_OK);
    EXPECT_EQ(g_shown.count, afterAttach + 1);
}

TEST_F(PresenterTrigger, ChangesFromAnotherThreadWaitForTheNextPresent) {
    RefPtr<DisplayDevice> dd;
    RefPtr<Surface> front, back;
    MakeChain(dd, front, back, 16);
    // The fill covers the pixel the presenter records, and the join ensures it is finished before
    // the count is read.
    std::thread([&] {
        BltFx fx;
        fx.fillColor = 0x07E0;
        const DisplayRect r{0, 0, 4, 4};
        front->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    }).join();
    EXPECT_EQ(g_shown.count, 0);
    SurfaceView v;
    // Nothing is written under this lock, so the green pixel recorded afterwards can only come
    // from the other thread's fill.
    ASSERT_EQ(front->LockView(&v), DD_OK);
    front->Unlock();  // an unlock of the primary on the owning thread shows it
    EXPECT_EQ(g_shown.count, 1);
    EXPECT_EQ(g_shown.firstPixel, 0x07E0u);
}

}  // namespace
}  // namespace velmora
