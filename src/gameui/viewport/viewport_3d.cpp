/*
 * Turns the screen size, the layout's margins and a size step into the rectangles that place the
 * 3D view, and keeps the Direct3D viewports in line with them. ResizeViewport3D fills the shared
 * globals first, hands the result to the ground projection and the weather, and sets the device
 * viewport last, so the globals are complete even with no device viewport yet. The close-up
 * viewport has its own path: CreateViewport3D releases the old one, fills the framework's slot and
 * places it through SetViewport3D, whose record ClearCloseUpViewport later reads.
 */
#include "gameui/viewport/viewport_3d.h"

#include <cstdio>

#include "game/app_state.h"
#include "editor/world_editor_state.h"
#include "frontend/builder_screen_mode.h"
#include "fort/fort_builder.h"
#include "gameui/draw2d/gui_failure.h"
#include "gameui/gui_layout.h"
#include "gameui/view_size_state.h"
#include "host/d3d/d3d_device.h"
#include "host/d3d/direct3d.h"
#include "host/d3d/host_viewport.h"
#include "render/display/error_text.h"
#include "render/framework/d3d_app.h"
#include "render/framework/display_flags.h"
#include "render/framework/scene_values.h"
#include "scene/weather/weather_effect.h"
#include "world/ground_projection.h"

