#include "app/network_sound_link.h"

#include <cstdint>

#include "network/camera_focus.h"
#include "network/fort_replicator.h"
#include "network/net_game.h"
#include "platform/sound/sound_environment.h"

namespace velmora {

namespace {

bool NetworkGameRuns() { return IsNetworkGame(); }

// Unreliable: a sound that is lost on the way is only not heard.
void SendToListeners(int key, float x, float y, float z, float range) {
    if (key < 0 || key > 0xFFFF) return;
    SendSound(TheNetGame, uint16_t(key), x, y, z, range, false);
}

}  // namespace

void InstallNetworkSounds() { SetSoundNetworkLink(SoundNetworkLink{NetworkGameRuns, SendToListeners}); }

}  // namespace velmora
