#include "host/sound/sound_output_choice.h"

#include <strings.h>

#include <cstdlib>

namespace velmora::host {

namespace {

bool Set(const char* value) { return value && *value; }

bool Is(const char* value, const char* wanted) { return value && strcasecmp(value, wanted) == 0; }

}  // namespace

SoundOutputEnvironment SoundOutputEnvironment::Current() {
    SoundOutputEnvironment env;
    env.headless = std::getenv("VELMORA_HEADLESS");
    env.audioDriver = std::getenv("SDL_AUDIODRIVER");
    env.videoDriver = std::getenv("SDL_VIDEODRIVER");
    env.x11Display = std::getenv("DISPLAY");
    env.waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    return env;
}

bool WantsAudioOutput(const SoundOutputEnvironment& env) {
    if (Set(env.headless) && !Is(env.headless, "0")) return false;
    if (Is(env.audioDriver, "dummy")) return false;
    if (Is(env.videoDriver, "dummy") || Is(env.videoDriver, "offscreen")) return false;
    return Set(env.x11Display) || Set(env.waylandDisplay);
}

}  // namespace velmora::host
