/*
 * Defines the globals that the renderer and its callers share, and keeps the fog and footprint
 * values as they were handed in. The setters only store: no range check, and no turning of
 * negative distances into defaults.
 */
#include "render/scene/render_scene.h"

#include "render/math/projection_values.h"

namespace velmora {

// Renderer state shared by the frame, the game start and the scene.
uint8_t Use16BitTextures = 0;
int32_t GamePixelDepth = 16;
RenderTargetState TheRenderTarget;
int SceneViewWidth = 640;
int SceneViewHeight = 480;

namespace {
int32_t g_fogMode = 0;
float g_fogStart = -1.0f;
float g_fogEnd = -1.0f;
ViewFootprintInputs g_footprint{};
}  // namespace

int32_t RenderFrameCounter = 0;
uint8_t LevelOfDetailSwitch = 1;

void FogControllerSetMode(int32_t mode, float start, float end) {
    g_fogMode = mode;
    g_fogStart = start;
    g_fogEnd = end;
}

float FogControllerStart() { return g_fogStart; }
float FogControllerEnd() { return g_fogEnd; }

int32_t FogControllerMode() { return g_fogMode; }

// Takes no account of the stored start and end, so FogControllerSetMode does not change it.
float FogControllerFarDistance() { return ProjectionFar; }

void SetViewFootprintInputs(const ViewFootprintInputs& inputs) { g_footprint = inputs; }
const ViewFootprintInputs& LastViewFootprintInputs() { return g_footprint; }

}  // namespace velmora
