/*
 * The application's display calls are carried here to the D3DApp framework.
 * DisplayCreateDirectDraw runs first and records which driver kind was settled on; DisplayCreate
 * then builds the framework, which calls back to set up the viewport and run the application's own
 * device routine. The back clipper is attached to the front surface separately and is released
 * ahead of the framework in DisplayCleanup. Queries that read the framework's info fetch it anew
 * on each call and give null, false or default facts when there is none.
 */
#include "app/display_link.h"

#include <cstddef>
#include <cstdint>

#include "app/report_error.h"
#include "app/shutdown.h"
#include "render/display/error_text.h"
#include "render/framework/d3d_app.h"
#include "render/framework/d3d_app_call_gate.h"

namespace velmora {

// The program's reference to the clipper on the front surface; a global as
// the display's other objects are, released with the display.
Clipper* BackClipper = nullptr;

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
// The driver kind asked of the display object and the one it settled on
// (a hardware kind falls back to 0 when no device with 3D is found); the
// framework is then created for the settled kind.
int32_t g_askedKind = -1;
// Both kinds start at -1, so a DisplayCreate with no earlier DisplayCreateDirectDraw passes the
// requested kind through unchanged.
int32_t g_settledKind = -1;

// A failed step of the device-creation callback: the player is told with
// the step's text and the DirectX error text, and the program shuts down.
[[gnu::format(printf, 1, 0)]] int ViewportStepFailed(const char* format, D3dResult hr) {
    ReportError(format, D3DAppErrorToString(hr));
    ShutdownApp();
    return 0;
}

// The gate lets a test fail a step; without a hook the call is made.
template <class F>
D3dResult GatedCall(D3DAppCall call, F&& f) {
    // A failing gate code is returned as the call's own result and f never runs, so anything f
    // would have filled keeps its earlier value.
    const D3dResult gate = D3DAppCallGate(call);
    return Failed(gate) ? gate : f();
}

// Needs a live device and a non-null viewport. The viewport is detached from the device before its
// reference is given up, and the caller's pointer is nulled because it is passed by reference.
void DropViewport(D3DAppInfo* info, HostViewport*& viewport) {
    info->device->DeleteViewport(viewport);
    viewport->Release();
    viewport = nullptr;
}

// The viewport of the whole client area: clip space x from -1 to 1, y from
// height/width down by 2 height/width, depth 0..1.
int OnFrameworkDeviceCreated(int width, int height, HostViewport** viewportSlot, void*) {
    D3DAppInfo* info = D3DAppGetInfo();
    // A missing framework object fails the callback quietly, without the message and shutdown that
    // a failed viewport step brings.
    if (!info || !info->direct3D2 || !info->device) return 0;
    // A viewport still in the slot from an earlier device creation is dropped first. The slot is
    // then written again only after each step succeeds, so a failure leaves it null.
    if (*viewportSlot) DropViewport(info, *viewportSlot);
    HostViewport* viewport = nullptr;
    D3dResult hr = GatedCall(D3DAppCall::kCreateViewport, [&] { return info->direct3D2->CreateViewport(&viewport); });
    if (Failed(hr)) return ViewportStepFailed("Create D3D viewport failed.\n%s", hr);
    // Direct3D requires a viewport to be added to a device before it can be made that device's
    // current one.
    info->device->AddViewport(viewport);
    D3dViewport2Data data;
    data.size = kViewportDataSize;
    data.x = 0;
    data.y = 0;
    data.width = uint32_t(width);
    data.height = uint32_t(height);
    // For 640 by 480 the aspect is 0.75, so clipY is 0.75 and clipHeight 1.5, and y runs from 0.75
    // down to -0.75. A width of zero takes 1.0 instead of dividing by it.
    const float aspect = width > 0 ? float(height) / float(width) : 1.0f;
    data.clipX = -1.0f;
    data.clipY = aspect;
    data.clipWidth = 2.0f;
    data.clipHeight = 2.0f * aspect;
    data.minZ = 0.0f;
    data.maxZ = 1.0f;
    hr = GatedCall(D3DAppCall::kSetViewportData, [&] { return viewport->SetViewport2(&data); });
    if (Failed(hr)) {
        // From here on the viewport is attached to the device, so a failed step must detach it as
        // well as release it.
        DropViewport(info, viewport);
        return ViewportStepFailed("bp3\nSetViewport failed.\n%s", hr);
    }
    hr = GatedCall(D3DAppCall::kSetCurrentViewport, [&] { return info->device->SetCurrentViewport(viewport); });
    if (Failed(hr)) {
        DropViewport(info, viewport);
        return ViewportStepFailed("Set current viewport failed.\n%s", hr);
    }
    *viewportSlot = viewport;
    // The application's routine runs last, with the slot already filled, and its result becomes
    // the callback's; with no routine the callback succeeds with 1.
    return g_onDeviceCreated ? g_onDeviceCreated(width, height) : 1;
}

int OnFrameworkDeviceDestroyed(HostViewport** viewportSlot, void*) {
    if (*viewportSlot) {
        D3DAppInfo* info = D3DAppGetInfo();
        // The device may already be gone; the viewport's reference is still released and the slot
        // cleared.
        if (info && info->device) info->device->DeleteViewport(*viewportSlot);
        (*viewportSlot)->Release();
        *viewportSlot = nullptr;
    }
    return 1;
}

// State carried through one enumeration. With wanted below zero each device goes to the visitor;
// otherwise the walk only tests the device at that index.
struct DeviceWalk {
    DisplayDeviceVisitor visitor = nullptr;
    void* context = nullptr;
    int index = 0;
    // For DisplayDeviceCan3D: the device wanted and what was found.
    int wanted = -1;
    bool has3D = false;
};

// Creates a temporary display object just to read its capabilities. A failure to create it or to
// read them counts as no 3D, and only the driver's capabilities are tested, not the emulation
// layer's.
bool Has3D(const Guid* guid) {
    DisplayDevice* device = nullptr;
    if (Failed(DisplayDevice::Create(guid, &device))) return false;
    DisplayCaps driverCaps, emulationCaps;
    const bool has3D = Succeeded(device->GetCaps(&driverCaps, &emulationCaps)) && (driverCaps.caps & DDCAPS_3D);
    device->Release();
    return has3D;
}

bool VisitDevice(const Guid* guid, const char* description, const char* name, void* context) {
    auto& walk = *static_cast<DeviceWalk*>(context);
    // The index counts every device seen, skipped ones too, so it is the position in enumeration
    // order. DisplayDeviceCan3D relies on a second enumeration giving the same order.
    const int index = walk.index++;
    if (walk.wanted >= 0) {
        if (index != walk.wanted) return true;
        walk.has3D = Has3D(guid);
        // Returning false ends the walk once the wanted device has been tested.
        return false;
    }
    DisplayDeviceEntry entry;
    // DirectDraw enumerates the primary display with a null GUID.
    entry.primary = guid == nullptr;
    entry.index = index;
    entry.description = description ? description : "";
    entry.name = name ? name : "";
    return walk.visitor(entry, walk.context) != 0;
}

}  // namespace

