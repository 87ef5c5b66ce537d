// The SDL audio device that pulls the mixer from its callback thread.
#include <SDL.h>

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

void SDLCALL Callback(void* userdata, Uint8* stream, int len) {
    auto* core = static_cast<SoundDeviceCore*>(userdata);
    core->MixFromCallback(reinterpret_cast<int16_t*>(stream), uint32_t(len) / 4);
}

}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::Open(SoundDeviceCore* core) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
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
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(device, 0);
    return std::make_unique<SdlAudioOutput>(device);
}

}  // namespace velmora::host
