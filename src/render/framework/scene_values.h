// The values of the per-frame scene that the engine, the simulation and the
// interface read: the frames drawn, the game's pixel depth, the render
// target with its divisors, and the 3D view's size. The scene itself
// (scene/render_scene.h) advances and sets them.
#pragma once

#include <cstdint>

namespace velmora {

// Frames drawn since the game started (not counting editor frames).
extern int32_t SceneFrameCount;

// The game's pixel depth (8 or 16).
extern int32_t GamePixelDepth;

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

}  // namespace velmora
