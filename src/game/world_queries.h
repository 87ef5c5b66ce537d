// What the camera asks of the world: does a segment meet a collision
// shape, and how high is the ground under a point.
#pragma once

namespace velmora {

// 1 and the distance from `from` to the nearest hit when the segment meets
// the collision shape of a placed world object (each asked in its own
// frame: the segment goes through the shape's inverse placement, the hit
// back through its placement); 0 otherwise.
int RayHitWorldShapes(const float from[3], const float to[3], float* outDistance);
// The highest surface (at least 0) of the objects the scene's cell index
// lists under the point's position key, ledges not asked; 0 when the key is
// not listed.
float GroundHeightAt(const float point[3]);

}  // namespace velmora
