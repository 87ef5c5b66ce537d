/*
 * Checks how the environment settings decide whether a run shows anything. A table feeds
 * hand-filled HostEnvironment values to IsHeadless, and for its headless rows also to
 * WantsAudioOutput, so those results don't depend on the machine. The last test instead asks
 * HostIsHeadless about the running process.
 */
#include "host/base/host_environment.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// A null, empty or "0" headless setting doesn't ask for a headless run, while "1" and "yes" do,
// even with a display present. Empty display names count as unset, and the video driver name
// matches in upper case too.
TEST(HostEnvironmentTest, HeadlessWhenAskedOrWhenNothingCanBeShown) {
    struct Case {
        const char* headless;
        const char* video;
        const char* x11;
        const char* wayland;
        bool headlessRun;
    } cases[] = {
        {nullptr, nullptr, ":0", nullptr, false},
        {nullptr, nullptr, nullptr, "wayland-0", false},
        {"0", "x11", ":0", nullptr, false},
        {"", nullptr, ":0", nullptr, false},
        {"1", nullptr, ":0", nullptr, true},
        {"yes", nullptr, ":0", "wayland-0", true},
        {nullptr, nullptr, nullptr, nullptr, true},
        {nullptr, nullptr, "", "", true},
        {nullptr, "dummy", ":0", nullptr, true},
        {nullptr, "OFFSCREEN", ":0", nullptr, true},
    };
    for (const Case& c : cases) {
        HostEnvironment env;
        env.headless = c.headless;
        env.videoDriver = c.video;
        env.x11Display = c.x11;
        env.waylandDisplay = c.wayland;
        EXPECT_EQ(IsHeadless(env), c.headlessRun)
            << "VELMORA_HEADLESS=" << (c.headless ? c.headless : "(unset)")
            << " SDL_VIDEODRIVER=" << (c.video ? c.video : "(unset)")
            << " DISPLAY=" << (c.x11 ? c.x11 : "(unset)");
        // A run that shows nothing never opens an audio output either.
        if (c.headlessRun) {
            EXPECT_FALSE(WantsAudioOutput(env));
        }
    }
}

TEST(HostEnvironmentTest, TestsRunHeadless) {
    // The test environment sets VELMORA_HEADLESS=1 for every test program.
    EXPECT_TRUE(HostIsHeadless());
}

}  // namespace
}  // namespace velmora
