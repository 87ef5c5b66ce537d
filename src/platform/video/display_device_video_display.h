// The video player's display on the host display device: the 8-bit mode,
// a palette, a flipping primary with one back buffer and the work surface,
// made and used the way the player's steps describe them.
#pragma once

#include "platform/video/video_display.h"

namespace velmora {

class DisplayDevice;
class Palette;
class Surface;

class DisplayDeviceVideoDisplay : public VideoDisplay {
public:
    // The device is referenced while this object lives.
    explicit DisplayDeviceVideoDisplay(DisplayDevice* device);
    ~DisplayDeviceVideoDisplay() override;
    DisplayDeviceVideoDisplay(const DisplayDeviceVideoDisplay&) = delete;
    DisplayDeviceVideoDisplay& operator=(const DisplayDeviceVideoDisplay&) = delete;

    bool SetDisplayMode(int32_t width, int32_t height, int32_t bitsPerPixel) override;
    void RestoreDisplayMode() override;
    void GetSystemPalette(VideoPaletteEntry entries[256]) override;
    bool CreatePalette(const VideoPaletteEntry entries[256]) override;
    bool CreatePrimary() override;
    bool AttachPalette() override;
    bool SetPaletteEntries(const VideoPaletteEntry entries[256]) override;
    bool CreateWorkSurface(int32_t width, int32_t height) override;
    VideoSurfaceResult FetchBackBuffer() override;
    bool RestorePrimary() override;
    VideoSurfaceResult LockWork(VideoSurfaceView& view) override;
    void UnlockWork() override;
    bool WorkIsLost() override;
    bool RestoreWork() override;
    bool FillWork(uint8_t colour) override;
    VideoSurfaceResult CopyWorkToBack(const VideoRect& source, int32_t x, int32_t y) override;
    bool Flip() override;
    void ReleaseSurfaces() override;

    Surface* primary() const { return primary_; }

private:
    DisplayDevice* device_;
    Palette* palette_ = nullptr;
    Surface* primary_ = nullptr;
    Surface* back_ = nullptr;
    Surface* work_ = nullptr;
};

}  // namespace velmora
