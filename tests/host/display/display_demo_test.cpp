#include <gtest/gtest.h>

#include <cstdlib>

#include "host/display/display_demo.h"

namespace velmora {
namespace {

// Headless (as under CTest) the demo runs its flip chain without a window;
// run by hand on a display (VELMORA_HEADLESS unset) it shows the flipped
// 640x480x16 surface, VELMORA_DEMO_FRAMES frames long (default 3), in a
// window, or full screen with VELMORA_DEMO_FULLSCREEN=1.
TEST(DisplayDemo, FlipsAPatternThroughTheDisplay) {
    const char* frames = std::getenv("VELMORA_DEMO_FRAMES");
    const char* fullscreen = std::getenv("VELMORA_DEMO_FULLSCREEN");
    const int count = frames ? std::atoi(frames) : 3;
    EXPECT_EQ(RunDisplayDemo(count > 0 ? count : 3, fullscreen && *fullscreen == '1'), 0);
}

}  // namespace
}  // namespace velmora
