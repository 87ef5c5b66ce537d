#include "app/sound_listener_link.h"

#include "game/player_view.h"
#include "platform/sound/sound_environment.h"
#include "render/math/view_matrices.h"

namespace velmora {

namespace {

// The view matrix maps world to camera space with row vectors, so its
// first and third columns are the camera's right and forward axes in the
// world.
bool CameraListener(SoundListener& out) {
    const PlayerView* view = CurrentPlayerView;
    if (!view) return false;
    for (int i = 0; i < 3; ++i) {
        out.position[i] = view->eye[i];
        out.right[i] = ViewMatrix[i * 4 + 0];
        out.forward[i] = ViewMatrix[i * 4 + 2];
    }
    return true;
}

}  // namespace

void InstallSoundListener() { SetSoundListenerSource(CameraListener); }

}  // namespace velmora
