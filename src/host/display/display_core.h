// Host-internal: the state one display device shares with its surfaces and
// palettes (modes, video memory, the primary surface and the presenter).
// It lives as long as the device or any of its objects.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "host/display/pixel_format.h"
#include "host/display/surface_desc.h"

namespace velmora {

class Palette;
class Surface;

// Shows the primary surface somewhere. The SDL presenter is the only one;
// headless there is none.
class FramePresenter {
public:
    virtual ~FramePresenter() = default;
    // paletteArgb: the 256 colours for an 8-bit view. Full screen shows the
    // whole surface scaled; windowed, the primary stands for the desktop and
    // the window shows the part of it under the window.
    virtual void Present(const SurfaceView& front, const uint32_t* paletteArgb, bool windowed) = 0;
    // A flip of the primary: shown as Present shows it, and held to the
    // display's refresh when the flip asked to wait.
    virtual void PresentFlip(const SurfaceView& front, const uint32_t* paletteArgb, bool windowed,
                             bool waitForRefresh) = 0;
    virtual void SetFullscreen(bool fullscreen) = 0;
};

// Null when headless or when no window can be opened.
std::unique_ptr<FramePresenter> CreateSdlPresenter();

// What makes a display's presenter when it first shows a frame: the SDL
// presenter unless a test installed its own (null restores the SDL one).
// Global because displays are created deep inside the game code, where a
// test cannot hand anything in.
using PresenterFactory = std::unique_ptr<FramePresenter> (*)();
void SetPresenterFactory(PresenterFactory factory);
// The desktop's size; false when headless.
bool DesktopSize(int32_t* width, int32_t* height);

class DisplayCore {
public:
    static constexpr uint32_t kDefaultVideoMemory = 64u << 20;
    static constexpr int32_t kDesktopBits = 16;

    // Video memory accounting; false when the bytes do not fit.
    bool ReserveVideo(uint32_t bytes);
    void FreeVideo(uint32_t bytes);
    uint32_t VideoTotal() const;
    uint32_t VideoFree() const;
    void SetVideoTotal(uint32_t bytes);

    // The pixel format of the display as it is now (mode or desktop depth).
    PixelFormat DisplayFormat() const;
    PixelFormat HighColorFormat() const;
    void SetHighColorFormat(const PixelFormat& f);
    // The current mode: the set full-screen mode, else the desktop.
    void CurrentMode(int32_t* width, int32_t* height, int32_t* bits) const;
    void DesktopMode(int32_t* width, int32_t* height, int32_t* bits) const;
    // Size of a primary created now: the full-screen mode, else the desktop.
    void PrimarySize(int32_t* width, int32_t* height) const;

    void SetCooperative(bool exclusiveFullscreen);
    void SetMode(int32_t width, int32_t height, int32_t bits);
    void RestoreMode();
    void SetFullscreenPresentation(bool allowed);

    bool RegisterPrimary(Surface* s);  // false when one exists
    void UnregisterPrimary(Surface* s);

    // A change of the primary's pixels or of the palette it shows.
    void PrimaryChanged(Surface* s);
    // A flip of the primary; wait: shown at the display's next refresh.
    void PrimaryFlipped(Surface* s, bool wait);
    void PaletteChanged(Palette* p);
    bool HasPresenter() const;

private:
    enum class Showing { kChange, kFlip, kFlipWaiting };
    void ShowPrimary(Surface* s, Showing showing);
    void PresentPrimary(Surface* s, Showing showing);
    void ApplyFullscreen();

    mutable std::mutex mutex_;
    uint32_t videoTotal_ = kDefaultVideoMemory;
    uint32_t videoUsed_ = 0;
    PixelFormat highColor_ = PixelFormatRgb565();
    bool exclusive_ = false;
    bool modeSet_ = false;
    int32_t modeWidth_ = 0, modeHeight_ = 0, modeBits_ = 0;
    bool fullscreenPresentation_ = true;
    Surface* primary_ = nullptr;
    bool presenterThreadSet_ = false;
    std::thread::id presenterThread_;

    mutable std::recursive_mutex presentMutex_;  // the presenter and its creation
    bool presenterTried_ = false;
    std::unique_ptr<FramePresenter> presenter_;
};

}  // namespace velmora
