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
// The fog's far distance (the projection's far distance until the fog
// controller keeps its own).
float FogControllerFarDistance();

// 1 while models are drawn at the level of detail their distance picks; the
// world editor turns it off (every model at its finest level).
extern uint8_t LevelOfDetailSwitch;

// Frames drawn; the renderer adds 1 per frame, scripts may reset it.
extern int32_t RenderFrameCounter;

// What the view footprint (the world cells the 3D view can see) is built
// from; the player view hands it over at each full update.
struct ViewFootprintInputs {
    float right[3], up[3], forward[3];
    float origin[3];                  // the eye moved 160 back along forward
    float focal, nearZ, farZ;
    float normalised[3];              // D/L, n/L, -D/L with L = sqrt(D^2 + n^2)
    float reach[2];                   // r / sin a, (2 - cos(a/2)) r / sin a
    int32_t rings;                    // trunc((r / sin a + 64) / 64)
};
void SetViewFootprintInputs(const ViewFootprintInputs& inputs);
const ViewFootprintInputs& LastViewFootprintInputs();

// The render target and its divisors: a separate surface drawn at a
// fraction of the back buffer's size; the display applies the requests.
struct RenderTargetState {
    uint8_t separate = 0;          // 0: the back buffer itself
    int32_t divisor[2] = {1, 1};   // horizontal, vertical: 1, 2, 4, 8
    int32_t requested[2] = {1, 1};
};
extern RenderTargetState TheRenderTarget;

// The 3D view's size in pixels.
extern int SceneViewWidth;
extern int SceneViewHeight;

// Sets up the game's 3D view surfaces for the viewport size; false on
// failure.
bool InitView(int width, int height);

}  // namespace velmora
