// What the host may create in this run, decided in one place.
//
// A headless run (VELMORA_HEADLESS set to anything but "0", SDL's dummy or
// offscreen video driver, or neither an X11 nor a Wayland display) creates
// nothing real: no window, no renderer, no audio output. Every device still
// works on its own memory and the program clock, so tests and CI run the same
// code. SDL_AUDIODRIVER=dummy keeps the window but asks for no audio output.
#pragma once

namespace velmora {

// The environment values the choice depends on (null when unset).
struct HostEnvironment {
    const char* headless = nullptr;        // VELMORA_HEADLESS
    const char* audioDriver = nullptr;     // SDL_AUDIODRIVER
    const char* videoDriver = nullptr;     // SDL_VIDEODRIVER
    const char* x11Display = nullptr;      // DISPLAY
    const char* waylandDisplay = nullptr;  // WAYLAND_DISPLAY

    // The values of this process.
    static HostEnvironment Current();
};

// True when nothing may be shown.
bool IsHeadless(const HostEnvironment& env);
// True when an audio output device should be opened.
bool WantsAudioOutput(const HostEnvironment& env);

// The same answers for this process.
bool HostIsHeadless();

}  // namespace velmora
