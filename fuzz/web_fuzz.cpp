// ".web" samples: the input is a sample file, read for its format, loaded
// into a buffer of the sound device as a bank's sample is, and streamed as
// music is (a few refills of the stream's buffer).
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "platform/sound/sound_sample.h"
#include "sound_fuzz_env.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using velmora::fuzz::SoundScene;
    velmora::fuzz::WriteBytes(SoundScene::Root(), "sound/fuzz.web", data, size);
    SoundScene scene;
    velmora::SoundFormat format;
    velmora::ReadSoundFormat(scene.Env(), "sound\\fuzz.web", format);
    velmora::SoundSample sample;
    sample.info.path = "sound\\fuzz.web";
    const bool loaded = velmora::LoadSampleData(scene.Env(), *scene.Manager().Device(), sample);
    // A load either makes the buffer or marks the sample failed.
    if (loaded != (sample.buffer != nullptr) || loaded == sample.loadFailed) __builtin_trap();

    velmora::SoundManager& manager = scene.Manager();
    velmora::SoundHandle stream;
    if (manager.CreateStreamSound("sound\\fuzz.web", &stream) != velmora::kSoundRefused && stream.node) {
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
