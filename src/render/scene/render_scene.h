// The per-frame scene routine and the renderer's state the application
// frame sets.
//
// First version: RenderScene runs the simulation frame, draws nothing and
// succeeds, filling the one rectangle with the whole view.
#pragma once

#include <cstdint>

namespace velmora {

struct SceneRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// Draws one game frame (running the simulation first) into the device's
// viewport; fills the rectangle to show. Non-zero on success.
int RenderScene(void* device, void* viewport, SceneRect* rect);

// The renderer's model table: cleared at start-up.
void ClearRendererModelTable();
// 1 when the game renders with 16-bit textures.
extern uint8_t Use16BitTextures;
// The game's pixel depth (8 or 16).
extern int32_t GamePixelDepth;

// The fog controller: mode 0 off, 1, 2; negative distances take the mode's
// defaults.
void FogControllerSetMode(int32_t mode, float start, float end);
int32_t FogControllerMode();
// The distances of the last mode set, as given.
float FogControllerStart();
float FogControllerEnd();

// Frames drawn; the renderer adds 1 per frame, scripts may reset it.
extern int32_t RenderFrameCounter;

// The 3D view's size in pixels.
extern int SceneViewWidth;
extern int SceneViewHeight;

// Sets up the game's 3D view surfaces for the viewport size; false on
// failure.
bool InitView(int width, int height);

}  // namespace velmora