namespace velmora {

// Without a separate render target, ViewRect and ViewDestRect cover the same pixels. With one,
// ViewRect starts at 0, 0 in the target and ViewDestRect is larger by the divisors.
ViewRectangle ViewRect;
ClipRect ViewDestRect;
ClipRect ViewAvailableArea;
D3dViewport2Data MainViewportData;
D3dViewport2Data FullViewportData;
D3dViewportData CloseUpViewportData;

// 0.65f and the like lie slightly below their decimal values: products
// with them are truncated, so step 1 of 640 is 607 wide, not 608.
const float ViewSizeFactors[kViewSizeSteps][2] = {
    {1.0f, 1.0f}, {0.95f, 0.95f}, {0.9f, 0.9f}, {0.85f, 0.85f},
    {0.8f, 0.8f}, {0.75f, 0.75f}, {0.7f, 0.7f}, {0.65f, 0.65f},
};

namespace {

// The format must hold exactly one %s, which takes the error's text; anything past 255 characters
// is cut off.
void Fatal(const char* format, HRESULT code) {
    char text[256];
    std::snprintf(text, sizeof text, format, D3DAppErrorToString(code));
    GuiFailure().reportError(text);
    GuiFailure().shutdownApp();
}

struct Margins {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Zero margins let the view fill the screen. While BuilderFlag is set, WorldEditorActive is not
// looked at.
Margins ViewMargins(int32_t whole) {
    const GuiLayout* layout = CurrentGuiLayout;
    if (whole || !layout) return {};
    // The builder's own screen frames the whole-screen view with its panels;
    // only its test drive, once its screen object exists, asks for the
    // game's frame. At the session's start (no object yet) the view is the
    // builder's: a framed view there would leave bands between the view and
    // the builder's panels that nothing paints.
    const bool framed =
        BuilderFlag != 0 ? TheFortBuilder != nullptr && BuilderFramedView != 0 : WorldEditorActive == 0;
    if (!framed) return {};
    return {layout->marginLeft, layout->marginTop, layout->marginRight, layout->marginBottom};
}

// In a window the client area replaces the display mode's size, as the picture has only that much
// room. The GUI's own size serves until a mode width is known.
void ScreenSize(int32_t& width, int32_t& height) {
    const D3DAppInfo* info = D3DAppGetInfo();
    if (info && info->mode.width > 0) {
        width = info->mode.width, height = info->mode.height;
        if (!info->fullScreen && info->clientWidth > 0) width = info->clientWidth, height = info->clientHeight;
    } else {
        width = GuiScreenWidth, height = GuiScreenHeight;
    }
}

// The render target's divisors; one below 1 is taken as 1.
uint32_t Divisor(int32_t value) { return value < 1 ? 1u : uint32_t(value); }

}  // namespace

void ResizeViewport3D(int32_t sizeStep, int32_t whole) {
    // Both records start fresh because the separate-target branch leaves the main x and y unset;
    // an old offset would otherwise survive a switch of target.
    MainViewportData = D3dViewport2Data{};
    FullViewportData = D3dViewport2Data{};
    const int k = sizeStep < 0 ? 0 : (sizeStep >= kViewSizeSteps ? kViewSizeSteps - 1 : sizeStep);
    const float fx = ViewSizeFactors[k][0], fy = ViewSizeFactors[k][1];
    const Margins m = ViewMargins(whole);
    int32_t screenWidth = 0, screenHeight = 0;
    ScreenSize(screenWidth, screenHeight);
    const int32_t aw = screenWidth - m.left - m.right;
    const int32_t ah = screenHeight - m.top - m.bottom;
    // The products are formed in double precision (as the original FPU
    // did in its wider registers) and truncated: in float, 640 x 0.65f
    // would round up to 416.
    const int32_t fullWidth = int32_t(double(aw) * double(fx)), fullHeight = int32_t(double(ah) * double(fy));
    // An odd remainder goes to the right or bottom: 640 at step 1 gives 607, and 33 / 2 puts 16
    // columns on the left and 17 on the right.
    const int32_t fullX = m.left + int32_t(uint32_t(aw - fullWidth) / 2u);
    const int32_t fullY = m.top + int32_t(uint32_t(ah - fullHeight) / 2u);

    if (!SeparateRenderTarget) {
        ViewRect = ViewRectangle{fullX, fullY, fullWidth, fullHeight};
        ViewClip = ClipRect{fullX, fullY, fullX + fullWidth, fullY + fullHeight};
        ViewDestRect = ViewClip;
        MainViewportData.x = uint32_t(fullX), MainViewportData.y = uint32_t(fullY);
        MainViewportData.width = uint32_t(fullWidth), MainViewportData.height = uint32_t(fullHeight);
        FullViewportData = MainViewportData;
    } else {
        // The area is divided before the factor is applied, so the picture can differ slightly
        // from the full-resolution size. With 640, divisor 2 and step 1, 320 gives 303, shown 606
        // wide from column 17, while fullWidth is 607 from column 16.
        const uint32_t dh = Divisor(TheRenderTarget.divisor[0]), dv = Divisor(TheRenderTarget.divisor[1]);
        const int32_t width = int32_t(double(uint32_t(aw) / dh) * double(fx));
        const int32_t height = int32_t(double(uint32_t(ah) / dv) * double(fy));
        ViewRect = ViewRectangle{0, 0, width, height};
        ViewClip = ClipRect{0, 0, width, height};
        MainViewportData.width = uint32_t(width), MainViewportData.height = uint32_t(height);
        const int32_t destWidth = width * int32_t(dh), destHeight = height * int32_t(dv);
        const int32_t left = m.left + (aw - destWidth) / 2, top = m.top + (ah - destHeight) / 2;
        ViewDestRect = ClipRect{left, top, left + destWidth, top + destHeight};
        FullViewportData.x = uint32_t(fullX), FullViewportData.y = uint32_t(fullY);
        FullViewportData.width = uint32_t(fullWidth), FullViewportData.height = uint32_t(fullHeight);
    }
    ViewAvailableArea = ClipRect{m.left, m.top, screenWidth - m.right, screenHeight - m.bottom};
    // The pointer's view of the same rectangle (inclusive edges, screen
    // pixels): where the picture lands, so that clicks, ground points and
    // drag boxes match what is drawn and the panels beside it stay outside.
    TheView3DRect.left = ViewDestRect.left;
    TheView3DRect.top = ViewDestRect.top;
    TheView3DRect.right = ViewDestRect.right - 1;
    TheView3DRect.bottom = ViewDestRect.bottom - 1;
    // The scene is given the size in render-target pixels, not the enlarged size on the screen.
    SceneViewWidth = ViewRect.width;
    SceneViewHeight = ViewRect.height;

    SetGroundProjection(GroundViewport{MainViewportData.x, MainViewportData.y, MainViewportData.width,
                                       MainViewportData.height});
    if (TheWeatherEffect)
        TheWeatherEffect->SetViewRect(int32_t(MainViewportData.x), int32_t(MainViewportData.y),
                                      int32_t(MainViewportData.width), int32_t(MainViewportData.height));

    D3DAppInfo* info = D3DAppGetInfo();
    if (!info || !info->viewport) return;
    const HRESULT hr = info->viewport->SetViewport2(&MainViewportData);
    if (Failed(hr)) Fatal("SetViewport failed.\n%s", hr);
}

// Does nothing when the slot is already empty, so it can be called repeatedly.
void ReleaseViewport3D() {
    D3DAppInfo* info = D3DAppGetInfo();
    if (!info || !info->closeUpViewport) return;
    // The selection must go first, or model drawing would keep a pointer to a released viewport.
    if (CurrentRenderViewport() == info->closeUpViewport) SetRenderViewport(nullptr);
    if (info->device) (void)info->device->DeleteViewport(info->closeUpViewport);
    info->closeUpViewport->Release();
    info->closeUpViewport = nullptr;
}

void CreateViewport3D(int32_t builder) {
    D3DAppInfo* info = D3DAppGetInfo();
    if (!info || !info->direct3D || !info->device) return;
    ReleaseViewport3D();
    HostViewport* viewport = nullptr;
    HRESULT hr = info->direct3D->CreateViewport(&viewport);
    // A success code with a null pointer also counts as failure; DDERR_GENERIC then supplies an
    // error to report.
    if (Failed(hr) || !viewport) {
        Fatal("Create D3D viewport failed.\n%s", Failed(hr) ? hr : DDERR_GENERIC);
        return;
    }
    // The slot takes ownership before the viewport is added, so ReleaseViewport3D can still free
    // it if adding fails.
    info->closeUpViewport = viewport;
    hr = info->device->AddViewport(viewport);
    if (Failed(hr)) {
        Fatal("Add D3D viewport failed.\n%s", hr);
        return;
    }
    CloseUpViewportData = D3dViewportData{};
    SetViewport3D(builder);
}

void SetViewport3D(int32_t builder) {
    int32_t x = kBuilderCloseUpWindow[0], y = kBuilderCloseUpWindow[1], width = kBuilderCloseUpWindow[2],
            height = kBuilderCloseUpWindow[3];
    if (!builder) {
        const GuiLayout* layout = CurrentGuiLayout;
        int32_t screenWidth = 0, screenHeight = 0;
        ScreenSize(screenWidth, screenHeight);
        // The layout gives the distance from the right edge: an offset of 100 on a 640-wide screen
        // puts x at 540. Without a layout the rectangle is empty.
        x = screenWidth - (layout ? layout->closeUpRightOffset : 0);
        y = layout ? layout->closeUpY : 0;
        width = layout ? layout->closeUpWidth : 0;
        height = layout ? layout->closeUpHeight : 0;
    }
    D3dViewportData& d = CloseUpViewportData;
    d.size = kViewportDataSize;
    d.x = uint32_t(x), d.y = uint32_t(y), d.width = uint32_t(width), d.height = uint32_t(height);
    d.scaleX = float(width) / 2.0f;
    d.scaleY = float(height) / 2.0f;
    // The maximum comes out as 1 for any non-zero size: 80 wide gives scale 40 and 80 / (2 * 40) =
    // 1. The test avoids dividing by zero for an empty rectangle.
    d.maxX = d.scaleX != 0.0f ? float(width) / (2.0f * d.scaleX) : 0.0f;
    d.maxY = d.scaleY != 0.0f ? float(height) / (2.0f * d.scaleY) : 0.0f;
    d.minZ = 0.0f;
    d.maxZ = 0.0f;
    D3DAppInfo* info = D3DAppGetInfo();
    // The record stays filled even when there is no viewport to receive it.
    if (!info || !info->closeUpViewport) return;
    const HRESULT hr = info->closeUpViewport->SetViewport(&d);
    if (Failed(hr)) Fatal("SetViewport failed.\n%s", hr);
}

void ClearCloseUpViewport() {
    D3DAppInfo* info = D3DAppGetInfo();
    if (!info || !info->closeUpViewport) return;
    const D3dViewportData& d = CloseUpViewportData;
    // Width and height become right and bottom edges: the builder's window clears from 24, 75 to
    // 104, 135. Only depth is cleared, so the colours already drawn there remain.
    const D3dRect rect{int32_t(d.x), int32_t(d.y), int32_t(d.x + d.width), int32_t(d.y + d.height)};
    (void)info->closeUpViewport->Clear(1, &rect, D3DCLEAR_ZBUFFER);
}

ClipRect ViewDestinationRect() { return ViewDestRect; }

}  // namespace velmora
