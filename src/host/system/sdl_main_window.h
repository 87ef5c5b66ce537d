// The SDL window behind the main window, for the other host services that
// draw into it or attach to it (display, video, message boxes).
//
// Host-internal: includes SDL. Null when there is no display or no window.
#pragma once

#include <SDL_video.h>

namespace velmora {

SDL_Window* HostSdlMainWindow();

// Starts SDL's video on the display; false, with SDL's error set, when it
// cannot. SDL left to choose falls back on its offscreen driver when the
// display cannot be reached: that counts as none (a program drawing there
// would run unseen). A driver asked for by name (SDL_VIDEODRIVER, or SDL's
// hint) is taken as it is.
bool HostStartSdlVideo();

// Makes a window for the presenter to draw in: made for OpenGL where the
// system has it, else plain. SDL's OpenGL renderer, made on a window not
// made for OpenGL, destroys the native window and makes another: the
// window would vanish and come back, under a new id, at its first picture.
SDL_Window* HostCreateSdlWindow(const char* title, int x, int y, int width, int height, Uint32 flags);

// Applies the system cursor's state (hidden or shown) to every window
// again: a window made since starts with the desktop's pointer until then.
void HostReapplySystemCursor();

}  // namespace velmora
