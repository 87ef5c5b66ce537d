// Sound banks: the input is ".\sound\bank.bin", loaded by a sound manager
// and then played through every way a key is played, with the listener at
// and around the sounds (the falloff of each descriptor is computed).
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "sound_fuzz_env.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using velmora::fuzz::SoundScene;
    velmora::fuzz::WriteBytes(SoundScene::Root(), "sound/bank.bin", data, size);
    SoundScene scene;
    velmora::SoundManager& manager = scene.Manager();
    if (manager.LoadSoundBank(".\\sound\\bank.bin") != 0) return 0;
    const int keys = std::min(manager.DescriptorCount(), 32);
    static const float kPlaces[][3] = {{0, 0, 0}, {1, 0, 0}, {-50, 3, 20}, {400, 0, -400}, {1e30f, 0, 0}};
    for (int key = -1; key <= keys; ++key) {
        manager.PlaySoundKey(key);
        manager.PlaySoundVolPan(key, -500, 300);
        manager.PlaySoundClassDefault(key);
        manager.GetSoundDescriptorValue(key);
        for (const auto& p : kPlaces) manager.PlaySoundAt(key, p[0], p[1], p[2], false);
        manager.ApplyVolumes();
        manager.Update();
        manager.Service();
        scene.Env().now += 50;
    }
    manager.Device()->Advance(2048);
    manager.Service();
    return 0;
}
