#include "render/scene/render_scene.h"

namespace velmora {

// Renderer state shared by the frame, the game start and the scene.
uint8_t Use16BitTextures = 0;
int32_t GamePixelDepth = 16;
int SceneViewWidth = 640;
int SceneViewHeight = 480;

namespace {
int32_t g_fogMode = 0;
}  // namespace

void FogControllerSetMode(int32_t mode, float, float) { g_fogMode = mode; }

int32_t FogControllerMode() { return g_fogMode; }

}  // namespace velmora
