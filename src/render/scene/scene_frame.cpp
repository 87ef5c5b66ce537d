#include "game/simulation_frame.h"
#include "game/view_input.h"
#include "network/net_game.h"
#include "render/scene/render_scene.h"

namespace velmora {

// Kept apart from the renderer's shared state so that code reading that
// state does not bring the whole game loop with it.
int RenderScene(void*, void*, SceneRect* rect) {
    SimulationFrame(NetHoldFlag);
    // The mouse in the view acts on what this frame shows.
    HandleViewInput();
    rect->left = 0;
    rect->top = 0;
    rect->right = SceneViewWidth;
    rect->bottom = SceneViewHeight;
    return 1;
}

}  // namespace velmora
