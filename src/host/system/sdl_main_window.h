// The SDL window behind the main window, for the other host services that
// draw into it or attach to it (display, video, message boxes).
//
// Host-internal: includes SDL. Null when there is no display or no window.
#pragma once

#include <SDL_video.h>

namespace velmora {

SDL_Window* HostSdlMainWindow();

// Applies the system cursor's state (hidden or shown) to every window
// again. A window SDL re-creates (a renderer that needs another kind of
// window does so) starts with the desktop's pointer until then.
void HostReapplySystemCursor();

}  // namespace velmora
