/*
 * SDL is asked afresh on each call, so the answer follows video start-up and shutdown.
 */
#include "host/input/host_headless.h"

#include <SDL.h>

#include "host/base/host_environment.h"

namespace velmora {

bool HostInputHeadless() {
    if (HostIsHeadless()) return true;
    return SDL_WasInit(SDL_INIT_VIDEO) == 0;
}

}  // namespace velmora
