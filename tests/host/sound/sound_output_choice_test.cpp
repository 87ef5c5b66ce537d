/*
 * Checks when the host opens a real audio output and when the sound device runs on a clock
 * instead. The table test hands HostEnvironment values straight to WantsAudioOutput, so it needs
 * no real environment. The fixture tests go through SoundDevice::Create with environment variables
 * set and a counting opener installed, then compare both the drive mode and the number of opens in
 * g_opened.
 */
#include "host/base/host_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/sound/sound_device.h"
#include "host/sound/sound_device_core.h"
#include "support/scoped_env.h"

namespace velmora::host {
namespace {

TEST(SoundOutputChoiceTest, HeadlessRunsNeverAskForAnAudioDevice) {
    // A null field stands for an unset variable and "" for one set but empty. The rows treat both
    // alike: an empty headless value leaves the sound on, and empty display names count as no
    // display. "0" also means not headless, while "yes" does.
    struct Case {
        const char* headless;
        const char* audio;
        const char* video;
        const char* x11;
        const char* wayland;
        bool wanted;
    } cases[] = {
        // A desktop session keeps its real device, whatever audio driver.
        {nullptr, nullptr, nullptr, ":0", nullptr, true},
        {nullptr, nullptr, nullptr, nullptr, "wayland-0", true},
        {"0", "alsa", "x11", ":0", nullptr, true},
        {"", "pulseaudio", nullptr, ":1", nullptr, true},
        // VELMORA_HEADLESS alone is enough, even with a display and no
        // audio driver named (the default device would be opened).
        {"1", nullptr, nullptr, ":0", nullptr, false},
        {"1", nullptr, nullptr, nullptr, nullptr, false},
        {"yes", "alsa", nullptr, ":0", "wayland-0", false},
        // No display at all.
        {nullptr, nullptr, nullptr, nullptr, nullptr, false},
        {nullptr, "alsa", nullptr, "", "", false},
        // SDL's windowless video drivers.
        {nullptr, nullptr, "dummy", ":0", nullptr, false},
        {nullptr, nullptr, "offscreen", ":0", nullptr, false},
        // The dummy audio driver.
        {nullptr, "dummy", nullptr, ":0", nullptr, false},
        {"0", "DUMMY", "x11", ":0", nullptr, false},
    };
    for (const Case& c : cases) {
        HostEnvironment env;
        env.headless = c.headless;
        env.audioDriver = c.audio;
        env.videoDriver = c.video;
        env.x11Display = c.x11;
        env.waylandDisplay = c.wayland;
        EXPECT_EQ(WantsAudioOutput(env), c.wanted)
            << "VELMORA_HEADLESS=" << (c.headless ? c.headless : "(unset)")
            << " SDL_AUDIODRIVER=" << (c.audio ? c.audio : "(unset)")
            << " SDL_VIDEODRIVER=" << (c.video ? c.video : "(unset)")
            << " DISPLAY=" << (c.x11 ? c.x11 : "(unset)");
    }
}

// A stand-in audio output that counts how often one was opened.
int g_opened = 0;
class FakeOutput final : public AudioOutput {};
// Returns a real object, so the caller sees a successful open, and ignores the core, so the count
// is all the tests learn from it.
std::unique_ptr<AudioOutput> OpenFake(SoundDeviceCore*) {
    ++g_opened;
    return std::make_unique<FakeOutput>();
}

class SoundOutputDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_opened = 0;
        // The opener must be swapped before a device is created. The old one is kept so that
        // TearDown can put it back for later tests.
        previous_ = SetAudioOutputOpener(&OpenFake);
    }
    void TearDown() override { SetAudioOutputOpener(previous_); }

    // The mode is read before Release, after which the device may be gone. If creation fails,
    // kManual comes back, which no test here expects, so the mode check fails as well.
    SoundDriveMode CreateAndRelease() {
        SoundDevice* device = nullptr;
        EXPECT_EQ(SoundDevice::Create(&device), kDsOk);
        if (!device) return SoundDriveMode::kManual;
        SoundDriveMode mode = device->DriveMode();
        device->Release();
        return mode;
    }

    ScopedEnv env_;
    AudioOutputOpener previous_ = nullptr;
};

TEST_F(SoundOutputDeviceTest, HeadlessDeviceRunsOnTheClockWithoutOpeningAudio) {
    env_.Set("VELMORA_HEADLESS", "1");
    env_.Set("SDL_AUDIODRIVER", nullptr);  // SDL would pick the system's default device
    env_.Set("SDL_VIDEODRIVER", nullptr);
    // With a display named, VELMORA_HEADLESS is the only reason left for the clock.
    env_.Set("DISPLAY", ":0");
    EXPECT_EQ(CreateAndRelease(), SoundDriveMode::kClocked);
    EXPECT_EQ(g_opened, 0) << "a headless run must not open an audio output";
}

TEST_F(SoundOutputDeviceTest, NoDisplayCountsAsHeadless) {
    env_.Set("VELMORA_HEADLESS", nullptr);
    env_.Set("SDL_AUDIODRIVER", nullptr);
    env_.Set("SDL_VIDEODRIVER", nullptr);
    env_.Set("DISPLAY", nullptr);
    // Either display variable alone counts as a desktop, so both are cleared, whatever the test
    // was started with.
    env_.Set("WAYLAND_DISPLAY", nullptr);
    EXPECT_EQ(CreateAndRelease(), SoundDriveMode::kClocked);
    EXPECT_EQ(g_opened, 0);
}

TEST_F(SoundOutputDeviceTest, DisplayedRunKeepsARealDevice) {
    env_.Set("VELMORA_HEADLESS", nullptr);
    env_.Set("SDL_AUDIODRIVER", nullptr);
    env_.Set("SDL_VIDEODRIVER", nullptr);
    env_.Set("DISPLAY", ":0");
    EXPECT_EQ(CreateAndRelease(), SoundDriveMode::kAuto);
    EXPECT_EQ(g_opened, 1);
}

}  // namespace
}  // namespace velmora::host
