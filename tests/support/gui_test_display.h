// A headless display for tests of the 2D layer: a display device in a
// full-screen mode of the given size and depth (16-bit as 5-6-5 or 5-5-5),
// its flip chain, and the 2D layer's display description pointing at them.
// Fatal reports of the 2D layer are collected instead of ending the test.
//
// Header only: the test programs that include it link the display already.
#pragma once

#include <string>
#include <vector>

#include "gui/surface/gui_display.h"
#include "gui/surface/gui_fatal.h"
#include "gui/surface/quick_surface.h"
#include "host/display/display_device.h"

namespace velmora::test {

inline std::vector<std::string>& GuiFatalTexts() {
    static std::vector<std::string> texts;
    return texts;
}

class GuiTestDisplay {
public:
    GuiTestDisplay(int32_t width, int32_t height, int32_t bits, const PixelFormat& highColour = PixelFormatRgb565(),
                   int32_t pages = 1) {
        GuiFatalTexts().clear();
        SetGuiFatalHandler([](const char* text) { GuiFatalTexts().emplace_back(text); });
        if (Failed(DisplayDevice::Create(nullptr, device_.Out()))) return;
        device_->SetHighColorFormat(highColour);
        device_->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
        if (Failed(device_->SetDisplayMode(width, height, bits))) return;
        SurfaceDesc desc;
        desc.flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        desc.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        desc.backBufferCount = 1;
        if (Failed(device_->CreateSurface(desc, front_.Out()))) return;
        if (Failed(front_->GetAttachedSurface(DDSCAPS_BACKBUFFER, back_.Out()))) return;
        SetGuiDisplay(device_.Get(), front_.Get(), back_.Get(), width, height, back_->Format());
        FlipPageCount = pages;
        FlipPageIndex = 0;
        GuiSoftwareBlit = 0;
        ok_ = true;
    }
    ~GuiTestDisplay() {
        ClearGuiDisplaySurfaces();
        SetGuiFatalHandler(nullptr);
        FlipPageCount = 1;
        FlipPageIndex = 0;
        GuiSoftwareBlit = 0;
    }
    GuiTestDisplay(const GuiTestDisplay&) = delete;
    GuiTestDisplay& operator=(const GuiTestDisplay&) = delete;

    bool Ok() const { return ok_; }
    DisplayDevice* Device() const { return device_.Get(); }
    Surface* Front() const { return front_.Get(); }
    Surface* Back() const { return back_.Get(); }
    // An off-screen surface of the 2D layer (owned by the display object).
    Surface* Make(int32_t width, int32_t height) {
        RefPtr<Surface> s = RefPtr<Surface>::Adopt(QuickSurfCreate(width, height));
        surfaces_.push_back(s);
        return s.Get();
    }

private:
    RefPtr<DisplayDevice> device_;
    RefPtr<Surface> front_;
    RefPtr<Surface> back_;
    std::vector<RefPtr<Surface>> surfaces_;
    bool ok_ = false;
};

}  // namespace velmora::test
