/*
 * Fills the mode, driver and texture format tables of a D3DAppInfo and picks the driver and mode
 * that a request gets from them. The enumeration callbacks append to the tables, and the pick
 * functions then scan them, comparing depths as DDBD_ flags throughout. The desktop depth, the
 * primary flag and the software-only flag have to be set before drivers are enumerated, because
 * each driver's window ability is worked out at that moment and stored. Sorting moves modes about,
 * so a mode index means something only after it. The can-do flags come last, once a driver is
 * known.
 */
#include "render/framework/d3d_app_choice.h"

#include <algorithm>
#include <cstring>

#include "render/display/error_text.h"
#include "render/framework/display_flags.h"

namespace velmora {

// Compared only for entries without a hardware colour model; a match sets the driver's mmx flag
// and records its index in mmxDriver.
const D3dGuid kMmxDeviceGuid = {{0x56, 0x45, 0x4C, 0x4D, 0x4D, 0x4D, 0x58, 0x52, 0x47, 0x42, 0x00, 0x00, 0x00,
                                 0x00, 0x00, 0x03}};

namespace {

// Clearing the whole field first and copying at most size - 1 characters keeps the text
// terminated: with a size of 4, "abcdef" becomes "abc". A null source leaves an empty string.
void CopyName(char* out, size_t size, const char* in) {
    std::memset(out, 0, size);
    if (in) std::strncpy(out, in, size - 1);
}

bool IsKeptModeSize(int32_t width, int32_t height) {
    return (width == 640 && height == 480) || (width == 800 && height == 600) || (width == 1024 && height == 768);
}

// The length of the run of 1 bits starting at the lowest set bit.
int32_t MaskRun(uint32_t mask) {
    // A mask of 0 has no lowest set bit, so the loop below would never end without this return.
    if (mask == 0) return 0;
    while ((mask & 1u) == 0) mask >>= 1;
    int32_t bits = 0;
    // Counting stops at the first gap. For 0x07E0 the loop above shifts 5 times and leaves 0x3F,
    // which gives 6 here.
    while (mask & 1u) {
        ++bits;
        mask >>= 1;
    }
    return bits;
}

// Whether `driver` replaces `candidate` as the pick.
bool Better(const D3DAppInfo& info, const D3DAppDriver& driver, const D3DAppDriver& candidate) {
    // The tests run in order of weight: the MMX preference, then hardware over software, then the
    // colour model between two of the same kind. A tie returns false, so the earlier driver stays.
    // Creation sets softwareOnly together with mmxPreferred, which keeps hardware drivers out of
    // the table when MMX is wanted.
    if (info.mmxPreferred && driver.mmx && !candidate.mmx) return true;
    if (driver.hardware && !candidate.hardware) return true;
    if ((driver.hardware != 0) == (candidate.hardware != 0)) {
        const uint32_t wanted = Use16BitTextures ? D3DCOLOR_RGB : D3DCOLOR_MONO;
        if ((driver.desc.colorModel & wanted) && !(candidate.desc.colorModel & wanted)) return true;
    }
    return false;
}

uint32_t DesktopFlag(const D3DAppInfo& info) { return D3DAppBppToDepthFlag(info.desktopBitsPerPixel); }

}  // namespace

// The 0 for an unlisted depth shares no bit with any mask, so such a depth fails each support test
// instead of needing a check of its own.
uint32_t D3DAppBppToDepthFlag(int32_t bitsPerPixel) {
    switch (bitsPerPixel) {
        case 1: return DDBD_1;
        case 2: return DDBD_2;
        case 4: return DDBD_4;
        case 8: return DDBD_8;
        case 16: return DDBD_16;
        case 24: return DDBD_24;
        case 32: return DDBD_32;
        default: return 0;
    }
}

// One shared bit is enough, so a caller may pass the union of several depths; a mask of 0 is
// supported by no driver.
bool D3DAppDriverSupports(const D3DAppDriver& driver, uint32_t depthFlags) {
    return (driver.desc.deviceRenderBitDepth & depthFlags) != 0;
}

bool D3DAppEnumModeCallback(const SurfaceDesc& mode, void* context) {
    auto& info = *static_cast<D3DAppInfo*>(context);
    const int32_t bits = int32_t(mode.pixelFormat.bitCount);
    // A mode that is not kept returns true so that the enumeration goes on; false is the answer
    // that stops it, given once the table is full.
    if (!IsKeptModeSize(mode.width, mode.height) || (bits != 8 && bits != 16)) return true;
    if (info.modeCount >= kD3DAppMaxModes) return false;
    // The can-do flag starts at 0 and stays so until D3DAppApplyModeFilter runs for a driver.
    info.modes[info.modeCount++] = D3DAppMode{mode.width, mode.height, bits, 0};
    return info.modeCount < kD3DAppMaxModes;
}

// Indices taken before this call no longer point at the same modes, which is why EnumerateModes
// looks up the current mode afterwards. Equal entries keep the order in which they were
// enumerated.
void D3DAppSortModes(D3DAppInfo& info) {
    std::stable_sort(info.modes, info.modes + info.modeCount, [](const D3DAppMode& a, const D3DAppMode& b) {
        if (a.width != b.width) return a.width < b.width;
        if (a.height != b.height) return a.height < b.height;
        return a.bitsPerPixel < b.bitsPerPixel;
    });
}

// A result of 0 can mean a match at index 0, no match, or an empty table, so a caller has to check
// modeCount before using it as an index. The scan has no early exit, which is what lets the last
// duplicate win.
int32_t D3DAppFindMode(const D3DAppInfo& info, int32_t width, int32_t height, int32_t bitsPerPixel) {
    int32_t found = 0;
    for (int32_t i = 0; i < info.modeCount; ++i) {
        const D3DAppMode& m = info.modes[i];
        if (m.width == width && m.height == height && m.bitsPerPixel == bitsPerPixel) found = i;
    }
    return found;
}

int D3DAppEnumDeviceCallback(const D3dGuid& guid, const char* description, const char* name,
                             const D3dDeviceDesc& hardware, const D3dDeviceDesc& software, void* context) {
    auto& info = *static_cast<D3DAppInfo*>(context);
    if (info.driverCount >= kD3DAppMaxDrivers) return 0;
    // A nonzero hardware colour model is what marks a hardware driver. Under softwareOnly such a
    // driver is passed over with 1, so the enumeration goes on and no slot is used.
    const bool isHardware = hardware.colorModel != 0;
    if (isHardware && info.softwareOnly) return 1;
    D3DAppDriver& d = info.drivers[info.driverCount];
    // The slot may still hold a driver from an earlier enumeration, as only the count is reset
    // between runs.
    d = D3DAppDriver{};
    CopyName(d.name, sizeof d.name, name);
    CopyName(d.description, sizeof d.description, description);
    d.desc = isHardware ? hardware : software;
    d.guid = guid;
    d.hardware = isHardware ? 1 : 0;
    // Perspective-correct texturing is what counts as texture support here; a driver lacking that
    // bit is treated as untextured.
    d.textures = (d.desc.triCaps.textureCaps & D3DPTEXTURECAPS_PERSPECTIVE) ? 1 : 0;
    d.zBuffer = d.desc.deviceZBufferBitDepth != 0 ? 1 : 0;
    // Stored once, from the desktop depth and primary flag as they are now. If either changes
    // later, the drivers have to be enumerated again.
    d.canRenderWindow = (D3DAppDriverSupports(d, DesktopFlag(info)) && info.primary) ? 1 : 0;
    d.mmx = (!isHardware && guid == kMmxDeviceGuid) ? 1 : 0;
    if (d.mmx) info.mmxDriver = info.driverCount;
    ++info.driverCount;
    return info.driverCount < kD3DAppMaxDrivers ? 1 : 0;
}

SurfaceDesc D3DAppTextureFormatDesc(const D3dTextureFormat& format) {
    SurfaceDesc desc;
    desc.flags = DDSD_CAPS | DDSD_PIXELFORMAT;
    desc.caps = DDSCAPS_TEXTURE;
    PixelFormat& pf = desc.pixelFormat;
    pf.bitCount = format.rgbBitCount;
    // A palettised format carries no colour masks. For the others a nonzero alpha mask sets
    // DDPF_ALPHAPIXELS, the very flag that makes D3DAppRecordTextureFormat drop the format.
    if (format.palettised8) {
        pf.flags = DDPF_RGB | DDPF_PALETTEINDEXED8;
    } else {
        pf.flags = DDPF_RGB | (format.alphaMask ? DDPF_ALPHAPIXELS : 0);
        pf.redMask = format.redMask;
        pf.greenMask = format.greenMask;
        pf.blueMask = format.blueMask;
        pf.alphaMask = format.alphaMask;
    }
    return desc;
}

bool D3DAppRecordTextureFormat(D3DAppInfo& info, const SurfaceDesc& format) {
    // The table holds 10 formats; further ones are not kept.
    if (info.textureFormatCount >= kD3DAppMaxTextureFormats) return false;
    D3DAppTextureFormat entry;
    entry.desc = format;
    const PixelFormat& pf = format.pixelFormat;
    if (pf.flags & DDPF_PALETTEINDEXED8) {
        entry.palettized = 1;
        entry.indexBits = 8;
    } else if (pf.flags & DDPF_PALETTEINDEXED4) {
        entry.palettized = 1;
        entry.indexBits = 4;
    } else if (pf.flags & DDPF_ALPHAPIXELS) {
        // Leaving before the count is touched means a skipped format takes no slot and does not
        // disturb the current one.
        return false;
    } else {
        // Only the widths are stored, not the positions: masks 0xF800, 0x07E0 and 0x001F give 5, 6
        // and 5 bits.
        entry.redBits = MaskRun(pf.redMask);
        entry.greenBits = MaskRun(pf.greenMask);
        entry.blueBits = MaskRun(pf.blueMask);
    }
    info.textureFormats[info.textureFormatCount] = entry;
    info.currentTextureFormat = info.textureFormatCount;
    info.textureFormat = entry;
    ++info.textureFormatCount;
    return true;
}

// The first supporting driver becomes the candidate and is replaced only when Better says so;
// among equals the lowest index wins.
int32_t D3DAppPickDriver(const D3DAppInfo& info, uint32_t depthFlags) {
    int32_t candidate = D3DAPP_NONE;
    for (int32_t i = 0; i < info.driverCount; ++i) {
        const D3DAppDriver& d = info.drivers[i];
        if (!D3DAppDriverSupports(d, depthFlags)) continue;
        if (candidate == D3DAPP_NONE || Better(info, d, info.drivers[candidate])) candidate = i;
    }
    return candidate;
}

// An exact match within the depths returns at once. Otherwise the first fitting mode is held,
// unless 640x480 at 16 bits also fits. With a 16-bit-only driver, a request for 1024x768x8 and a
// table of 640x480x8, 640x480x16 and 800x600x16, the first entry is skipped and index 1 is
// returned.
int32_t D3DAppPickMode(const D3DAppInfo& info, uint32_t depthFlags, int32_t width, int32_t height,
                       int32_t bitsPerPixel) {
    int32_t candidate = D3DAPP_NONE;
    for (int32_t i = 0; i < info.modeCount; ++i) {
        const D3DAppMode& m = info.modes[i];
        if ((D3DAppBppToDepthFlag(m.bitsPerPixel) & depthFlags) == 0) continue;
        if (m.width == width && m.height == height && m.bitsPerPixel == bitsPerPixel) return i;
        if (candidate == D3DAPP_NONE || (m.width == 640 && m.height == 480 && m.bitsPerPixel == 16)) candidate = i;
    }
    return candidate;
}

int D3DAppChooseDriverAndMode(const D3DAppInfo& info, int32_t* driverInOut, int32_t* modeInOut, int32_t width,
                              int32_t height, int32_t bitsPerPixel) {
    // The work is done on local copies, so a failed choice leaves the caller's driver and mode as
    // they were.
    int32_t driver = *driverInOut;
    int32_t mode = *modeInOut;
    // The second run happens at most once: it starts with a known driver
    // and a chosen mode, which never asks for another run.
    for (int run = 0; run < 2; ++run) {
        if (mode == D3DAPP_WINDOW && !info.primary) {
            D3DAppReportError("Cannot render to a window when the DirectDraw device is not the primary.\n");
            return 0;
        }
        bool done = false;
        if (driver == D3DAPP_CHOOSE) {
            if (mode == D3DAPP_WINDOW) {
                driver = D3DAppPickDriver(info, DesktopFlag(info));
                if (driver == D3DAPP_NONE) {
                    D3DAppReportError(
                        "Cannot find a D3D device driver which is compatible with the current display depth.\n");
                    return 0;
                }
                done = true;
            } else if (mode == D3DAPP_CHOOSE) {
                // With both left open, the driver may fit any listed mode, or the desktop if a
                // window is possible at all. The mode is then settled against that driver further
                // down, so done stays false.
                uint32_t depths = info.primary ? DesktopFlag(info) : 0;
                for (int32_t i = 0; i < info.modeCount; ++i) depths |= D3DAppBppToDepthFlag(info.modes[i].bitsPerPixel);
                driver = D3DAppPickDriver(info, depths);
                if (driver == D3DAPP_NONE) {
                    D3DAppReportError(
                        "Cannot find a D3D device driver which is compatible with the current display depth or any "
                        "supported fullscreen mode.\n");
                    return 0;
                }
            } else {
                if (mode < 0 || mode >= info.modeCount) {
                    D3DAppReportError(
                        "Cannot find a D3D device driver which is compatible with the specified fullscreen mode.\n");
                    return 0;
                }
                driver = D3DAppPickDriver(info, D3DAppBppToDepthFlag(info.modes[mode].bitsPerPixel));
                if (driver == D3DAPP_NONE) {
                    D3DAppReportError(
                        "Cannot find a D3D device driver which is compatible with the specified fullscreen mode.\n");
                    return 0;
                }
                // The driver was picked by this mode's own depth, so the fitness test below has
                // nothing left to check.
                done = true;
            }
        }
        if (!done) {
            if (driver < 0 || driver >= info.driverCount) {
                D3DAppReportError(
                    "Cannot find a D3D device driver which is compatible with the current display depth or any "
                    "supported fullscreen mode.\n");
                return 0;
            }
            const D3DAppDriver& d = info.drivers[driver];
            if (mode == D3DAPP_CHOOSE) {
                // When the mode is open a window is preferred; a fullscreen mode is sought only if
                // the driver cannot draw at the desktop depth or the device is not the primary.
                if (info.primary && D3DAppDriverSupports(d, DesktopFlag(info))) {
                    mode = D3DAPP_WINDOW;
                } else {
                    mode = D3DAppPickMode(info, d.desc.deviceRenderBitDepth, width, height, bitsPerPixel);
                    if (mode == D3DAPP_NONE) {
                        D3DAppReportError(
                            "The selected D3D device driver is not compatible with the current display depth or any "
                            "supported fullscreen modes.\n");
                        return 0;
                    }
                }
            } else {
                const bool windowUnfit = mode == D3DAPP_WINDOW && !d.canRenderWindow;
                const bool modeUnfit = mode != D3DAPP_WINDOW &&
                                       (mode < 0 || mode >= info.modeCount ||
                                        !D3DAppDriverSupports(d, D3DAppBppToDepthFlag(info.modes[mode].bitsPerPixel)));
                if (windowUnfit || modeUnfit) {
                    // The driver outranks the requested mode: it is kept and the mode is opened
                    // up. A 16-bit-only driver asked for an 8-bit mode thus ends in a window or in
                    // a 16-bit mode on the second run.
                    mode = D3DAPP_CHOOSE;
                    continue;
                }
            }
        }
        *driverInOut = driver;
        *modeInOut = mode;
        return 1;
    }
    D3DAppReportError(
        "The selected D3D device driver is not compatible with the current display depth or any supported "
        "fullscreen modes.\n");
    return 0;
}

void D3DAppApplyModeFilter(D3DAppInfo& info, int32_t driver, uint32_t totalVideoMemory) {
    if (driver < 0 || driver >= info.driverCount) return;
    const D3DAppDriver& d = info.drivers[driver];
    for (int32_t i = 0; i < info.modeCount; ++i) {
        D3DAppMode& m = info.modes[i];
        bool can = D3DAppDriverSupports(d, D3DAppBppToDepthFlag(m.bitsPerPixel));
        // Only hardware drivers are held to the video memory, and a total of 0 skips the test. The
        // need is three times one frame: 1024x768x16 takes 4718592 bytes, so with 4194304 the mode
        // is marked as not possible. The product before the division is 37748736 for that largest
        // kept mode, well inside 32 bits.
        if (can && d.hardware && totalVideoMemory != 0) {
            const uint32_t bytes = uint32_t(m.width) * uint32_t(m.height) * uint32_t(m.bitsPerPixel) * 3u / 8u;
            can = bytes <= totalVideoMemory;
        }
        m.canDo = can ? 1 : 0;
    }
    // info.mode is a copy of the table entry, so its flag has to be refreshed separately.
    if (info.currentMode >= 0 && info.currentMode < info.modeCount) info.mode.canDo = info.modes[info.currentMode].canDo;
}

}  // namespace velmora
