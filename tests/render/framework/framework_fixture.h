// A display framework on a headless window at a chosen screen position,
// with a manual clock, viewport callbacks that count their calls, and the
// framework's global flags put back after every test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "host/system/host_window.h"
#include "platform/base/clock.h"
#include "render/framework/d3d_app.h"

namespace velmora {

// The headless window system with a client origin of our choosing.
class PlacedWindowSystem final : public HeadlessWindowSystem {
public:
    void ClientOrigin(WindowHandle, int* x, int* y) const override {
        *x = originX;
        *y = originY;
    }
    int originX = 0;
    int originY = 0;
};

class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // D3DAppCreateDirectDraw then D3DAppCreate with the request.
    int Create(int32_t kind, int32_t width, int32_t height, int32_t bits, bool fullScreen, int32_t deviceFlag = 0);
    std::string LastError() const;

    PlacedWindowSystem windows_;
    ManualClock clock_;
    WindowHandle window_ = 0;
    D3DAppInfo* info_ = nullptr;
};

// Calls of the viewport callbacks since the fixture started.
extern int ViewportsCreated;
extern int ViewportsDestroyed;
// The callbacks: the create one makes a viewport over the client area.
int CreateTestViewport(int width, int height, HostViewport** slot, void* context);
int DestroyTestViewport(HostViewport** slot, void* context);

// Reads one pixel of a surface (8 or 16 bits).
uint32_t PixelAt(Surface* surface, int32_t x, int32_t y);
// Fills a rectangle of a surface with a raw pixel value.
void Fill(Surface* surface, const DisplayRect& rect, uint32_t value);

}  // namespace velmora
