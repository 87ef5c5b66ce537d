// The SDL window behind the main window, for the other host services that
// draw into it or attach to it (display, video, message boxes).
//
// Host-internal: includes SDL. Null when there is no display or no window.
#pragma once

#include <SDL_video.h>

namespace velmora {

SDL_Window* HostSdlMainWindow();

}  // namespace velmora
