/*
 * Reads the environment into a plain struct and derives the headless and audio answers from it, so
 * the rules can be applied to made-up values as well.
 */
#include "host/base/host_environment.h"

#include <strings.h>

#include <cstdlib>

namespace velmora {

namespace {

bool Set(const char* value) { return value && *value; }

bool Is(const char* value, const char* wanted) { return value && strcasecmp(value, wanted) == 0; }

}  // namespace

HostEnvironment HostEnvironment::Current() {
    // The pointers refer to the process environment, so changing a variable later may invalidate
    // them.
    HostEnvironment env;
    env.headless = std::getenv("VELMORA_HEADLESS");
    env.audioDriver = std::getenv("SDL_AUDIODRIVER");
    env.videoDriver = std::getenv("SDL_VIDEODRIVER");
    env.x11Display = std::getenv("DISPLAY");
    env.waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    return env;
}

bool IsHeadless(const HostEnvironment& env) {
    // "0" or an empty value only skips this test; the ones below can still answer headless.
    if (Set(env.headless) && !Is(env.headless, "0")) return true;
    if (Is(env.videoDriver, "dummy") || Is(env.videoDriver, "offscreen")) return true;
    return !Set(env.x11Display) && !Set(env.waylandDisplay);
}

bool WantsAudioOutput(const HostEnvironment& env) {
    return !IsHeadless(env) && !Is(env.audioDriver, "dummy");
}

bool HostIsHeadless() { return IsHeadless(HostEnvironment::Current()); }

}  // namespace velmora
