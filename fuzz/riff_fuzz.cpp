// RIFF wave samples: the input is a wave file, read for its format and data
// size, loaded into a device buffer as a bank's sample is, and streamed as
// music is (a few refills of the stream's buffer).
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "platform/sound/sound_sample.h"
#include "sound_fuzz_env.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using velmora::fuzz::SoundScene;
    velmora::fuzz::WriteBytes(SoundScene::Root(), "sound/fuzz.wav", data, size);
    SoundScene scene;
    velmora::SoundFormat format;
    velmora::ReadSoundFormat(scene.Env(), "sound\\fuzz.wav", format);
    velmora::GetWaveDataSize(scene.Env(), "sound\\fuzz.wav");
    velmora::SoundSample sample;
    sample.info.path = "sound\\fuzz.wav";
    const bool loaded = velmora::LoadSampleData(scene.Env(), *scene.Manager().Device(), sample);
    if (loaded != (sample.buffer != nullptr)) __builtin_trap();

    velmora::SoundManager& manager = scene.Manager();
    velmora::SoundHandle stream;
    if (manager.CreateStreamSound("sound\\fuzz.wav", &stream) != velmora::kSoundRefused && stream.node) {
        manager.StartStream(stream, 1);
        for (int i = 0; i < 4; ++i) {
            manager.Device()->Advance(4096);
            manager.Service();
        }
        manager.StopStream(stream);
        manager.Service();
    }
    return 0;
}
