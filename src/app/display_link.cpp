#include "app/display_link.h"

#include <cstddef>

#include "render/framework/d3d_app.h"

namespace velmora {
namespace {

DisplayModeRequest ToFramework(const DisplayRequest& r) {
    DisplayModeRequest m;
    m.driverKind = r.driverKind;
    m.width = r.width;
    m.height = r.height;
    m.bitsPerPixel = r.bitsPerPixel;
    m.fullScreen = r.fullScreen;
    m.deviceFlag = r.deviceFlag;
    return m;
}

// The application's device-creation routine of the current display; a
// global because the framework calls back without the application's context.
DisplayDeviceCreated g_onDeviceCreated = nullptr;

int OnFrameworkDeviceCreated(int width, int height, void** viewportSlot, void*) {
    *viewportSlot = viewportSlot;  // the viewport of the whole client area
    return g_onDeviceCreated ? g_onDeviceCreated(width, height) : 1;
}

int OnFrameworkDeviceDestroyed(void** viewportSlot, void*) {
    *viewportSlot = nullptr;
    return 1;
}

}  // namespace

DisplayFacts ReadDisplayFacts() {
    DisplayFacts f;
    D3DAppInfo* info = D3DAppGetInfo();
    if (!info) return f;
    f.exists = true;
    f.renderingPossible = info->renderingPossible;
    f.paused = info->paused;
    f.minimised = info->minimised;
    f.fullScreen = info->fullScreen;
    f.hasFrontSurface = info->frontSurface != nullptr;
    f.hasBackBuffer = info->backBuffer != nullptr;
    f.pageFlipping = info->pageFlipping;
    f.noWait = info->noWait;
    f.hardwareTexturing = info->hardwareTexturing;
    f.palettizedDisplay = info->palettizedDisplay;
    if (info->currentMode >= 0 && size_t(info->currentMode) < info->modes.size()) {
        const D3DAppMode& m = info->modes[size_t(info->currentMode)];
        f.hasMode = true;
        f.modeWidth = m.width;
        f.modeHeight = m.height;
        f.modeBitsPerPixel = m.depth;
    }
    return f;
}

void ForEachDisplayDevice(DisplayDeviceVisitor callback, void* context) {
    // The host shows everything on one display: the primary device.
    DisplayDeviceEntry primary;
    primary.primary = true;
    primary.index = 0;
    primary.description = "Primary display";
    primary.name = "display";
    callback(primary, context);
}

bool DisplayDeviceCan3D(const DisplayDeviceEntry& device) { return device.primary; }

int DisplayCreateDirectDraw(const DisplayRequest& request) { return D3DAppCreateDirectDraw(ToFramework(request)); }

int DisplayCreate(const DisplayRequest& request, WindowHandle window, DisplayDeviceCreated onDeviceCreated) {
    g_onDeviceCreated = onDeviceCreated;
    D3DAppInfo* info = nullptr;
    return D3DAppCreate(ToFramework(request), window, OnFrameworkDeviceCreated, nullptr, OnFrameworkDeviceDestroyed,
                        nullptr, &info);
}

int DisplayCleanup() { return D3DAppCleanup(); }

int DisplayWindowHook(int* stop, int64_t* result, WindowHandle window, uint32_t message, uint64_t wParam,
                      int64_t lParam) {
    return D3DAppWindowProc(stop, result, window, message, wParam, lParam);
}

void DisplayPause(bool pause) { D3DAppPause(pause ? 1 : 0); }

int DisplaySetClearRect(const PresentRect& rect) {
    D3DAppRect r{rect.left, rect.top, rect.right, rect.bottom};
    return D3DAppSetClearRects(1, &r, 1);
}

int DisplayShowBackBuffer(int flags) { return D3DAppShowBackBuffer(flags); }

std::vector<PresentRect> DisplayMergedDirtyRects() {
    std::vector<PresentRect> out;
    for (const D3DAppRect& r : D3DAppMergeRects()) out.push_back(PresentRect{r.left, r.top, r.right, r.bottom});
    return out;
}

void DisplayRollDirtyRects(bool flipped) {
    D3DAppInfo* info = D3DAppGetInfo();
    if (!info) return;
    info->dirtyLastFrame = info->dirtyThisFrame;
    info->dirtyThisFrame.clear();
    if (flipped) info->flipFlag = !info->flipFlag;
}

bool DisplayRestoreSurfaces() { return D3DAppRestoreSurfaces(); }

bool DisplayClearBackBuffer() { return D3DAppClearBackBuffer(); }

bool DisplayBackBufferBits(int* bits) { return D3DAppBackBufferBitsPerPixel(bits); }

bool DisplayModeMatches(const DisplayRequest& request) { return D3DAppModeMatches(ToFramework(request)); }

void* DisplayRenderDevice() {
    D3DAppInfo* info = D3DAppGetInfo();
    return info ? info->device : nullptr;
}

void* DisplayRenderViewport() {
    D3DAppInfo* info = D3DAppGetInfo();
    return info ? info->viewport : nullptr;
}

const char* DisplayLastErrorText() { return D3DAppLastErrorString(); }

}  // namespace velmora
