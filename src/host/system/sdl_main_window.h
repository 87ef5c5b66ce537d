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

// The main window's place on the desktop before it was sized over the
// display for full screen. It belongs to the window, not to the presenter
// that sized it: the presenter of a display made again finds the window
// still covering the screen and gives it this place when full screen ends.
struct HostWindowedPlace {
    bool covering = false;
    int x = 0, y = 0, width = 0, height = 0;
};
HostWindowedPlace& HostMainWindowPlace();

// The black backing window of a display made again in full screen: while
// it is up the main window keeps covering the screen, from the old mode's
// end to the new mode's start. Shrunk to its windowed size in between, the
// window held the pointer in its corner, and SDL, leaving and entering full
// screen, put the pointer back where the last event it had read left it
// (where the player clicked before the change), undoing the moves made
// meanwhile. The listener (the presenter drawing in the main window) is
// told when the cover goes, to leave full screen then if its display no
// longer asks for it.
void HostSetScreenCovered(bool covered);
bool HostScreenCovered();
void HostSetScreenCoverListener(void (*listener)(void* user), void* user);
// Clears the listener when it is the one of `user`.
void HostDropScreenCoverListener(void* user);

// Applies the system cursor's state (hidden or shown) to every window
// again: a window made since starts with the desktop's pointer until then.
void HostReapplySystemCursor();

}  // namespace velmora
