// One overlay line between two polar points around a centre in the frame
// of a matrix, drawn the way the renderer kind asks: projected and drawn
// into the locked render target against its depth (software), or
// transformed to world space and added to the line batch (hardware).
#pragma once

#include <cstdint>

#include "gameui/draw2d/clip_rect.h"

namespace velmora {

struct Matrix4;

// A point at angle t and distance d around centre c in the line's frame:
// (cx - sin(t - pi/2) d, cy, cz - sin(t) d).
void PolarPoint(const float centre[3], float t, float d, float out[3]);

// The routine in use: software, the matrix takes the frame to the screen
// (frame x view x projection) and both ends must have depths of at least
// 1; hardware, the matrix takes the frame to the world.
using PolarLineRoutine = void (*)(const Matrix4& matrix, const float centre[3], float a, float r, float b, float s,
                                  uint8_t colour, const ClipRect& clip);
extern PolarLineRoutine DrawPolarLine;
// Chooses the routine for the renderer kind (non-zero: hardware).
void SelectDrawPolarLine(int hardware);
// Whether the hardware routine is in use.
bool OverlaysUseHardware();

// The software path's screen viewport (the main viewport's record).
struct ScreenViewport;
ScreenViewport OverlayScreenViewport();

}  // namespace velmora