DisplayFacts ReadDisplayFacts() {
    DisplayFacts f;
    D3DAppInfo* info = D3DAppGetInfo();
    // Without a framework object the default facts are returned, with exists left unset.
    if (!info) return f;
    f.exists = true;
    f.renderingPossible = info->renderingOK != 0;
    f.paused = info->paused != 0;
    f.minimised = info->minimised != 0;
    f.fullScreen = info->fullScreen != 0;
    f.hasFrontSurface = info->frontBuffer != nullptr;
    f.hasBackBuffer = info->backBuffer != nullptr;
    f.separateTarget = info->renderTarget && info->renderTarget != info->backBuffer;
    f.pageFlipping = info->backBufferFlips != 0;
    // A hardware driver flips without waiting and textures in 16 bits.
    f.noWait = info->driver.hardware != 0;
    f.hardwareTexturing = info->driver.hardware != 0;
    f.palettizedDisplay = DisplayPalettized != 0;
    // The loop is bounded by the array's capacity as well as by the reported count.
    for (int i = 0; i < info->textureFormatCount && i < kD3DAppMaxTextureFormats; ++i) {
        if (!info->textureFormats[i].palettized) f.trueColourTextures = true;
    }
    for (int32_t i = 0; i < info->modeCount && i < kD3DAppMaxModes; ++i) {
        const D3DAppMode& m = info->modes[i];
        // Modes are compared by area in 64 bits so that the product cannot overflow: 1024 by 768
        // (786432) beats 1280 by 600 (768000). On equal areas the earlier mode stays.
        if (int64_t(m.width) * m.height > int64_t(f.largestModeWidth) * f.largestModeHeight) {
            f.largestModeWidth = m.width;
            f.largestModeHeight = m.height;
        }
    }
    // The current mode is reported only while rendering is possible; otherwise hasMode and the
    // mode fields keep their defaults.
    if (info->renderingOK && info->modeCount > 0) {
        f.hasMode = true;
        f.modeWidth = info->mode.width;
        f.modeHeight = info->mode.height;
        f.modeBitsPerPixel = info->mode.bitsPerPixel;
    }
    return f;
}

