// Creation of the display object and of the whole framework on the window.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <initializer_list>
#include <utility>

#include "gui/surface/gui_display.h"
#include "host/system/host_window.h"
#include "platform/base/clock.h"
#include "platform/input/mouse_surfaces.h"
#include "render/framework/d3d_app_choice.h"
#include "render/framework/d3d_app_internal.h"
#include "render/display/surface_utilities.h"
#include "render/framework/display_flags.h"
#include "render/palette/world_palette.h"

namespace velmora {
namespace {

// The cooperative level and the clipper take the window as an untyped pointer; going through
// uintptr_t fits the handle to pointer width.
void* WindowPointer(WindowHandle window) { return reinterpret_cast<void*>(uintptr_t(window)); }

// ---- Display object ------------------------------------------------------

struct DeviceSearch {
    DisplayDevice* found = nullptr;
};

// Creates the display device and reports whether its driver caps have 3D;
// the device is kept in the search on success.
bool TryDevice(const Guid* guid, DeviceSearch* search) {
    DisplayDevice* dd = nullptr;
    if (Failed(D3DAppRun(D3DAppCall::kDirectDrawCreate, [&] { return DisplayDevice::Create(guid, &dd); }))) return false;
    DisplayCaps driverCaps, emulationCaps;
    // A device that cannot report its caps or lacks 3D is released on the spot. On success the
    // reference from Create stays in the search and later moves into info.directDraw.
    if (Failed(dd->GetCaps(&driverCaps, &emulationCaps)) || !(driverCaps.caps & DDCAPS_3D)) {
        dd->Release();
        return false;
    }
    search->found = dd;
    return true;
}

bool FindSecondary3DDevice(const Guid* guid, const char*, const char*, void* context) {
    if (!guid) return true;  // the primary is not a secondary device
    // The negation turns success into false, the answer that ends the enumeration, so the first
    // secondary device with 3D is the one kept.
    return !TryDevice(guid, static_cast<DeviceSearch*>(context));
}

// The primary is the entry with a null guid. Others are passed over, and once it has been tried
// the enumeration ends whether or not it had 3D; a null search.found then tells the caller to fall
// back.
bool FindPrimary3DDevice(const Guid* guid, const char*, const char*, void* context) {
    if (guid) return true;
    TryDevice(nullptr, static_cast<DeviceSearch*>(context));
    return false;
}

// ---- Creation steps ---------------------------------------------------------

void ResetState() {
    D3DAppFramework& fw = D3DAppState();
    // The system's own entries, for the pause to hand back.
    GetSystemPaletteEntries(SystemPalette);
    std::fill(std::begin(CurrentPalette), std::end(CurrentPalette), PaletteEntry{});
    std::memset(LastErrorText, 0, kLastErrorTextSize);
    // This slot and the palette's are cleared without a release, so their objects must be gone
    // already; D3DAppCreate takes a standing framework down before it calls this.
    fw.clipper = nullptr;
    PaletteObject = nullptr;
    DisplayPalettized = 0;
    PaletteAttached = 0;
    LastErrorCode = DD_OK;
    // D3DAppCallDestroyCallback reads these fields, so they may be cleared only after the old
    // framework's teardown has run.
    fw.onCreate = nullptr;
    fw.createContext = nullptr;
    fw.onDestroy = nullptr;
    fw.destroyContext = nullptr;
}

// Fills the mode table, sorts it and only then looks up the request, since the lookup returns an
// index into the sorted order. A request without a match ends up on entry 0, the smallest mode; an
// empty table gives a default mode instead of reading that entry.
int EnumerateModes(D3DAppInfo& info, int32_t width, int32_t height, int32_t bits) {
    info.modeCount = 0;
    HRESULT hr = D3DAppRun(D3DAppCall::kEnumDisplayModes,
                           [&] { return info.directDraw2->EnumDisplayModes(D3DAppEnumModeCallback, &info); });
    if (Failed(hr)) return D3DAppFail("EnumDisplayModes failed.\n", hr);
    D3DAppSortModes(info);
    info.currentMode = D3DAppFindMode(info, width, height, bits);
    info.mode = info.modeCount > 0 ? info.modes[info.currentMode] : D3DAppMode{};
    return 1;
}

int CreateD3D(D3DAppInfo& info) {
    // Create signals failure with a null pointer, which is turned into a result code here so that
    // it takes the same path as the other steps.
    HRESULT hr = D3DAppRun(D3DAppCall::kCreateDirect3D, [&] {
        info.direct3D2 = HostDirect3D::Create();
        return info.direct3D2 ? DD_OK : DDERR_OUTOFMEMORY;
    });
    if (Failed(hr)) return D3DAppFail("Creation of IDirect3D2 failed.\n", hr);
    // Both slots name one object and are released separately, so the second needs its own
    // reference.
    info.direct3D2->AddRef();
    info.direct3D = info.direct3D2;
    return 1;
}

int EnumerateDrivers(D3DAppInfo& info) {
    // The callback appends at driverCount, so without this reset a second creation would add to
    // the old list.
    info.driverCount = 0;
    info.mmxDriver = -1;
    HRESULT hr = D3DAppRun(D3DAppCall::kEnumDevices,
                           [&] { return info.direct3D2->EnumDevices(D3DAppEnumDeviceCallback, &info); });
    if (Failed(hr)) return D3DAppFail("Enumeration of drivers failed.\n", hr);
    info.currentDriver = 0;
    return 1;
}

// Reads the window's client area. The fullScreen flag is still the one from before the cooperative
// level is set; for a fullscreen choice CreateSteps puts the chosen mode's size over the result
// afterwards.
void SetSurfaceSize(D3DAppInfo& info) {
    int x = 0, y = 0, w = 0, h = 0;
    CurrentWindowSystem().ClientOrigin(info.window, &x, &y);
    CurrentWindowSystem().ClientSize(info.window, &w, &h);
    info.clientX = x;
    info.clientY = y;
    info.clientWidth = w;
    info.clientHeight = h;
    if (info.fullScreen) {
        info.clientWidth = info.mode.width;
        info.clientHeight = info.mode.height;
    }
}

// Makes a surface of the given size, moved to system memory when systemMemoryOnly asks for it. The
// back buffer of a window and the separate render target both come from here.
HRESULT CreatePlainSurface(D3DAppInfo& info, int32_t width, int32_t height, uint32_t caps, Surface** out) {
    SurfaceDesc desc;
    desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.width = width;
    desc.height = height;
    desc.caps = caps | (info.systemMemoryOnly ? DDSCAPS_SYSTEMMEMORY : 0);
    return D3DAppRun(D3DAppCall::kCreateSurface, [&] { return info.directDraw2->CreateSurface(desc, out); });
}

// Releases whatever part of the set was made before the failing step. As in D3DAppReleaseBuffers,
// a render target that only aliases the back buffer is cleared first, so that one reference is not
// given back twice.
void ReleaseBuffersOnFailure() {
    D3DAppInfo& info = D3DAppState().info;
    if (info.renderTarget == info.backBuffer) info.renderTarget = nullptr;
    D3DAppReleaseSlot(info.renderTarget);
    D3DAppReleaseSlot(info.backBuffer);
    D3DAppReleaseSlot(info.guiSurface);
    D3DAppReleaseSlot(info.frontBuffer);
    D3DAppReleaseSlot(D3DAppState().clipper);
    SetMouseSurface(nullptr);
    SetMouseBackSurface(nullptr);
}

// Builds the front buffer, back buffer, render target, clipper and interface surface in that
// order, as later steps use earlier ones. A failing step returns at once and leaves the finished
// surfaces in their slots; CreateBuffers does the releasing.
int CreateBuffersSteps(D3DAppInfo& info, WindowHandle window, int32_t width, int32_t height, bool fullScreen) {
    D3DAppFramework& fw = D3DAppState();
    const uint32_t sys = info.systemMemoryOnly ? DDSCAPS_SYSTEMMEMORY : 0;
    HRESULT hr;
    SurfaceDesc desc;
    if (fullScreen) {
        // Fullscreen creates one flipping chain, a primary surface with a single back buffer. The
        // chain gets the 3D capability only when the device is to draw straight into it and not
        // into a separate render target.
        desc.flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        desc.backBufferCount = 1;
        desc.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX |
                    (SeparateRenderTarget ? 0 : DDSCAPS_3DDEVICE) | sys;
        hr = D3DAppRun(D3DAppCall::kCreateSurface, [&] { return info.directDraw2->CreateSurface(desc, &info.frontBuffer); });
        if (Failed(hr)) return D3DAppFail("CreateSurface for fullscreen flipping surface failed.\n", hr);
        SetMouseSurface(info.frontBuffer);
        // The back buffer was made along with the chain, so it is fetched from the front buffer
        // and not created.
        hr = D3DAppRun(D3DAppCall::kGetAttachedSurface,
                       [&] { return info.frontBuffer->GetAttachedSurface(DDSCAPS_BACKBUFFER, &info.backBuffer); });
        if (Failed(hr)) return D3DAppFail("GetAttachedSurface failed to get back buffer.\n", hr);
        hr = D3DAppRun(D3DAppCall::kGetSurfaceDesc, [&] { return GetSurfaceDesc(&desc, info.backBuffer); });
        if (Failed(hr)) return D3DAppFail("Failed to get surface description of back buffer.\n", hr);
    } else {
        // In a window the primary surface is the whole desktop and cannot be flipped, so the back
        // buffer is a separate plain surface with the size of the client area.
        desc.flags = DDSD_CAPS;
        desc.caps = DDSCAPS_PRIMARYSURFACE;
        hr = D3DAppRun(D3DAppCall::kCreateSurface, [&] { return info.directDraw2->CreateSurface(desc, &info.frontBuffer); });
        if (Failed(hr)) return D3DAppFail("CreateSurface for window front buffer failed.\n", hr);
        SetMouseSurface(info.frontBuffer);
        hr = CreatePlainSurface(info, width, height,
                                DDSCAPS_OFFSCREENPLAIN | (SeparateRenderTarget ? 0 : DDSCAPS_3DDEVICE), &info.backBuffer);
        if (Failed(hr)) return D3DAppFail("CreateSurface for window back buffer failed.\n", hr);
        hr = D3DAppRun(D3DAppCall::kGetSurfaceDesc, [&] { return GetSurfaceDesc(&desc, info.backBuffer); });
        if (Failed(hr)) return D3DAppFail("Failed to get surface description for back buffer.\n", hr);
    }
    if (SeparateRenderTarget) {
        hr = CreatePlainSurface(info, width, height, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE, &info.renderTarget);
        if (Failed(hr)) return D3DAppFail("CreateSurface for window back buffer failed.\n", hr);
    } else {
        // No reference is taken for this alias, which is why each release path compares the two
        // pointers before it releases the render target.
        info.renderTarget = info.backBuffer;
    }
    SetMouseBackSurface(info.backBuffer);
    info.pageToggle = 0;
    // The front buffer of a window covers the desktop, so a clipper tied to the window keeps blits
    // to it inside the window's visible area. Fullscreen needs none.
    if (!fullScreen) {
        hr = D3DAppRun(D3DAppCall::kCreateClipper, [&] { return info.directDraw2->CreateClipper(0, &fw.clipper); });
        if (Failed(hr)) return D3DAppFail("CreateClipper failed.\n", hr);
        hr = D3DAppRun(D3DAppCall::kClipperSetWindow, [&] { return fw.clipper->SetHWnd(0, WindowPointer(window)); });
        if (Failed(hr)) return D3DAppFail("Attaching clipper to window failed.\n", hr);
        hr = D3DAppRun(D3DAppCall::kSetClipper, [&] { return info.frontBuffer->SetClipper(fw.clipper); });
        if (Failed(hr)) return D3DAppFail("Attaching clipper to front buffer failed.\n", hr);
    }
    // The interface surface stays in system memory: the 2D layer draws into
    // it all the time.
    SurfaceDesc gui;
    gui.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    gui.width = width;
    gui.height = height;
    gui.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    hr = D3DAppRun(D3DAppCall::kCreateSurface, [&] { return info.directDraw2->CreateSurface(gui, &info.guiSurface); });
    if (Failed(hr)) return D3DAppFail("CreateSurface for gui back buffer failed.\n", hr);
    // The 2D layer addresses the back buffer, the render target and the
    // interface surface through one table of row offsets.
    if (info.guiSurface->Pitch() != info.backBuffer->Pitch() || info.renderTarget->Pitch() != info.backBuffer->Pitch()) {
        // The surfaces may be placed in different kinds of memory and so may get different row
        // lengths; a mismatch fails the creation, because shared row offsets would address wrong
        // pixels.
        return D3DAppFail("The gui back buffer and the back buffer differ in pitch.\n", DDERR_INVALIDPIXELFORMAT);
    }
    info.backBufferFlips = fullScreen ? 1 : 0;
    BltFx fx;
    fx.fillColor = 0;
    DisplayRect whole{0, 0, width, height};
    // The result is not looked at: a failed first clear does not fail the creation.
    info.backBuffer->Blt(&whole, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    return 1;
}

// Replaces the whole set of buffers. Old ones are released first, as the new surfaces go into the
// same slots, and after a failure the slots are emptied again, so a caller sees a complete set or
// none.
int CreateBuffers(D3DAppInfo& info, WindowHandle window, int32_t width, int32_t height, bool fullScreen) {
    D3DAppFramework& fw = D3DAppState();
    D3DAppReleaseSlot(fw.clipper);
    if (info.renderTarget == info.backBuffer) info.renderTarget = nullptr;
    D3DAppReleaseSlot(info.renderTarget);
    D3DAppReleaseSlot(info.guiSurface);
    D3DAppReleaseSlot(info.backBuffer);
    D3DAppReleaseSlot(info.frontBuffer);
    SetMouseSurface(nullptr);
    SetMouseBackSurface(nullptr);
    if (!CreateBuffersSteps(info, window, width, height, fullScreen)) {
        ReleaseBuffersOnFailure();
        return 0;
    }
    return 1;
}

int CreatePalette(D3DAppInfo& info) {
    SurfaceDesc desc;
    HRESULT hr = D3DAppRun(D3DAppCall::kGetSurfaceDesc, [&] { return GetSurfaceDesc(&desc, info.backBuffer); });
    if (Failed(hr)) return D3DAppFail("Failed to get surface description for back buffer for palettizing.\n", hr);
    // The back buffer's real format decides, not the requested depth. An 8-bit display combined
    // with 16-bit textures is refused just below.
    DisplayPalettized = IsPalettized8(desc.pixelFormat) ? 1 : 0;
    if (DisplayPalettized && Use16BitTextures) {
        D3DAppReportError("You must run the game in a 16 bit mode to use 16 bit textures.");
        return 0;
    }
    LoadWorldPalette(CurrentPalette);
    if (!DisplayPalettized) {
        // On a display without a palette the object is created but attached to no surface, so
        // PaletteAttached stays 0. Its success is what switches Use16BitTextures on, and that in
        // turn makes a later driver choice prefer the RGB colour model.
        if (!Use16BitTextures) {
            hr = D3DAppRun(D3DAppCall::kCreatePalette, [&] {
                return info.directDraw2->CreatePalette(DDPCAPS_8BIT | DDPCAPS_INITIALIZE, CurrentPalette, &PaletteObject);
            });
            // Without a palette the display still works, only without the
            // 16-bit texture path.
            if (Succeeded(hr)) Use16BitTextures = 1;
        }
        return 1;
    }
    hr = D3DAppRun(D3DAppCall::kCreatePalette, [&] {
        return info.directDraw2->CreatePalette(DDPCAPS_8BIT | DDPCAPS_INITIALIZE, CurrentPalette, &PaletteObject);
    });
    if (Failed(hr)) return D3DAppFail("CreatePalette failed.\n", hr);
    hr = D3DAppRun(D3DAppCall::kSetPalette, [&] { return info.backBuffer->SetPalette(PaletteObject); });
    // A render target that is the back buffer has the palette from the call above; only a separate
    // one needs its own.
    if (Succeeded(hr) && info.renderTarget != info.backBuffer) {
        hr = D3DAppRun(D3DAppCall::kSetPalette, [&] { return info.renderTarget->SetPalette(PaletteObject); });
    }
    if (Failed(hr)) {
        D3DAppReleaseSlot(PaletteObject);
        return D3DAppFail("SetPalette failed on back buffer.\n", hr);
    }
    hr = D3DAppRun(D3DAppCall::kSetPalette, [&] { return info.frontBuffer->SetPalette(PaletteObject); });
    if (Failed(hr)) {
        D3DAppReleaseSlot(PaletteObject);
        return D3DAppFail("SetPalette failed on front buffer.\n", hr);
    }
    // Set only once all the surfaces have accepted the palette; a failure on the way releases the
    // object and leaves this at 0.
    PaletteAttached = 1;
    return 1;
}

// Makes the depth buffer for the driver and attaches it to the render target, so it has to run
// after CreateBuffers and before CreateDevice is given that target. A driver without a Z-buffer
// counts as success and leaves the slot empty.
int CreateZBuffer(D3DAppInfo& info, int32_t width, int32_t height, int32_t driver) {
    D3DAppReleaseSlot(info.zBuffer);
    const D3DAppDriver& d = info.drivers[driver];
    if (!d.zBuffer) return 1;
    const uint32_t depths = d.desc.deviceZBufferBitDepth;
    uint32_t bits = 0;
    // The deepest supported format wins: a mask of DDBD_16 | DDBD_24 gives 24. A mask holding only
    // other depths, such as DDBD_4, leaves bits at 0 and fails the creation.
    if (depths & DDBD_32) bits = 32;
    else if (depths & DDBD_24) bits = 24;
    else if (depths & DDBD_16) bits = 16;
    else if (depths & DDBD_8) bits = 8;
    if (bits == 0) {
        D3DAppReportError("Unsupported Z-buffer depth requested by device.\n");
        return 0;
    }
    SurfaceDesc desc;
    desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_ZBUFFERBITDEPTH;
    desc.width = width;
    desc.height = height;
    desc.zBufferBitDepth = bits;
    // The depth buffer has to lie where the device can reach it: video memory for hardware, system
    // memory for a software driver.
    desc.caps = DDSCAPS_ZBUFFER | (d.hardware ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY);
    HRESULT hr = D3DAppRun(D3DAppCall::kCreateSurface, [&] { return info.directDraw2->CreateSurface(desc, &info.zBuffer); });
    if (Failed(hr)) return D3DAppFail("CreateSurface for Z-buffer failed.\n", hr);
    hr = D3DAppRun(D3DAppCall::kAddAttachedSurface, [&] { return info.renderTarget->AddAttachedSurface(info.zBuffer); });
    if (Failed(hr)) {
        D3DAppReleaseSlot(info.zBuffer);
        return D3DAppFail("AddAttachedBuffer failed for Z-Buffer.\n", hr);
    }
    // The description is read back to record where the surface really went. Should this fail, the
    // attached buffer stays in its slot for CreationFailed to release.
    hr = D3DAppRun(D3DAppCall::kGetSurfaceDesc, [&] { return GetSurfaceDesc(&desc, info.zBuffer); });
    if (Failed(hr)) return D3DAppFail("Failed to get surface description of Z buffer.\n", hr);
    info.zBufferInVideo = (desc.caps & DDSCAPS_VIDEOMEMORY) ? 1 : 0;
    return 1;
}

// The answer is 1 even for a format that was not kept, so one with alpha does not cut the
// enumeration short.
int EnumTextureFormat(const D3dTextureFormat& format, void* context) {
    D3DAppRecordTextureFormat(*static_cast<D3DAppInfo*>(context), D3DAppTextureFormatDesc(format));
    return 1;
}

// Returns the mode of the first pair whose capability bit is set, so the order of the list is the
// order of preference; with none set the result is decal.
uint32_t FirstBlend(uint32_t caps, std::initializer_list<std::pair<uint32_t, uint32_t>> order) {
    for (const auto& [cap, mode] : order) {
        if (caps & cap) return mode;
    }
    return D3DTBLEND_DECAL;
}

int CreateDevice(D3DAppInfo& info, int32_t driver) {
    D3DAppReleaseSlot(info.device);
    D3DAppReleaseSlot(info.device2);
    info.currentDriver = driver;
    // This is a copy of the table entry. Switching its textures off below changes the active
    // driver only, and the table keeps what was enumerated.
    info.driver = info.drivers[driver];
    HRESULT hr = D3DAppRun(D3DAppCall::kCreateDevice, [&] {
        return info.direct3D2->CreateDevice(info.driver.guid, info.renderTarget, &info.device2);
    });
    if (Failed(hr)) return D3DAppFail("Create D3D device failed.\n", hr);
    // As with the Direct3D object, two slots share one device, and each holds a reference.
    info.device2->AddRef();
    info.device = info.device2;

    if (info.driver.textures) {
        // Recording appends, so the table is emptied first; otherwise the formats of the previous
        // device would stay in front of the new ones.
        info.textureFormatCount = 0;
        info.currentTextureFormat = -1;
        info.textureFormat = D3DAppTextureFormat{};
        hr = D3DAppRun(D3DAppCall::kEnumTextureFormats,
                       [&] { return info.device->EnumTextureFormats(EnumTextureFormat, &info); });
        if (Failed(hr)) return D3DAppFail("Enumeration of texture formats failed.\n", hr);
        // A texturing driver without a usable format draws untextured.
        if (info.textureFormatCount == 0) info.driver.textures = 0;
    }

    info.AlphaGouraudBlend = 0;
    D3dDeviceDesc hardware, software;
    hr = D3DAppRun(D3DAppCall::kGetDeviceCaps, [&] { return info.device->GetCaps(&hardware, &software); });
    // Missing caps do not fail the creation: AlphaGouraudBlend stays 0 and the two blend modes
    // keep their earlier values.
    if (Succeeded(hr)) {
        if (hardware.flags & D3DDD_TRICAPS) {
            info.AlphaGouraudBlend = (hardware.triCaps.shadeCaps & D3DPSHADECAPS_ALPHAGOURAUDBLEND) ? 1 : 0;
        }
        const uint32_t blend = hardware.triCaps.textureBlendCaps;
        info.TextureBlendMode = FirstBlend(blend, {{D3DPTBLENDCAPS_MODULATEALPHA, D3DTBLEND_MODULATEALPHA},
                                                   {D3DPTBLENDCAPS_ADD, D3DTBLEND_ADD},
                                                   {D3DPTBLENDCAPS_MODULATEMASK, D3DTBLEND_MODULATEMASK},
                                                   {D3DPTBLENDCAPS_MODULATE, D3DTBLEND_MODULATE},
                                                   {D3DPTBLENDCAPS_DECALALPHA, D3DTBLEND_DECALALPHA}});
        // The order differs from the list above: decal with alpha ranks before both the masked and
        // the plain modulation. A device offering only MODULATE and DECALALPHA gets MODULATE for
        // textures but DECALALPHA for translucent drawing.
        info.TranslucentBlendMode = FirstBlend(blend, {{D3DPTBLENDCAPS_MODULATEALPHA, D3DTBLEND_MODULATEALPHA},
                                                       {D3DPTBLENDCAPS_ADD, D3DTBLEND_ADD},
                                                       {D3DPTBLENDCAPS_DECALALPHA, D3DTBLEND_DECALALPHA},
                                                       {D3DPTBLENDCAPS_MODULATEMASK, D3DTBLEND_MODULATEMASK},
                                                       {D3DPTBLENDCAPS_MODULATE, D3DTBLEND_MODULATE}});
    }
    return 1;
}

// Marks the modes the driver can use within the video memory. A failed query is reported but not
// fatal: the total stays 0, which turns the memory test off. The emulation's figure is used when
// the driver reports 0.
void FilterModes(D3DAppInfo& info, int32_t driver) {
    DisplayCaps driverCaps, emulationCaps;
    uint32_t total = 0;
    HRESULT hr = D3DAppRun(D3DAppCall::kGetDisplayCaps,
                           [&] { return info.directDraw2->GetCaps(&driverCaps, &emulationCaps); });
    if (Failed(hr)) {
        D3DAppFail("Getting DD capabilities failed while checking total video memory.\n", hr);
    } else {
        total = driverCaps.vidMemTotal ? driverCaps.vidMemTotal : emulationCaps.vidMemTotal;
    }
    D3DAppApplyModeFilter(info, driver, total);
}

// Everything a failed creation made is released; the display mode and the
// cooperative level go back to the desktop's.
void CreationFailed() {
    D3DAppFramework& fw = D3DAppState();
    D3DAppInfo& info = fw.info;
    // The answer is ignored here, unlike in D3DAppCleanup: after a failed creation everything is
    // released even if the application refuses.
    D3DAppCallDestroyCallback();
    D3DAppReleaseSlot(info.device);
    D3DAppReleaseSlot(info.device2);
    D3DAppReleaseBuffers();
    // fullScreen is set only after the exclusive level was granted, so a creation that failed
    // earlier skips the mode change and the wait.
    if (info.fullScreen && info.directDraw2) {
        // The creation's own message is the one the player needs to see:
        // whatever the way back to the desktop reports does not replace it.
        char message[kLastErrorTextSize];
        std::memcpy(message, LastErrorText, kLastErrorTextSize);
        D3DAppRun(D3DAppCall::kRestoreDisplayMode, [&] { return info.directDraw2->RestoreDisplayMode(); });
        SleepMs(1000);
        D3DAppSetCooperativeLevel(info.window, false);
        std::memcpy(LastErrorText, message, kLastErrorTextSize);
    }
    // The display objects go last, as restoring the mode and the cooperative level above still
    // needed them.
    D3DAppReleaseSlot(info.direct3D2);
    D3DAppReleaseSlot(info.direct3D);
    D3DAppReleaseSlot(info.directDraw2);
    D3DAppReleaseSlot(info.directDraw);
}

// Runs the creation from the request to the render state. Each step relies on the ones before it,
// and a failure returns 0 with the finished parts still in place, for D3DAppCreate to pass on to
// CreationFailed.
int CreateSteps(const DisplayModeRequest& request, WindowHandle window, D3DAppDeviceCreateCallback onCreate,
                void* createContext, D3DAppDeviceDestroyCallback onDestroy, void* destroyContext, D3DAppInfo** out) {
    D3DAppFramework& fw = D3DAppState();
    D3DAppInfo& info = fw.info;
    DisplayModeRequest r = request;
    // The driver kind overrides other fields of the request, changed in a local copy. Kind 1
    // forces system memory, software drivers and the MMX preference; kinds 2 and 3 clear the
    // device flag and ask for 16 bits; kind 0 limits the choice to software drivers but leaves the
    // memory rule to the flag.
    if (r.driverKind == 1) r.deviceFlag = 1;
    if (r.driverKind == 2 || r.driverKind == 3) {
        r.deviceFlag = 0;
        r.bitsPerPixel = 16;
    }
    info.systemMemoryOnly = r.deviceFlag ? 1 : 0;
    info.softwareOnly = r.deviceFlag ? 1 : 0;
    if (r.driverKind == 0 || r.driverKind == 1) info.softwareOnly = 1;
    info.mmxPreferred = r.driverKind == 1 ? 1 : 0;
    // The cursor's and the front end's own surfaces follow the same rule.
    SetOffscreenSystemMemoryOnly(info.systemMemoryOnly != 0);

    // The desktop's depth is needed by the driver enumeration to decide which drivers can draw in
    // a window, and it has to be read before SetDisplayMode changes it.
    SurfaceDesc desktop;
    HRESULT hr = D3DAppRun(D3DAppCall::kGetDisplayMode, [&] { return info.directDraw2->GetDisplayMode(&desktop); });
    if (Failed(hr)) return D3DAppFail("Getting the current display mode failed.\n", hr);
    info.desktopWidth = desktop.width;
    info.desktopHeight = desktop.height;
    info.desktopBitsPerPixel = int32_t(desktop.pixelFormat.bitCount);

    if (!EnumerateModes(info, r.width, r.height, r.bitsPerPixel)) return 0;
    if (!CreateD3D(info)) return 0;
    if (!EnumerateDrivers(info)) return 0;

    // Stored only now, so a failure in the steps above finds the empty callbacks left by
    // ResetState.
    fw.onCreate = onCreate;
    fw.createContext = createContext;
    fw.onDestroy = onDestroy;
    fw.destroyContext = destroyContext;
    info.window = window;
    if (out) *out = &info;

    int32_t driver = D3DAPP_CHOOSE;
    // A fullscreen request starts from the mode found for it, or entry 0 without a match; an empty
    // table is then rejected by the choice. A windowed request leaves the mode open, so it can
    // still end in fullscreen when no window is possible.
    int32_t mode = r.fullScreen ? info.currentMode : D3DAPP_CHOOSE;
    if (!D3DAppChooseDriverAndMode(info, &driver, &mode, r.width, r.height, r.bitsPerPixel)) return 0;

    SetSurfaceSize(info);
    if (mode == D3DAPP_WINDOW) {
        if (!D3DAppSetCooperativeLevel(window, false)) return 0;
        if (!CreateBuffers(info, window, info.clientWidth, info.clientHeight, false)) return 0;
    } else {
        const D3DAppMode chosen = info.modes[mode];
        info.clientWidth = chosen.width;
        info.clientHeight = chosen.height;
        // Exclusive access comes before the mode change, and it also sets fullScreen, which tells
        // CreationFailed to restore the desktop if a later step fails.
        if (!D3DAppSetCooperativeLevel(window, true)) return 0;
        hr = D3DAppRun(D3DAppCall::kSetDisplayMode, [&] {
            return info.directDraw2->SetDisplayMode(chosen.width, chosen.height, chosen.bitsPerPixel, 0, 0);
        });
        if (Failed(hr)) {
            D3DAppReportError("SetDisplayMode to %dx%dx%d failed\n%s", chosen.width, chosen.height,
                              chosen.bitsPerPixel, D3DAppErrorToString(hr));
            return 0;
        }
        // The current mode is recorded only after the display has switched, so a failed switch
        // does not leave a mode noted that was never set.
        info.currentMode = mode;
        info.mode = chosen;
        if (!CreateBuffers(info, window, chosen.width, chosen.height, true)) return 0;
    }
    if (!CreatePalette(info)) return 0;
    // The order matters: the palette needs the buffers, the Z-buffer must be attached to the
    // render target before the device is made on it, and the callback below needs the device.
    if (!CreateZBuffer(info, info.clientWidth, info.clientHeight, driver)) return 0;
    if (!CreateDevice(info, driver)) return 0;
    FilterModes(info, driver);
    if (fw.onCreate) {
        // Counted before the call, so that an application whose create callback fails halfway
        // still gets its destroy callback from CreationFailed.
        ++fw.pendingCreates;
        if (!fw.onCreate(info.clientWidth, info.clientHeight, &info.viewport, fw.createContext)) {
            // The application has told the player already; keep its message
            // unless it left none.
            if (LastErrorText[0] == '\0') D3DAppReportError("The viewport of the new device could not be created.\n");
            return 0;
        }
    }
    if (!SetRenderState()) return 0;
    return 1;
}

}  // namespace

// Switches between exclusive fullscreen and normal access. The fullScreen flag follows only on
// success, so it tells the teardown whether there is a mode to restore. Without a display object
// it returns 0 and reports nothing.
int D3DAppSetCooperativeLevel(WindowHandle window, bool fullScreen) {
    D3DAppInfo& info = D3DAppState().info;
    if (!info.directDraw2) return 0;
    const uint32_t flags = fullScreen ? (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) : DDSCL_NORMAL;
    HRESULT hr = D3DAppRun(D3DAppCall::kSetCooperativeLevel,
                           [&] { return info.directDraw2->SetCooperativeLevel(WindowPointer(window), flags); });
    if (Failed(hr)) {
        return D3DAppFail(fullScreen ? "SetCooperativeLevel to fullscreen failed.\n"
                                     : "SetCooperativeLevel to normal failed.\n",
                          hr);
    }
    info.fullScreen = fullScreen ? 1 : 0;
    return 1;
}

int D3DAppCreateDirectDraw(int32_t* driverKind) {
    D3DAppFramework& fw = D3DAppState();
    D3DAppInfo& info = fw.info;
    // A display object left from before is given up first.
    D3DAppReleaseSlot(info.directDraw2);
    D3DAppReleaseSlot(info.directDraw);
    info.fullScreen = 0;
    // Kind 3 asks for a secondary device with 3D and kind 2 for a primary with 3D. If the search
    // finds none, the kind drops to 0 and the default device is used; a failed 3 does not go on to
    // try 2. The kind that remains is written back to the caller.
    int32_t kind = driverKind ? *driverKind : 0;
    DeviceSearch search;
    if (kind == 3) {
        EnumerateDisplayDevices(FindSecondary3DDevice, &search);
        if (search.found) info.primary = 0;
        else kind = 0;
    }
    if (kind == 2) {
        EnumerateDisplayDevices(FindPrimary3DDevice, &search);
        if (search.found) info.primary = 1;
        else kind = 0;
    }
    if (driverKind) *driverKind = kind;
    DisplayDevice* dd = search.found;
    if (!dd) {
        info.primary = 1;
        HRESULT hr = D3DAppRun(D3DAppCall::kDirectDrawCreate, [&] { return DisplayDevice::Create(nullptr, &dd); });
        if (Failed(hr)) return D3DAppFail("DirectDrawCreate failed.\n", hr);
    }
    // This step makes no call of its own and reports success unless an installed hook has it fail;
    // the device is then released, since no slot holds it yet.
    HRESULT hr = D3DAppRun(D3DAppCall::kQueryDirectDraw2, [&] { return DD_OK; });
    if (Failed(hr)) {
        dd->Release();
        return D3DAppFail("DirectDrawCreate QueryInterface failed.\n", hr);
    }
    // The first slot takes over the reference from Create, and the second adds one, as both are
    // released on their own.
    info.directDraw = dd;
    dd->AddRef();
    info.directDraw2 = dd;
    GetSystemPaletteEntries(SystemPalette);
    std::copy(std::begin(SystemPalette), std::end(SystemPalette), std::begin(CurrentPalette));
    return 1;
}

// Takes down what still stands, resets the state, makes sure of a display object and runs
// CreateSteps. A failure there releases everything, the display object included, so the next
// attempt starts by creating a new one.
int D3DAppCreate(const DisplayModeRequest& request, WindowHandle window, D3DAppDeviceCreateCallback onCreate,
                 void* createContext, D3DAppDeviceDestroyCallback onDestroy, void* destroyContext, D3DAppInfo** out) {
    D3DAppFramework& fw = D3DAppState();
    // A framework still standing from before is taken down first (its
    // display object stays), so that nothing of it is lost track of.
    if (fw.info.device || fw.info.frontBuffer || fw.info.direct3D2) {
        // Called before ResetState clears the callbacks; the answer is ignored, so a refusal does
        // not block the new creation.
        D3DAppCallDestroyCallback();
        D3DAppReleaseSlot(fw.info.device);
        D3DAppReleaseSlot(fw.info.device2);
        D3DAppReleaseBuffers();
        D3DAppReleaseSlot(fw.info.direct3D2);
        D3DAppReleaseSlot(fw.info.direct3D);
    }
    fw.info.renderingOK = 0;
    ResetState();
    // Called without a display object (the application skipped that step):
    // make it here rather than work on nothing.
    if (!fw.info.directDraw) {
        int32_t kind = request.driverKind;
        if (!D3DAppCreateDirectDraw(&kind)) return 0;
    }
    if (!CreateSteps(request, window, onCreate, createContext, onDestroy, destroyContext, out)) {
        CreationFailed();
        return 0;
    }
    D3DAppResetClearRects();
    // Set only after every step has succeeded, so code that checks these flags does not draw on a
    // half-built framework.
    fw.active = true;
    fw.info.renderingOK = 1;
    // The 2D layer draws into the same surfaces.
    if (Surface* back = fw.info.backBuffer)
        SetGuiDisplay(fw.info.directDraw, fw.info.frontBuffer, back, back->Width(), back->Height(), back->Format());
    return 1;
}

}  // namespace velmora
