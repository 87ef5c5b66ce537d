#include "render/scene/render_scene.h"

#include "game/simulation_frame.h"
#include "network/net_game.h"

namespace velmora {

// Renderer state shared by the frame, the game start and the scene.
int32_t TextureLoadingState = 0;
uint8_t Use16BitTextures = 0;
int32_t GamePixelDepth = 16;

namespace {
int32_t g_fogMode = 0;
int g_viewWidth = 640;
int g_viewHeight = 480;
}  // namespace

int RenderScene(void*, void*, SceneRect* rect) {
    SimulationFrame(NetHoldFlag);
    rect->left = 0;
    rect->top = 0;
    rect->right = g_viewWidth;
    rect->bottom = g_viewHeight;
    return 1;
}

void ClearRendererModelTable() {}

void FogControllerSetMode(int32_t mode, float, float) { g_fogMode = mode; }

int32_t FogControllerMode() { return g_fogMode; }

bool InitView(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    g_viewWidth = width;
    g_viewHeight = height;
    return true;
}

}  // namespace velmora
