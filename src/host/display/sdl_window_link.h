// Host-internal: the window the presenter draws into.
//
// The presenter draws into the game's main window (HostSdlMainWindow of the
// host window code). A window handed over here takes precedence (null gives
// the choice back); with neither, the presenter opens its own, titled
// "Velmora". The window code must not create an SDL renderer of its own.
#pragma once

struct SDL_Window;

namespace velmora {

void HostDisplayUseSdlWindow(SDL_Window* window);
SDL_Window* HostDisplaySdlWindow();

}  // namespace velmora
