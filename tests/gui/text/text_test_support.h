// Shared pieces of the text tests: a 16-bit display with the fixture
// fonts, the phase byte the 2D layer reads, and the ink of a surface.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/surface/gui_app_link.h"
#include "gui/surface/surface_fill.h"
#include "support/font_test_blocks.h"
#include "support/gui_test_display.h"
#include "support/surface_picture.h"
#include "support/temp_dir.h"

namespace velmora::test {

// White (5-5-5 0x7FFF) as a 5-6-5 display shows it: the fixture font's ink.
inline constexpr uint32_t kInk565 = 0xFFDF;

struct InkBounds {
    int32_t left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;  // right, bottom inclusive
    int32_t count = 0;
};

inline InkBounds InkOf(Surface* s, uint32_t ink = kInk565) {
    InkBounds b;
    SurfaceView v;
    if (Failed(s->LockView(&v))) return b;
    for (int32_t y = 0; y < v.height; ++y)
        for (int32_t x = 0; x < v.width; ++x)
            if (SurfacePixel(v, x, y) == ink) {
                b.left = std::min(b.left, x), b.right = std::max(b.right, x);
                b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
                ++b.count;
            }
    s->Unlock();
    return b;
}

// The surface's pixels as rows of '#' (ink) and '.', over a rectangle.
inline std::vector<std::string> InkRows(Surface* s, int32_t left, int32_t top, int32_t width, int32_t height) {
    std::vector<std::string> rows;
    SurfaceView v;
    if (Failed(s->LockView(&v))) return rows;
    for (int32_t y = top; y < top + height; ++y) {
        std::string row;
        for (int32_t x = left; x < left + width; ++x) row += SurfacePixel(v, x, y) == kInk565 ? '#' : '.';
        rows.push_back(row);
    }
    s->Unlock();
    return rows;
}

class TextTest : public ::testing::Test {
protected:
    void Start(int32_t width = 640, int32_t height = 480, uint8_t phase = kGuiPhaseFrontEndRunning) {
        phase_ = phase;
        LinkGuiToApp(&phase_, nullptr);
        // The host display has no mode below 640 x 480: a narrow screen is
        // the 2D layer's view of one.
        const bool narrow = width < 640;
        display_ = std::make_unique<GuiTestDisplay>(narrow ? 640 : width, narrow ? 480 : height, 16);
        ASSERT_TRUE(display_->Ok());
        if (narrow) GuiScreenWidth = uint16_t(width), GuiScreenHeight = uint16_t(height);
        fonts_ = std::make_unique<FixtureFonts>(dir_);
        surface_ = display_->Make(width, height);
        ASSERT_NE(surface_, nullptr);
        SurfaceFill(surface_, nullptr, 0);
    }
    void TearDown() override {
        fonts_.reset();
        display_.reset();
        LinkGuiToApp(nullptr, nullptr);
    }
    FontManager& Fonts() { return fonts_->Fonts(); }
    void Clear() { SurfaceFill(surface_, nullptr, 0); }

    uint8_t phase_ = 0;
    TempDir dir_;
    std::unique_ptr<GuiTestDisplay> display_;
    std::unique_ptr<FixtureFonts> fonts_;
    Surface* surface_ = nullptr;
};

}  // namespace velmora::test
