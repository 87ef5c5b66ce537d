// Global display flags read by the framework and the renderer.
#pragma once

#include <cstdint>

namespace velmora {

// The render target is a surface of its own instead of the back buffer
// (a setting; the 3D view is then copied into the back buffer).
extern int32_t SeparateRenderTarget;
// Gouraud shading for the initial shade mode, else flat; set once at
// start-up.
extern int32_t GouraudShading;
// The device flag of every display request: non-zero keeps every surface
// of the display in system memory. Written by the settings; a display
// asked for with it set is never kept when a game is entered.
extern int32_t DisplayDeviceFlag;
// 1 when the game renders with 16-bit textures.
extern uint8_t Use16BitTextures;

}  // namespace velmora
