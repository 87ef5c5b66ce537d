/*
 * Attaches one player for the whole list, sums PlayMovie's results, asks for the hold only on the
 * last path, and detaches even when Attach failed partway.
 */
#include "platform/video/play_videos.h"

namespace velmora {

int PlayVideosFullScreen(VideoWindow& window, VideoDisplay& display,
                         const std::vector<const char*>& paths, VideoPlayer::VideoOpener opener) {
    VideoPlayer player;
    player.SetVideoOpener(std::move(opener));
    int played = 0;
    if (player.Attach(&window, &display, 640, 480)) {
        for (size_t i = 0; i < paths.size(); ++i) played += player.PlayMovie(paths[i], i + 1 == paths.size());
    }
    player.Detach(1);
    return played;
}

}  // namespace velmora
