// Whether the sound device may open a real audio output.
//
// Headless runs (VELMORA_HEADLESS set to anything but "0", SDL's dummy or
// offscreen video driver, or neither an X11 nor a Wayland display) create
// nothing real: the device then runs its mixer on the program clock and never
// touches SDL audio, so no sound system is opened and none of its errors are
// printed. SDL_AUDIODRIVER=dummy asks for the same. Any other run keeps a
// real output device.
#pragma once

namespace velmora::host {

// The environment values the choice depends on (null when unset).
struct SoundOutputEnvironment {
    const char* headless = nullptr;        // VELMORA_HEADLESS
    const char* audioDriver = nullptr;     // SDL_AUDIODRIVER
    const char* videoDriver = nullptr;     // SDL_VIDEODRIVER
    const char* x11Display = nullptr;      // DISPLAY
    const char* waylandDisplay = nullptr;  // WAYLAND_DISPLAY

    // The values of this process.
    static SoundOutputEnvironment Current();
};

// True when an audio output device should be opened.
bool WantsAudioOutput(const SoundOutputEnvironment& env);

}  // namespace velmora::host
