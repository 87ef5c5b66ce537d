/*
 * Checks the game's display requests and turns them into changes of the shared DisplayCore or into
 * new surfaces, palettes and clippers. The device's own state is just its pointer to that core,
 * which its surfaces hold as well. Listing and setting modes share the same tables and screen
 * test, so both apply one rule. CreateSurface settles size and format first, checks them, reserves
 * video memory, and only then builds the surface, so a rejected description leaves no reservation
 * behind.
 */
#include "host/display/display_device.h"

#include "host/display/display_core.h"

#include <algorithm>

namespace velmora {

namespace {

struct ModeSize {
    int32_t width, height;
};
constexpr ModeSize kModeSizes[] = {{640, 480}, {800, 600}, {1024, 768}};
constexpr int32_t kModeBits[] = {8, 16};

constexpr int32_t kMaxSurfaceSide = 8192;

// Whether the screen shows the mode whole. The smallest mode is always
// offered (a screen smaller than it shows it shrunk); a larger one only
// when the screen holds it: a mode drawn larger than the screen and shrunk
// onto it is unreadable.
bool ModeFitsScreen(const DisplayCore& core, const ModeSize& size) {
    // Compares addresses, not sizes, so the argument must refer to an element of kModeSizes; a
    // copy of 640x480 would be measured against the desktop like the larger modes.
    if (&size == &kModeSizes[0]) return true;
    int32_t width = 0, height = 0, bits = 0;
    core.DesktopMode(&width, &height, &bits);
    return size.width <= width && size.height <= height;
}

}  // namespace

HRESULT EnumerateDisplayDevices(DisplayDeviceCallback callback, void* context) {
    if (!callback) return DDERR_INVALIDPARAMS;
    // The callback's answer is not needed, because there is no second device to stop before.
    callback(nullptr, "Primary Display Driver", "display", context);
    return DD_OK;
}

DisplayDevice::DisplayDevice() : core_(std::make_shared<DisplayCore>()) {}

HRESULT DisplayDevice::Create(const Guid* guid, DisplayDevice** out) {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (guid && !(*guid == Guid{})) return DDERR_INVALIDDIRECTDRAWGUID;
    *out = new DisplayDevice();
    return DD_OK;
}

HRESULT DisplayDevice::GetCaps(DisplayCaps* driverCaps, DisplayCaps* emulationCaps) const {
    if (!driverCaps && !emulationCaps) return DDERR_INVALIDPARAMS;
    // Both descriptions share these bits; only the driver adds 3D and memory figures, so the
    // emulation's memory fields stay 0.
    const uint32_t common = DDCAPS_BLT | DDCAPS_BLTSTRETCH | DDCAPS_COLORKEY | DDCAPS_BLTCOLORFILL | DDCAPS_PALETTE;
    if (driverCaps) {
        *driverCaps = DisplayCaps{};
        driverCaps->caps = common | DDCAPS_3D;
        driverCaps->vidMemTotal = core_->VideoTotal();
        driverCaps->vidMemFree = core_->VideoFree();
        driverCaps->paletteCaps = DDPCAPS_8BIT;
    }
    if (emulationCaps) {
        *emulationCaps = DisplayCaps{};
        emulationCaps->caps = common;
        emulationCaps->paletteCaps = DDPCAPS_8BIT;
    }
    return DD_OK;
}

HRESULT DisplayDevice::EnumDisplayModes(DisplayModeCallback callback, void* context) const {
    if (!callback) return DDERR_INVALIDPARAMS;
    const PixelFormat high = core_->HighColorFormat();
    for (const ModeSize& size : kModeSizes) {
        if (!ModeFitsScreen(*core_, size)) continue;
        for (int32_t bits : kModeBits) {
            SurfaceDesc mode;
            mode.flags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
            mode.width = size.width;
            mode.height = size.height;
            mode.pitch = size.width * bits / 8;
            mode.pixelFormat = bits == 8 ? PixelFormatPalettized8() : high;
            // Stopping early at the callback's wish still counts as success.
            if (!callback(mode, context)) return DD_OK;
        }
    }
    return DD_OK;
}

HRESULT DisplayDevice::GetDisplayMode(SurfaceDesc* desc) const {
    if (!desc) return DDERR_INVALIDPARAMS;
    int32_t w, h, bits;
    core_->CurrentMode(&w, &h, &bits);
    *desc = SurfaceDesc{};
    desc->flags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->width = w;
    desc->height = h;
    desc->pitch = w * bits / 8;
    desc->pixelFormat = bits == 8 ? PixelFormatPalettized8() : core_->HighColorFormat();
    return DD_OK;
}

HRESULT DisplayDevice::SetCooperativeLevel(void* /*window*/, uint32_t flags) {
    const bool exclusive = (flags & DDSCL_EXCLUSIVE) != 0;
    const bool fullscreen = (flags & DDSCL_FULLSCREEN) != 0;
    // The two flags go together: 0x11 is accepted, 0x10 or 0x01 alone is refused. With neither,
    // DDSCL_NORMAL must be present.
    if (exclusive != fullscreen) return DDERR_INVALIDPARAMS;
    if (!exclusive && (flags & DDSCL_NORMAL) == 0) return DDERR_INVALIDPARAMS;
    core_->SetCooperative(exclusive);
    return DD_OK;
}

HRESULT DisplayDevice::SetDisplayMode(int32_t width, int32_t height, int32_t bitsPerPixel, uint32_t /*refreshRate*/,
                                      uint32_t /*flags*/) {
    bool known = false;
    // ModeFitsScreen is asked again, so a mode that enumeration left out for this screen is
    // refused here too, and the current mode stays as it was.
    for (const ModeSize& size : kModeSizes)
        for (int32_t bits : kModeBits)
            known |= size.width == width && size.height == height && bits == bitsPerPixel && ModeFitsScreen(*core_, size);
    if (!known) return DDERR_INVALIDMODE;
    core_->SetMode(width, height, bitsPerPixel);
    return DD_OK;
}

HRESULT DisplayDevice::RestoreDisplayMode() {
    core_->RestoreMode();
    return DD_OK;
}

HRESULT DisplayDevice::CreateSurface(const SurfaceDesc& desc, Surface** out) {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    uint32_t caps = (desc.flags & DDSD_CAPS) ? desc.caps : DDSCAPS_OFFSCREENPLAIN;
    if ((caps & DDSCAPS_SYSTEMMEMORY) && (caps & DDSCAPS_VIDEOMEMORY)) return DDERR_INVALIDCAPS;

    int32_t width, height;
    PixelFormat format;
    const bool primary = (caps & DDSCAPS_PRIMARYSURFACE) != 0;
    const bool chain = primary && (caps & DDSCAPS_FLIP);
    // A primary ignores the caller's width, height and pixel format and follows the display, so
    // the mode has to be set before it is created.
    if (primary) {
        core_->PrimarySize(&width, &height);
        format = core_->DisplayFormat();
        if (chain) {
            // A flip chain is exactly one front and one back buffer; other counts are refused.
            if (!(desc.flags & DDSD_BACKBUFFERCOUNT) || desc.backBufferCount != 1) return DDERR_INVALIDPARAMS;
        }
    } else {
        if (!(desc.flags & DDSD_WIDTH) || !(desc.flags & DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
        width = desc.width;
        height = desc.height;
        if (caps & DDSCAPS_ZBUFFER) {
            // The explicit depth field wins over the pixel format's bit count; with neither given,
            // depth is 0 and the request fails.
            const uint32_t depth = (desc.flags & DDSD_ZBUFFERBITDEPTH) ? desc.zBufferBitDepth
                                   : (desc.flags & DDSD_PIXELFORMAT) ? desc.pixelFormat.bitCount
                                                                      : 0;
            if (depth != 16) return DDERR_INVALIDPIXELFORMAT;
            format = PixelFormatZBuffer16();
        } else if (desc.flags & DDSD_PIXELFORMAT) {
            format = desc.pixelFormat;
        } else {
            format = core_->DisplayFormat();
        }
    }
    if (width <= 0 || height <= 0) return DDERR_INVALIDPARAMS;
    // Must precede the size arithmetic: even a chain of 8192 x 8192 at four bytes per pixel is
    // 2^29 bytes, which fits in 32 bits.
    if (width > kMaxSurfaceSide || height > kMaxSurfaceSide) return DDERR_TOOBIGSIZE;
    if (!IsSupportedSurfaceFormat(format)) return DDERR_INVALIDPIXELFORMAT;

    // Rounds each row up to a multiple of four bytes: 5 pixels of two bytes need 10, and (10 + 3)
    // & ~3 gives 12.
    const int32_t pitch = (width * BytesPerPixel(format) + 3) & ~3;
    // A chain reserves both buffers in one step, so it never ends up with room for only one of
    // them.
    const uint32_t bytes = uint32_t(pitch) * uint32_t(height) * (chain ? 2u : 1u);
    // Video memory when asked for, or when it fits and nothing else was asked.
    uint32_t memory = DDSCAPS_SYSTEMMEMORY;
    uint32_t videoBytes = 0;
    if (!(caps & DDSCAPS_SYSTEMMEMORY)) {
        // If the reservation fails, a surface that did not insist on video memory falls back to
        // system memory with videoBytes 0.
        if (core_->ReserveVideo(bytes)) {
            memory = DDSCAPS_VIDEOMEMORY;
            videoBytes = bytes;
        } else if (caps & DDSCAPS_VIDEOMEMORY) {
            return DDERR_OUTOFVIDEOMEMORY;
        }
    }
    // Replaces the requested memory bits with the one actually used, so the surface's caps tell
    // where it was placed.
    caps = (caps & ~(DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY)) | memory;

    if (primary) {
        const uint32_t frontCaps = caps | DDSCAPS_FRONTBUFFER;
        auto* front = new Surface(core_, frontCaps, width, height, format, videoBytes);
        if (!core_->RegisterPrimary(front)) {
            front->core_.reset();  // not registered: nothing to unregister
            // The front has just lost its core, so the reservation is given back here rather than
            // left to the surface.
            core_->FreeVideo(videoBytes);
            front->Release();
            return DDERR_PRIMARYSURFACEALREADYEXISTS;
        }
        if (chain) {
            const uint32_t backCaps = (caps & ~(DDSCAPS_PRIMARYSURFACE | DDSCAPS_FRONTBUFFER)) | DDSCAPS_BACKBUFFER;
            // Passes 0 bytes because the front's videoBytes already covers both buffers; counting
            // them again would free too much.
            auto* back = new Surface(core_, backCaps, width, height, format, 0);
            back->flipFront_ = front;
            front->backBuffer_ = RefPtr<Surface>::Adopt(back);
        }
        *out = front;
        return DD_OK;
    }
    *out = new Surface(core_, caps, width, height, format, videoBytes);
    return DD_OK;
}

HRESULT DisplayDevice::CreatePalette(uint32_t caps, const PaletteEntry* entries, Palette** out) {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if ((caps & DDPCAPS_8BIT) == 0) return DDERR_INVALIDPARAMS;
    PaletteEntry initial[Palette::kEntries];
    // A given array must hold at least Palette::kEntries entries, as that many are copied whatever
    // the caller meant to set.
    if (entries) {
        std::copy(entries, entries + Palette::kEntries, initial);
    } else {
        GetSystemPaletteEntries(initial);
    }
    *out = new Palette(core_, caps, initial);
    return DD_OK;
}

HRESULT DisplayDevice::CreateClipper(uint32_t /*flags*/, Clipper** out) {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = new Clipper();
    return DD_OK;
}

HRESULT DisplayDevice::GetAvailableVidMem(uint32_t /*caps*/, uint32_t* total, uint32_t* free) const {
    // Either pointer may be null when only one figure is wanted, but not both.
    if (!total && !free) return DDERR_INVALIDPARAMS;
    if (total) *total = core_->VideoTotal();
    if (free) *free = core_->VideoFree();
    return DD_OK;
}

// CreateSurface reads this format at creation, so set it before making surfaces that should follow
// it.
void DisplayDevice::SetHighColorFormat(const PixelFormat& format) { core_->SetHighColorFormat(format); }
void DisplayDevice::SetVideoMemoryTotal(uint32_t bytes) { core_->SetVideoTotal(bytes); }
void DisplayDevice::SetFullscreenPresentation(bool allowed) { core_->SetFullscreenPresentation(allowed); }
bool DisplayDevice::HasPresenterWindow() const { return core_->HasPresenter(); }

}  // namespace velmora
