// What the video player needs of the display: an 8-bit mode, a palette, a
// flipping primary surface with one back buffer, and an off-screen work
// surface the decoder writes into. The integrator connects the host display
// device; MemoryVideoDisplay serves headless runs and tests.
#pragma once

#include <cstdint>

#include "host/video/host_video.h"

namespace velmora {

// A palette entry: colour and the entry's flags.
struct VideoPaletteEntry {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t flags = 0;
};

// Flag of the entries the player's palette takes from the video.
inline constexpr uint8_t kPaletteNoCollapse = 0x04;

// A locked surface: rows of pitch bytes, one palette index per pixel.
struct VideoSurfaceView {
    uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    int32_t width = 0;
    int32_t height = 0;
};

enum class VideoSurfaceResult { kOk, kLost, kFailed };

class VideoDisplay {
public:
    virtual ~VideoDisplay() = default;

    virtual bool SetDisplayMode(int32_t width, int32_t height, int32_t bitsPerPixel) = 0;
    virtual void RestoreDisplayMode() = 0;
    // The 256 entries of the system palette.
    virtual void GetSystemPalette(VideoPaletteEntry entries[256]) = 0;
    // An 8-bit palette made from entries (not yet attached).
    virtual bool CreatePalette(const VideoPaletteEntry entries[256]) = 0;
    // The full-screen primary surface with one back buffer.
    virtual bool CreatePrimary() = 0;
    // Attaches the palette to the primary surface (again, after a restore).
    virtual bool AttachPalette() = 0;
    virtual bool SetPaletteEntries(const VideoPaletteEntry entries[256]) = 0;
    // The off-screen surface of width x height, in video memory when it can.
    virtual bool CreateWorkSurface(int32_t width, int32_t height) = 0;

    // Fetches the back buffer of the primary; kLost while it needs a restore.
    virtual VideoSurfaceResult FetchBackBuffer() = 0;
    virtual bool RestorePrimary() = 0;
    virtual VideoSurfaceResult LockWork(VideoSurfaceView& view) = 0;
    virtual void UnlockWork() = 0;
    virtual bool WorkIsLost() = 0;
    virtual bool RestoreWork() = 0;
    virtual bool FillWork(uint8_t colour) = 0;
    // Copies source (work surface coordinates) to (x, y) of the back buffer.
    virtual VideoSurfaceResult CopyWorkToBack(const VideoRect& source, int32_t x, int32_t y) = 0;
    virtual bool Flip() = 0;
    // Releases the work surface, the palette and the primary surface.
    virtual void ReleaseSurfaces() = 0;
};

}  // namespace velmora
