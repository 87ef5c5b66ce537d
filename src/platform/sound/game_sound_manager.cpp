// The game's sound manager: kept apart so that tests, which bring their own
// environment, do not pull in the process-wide file layer.
#include "platform/sound/sound_manager.h"

namespace velmora {

namespace {
GameSoundEnvironment& ProcessEnvironment() {
    // One per process: the environment holds no state of its own.
    static GameSoundEnvironment environment;
    return environment;
}
}  // namespace

SoundManager::SoundManager(void* window) : SoundManager(window, ProcessEnvironment(), Options{}) {}

}  // namespace velmora
