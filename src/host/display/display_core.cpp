/*
 * Keeps the display mode, video memory count and primary surface under mutex_, and shows the
 * primary through a presenter made on first use and held under presentMutex_. A pixel, flip or
 * palette change passes the identity and thread checks, then reaches PresentPrimary, which gathers
 * colours and window state and hands over the surface's view. Mode and cooperative changes store
 * their flags, release mutex_, and then pass the resulting full-screen state to the presenter.
 * Where both locks nest, presentMutex_ comes first, so nothing here may start presenting while
 * holding mutex_.
 */
#include "host/display/display_core.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "host/display/display_device.h"
#include "host/display/palette.h"
#include "host/display/surface.h"
#include "platform/base/link_registry.h"

namespace velmora {

namespace {
std::atomic<PresenterFactory> g_presenterFactory{nullptr};

const LinkTableRegistration kPresenterLinkTable("PresenterFactory", [] {
    return LinkSlotList{{"factory", SameLink(g_presenterFactory.load(), PresenterFactory(nullptr))}};
});
}  // namespace

// Reaches only cores that have not yet tried to make a presenter; the others keep the result of
// their one attempt.
void SetPresenterFactory(PresenterFactory factory) { g_presenterFactory.store(factory); }

bool DisplayCore::ReserveVideo(uint32_t bytes) {
    std::lock_guard lock(mutex_);
    // Comparing with the remainder avoids overflow in videoUsed_ + bytes. The min covers a total
    // lowered below current use: total 100 and used 120 leave 0, so only a request for 0 bytes
    // passes.
    if (bytes > videoTotal_ - std::min(videoUsed_, videoTotal_)) return false;
    videoUsed_ += bytes;
    return true;
}

void DisplayCore::FreeVideo(uint32_t bytes) {
    std::lock_guard lock(mutex_);
    videoUsed_ -= std::min(bytes, videoUsed_);
}

uint32_t DisplayCore::VideoTotal() const {
    std::lock_guard lock(mutex_);
    return videoTotal_;
}

uint32_t DisplayCore::VideoFree() const {
    std::lock_guard lock(mutex_);
    return videoTotal_ > videoUsed_ ? videoTotal_ - videoUsed_ : 0;
}

void DisplayCore::SetVideoTotal(uint32_t bytes) {
    std::lock_guard lock(mutex_);
    // Existing reservations stay counted even if they now exceed the total; VideoFree then reports
    // 0 and new reservations fail until enough is freed.
    videoTotal_ = bytes;
}

PixelFormat DisplayCore::HighColorFormat() const {
    std::lock_guard lock(mutex_);
    return highColor_;
}

void DisplayCore::SetHighColorFormat(const PixelFormat& f) {
    std::lock_guard lock(mutex_);
    highColor_ = f;
}

PixelFormat DisplayCore::DisplayFormat() const {
    // CurrentMode and HighColorFormat each lock mutex_, which is not recursive, so this method
    // must not hold it.
    int32_t w, h, bits;
    CurrentMode(&w, &h, &bits);
    return bits == 8 ? PixelFormatPalettized8() : HighColorFormat();
}

namespace {

// The screen of a headless run: VELMORA_HEADLESS_SCREEN ("800x600") when it
// names one, else one as large as the largest full-screen mode.
void HeadlessScreenSize(int32_t* width, int32_t* height) {
    *width = 1024;
    *height = 768;
    const char* text = std::getenv("VELMORA_HEADLESS_SCREEN");
    int w = 0, h = 0;
    char rest = 0;
    // The trailing %c catches leftovers: "800x600" converts two fields and is accepted, "800x600x"
    // converts three and is refused. A refused text leaves the 1024x768 default.
    if (text && std::sscanf(text, "%dx%d%c", &w, &h, &rest) == 2 && w > 0 && h > 0 && w <= 16384 && h <= 16384) {
        *width = w;
        *height = h;
    }
}

}  // namespace

void DisplayCore::DesktopMode(int32_t* width, int32_t* height, int32_t* bits) const {
    // The desktop reports 16 bits so that the game may render in a window;
    // the presenter converts whatever it shows anyway.
    int32_t w = 0, h = 0;
    if (!DesktopSize(&w, &h)) HeadlessScreenSize(&w, &h);
    *width = w;
    *height = h;
    *bits = kDesktopBits;
}

void DisplayCore::CurrentMode(int32_t* width, int32_t* height, int32_t* bits) const {
    {
        std::lock_guard lock(mutex_);
        if (modeSet_) {
            *width = modeWidth_;
            *height = modeHeight_;
            *bits = modeBits_;
            return;
        }
    }
    DesktopMode(width, height, bits);
}

void DisplayCore::PrimarySize(int32_t* width, int32_t* height) const {
    int32_t bits;
    bool exclusive;
    {
        std::lock_guard lock(mutex_);
        // A mode set without the exclusive level does not size the primary, although CurrentMode
        // still reports that mode.
        exclusive = exclusive_ && modeSet_;
    }
    if (exclusive) {
        CurrentMode(width, height, &bits);
    } else {
        DesktopMode(width, height, &bits);
    }
}

void DisplayCore::SetCooperative(bool exclusiveFullscreen) {
    {
        std::lock_guard lock(mutex_);
        exclusive_ = exclusiveFullscreen;
        // The thread that owns the game window is the one that presents.
        presenterThread_ = std::this_thread::get_id();
        presenterThreadSet_ = true;
    }
    ApplyFullscreen();
}

void DisplayCore::SetMode(int32_t width, int32_t height, int32_t bits) {
    {
        std::lock_guard lock(mutex_);
        modeSet_ = true;
        modeWidth_ = width;
        modeHeight_ = height;
        modeBits_ = bits;
    }
    ApplyFullscreen();
}

void DisplayCore::RestoreMode() {
    {
        std::lock_guard lock(mutex_);
        modeSet_ = false;
    }
    ApplyFullscreen();
}

void DisplayCore::SetFullscreenPresentation(bool allowed) {
    {
        std::lock_guard lock(mutex_);
        fullscreenPresentation_ = allowed;
    }
    ApplyFullscreen();
}

void DisplayCore::ApplyFullscreen() {
    bool fullscreen;
    {
        std::lock_guard lock(mutex_);
        // Worked out under mutex_ but applied after its release: PresentPrimary takes
        // presentMutex_ and then mutex_, so nesting them the other way round here could deadlock.
        fullscreen = exclusive_ && modeSet_ && fullscreenPresentation_;
    }
    std::lock_guard present(presentMutex_);
    if (presenter_) presenter_->SetFullscreen(fullscreen);
}

bool DisplayCore::RegisterPrimary(Surface* s) {
    std::lock_guard lock(mutex_);
    if (primary_) return false;
    primary_ = s;
    // Only fills in a missing thread; a thread chosen earlier by SetCooperative is kept.
    if (!presenterThreadSet_) {
        presenterThread_ = std::this_thread::get_id();
        presenterThreadSet_ = true;
    }
    return true;
}

void DisplayCore::UnregisterPrimary(Surface* s) {
    std::lock_guard lock(mutex_);
    // The comparison keeps a surface that never became the primary from clearing the real one.
    if (primary_ == s) primary_ = nullptr;
}

void DisplayCore::PrimaryChanged(Surface* s) { ShowPrimary(s, Showing::kChange); }

void DisplayCore::PrimaryFlipped(Surface* s, bool wait) {
    ShowPrimary(s, wait ? Showing::kFlipWaiting : Showing::kFlip);
}

void DisplayCore::ShowPrimary(Surface* s, Showing showing) {
    {
        std::lock_guard lock(mutex_);
        if (s != primary_) return;
        // SDL draws only from the thread that owns the window; a change made
        // by another thread (the cursor's) is shown with the next present.
        if (!presenterThreadSet_ || presenterThread_ != std::this_thread::get_id()) return;
    }
    PresentPrimary(s, showing);
}

void DisplayCore::PaletteChanged(Palette* p) {
    Surface* primary;
    {
        std::lock_guard lock(mutex_);
        primary = primary_;
        if (!primary || !presenterThreadSet_ || presenterThread_ != std::this_thread::get_id()) return;
    }
    {
        std::lock_guard lock(primary->stateMutex_);
        // A palette that the primary does not use changes nothing on screen, so no frame is
        // presented for it.
        if (primary->palette_.Get() != p) return;
    }
    PresentPrimary(primary, Showing::kChange);
}

bool DisplayCore::HasPresenter() const {
    std::lock_guard lock(presentMutex_);
    return presenter_ != nullptr;
}

void DisplayCore::PresentPrimary(Surface* s, Showing showing) {
    std::lock_guard present(presentMutex_);
    if (!presenterTried_) {
        // Set before the attempt, so a failed creation is not repeated on each later frame.
        presenterTried_ = true;
        const PresenterFactory factory = g_presenterFactory.load();
        presenter_ = factory ? factory() : CreateSdlPresenter();
        if (!presenter_) return;
        bool fullscreen;
        {
            std::lock_guard lock(mutex_);
            fullscreen = exclusive_ && modeSet_ && fullscreenPresentation_;
        }
        // Mode changes made before the presenter existed had nothing to act on in ApplyFullscreen,
        // so the state is applied here once.
        presenter_->SetFullscreen(fullscreen);
    }
    if (!presenter_) return;
    uint32_t palette[Palette::kEntries];
    bool havePalette = false;
    {
        std::lock_guard lock(s->stateMutex_);
        if (s->palette_) {
            s->palette_->CopyArgb(palette);
            havePalette = true;
        }
    }
    // Without a palette of its own the primary takes the system colours, packed with full alpha:
    // red 255, green 128, blue 0 becomes 0xFFFF8000.
    if (!havePalette) {
        PaletteEntry system[Palette::kEntries];
        GetSystemPaletteEntries(system);
        for (int i = 0; i < Palette::kEntries; ++i)
            palette[i] = 0xFF000000u | (uint32_t(system[i].red) << 16) | (uint32_t(system[i].green) << 8) | system[i].blue;
    }
    bool windowed;
    {
        std::lock_guard lock(mutex_);
        // fullscreenPresentation_ is left out on purpose: an exclusive mode kept in a window must
        // still show the whole surface, not the part of a desktop under the window.
        windowed = !(exclusive_ && modeSet_);
    }
    // The guard is held from before ViewLocked until the presenter returns; if it cannot be taken,
    // this frame is skipped.
    if (!s->guard_.Acquire(true)) return;
    if (showing == Showing::kChange)
        presenter_->Present(s->ViewLocked(), palette, windowed);
    else
        presenter_->PresentFlip(s->ViewLocked(), palette, windowed, showing == Showing::kFlipWaiting);
    s->guard_.Release();
}

}  // namespace velmora
