// The exclusive mouse's screen over the host display surfaces: the primary
// surface as the display page, its back buffer (if any) as the back page,
// flips and the vertical blank of the display device.
#pragma once

#include "host/display/display_device.h"
#include "host/display/surface.h"
#include "platform/input/fast_mouse_screen.h"

namespace velmora {

class HostSurfaceMouseScreen final : public FastMouseScreen {
public:
    // back may be null (no flip chain); device may be null (no vertical
    // blank to wait for). backInSystemMemory: the presenter's back surface
    // keeps its content across a flip. The surfaces are referenced while
    // the screen lives.
    HostSurfaceMouseScreen(Surface* display, Surface* back, DisplayDevice* device,
                           bool backInSystemMemory = false);

    bool LockPage(FastMousePage page, SurfaceView* view) override;
    void UnlockPage(FastMousePage page) override;
    int32_t Width() const override;
    int32_t Height() const override;
    bool HasBackPage() const override { return back_.Get() != nullptr; }
    bool BackPageInSystemMemory() const override { return backInSystemMemory_; }
    int32_t FlipPages(uint32_t flags) override;
    void WaitForVerticalBlank() override;

private:
    Surface* PageSurface(FastMousePage page) const;

    RefPtr<Surface> display_;
    RefPtr<Surface> back_;
    RefPtr<DisplayDevice> device_;
    bool backInSystemMemory_;
};

}  // namespace velmora
