// FastMouse: the exclusive mouse with its own thread. It reads relative
// motion (or, in a window, the pointer position) and buttons from the host
// mouse device, feeds the global mouse state through a message callback,
// posts mouse messages to the main window, detects double clicks itself
// (600 ms), and draws an animated software cursor on the display at input
// rate, saving and restoring the background under it and cooperating with
// page flips.
//
// Everything the thread and the main thread share is under the object's
// (re-entrant) lock, except the device's own button bookkeeping, which only
// the thread touches.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "host/input/host_event.h"
#include "platform/input/cursor_pixels.h"
#include "platform/input/fast_mouse_screen.h"

namespace velmora {

// A cursor of the exclusive mouse: frames stacked vertically in one bitmap.
struct CursorImage {
    CursorBitmap bitmap;
    uint32_t colourKey = 0;
    PixelRect frameRect;  // the current frame within the bitmap
    int32_t hotX = 0, hotY = 0;
    std::string name;  // at most 127 characters
    int32_t frameCount = 1;
    int32_t currentFrame = 0;
    int32_t frameHeight = 0;
    uint32_t frameTimeMs = 0;
    uint32_t nextFrameTime = 0;
};

// Loads the bitmap of a named cursor in the pixel size of the display (the
// rendering layer's bitmap loader); false when there is none of that name.
using CursorBitmapLoader = std::function<bool(const std::string& name, CursorBitmap* out)>;
// The pixel value, in the loaded bitmaps' format, of a transparent colour
// given as a COLORREF (0x00BBGGRR): what a display surface's colour key
// would be set to.
using CursorKeyMatcher = std::function<uint32_t(uint32_t colourRef)>;
// Receives every synthesized mouse message (ProcessMouseMessage by default).
using FastMouseMessageCallback = void (*)(uint32_t message, int32_t x, int32_t y);
// Posts a mouse message to the main window (wParam button/modifier bits,
// lParam (y << 16) | (x & 0xFFFF)). Called from the mouse thread.
using FastMousePoster = std::function<void(uint32_t message, uint32_t wParam, uint32_t lParam)>;

// The registered message by which the window procedure re-acquires the
// device after a menu or size-move loop ("FastMouseSyncAcquire").
inline constexpr uint32_t kFastMouseSyncAcquire = 0xC0F5;
inline constexpr uint32_t kFastMouseDoubleClickMs = 600;

class FastMouse {
public:
    FastMouse();
    ~FastMouse();
    FastMouse(const FastMouse&) = delete;
    FastMouse& operator=(const FastMouse&) = delete;

    // Takes the screen (null: no drawing, no device), creates and acquires
    // the host mouse device and, when startThread, starts the mouse thread.
    // 1 on success, 0 when the device cannot be taken.
    int Init(FastMouseScreen* screen, bool startThread = true);
    void Release();
    // The presenter's hand-over of new display surfaces (after a mode
    // change): the saved background is dropped, page mode and limits follow
    // the new screen.
    void SetScreen(FastMouseScreen* screen);

    // Two-page flipping on or off (the presenter sets it when a game is left
    // and the display goes back to flipping pages).
    void SetPageMode(bool on);
    bool PageMode();

    int SetScale(int exponent);
    // The window procedure's hand-over of activation and menu / size-move
    // loops (message numbers of the window messages).
    void OnWindowMessage(uint32_t message, uint64_t wParam, int64_t lParam);

    void SetNameSuffix(const char* text);
    void SetBitmapLoader(CursorBitmapLoader loader);
    // Without a matcher a colour key is taken as the bitmaps' pixel value
    // itself (screens whose bitmaps are written in the key's own terms).
    void SetKeyMatcher(CursorKeyMatcher matcher);
    // colourKey: the transparent colour as a COLORREF, matched to the
    // bitmap's pixels by the key matcher.
    CursorImage* LoadCursor(const std::string& name, uint32_t colourKey, int32_t frameCount,
                            uint32_t frameTimeMs, int32_t hotX, int32_t hotY);
    int FreeCursor(CursorImage* image);
    int SetCursor(CursorImage* image);
    CursorImage* CurrentCursor();
    void SetHidden(bool hidden);
    bool Hidden();
    int GetButtons(uint8_t* states);  // entries 1, 2, 4 of a 256-byte table
    // After the map key opened the map: the left button's device byte := 0
    // and its seen-down latch := 1 (plain writes, as the scene makes them).
    void ResetButtonState();

