// Host-internal: the window the presenter draws into.
//
// The host window code hands its SDL window over once it exists (and null
// before destroying it); the presenter then creates its renderer on it.
// Without a handed-over window the presenter opens its own, titled
// "Velmora". The window code must not create an SDL renderer of its own.
#pragma once

struct SDL_Window;

namespace velmora {

void HostDisplayUseSdlWindow(SDL_Window* window);
SDL_Window* HostDisplaySdlWindow();

}  // namespace velmora
