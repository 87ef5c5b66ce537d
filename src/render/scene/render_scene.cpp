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

void ClearRendererModelTable() {}

int32_t RenderFrameCounter = 0;

namespace {
float g_fogStart = -1.0f;
float g_fogEnd = -1.0f;
}  // namespace

void FogControllerSetMode(int32_t mode, float start, float end) {
    g_fogMode = mode;
    g_fogStart = start;
    g_fogEnd = end;
}

float FogControllerStart() { return g_fogStart; }
float FogControllerEnd() { return g_fogEnd; }

int32_t FogControllerMode() { return g_fogMode; }

}  // namespace velmora
