/*
 * Plays a three-frame movie through the player and the display-device layer, with fakes for the
 * decoder and the window. Pixels are sampled from the primary surface in the middle of the movie,
 * through the window's peek hook, while the palette is read after the movie but before Detach
 * gives the display back. The manual clock is installed before the device is created and removed
 * after the device is released.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "host/display/display_device.h"
#include "platform/base/clock.h"
#include "platform/video/display_device_video_display.h"
#include "platform/video/video_player.h"
#include "video_fakes.h"

namespace velmora {
namespace {

using testing::FakeFrame;
using testing::FakeVideo;
using testing::FakeVideoLog;
using testing::FakeWindow;

// The player on the host display device (headless): frames land centred on
// the primary surface with the movie palette.
TEST(DisplayDeviceVideoDisplayTest, PlayerDrawsOnTheHostDisplay) {
    ManualClock clock(0);
    SetClock(&clock);
    DisplayDevice* device = nullptr;
    ASSERT_EQ(DisplayDevice::Create(nullptr, &device), DD_OK);
    device->SetCooperativeLevel(nullptr, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE);
    {
        // The inner scope destroys the player, then the display, before the device they draw on is
        // released.
        DisplayDeviceVideoDisplay display(device);
        FakeWindow window;
        VideoPlayer player;
        std::vector<FakeFrame> frames(3);
        for (int f = 0; f < 3; ++f) {
            frames[size_t(f)].pixels.assign(64 * 48, uint8_t(20 + f));
            frames[size_t(f)].palette.assign(768, uint8_t(100 + f));
        }
        FakeVideoLog log;
        player.SetVideoOpener([&](const char*) -> std::unique_ptr<HostVideo> {
            return std::make_unique<FakeVideo>(64, 48, frames, &log);
        });
        ASSERT_EQ(player.Attach(&window, &display, 640, 480), 1);
        ASSERT_NE(display.primary(), nullptr);

        std::vector<uint8_t> centre, corner;
        window.onPeek = [&](FakeWindow&) {
            // Samples once, after the second decode. A 64x48 video centred in 640x480 covers x
            // 288-351 and y 216-263, so (320, 240) lies inside it and (0, 0) on the black border.
            // A failing ASSERT here leaves only the lambda, not the test.
            if (log.decoded != 2 || !centre.empty()) return;
            SurfaceDesc desc;
            ASSERT_EQ(display.primary()->Lock(nullptr, &desc, DDLOCK_WAIT), DD_OK);
            const uint8_t* p = static_cast<const uint8_t*>(desc.surface);
            centre.assign(p + size_t(240) * desc.pitch + 320, p + size_t(240) * desc.pitch + 324);
            corner.assign(p, p + 4);
            display.primary()->Unlock();
        };
        ASSERT_EQ(player.PlayMovie("m", 0), 1);
        // The frame with index 1 was filled with 20 + 1 = 21.
        EXPECT_EQ(centre, std::vector<uint8_t>(4, 21));
        EXPECT_EQ(corner, std::vector<uint8_t>(4, 0));
        Palette* palette = nullptr;
        ASSERT_EQ(display.primary()->GetPalette(&palette), DD_OK);
        PaletteEntry entries[256];
        palette->GetEntries(0, 0, 256, entries);
        // The last frame's palette stays in place after the movie: 100 + 2 = 102.
        EXPECT_EQ(entries[100].red, 102);
        EXPECT_EQ(entries[100].flags, kPaletteNoCollapse);
        // GetPalette handed out a reference, which has to be given back.
        palette->Release();
        EXPECT_EQ(player.Detach(1), 1);
        EXPECT_EQ(display.primary(), nullptr);
    }
    device->Release();
    SetClock(nullptr);
}

}  // namespace
}  // namespace velmora