    int32_t Flip(uint32_t flags);
    // Copies sources[i] of source to destinations[i] of the display page.
    int32_t PresentRects(const PixelRect* destinations, const SurfaceView& source,
                         const PixelRect* sources, int count);
    void MoveTo(int32_t x, int32_t y);
    void Redraw(bool force, bool waitForVerticalBlank);

    void SetExchangeTargets(std::atomic<int32_t>* x, std::atomic<int32_t>* y);
    void SetPoster(FastMousePoster poster);

    // One pass of the mouse thread: waits up to waitMs for the device's
    // event, then reads and dispatches, redrawing when due. Tests call it
    // directly on an object initialised without a thread.
    void ServiceOnce(uint32_t waitMs);
    uint32_t WaitTimeout();

    // Screen position of the cursor (internal position shifted back).
    int32_t ScreenX();
    int32_t ScreenY();
    bool BackgroundSaved();
    int AcquireCount();

private:
    struct SaveRecord {
        SavedPixels pixels;
        bool onDisplayPage = true;
    };

    void ThreadMain();
    void StopThread();
    void RecomputeLimits();
    int32_t ToScreen(int32_t internal) const;
    int32_t ToInternal(int32_t screen) const;
    bool AdvanceAnimation(uint32_t now);
    void Publish();
    void SendButtonMessage(uint32_t message);
    // One change of button i to down or up: its message, and on a press the
    // double-click test.
    void SendButtonChange(int i, bool down, uint32_t now);
    PixelRect CursorRect() const;
    void RestoreSaved();
    void DrawCursorOn(FastMousePage page);
    void Acquire();
    void Unacquire();

    std::recursive_mutex lock_;
    FastMouseScreen* screen_ = nullptr;
    int scale_ = 0;
    uint32_t doubleClickTime_ = kFastMouseDoubleClickMs;
    bool pageMode_ = false;
    bool hidden_ = true;
    CursorImage* current_ = nullptr;
    int32_t posX_ = 0, posY_ = 0;
    int32_t lastDrawnX_ = -1, lastDrawnY_ = -1;
    std::atomic<int32_t>* exchangeX_ = nullptr;
    std::atomic<int32_t>* exchangeY_ = nullptr;
    uint32_t waitTimeout_ = kHostWaitInfinite;
    uint32_t nextRedrawTime_ = 0;
    bool forceRedraw_ = false;
    SaveRecord save_[2];
    bool pageBit_ = false;
    bool savedPage_ = false;
    int32_t clipOriginX_ = 0, clipOriginY_ = 0, clipWidth_ = 0, clipHeight_ = 0;
    int32_t maxX_ = 0, maxY_ = 0;
    int acquireCount_ = 0;
    bool ownsDevice_ = false;
    HostEvent event_;
    std::thread thread_;
    std::atomic<bool> threadRunning_{false};
    std::atomic<bool> threadFinished_{false};
    std::atomic<bool> quit_{false};
    std::string nameSuffix_;
    CursorBitmapLoader loader_;
    CursorKeyMatcher keyMatcher_;
    FastMouseMessageCallback callback_;
    FastMousePoster poster_;
    // Device bookkeeping of the mouse thread only.
    std::array<std::atomic<uint8_t>, 3> deviceButtons_{};  // read by GetButtons too
    uint8_t seenDown_[3]{};
    uint32_t doubleClickDeadline_[3]{};
    bool doubleClickArmed_[3]{};
};

// The program's one exclusive mouse; null while it runs without one.
FastMouse* GetFastMouse();
void SetFastMouse(FastMouse* mouse);

}  // namespace velmora
