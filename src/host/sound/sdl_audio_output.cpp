// The SDL audio device that pulls the mixer from its callback thread.
#include <SDL.h>
#include <dlfcn.h>

#include "host/base/host_debug_log.h"
#include "host/sound/sound_device_core.h"

namespace velmora::host {

namespace {

class SdlAudioOutput final : public AudioOutput {
public:
    SdlAudioOutput(SDL_AudioDeviceID device) : device_(device) {}
    ~SdlAudioOutput() override {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

private:
    SDL_AudioDeviceID device_;
};

// ALSA's report routine, as its library declares it.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format,
                                  ...);

extern "C" void IgnoreAlsaReport(const char*, int, const char*, int, const char*, ...) {}

// ALSA reports every step of a failed device search on standard error
// (eight lines on a machine without a sound card). SDL loads the library
// at run time; loaded here first, it is the same library SDL then uses, and
// its reports go nowhere. The failure itself reaches the debug log. The
// library stays loaded: SDL's device watch may report later.
void SilenceAlsaReports() {
    static const bool silenced = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!alsa) return false;
        using SetHandler = int (*)(AlsaErrorHandler);
        auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
        return set && set(IgnoreAlsaReport) == 0;
    }();
    (void)silenced;
}

void SDLCALL Callback(void* userdata, Uint8* stream, int len) {
    auto* core = static_cast<SoundDeviceCore*>(userdata);
    core->MixFromCallback(reinterpret_cast<int16_t*>(stream), uint32_t(len) / 4);
}

}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::Open(SoundDeviceCore* core) {
    // Without a sound device the game runs silent: one line in the debug
    // log, nothing on the terminal.
    SilenceAlsaReports();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        HostDebugLog("No sound output, the game runs silent: %s", SDL_GetError());
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = int(kMixRate);
    want.format = AUDIO_S16SYS;
    want.channels = uint8_t(kMixChannels);
    want.samples = 512;
    want.callback = Callback;
    want.userdata = core;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware takes.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        HostDebugLog("No sound output, the game runs silent: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(device, 0);
    return std::make_unique<SdlAudioOutput>(device);
}

}  // namespace velmora::host
