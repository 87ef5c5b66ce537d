/*
 * Plays a video by decoding frames into a work surface, copying the changed rectangles to the back
 * page and flipping. Attach takes over the window and builds the display; PlayMovie then pumps
 * messages and calls DrawFrame when a frame is due, while WindowProcedure, reached through the
 * dispatched messages, sets aborted_ or repaints. Detach undoes Attach, and the destructor calls
 * it, so an attached window and display must outlive the player. Lost surfaces are restored inside
 * FetchBackBuffer, CopyToBack and DrawFrame.
 */
#include "platform/video/video_player.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "platform/base/clock.h"
#include "platform/file/file_system.h"

namespace velmora {

namespace {

// The one window a player has taken over: the window procedure and other
// subsystems find the player through it, as the window itself carries no
// pointer to it.
struct VideoWindowEntry {
    WindowHandle window = 0;
    VideoPlayer* player = nullptr;
};
VideoWindowEntry g_videoWindow;

constexpr uint32_t kHoldMs = 1000;

}  // namespace

VideoPlayer* VideoPlayerForWindow(WindowHandle window) {
    return g_videoWindow.player && g_videoWindow.window == window ? g_videoWindow.player : nullptr;
}

bool IsVideoPlayerAttached() { return g_videoWindow.player != nullptr; }

VideoPlayer::VideoPlayer() = default;

VideoPlayer::~VideoPlayer() { Detach(1); }

void VideoPlayer::SetVideoOpener(VideoOpener opener) { opener_ = std::move(opener); }

int VideoPlayer::Attach(VideoWindow* window, VideoDisplay* display, int32_t width, int32_t height) {
    window_ = window;
    display_ = display;
    offsetX_ = offsetY_ = 0;
    if (!window_ || !display_) return 0;

    window_->ShowCursor(false);
    // From here on Detach has something to undo, even when a display step
    // below fails.
    detached_ = false;
    if (!subclassed_) {
        // The callback captures this, so the window must be given back before the player is
        // destroyed; Detach does that.
        subclassed_ = window_->Subclass([this](const HostMessage& m) { return WindowProcedure(m); });
        if (subclassed_) g_videoWindow = {window_->Handle(), this};
    }
    if (!display_->SetDisplayMode(width, height, 8)) return 0;
    window_->SetClientSize(width, height);
    width_ = width;
    height_ = height;

    display_->GetSystemPalette(entries_);
    // Entries 10 to 245 are the ones ApplyMoviePalette replaces; the ten at either end keep the
    // system's colours, so index 0 does not change with the video.
    for (int i = 0; i < 256; ++i) entries_[i].flags = (i >= 10 && i <= 245) ? kPaletteNoCollapse : 0;
    if (!display_->CreatePalette(entries_)) return 0;
    if (!display_->CreatePrimary()) return 0;
    display_->AttachPalette();
    if (!display_->CreateWorkSurface(width, height)) return 0;

    // Both pages black, so that the border around a smaller video stays
    // black whichever page shows.
    if (FetchBackBuffer()) {
        display_->FillWork(0);
        // The offsets are still 0 here, so the copy covers the full screen. After the flip the
        // work surface is still black and only needs copying again.
        CopyToBack({0, 0, width_, height_});
        display_->Flip();
        if (FetchBackBuffer()) CopyToBack({0, 0, width_, height_});
    }
    return 1;
}

void VideoPlayer::ApplyMoviePalette() {
    if (!video_) return;
    const uint8_t* colours = video_->Palette();
    for (int i = 10; i <= 245; ++i) {
        // Three bytes per entry, indexed by the same number: entry 10 reads bytes 30 to 32.
        entries_[i].red = colours[i * 3];
        entries_[i].green = colours[i * 3 + 1];
        entries_[i].blue = colours[i * 3 + 2];
    }
    display_->SetPaletteEntries(entries_);
}

bool VideoPlayer::FetchBackBuffer() {
    for (;;) {
        const VideoSurfaceResult r = display_->FetchBackBuffer();
        if (r == VideoSurfaceResult::kOk) return true;
        if (r != VideoSurfaceResult::kLost) return false;
        // A restored primary needs its palette attached again, and the video's colours set if one
        // is open, before the fetch is retried. A failed restore ends the loop.
        if (!display_->RestorePrimary()) return false;
        display_->AttachPalette();
        if (video_) ApplyMoviePalette();
    }
}

void VideoPlayer::CopyToBack(const VideoRect& rect) {
    VideoSurfaceResult r = display_->CopyWorkToBack(rect, rect.x + offsetX_, rect.y + offsetY_);
    while (r == VideoSurfaceResult::kLost) {
        // Retries only when the work surface is the lost one and can be restored; a lost back
        // buffer leaves the loop, which would otherwise spin.
        if (!display_->WorkIsLost() || !display_->RestoreWork()) break;
        r = display_->CopyWorkToBack(rect, rect.x + offsetX_, rect.y + offsetY_);
    }
}

void VideoPlayer::DrawFrame() {
    if (video_->NewPalette()) ApplyMoviePalette();

    VideoSurfaceView view;
    VideoSurfaceResult locked = display_->LockWork(view);
    if (locked == VideoSurfaceResult::kLost && display_->RestoreWork()) locked = display_->LockWork(view);
    if (locked == VideoSurfaceResult::kOk) {
        // The decoder gets the surface memory itself, so DoFrame must run before UnlockWork. The
        // row count is clamped to the surface for taller videos.
        video_->ToBuffer(view.pixels, view.pitch, video_->Height() < view.height ? video_->Height() : view.height);
        video_->DoFrame();
        frameShown_ = true;
        display_->UnlockWork();
    }

    // This frame's changed rectangles; more than a list holds means the
    // whole frame is copied.
    int count = 0;
    bool overflow = false;
    while (video_->ToBufferRect()) {
        const VideoRect r = video_->LastRect();
        if (r.width == 0) continue;
        if (count == kVideoRectListSize) {
            overflow = true;
            // Keeps reading so that the decoder's rectangles are used up, though the list is full.
            continue;
        }
        current_[count++] = r;
    }
    const VideoRect whole{0, 0, video_->Width(), video_->Height()};
    if (overflow) {
        current_[0] = whole;
        count = 1;
    }

    // The back buffer still holds the frame before the last one: copy what
    // changed in both frames.
    const VideoRect* result = current_;
    int resultCount = count;
    if (count == 0) {
        // Nothing changed in this frame, but the back page still lacks the last frame's changes.
        result = previous_;
        resultCount = previousCount_;
    } else if (previousCount_ > 0) {
        resultCount = MergeVideoRects(current_, count, previous_, previousCount_, mergedList_,
                                      kVideoRectListSize);
        result = mergedList_;
        // A negative count means the merge gave no usable list, so the whole frame is copied.
        if (resultCount < 0) {
            mergedList_[0] = whole;
            resultCount = 1;
        }
    }
    for (int i = resultCount - 1; i >= 0; --i) {
        if (!FetchBackBuffer()) break;
        CopyToBack(result[i]);
    }
    display_->Flip();

    // Only after the copying, as result may point into either list. This frame's list becomes the
    // previous one, without the merged rectangles.
    std::swap(previous_, current_);
    previousCount_ = count;

    // Frames count from 0: of 100 frames, number 99 is the last, and no further one is requested.
    if (video_->CurrentFrame() >= video_->FrameCount() - 1) {
        finished_ = true;
    } else {
        video_->NextFrame();
    }
}

int VideoPlayer::PlayMovie(const char* path, int hold) {
    video_.reset();
    frameShown_ = finished_ = aborted_ = false;
    std::fill(std::begin(listA_), std::end(listA_), VideoRect{});
    std::fill(std::begin(listB_), std::end(listB_), VideoRect{});
    std::fill(std::begin(mergedList_), std::end(mergedList_), VideoRect{});
    previousCount_ = 0;
    previous_ = listA_;
    current_ = listB_;
    if (detached_ || !display_ || !window_) return 0;

    // Videos are read from disk, never from the archives; the file layer
    // only finds the loose file's spelling (separators, letter case).
    std::string onDisk = path ? path : "";
    if (FileSystem* files = GameFileSystem(); files && path && !opener_) onDisk = files->ResolvePath(path);
    video_ = opener_ ? opener_(path) : OpenHostVideo(onDisk.c_str());
    if (!video_) return 0;
    // Centres the video: 320 x 200 on 640 x 480 gives offsets 160 and 140, which CopyToBack adds
    // to each rectangle.
    offsetX_ = (width_ - video_->Width()) / 2;
    offsetY_ = (height_ - video_->Height()) / 2;

    bool quit = false;
    while (!finished_ && !aborted_) {
        HostMessage message;
        if (window_->PeekMessage(message)) {
            if (message.message == kMsgQuit) {
                // The main loop must still see the quit request.
                window_->PostMessage(message);
                quit = true;
                break;
            }
            window_->DispatchMessage(message);
            // Waiting messages are all handled before the next frame, and the loop condition is
            // checked after each, so an abort key acts at once.
            continue;
        }
        // Without the focus no frame is drawn and playback stands still; the short sleep keeps the
        // loop from spinning.
        if (window_->HasKeyboardFocus() && video_->Wait() == 0) {
            DrawFrame();
        } else {
            SleepMs(1);
        }
    }
    // The last frame stays up until the hold ends; the video's dimensions
    // are kept for the clearing below.
    const int32_t videoWidth = video_->Width();
    const int32_t videoHeight = video_->Height();
    video_.reset();

    // An aborted or quit video skips the hold but is still cleared below and counted as played.
    if (hold && !aborted_ && !quit) {
        const uint32_t start = NowMs();
        while (NowMs() - start < kHoldMs) SleepMs(kHoldMs - (NowMs() - start));
    }

    // Both pages black where the video was.
    const VideoRect area{0, 0, videoWidth, videoHeight};
    display_->FillWork(0);
    if (FetchBackBuffer()) CopyToBack(area);
    // Each flip brings up the other page, so the clearing is done once before it and once after.
    display_->Flip();
    display_->FillWork(0);
    if (FetchBackBuffer()) CopyToBack(area);
    return 1;
}

int64_t VideoPlayer::WindowProcedure(const HostMessage& message) {
    if (!window_ || message.window != window_->Handle()) return 0;
    switch (message.message) {
        case kMsgEraseBackground:
            // Reports the background as erased, so that nothing is painted over the video.
            return 1;
        case kMsgPaint:
            window_->ValidatePaint();
            if (frameShown_ && display_ && FetchBackBuffer()) {
                // The work surface's origin lands at the offsets, so the size shrinks by them: at
                // offset 160 on 640, 480 columns just reach the right edge.
                CopyToBack({0, 0, width_ - offsetX_, height_ - offsetY_});
                display_->Flip();
            }
            return 0;
        case kMsgChar:
            // Space, Escape (27) and Enter (13) stop the video; the window's own procedure still
            // gets the key.
            if (message.wParam == ' ' || message.wParam == 27 || message.wParam == 13) aborted_ = true;
            return window_->CallSavedProcedure(message);
        case kMsgQueryNewPalette:
            if (display_) display_->AttachPalette();
            return 0;
        case kMsgPaletteChanged:
            // A change this window made itself is ignored, or attaching could answer its own
            // message.
            if (WindowHandle(message.wParam) != window_->Handle() && display_) display_->AttachPalette();
            return 0;
        default:
            return window_->CallSavedProcedure(message);
    }
}

int VideoPlayer::Detach(int restoreMode) {
    // A second call does nothing, so the destructor may follow an explicit Detach.
    if (detached_) return 0;
    if (display_) {
        display_->ReleaseSurfaces();
        if (restoreMode) display_->RestoreDisplayMode();
    }
    if (subclassed_ && window_) {
        window_->Unsubclass();
        // Cleared only while it names this player, as another player's Attach may have replaced
        // the entry.
        if (g_videoWindow.player == this) g_videoWindow = {};
        subclassed_ = false;
    }
    if (window_) window_->ShowCursor(true);
    detached_ = true;
    return 1;
}

}  // namespace velmora