void ForEachDisplayDevice(DisplayDeviceVisitor callback, void* context) {
    DeviceWalk walk;
    walk.visitor = callback;
    walk.context = context;
    EnumerateDisplayDevices(VisitDevice, &walk);
}

bool DisplayDeviceCan3D(const DisplayDeviceEntry& device) {
    DeviceWalk walk;
    // An index past the last device matches nothing, so has3D stays false.
    walk.wanted = device.index;
    EnumerateDisplayDevices(VisitDevice, &walk);
    return walk.has3D;
}

int DisplayCreateDirectDraw(const DisplayRequest& request) {
    int32_t kind = request.driverKind;
    g_askedKind = kind;
    // The framework may change the kind through the pointer, so the asked value is saved before
    // the call and the settled one after it.
    const int created = D3DAppCreateDirectDraw(&kind);
    g_settledKind = kind;
    return created;
}

int DisplayCreate(const DisplayRequest& request, WindowHandle window, DisplayDeviceCreated onDeviceCreated) {
    // Stored before D3DAppCreate, since the framework can call OnFrameworkDeviceCreated while
    // creating.
    g_onDeviceCreated = onDeviceCreated;
    DisplayModeRequest m = ToFramework(request);
    // If kind 1 was asked and 0 settled, a request for 1 is created as 0, while a request for any
    // other kind goes through as it is.
    if (m.driverKind == g_askedKind) m.driverKind = g_settledKind;
    D3DAppInfo* info = nullptr;
    return D3DAppCreate(m, window, OnFrameworkDeviceCreated, nullptr, OnFrameworkDeviceDestroyed, nullptr, &info);
}

BackClipperStep DisplayAttachBackClipper(WindowHandle window) {
    DisplayReleaseBackClipper();
    D3DAppInfo* info = D3DAppGetInfo();
    Clipper* clipper = nullptr;
    // The preset error stands when there is no DirectDraw object, so that case is reported as a
    // failed create step.
    D3dResult hr = DDERR_INVALIDOBJECT;
    if (info && info->directDraw2) {
        hr = GatedCall(D3DAppCall::kCreateClipper, [&] { return info->directDraw2->CreateClipper(0, &clipper); });
    }
    if (Failed(hr)) return BackClipperStep::kCreate;
    // The global takes ownership before the remaining steps, so after a failure in either of them
    // DisplayReleaseBackClipper still releases the clipper.
    BackClipper = clipper;
    void* windowPointer = reinterpret_cast<void*>(uintptr_t(window));
    hr = GatedCall(D3DAppCall::kClipperSetWindow, [&] { return clipper->SetHWnd(0, windowPointer); });
    if (Failed(hr)) return BackClipperStep::kSetWindow;
    // The error is set again because hr now holds the last step's success; a missing front surface
    // must report kAttach.
    hr = DDERR_INVALIDOBJECT;
    if (info->frontBuffer) {
        hr = GatedCall(D3DAppCall::kSetClipper, [&] { return info->frontBuffer->SetClipper(clipper); });
    }
    if (Failed(hr)) return BackClipperStep::kAttach;
    return BackClipperStep::kDone;
}

