// A VideoDisplay in memory: a front page, a back page and a work surface of
// plain bytes. Runs without a screen (headless) and lets tests look at what
// the player drew; it can also pretend surfaces were lost.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/video/video_display.h"

namespace velmora {

class MemoryVideoDisplay : public VideoDisplay {
public:
    bool SetDisplayMode(int32_t width, int32_t height, int32_t bitsPerPixel) override;
    void RestoreDisplayMode() override { ++modeRestores; modeSet = false; }
    void GetSystemPalette(VideoPaletteEntry entries[256]) override;
    bool CreatePalette(const VideoPaletteEntry entries[256]) override;
    bool CreatePrimary() override;
    bool AttachPalette() override;
    bool SetPaletteEntries(const VideoPaletteEntry entries[256]) override;
    bool CreateWorkSurface(int32_t width, int32_t height) override;
    VideoSurfaceResult FetchBackBuffer() override;
    bool RestorePrimary() override;
    VideoSurfaceResult LockWork(VideoSurfaceView& view) override;
    void UnlockWork() override { locked = false; }
    bool WorkIsLost() override { return workLost; }
    bool RestoreWork() override;
    bool FillWork(uint8_t colour) override;
    VideoSurfaceResult CopyWorkToBack(const VideoRect& source, int32_t x, int32_t y) override;
    bool Flip() override;
    void ReleaseSurfaces() override;

    // State a test (or a headless run) may look at or set.
    bool failSetMode = false;
    bool modeSet = false;
    int32_t width = 0, height = 0, bits = 0;
    int modeRestores = 0;
    bool primaryCreated = false, paletteCreated = false;
    int paletteAttaches = 0;
    int paletteUpdates = 0;
    VideoPaletteEntry palette[256];
    std::vector<uint8_t> front, back, work;
    int32_t workWidth = 0, workHeight = 0;
    bool locked = false;
    int flips = 0;
    int released = 0;
    std::vector<VideoRect> copies;   // every rectangle copied, in order
    int loseBackBuffer = 0;           // FetchBackBuffer answers lost this many times
    bool workLost = false;            // the work surface is lost until restored
    std::function<void(const MemoryVideoDisplay&)> onFlip;
};

}  // namespace velmora
