// Projecting world points to the screen and transforming points by a
// matrix (row vectors, translation in elements 12..14).
#pragma once

#include <cstdint>

namespace velmora {

struct Matrix4;

struct ScreenViewport {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// out: screen x, screen y and depth (x 65536). A point with w below 1.0 is
// behind the eye: out = {viewport x, viewport y, -1}. Values round to
// nearest; results beyond the integer range saturate.
void ProjectToScreen(const Matrix4& matrix, const float point[3], int32_t out[3], const ScreenViewport& viewport);
void TransformPoint(const Matrix4& matrix, const float in[3], float out[3]);

// The enclosing rectangle {left, top, right, bottom} of world points on the
// screen, each side widened symmetrically to at least minSide pixels; *size
// receives the smaller side. False, leaving rect and size alone, when a
// point lies behind the eye. screen (count entries, may be null) receives
// each point's projection.
bool ProjectPointsToRect(const Matrix4& matrix, const float (*points)[3], int count, const ScreenViewport& viewport,
                         int32_t minSide, int32_t rect[4], int32_t* size, int32_t (*screen)[3] = nullptr);

// Rounds to nearest (ties to even), saturating at the 32-bit limits; NaN
// gives 0.
int32_t RoundToIntSaturating(float value);

}  // namespace velmora
