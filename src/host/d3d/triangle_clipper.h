// Turning a triangle in clip space into screen-space triangles: clipping
// against the viewport's planes and the near limit of w, projection through
// the viewport transform, and back-face culling. The device does this as it
// is called, or, with several drawing threads, hands the corners over and a
// drawing thread does it when the scene is drawn; both give the very same
// screen vertices.
#pragma once

#include <cstdint>

#include "host/d3d/d3d_types.h"
#include "host/d3d/host_viewport.h"
#include "host/d3d/rasterizer.h"

namespace velmora {

// A processed vertex in clip space with the planes it lies outside.
struct ClipCorner {
    float x = 0, y = 0, z = 0, w = 1;
    D3dColor color = 0, specular = 0;
    float tu = 0, tv = 0;
    uint8_t clip = 0;  // bit p: outside plane p
};

// The planes (x, y and z of the viewport, and w near zero) a clip-space
// position lies outside.
uint8_t ClipCode(float x, float y, float z, float w, const ViewportTransform& t);

// How a triangle is shaded and culled: flat takes the first corner's colours
// for all three; cull is a D3DCULL_* value.
struct TriangleMode {
    bool flat = false;
    uint32_t cull = 0;
};

// The most screen vertices a clipped triangle can have.
inline constexpr int kMaxClippedCorners = 16;

// Clips, projects and culls the triangle (a, b, c). Returns the number of
// corners of the screen polygon written to `out` (drawn as the fan out[0],
// out[i], out[i + 1]), or 0 when nothing of it is to be drawn.
int ClipTriangle(const ClipCorner& a, const ClipCorner& b, const ClipCorner& c, TriangleMode mode,
                 const ViewportTransform& t, RasterVertex out[kMaxClippedCorners]);

// The triangle (a, b, c) of corners already in screen space (x, y, z and
// rhw in w): its vertices, or false when it is culled.
bool ScreenTriangle(const ClipCorner& a, const ClipCorner& b, const ClipCorner& c, TriangleMode mode,
                    RasterVertex out[3]);

// Clips and projects the segment (a, b): false when nothing of it is left.
bool ClipLine(const ClipCorner& a, const ClipCorner& b, const ViewportTransform& t, RasterVertex out[2]);

// Projects a point inside every plane.
RasterVertex ProjectCorner(const ClipCorner& p, const ViewportTransform& t);
// Projects a triangle's corner inside every plane, with its texture place:
// the very vertex ClipTriangle makes of it (flat shading aside, which takes
// the first corner's colours).
RasterVertex ProjectInsideCorner(const ClipCorner& p, const ViewportTransform& t);
// Gives b the colours of a (a flat-shaded triangle's other corners).
void TakeFlatColours(const RasterVertex& a, RasterVertex& b);

// A screen-space vertex with its colours spread into channels.
RasterVertex ScreenVertex(float x, float y, float z, float rhw, D3dColor color, D3dColor specular, float u, float v);

// Twice the signed area of the screen polygon v[0..n) (its sign gives the
// winding).
float SignedArea(const RasterVertex* v, int n);

// Whether a triangle of this signed area is culled: always when it has
// none, else by its winding.
bool CulledByWinding(float area, uint32_t cull);

}  // namespace velmora
