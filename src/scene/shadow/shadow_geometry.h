// The geometry of a fortress's ground shadow: the fan's outline points, the
// turn by the fortress's heading, the height the shadow floats at, and when
// the haze hides it. Pure routines, shared by the shadow and its tests.
#pragma once

#include <cstdint>

namespace velmora {

struct ShadowPoint {
    float x = 0, z = 0;
};

// Pulls p in to the crossing of the ray from the origin through p with the
// outline that lies farthest along p; 1 when one was found (p changed),
// else 0 and p stays.
int32_t ClipToOutline(ShadowPoint& p, const ShadowPoint* outline, int32_t count);

// Each row's (x, z) becomes (x c - z s, x s + z c); y and w stay.
void RotateMatrixY(float matrix[16], float c, float s);

// The shadow's ceiling and slope for a flying height: ceiling 1.5 below it,
// slope -2 / ceiling (0 when the ceiling is not above 0).
struct ShadowHeightRule {
    float ceiling = 0;
    float slope = 0;
};
ShadowHeightRule MakeShadowHeightRule(float flyingHeight);
// Ground height h -> h + h x slope + 2, at most the ceiling.
float ShadowHeightOver(const ShadowHeightRule& rule, float groundHeight);

// Hidden in the darkness mode (1), and in the haze mode (2) once the
// amount of haze (the ramp value's low byte, inverted when the haze runs
// the other way) reaches 64.
bool ShadowHiddenByFog(int32_t fogMode, uint32_t rampValue, int32_t invertHaze);

}  // namespace velmora
