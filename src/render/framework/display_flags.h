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
// Switches of the display request written by the settings and read when
// the display is next created (1: the first switch option, 4 and 6: the
// device options).
extern int32_t DisplaySwitch1;
extern int32_t DisplaySwitch4;
extern int32_t DisplaySwitch6;
// Set while a second (3D-only) display driver was found; the settings and
// the front end choose their ground mode, passes and display by it.
extern int32_t DriverFlag;

}  // namespace velmora
