// The hex quads: four execute buffers, each a flat hexagon (a fan of four
// triangles over six lit vertices at height 0.3, its corners 0.3 inside a
// hex's corners) in red, green, blue or yellow with the materials
// "red_hex", "green_hex", "blue_hex" and "yellow_hex", transformed by one
// shared world matrix handle that also holds the camera (the device's VIEW
// reads identity for the frame). DrawWorldMarker places one on the ground.
#pragma once

#include <cstdint>

namespace velmora {

class HostExecuteBuffer;
struct Matrix4;

inline constexpr int32_t kHexQuadCount = 4;
enum HexQuadColour : int32_t { kHexQuadRed = 0, kHexQuadGreen = 1, kHexQuadBlue = 2, kHexQuadYellow = 3 };
inline constexpr uint32_t kHexQuadAlpha = 140;
inline constexpr float kHexQuadHeight = 0.3f;

// The buffers (null before BuildHexQuads or when it failed) and the world
// matrix handle (0 before CreateHexQuadMatrix).
HostExecuteBuffer* HexQuadBuffer(int32_t colour);
uint32_t HexQuadMatrixHandle();

// The six corners {x, z} of the quad, in order.
void HexQuadCorners(float corners[6][2]);

// Draws a hex quad at (x, height, z) of a point given in `frame` (null: the
// world): kinds 0-4 red, 5-7 green, any other kind nothing. Executed
// clipped in the current render viewport.
void DrawWorldMarker(const Matrix4* frame, const float point[3], int32_t kind, float height);
// Markers drawn since the program started (executed or not).
int32_t WorldMarkerDrawCount();

}  // namespace velmora
