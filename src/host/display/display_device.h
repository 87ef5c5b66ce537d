// The display device: what the game asked DirectDraw for.
//
// One primary device exists. It offers the full-screen modes 640x480,
// 800x600 and 1024x768 at 8 and 16 bits, surfaces, palettes and clippers.
// "Full screen" shows the primary surface scaled over the whole desktop (no
// real mode switch). Windowed, the primary stands for the desktop (the size
// GetDisplayMode reports): the game copies its frame to its window's client
// origin on it, and the window shows the part of the primary under it.
// Nothing of SDL is created while the program runs headless
// (VELMORA_HEADLESS=1, or no display available): every surface still works.
#pragma once

#include <cstdint>
#include <memory>

#include "host/display/clipper.h"
#include "host/display/display_result.h"
#include "host/display/guid.h"
#include "host/display/palette.h"
#include "host/display/ref_counted.h"
#include "host/display/surface.h"
#include "host/display/surface_desc.h"

namespace velmora {

class DisplayCore;

// Device capability bits (DisplayCaps::caps).
constexpr uint32_t DDCAPS_3D = 0x00000001;
constexpr uint32_t DDCAPS_BLT = 0x00000040;
constexpr uint32_t DDCAPS_BLTSTRETCH = 0x00000200;
constexpr uint32_t DDCAPS_COLORKEY = 0x00400000;
constexpr uint32_t DDCAPS_BLTCOLORFILL = 0x04000000;
constexpr uint32_t DDCAPS_PALETTE = 0x00008000;

struct DisplayCaps {
    uint32_t caps = 0;
    uint32_t vidMemTotal = 0;
    uint32_t vidMemFree = 0;
    uint32_t paletteCaps = 0;
};

// Cooperative levels.
constexpr uint32_t DDSCL_FULLSCREEN = 0x00000001;
constexpr uint32_t DDSCL_NORMAL = 0x00000008;
constexpr uint32_t DDSCL_EXCLUSIVE = 0x00000010;

// WaitForVerticalBlank flags.
constexpr uint32_t DDWAITVB_BLOCKBEGIN = 0x00000001;

// Display-device enumeration: one call per device. guid is null for the
// primary device. Return false to stop.
using DisplayDeviceCallback = bool (*)(const Guid* guid, const char* description,
                                       const char* name, void* context);
HRESULT EnumerateDisplayDevices(DisplayDeviceCallback callback, void* context);

// Mode enumeration: one call per mode, the description carrying width,
// height, pitch and pixel format. Return false to stop.
using DisplayModeCallback = bool (*)(const SurfaceDesc& mode, void* context);

class DisplayDevice final : public RefCounted {
public:
    // guid null (or the primary's) gives the primary device; any other
    // DDERR_INVALIDDIRECTDRAWGUID.
    static HRESULT Create(const Guid* guid, DisplayDevice** out);

    HRESULT GetCaps(DisplayCaps* driverCaps, DisplayCaps* emulationCaps) const;
    HRESULT EnumDisplayModes(DisplayModeCallback callback, void* context) const;
    // The current mode: the set full-screen mode, else the desktop's.
    HRESULT GetDisplayMode(SurfaceDesc* desc) const;
    HRESULT SetCooperativeLevel(void* window, uint32_t flags);
    // Only the enumerated modes (DDERR_INVALIDMODE otherwise). In exclusive
    // full screen the picture fills the desktop.
    HRESULT SetDisplayMode(int32_t width, int32_t height, int32_t bitsPerPixel,
                           uint32_t refreshRate = 0, uint32_t flags = 0);
    HRESULT RestoreDisplayMode();
    HRESULT CreateSurface(const SurfaceDesc& desc, Surface** out);
    HRESULT CreatePalette(uint32_t caps, const PaletteEntry* entries, Palette** out);
    HRESULT CreateClipper(uint32_t flags, Clipper** out);
    HRESULT GetAvailableVidMem(uint32_t caps, uint32_t* total, uint32_t* free) const;
    HRESULT FlipToGDISurface() { return DD_OK; }
    HRESULT WaitForVerticalBlank(uint32_t /*flags*/) { return DD_OK; }

    // Host settings (no counterpart in the game's calls).
    // The 16-bit pixel format of the display: RGB 565 (default) or 555.
    void SetHighColorFormat(const PixelFormat& format);
    // Video memory the device offers (default 64 MiB); a surface that must be
    // in video memory and does not fit fails with DDERR_OUTOFVIDEOMEMORY.
    void SetVideoMemoryTotal(uint32_t bytes);
    // Keeps the picture in a window even in full screen (development, demo).
    void SetFullscreenPresentation(bool allowed);
    // Whether a presenter window exists (never while headless).
    bool HasPresenterWindow() const;

private:
    DisplayDevice();
    ~DisplayDevice() override = default;

    std::shared_ptr<DisplayCore> core_;
};

// True when no window may be opened: VELMORA_HEADLESS set (and not "0"),
// or the video system cannot start.
bool DisplayIsHeadless();

}  // namespace velmora
