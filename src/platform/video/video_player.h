// The full-screen video player: takes over the main window, switches the
// display to an 8-bit mode, and plays videos frame by frame, copying only
// the rectangles that changed to the back buffer before each flip. Space,
// Escape or Enter aborts the current video.
//
// Attach -> any number of PlayMovie -> Detach. The window and display are
// reached through the VideoWindow and VideoDisplay interfaces; videos are
// opened from disk by the host decoder (a test may install its own opener).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "host/video/host_video.h"
#include "platform/video/video_display.h"
#include "platform/video/video_rects.h"
#include "platform/video/video_window.h"

namespace velmora {

// Window messages the player handles beyond the common ones.
inline constexpr uint32_t kMsgQueryNewPalette = 0x030F;
inline constexpr uint32_t kMsgPaletteChanged = 0x0311;

class VideoPlayer {
public:
    using VideoOpener = std::function<std::unique_ptr<HostVideo>(const char* path)>;

    VideoPlayer();
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // 1, or 0 when a display step fails (Detach undoes what was done). The
    // window and display must stay until Detach (or the destructor).
    int Attach(VideoWindow* window, VideoDisplay* display, int32_t width, int32_t height);
    // 0 when the video cannot be opened; otherwise plays it to its end or
    // until aborted and returns 1. With hold set, a video that was not
    // aborted stays on screen one more second.
    int PlayMovie(const char* path, int hold);
    // Releases the surfaces and palette, restores the display mode when
    // asked, gives the window back and shows the cursor. 0 when already
    // detached, else 1.
    int Detach(int restoreMode);

    // The player's window procedure (installed by Attach).
    int64_t WindowProcedure(const HostMessage& message);

    // Replaces the host decoder (tests); null restores it.
    void SetVideoOpener(VideoOpener opener);

    bool frameShown() const { return frameShown_; }
    bool finished() const { return finished_; }
    bool aborted() const { return aborted_; }
    bool detached() const { return detached_; }
    bool subclassed() const { return subclassed_; }
    int32_t offsetX() const { return offsetX_; }
    int32_t offsetY() const { return offsetY_; }

private:
    void ApplyMoviePalette();
    // Fetches the back buffer, restoring a lost primary; false when the
    // restore fails.
    bool FetchBackBuffer();
    void CopyToBack(const VideoRect& rect);
    void DrawFrame();

    VideoWindow* window_ = nullptr;
    VideoDisplay* display_ = nullptr;
    std::unique_ptr<HostVideo> video_;
    VideoOpener opener_;

    int32_t width_ = 0, height_ = 0;  // the target rectangle {0, 0, width, height}
    int32_t offsetX_ = 0, offsetY_ = 0;
    VideoPaletteEntry entries_[256];

    bool frameShown_ = false;
    bool finished_ = false;
    bool aborted_ = false;
    bool detached_ = true;
    bool subclassed_ = false;

    VideoRect listA_[kVideoRectListSize];
    VideoRect listB_[kVideoRectListSize];
    VideoRect mergedList_[kVideoRectListSize];
    int previousCount_ = 0;
    VideoRect* previous_ = listA_;
    VideoRect* current_ = listB_;
};

// The player that owns a window while a video plays (the one-entry table of
// the subclassed window), or null. Other subsystems ask it whether a video
// is playing.
VideoPlayer* VideoPlayerForWindow(WindowHandle window);
bool IsVideoPlayerAttached();

}  // namespace velmora