void DisplayReleaseBackClipper() {
    if (!BackClipper) return;
    BackClipper->Release();
    BackClipper = nullptr;
}

int DisplayCleanup() {
    // The clipper goes first, while the framework's display objects still exist.
    DisplayReleaseBackClipper();
    return D3DAppCleanup();
}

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
    D3DAppRect merged[D3DAPP_MAXCLEARRECTS];
    int count = 0;
    // Must run before DisplayRollDirtyRects: after the roll both lists hold this frame's
    // rectangles and the previous frame's are lost.
    D3DAppMergeRects(&count, merged, LastFrameClearRects.count, LastFrameClearRects.rects, ThisFrameClearRects.count,
                     ThisFrameClearRects.rects);
    std::vector<PresentRect> out;
    for (int i = 0; i < count; ++i) out.push_back(PresentRect{merged[i].left, merged[i].top, merged[i].right, merged[i].bottom});
    return out;
}

void DisplayRollDirtyRects(bool flipped) {
    D3DAppInfo* info = D3DAppGetInfo();
    if (!info) return;
    D3DAppCopyRects(&LastFrameClearRects.count, LastFrameClearRects.rects, ThisFrameClearRects.count,
                    ThisFrameClearRects.rects);
    // The page toggle changes only when the surfaces were really flipped; the rectangles roll in
    // both cases.
    if (flipped) info->pageToggle = !info->pageToggle;
}

bool DisplayRestoreSurfaces() { return D3DAppRestoreSurfaces() != 0; }

bool DisplayClearBackBuffer() { return D3DAppClearBuffers() != 0; }

bool DisplayBackBufferBits(int* bits) {
    D3DAppInfo* info = D3DAppGetInfo();
    SurfaceDesc desc;
    // On failure the caller's bits value is left untouched.
    if (!info || Failed(GetSurfaceDesc(&desc, info->backBuffer))) return false;
    *bits = int(desc.pixelFormat.bitCount);
    return true;
}

bool DisplayModeMatches(const DisplayRequest& request) {
    D3DAppInfo* info = D3DAppGetInfo();
    // False while rendering is not possible, even if the stored mode equals the request.
    return info && info->renderingOK && info->mode.width == request.width && info->mode.height == request.height &&
           info->mode.bitsPerPixel == request.bitsPerPixel;
}

void* DisplayRenderDevice() {
    D3DAppInfo* info = D3DAppGetInfo();
    // The framework's own pointer is handed out with no reference added, so callers must not
    // release it or keep it past DisplayCleanup.
    return info ? info->device : nullptr;
}

void* DisplayRenderViewport() {
    D3DAppInfo* info = D3DAppGetInfo();
    return info ? info->viewport : nullptr;
}

const char* DisplayLastErrorText() { return D3DAppLastErrorString(); }

DisplayDevice* DisplayObject() {
    D3DAppInfo* info = D3DAppGetInfo();
    return info ? info->directDraw : nullptr;
}

Surface* DisplayBackSurface() {
    D3DAppInfo* info = D3DAppGetInfo();
    // Borrowed from the framework in the same way as the render device.
    return info ? info->backBuffer : nullptr;
}

}  // namespace velmora
