#include "host/input/host_headless.h"

#include <SDL.h>

#include <cstdlib>

namespace velmora {

bool HostInputHeadless() {
    const char* headless = std::getenv("VELMORA_HEADLESS");
    if (headless && headless[0] && headless[0] != '0') return true;
    return SDL_WasInit(SDL_INIT_VIDEO) == 0;
}

}  // namespace velmora
