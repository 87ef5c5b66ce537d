// Plays videos in turn on the main window at 640 x 480, 8 bits: the
// start-up sequence of the intro videos. The last video is held on screen
// for a second unless aborted; the display mode is restored afterwards.
#pragma once

#include <vector>

#include "platform/video/video_player.h"

namespace velmora {

// Returns the number of videos that could be opened. opener as for
// VideoPlayer::SetVideoOpener (null: the host decoder).
int PlayVideosFullScreen(VideoWindow& window, VideoDisplay& display,
                         const std::vector<const char*>& paths,
                         VideoPlayer::VideoOpener opener = nullptr);

}  // namespace velmora
