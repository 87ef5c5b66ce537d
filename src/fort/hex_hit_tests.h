// Where a moving object meets a fortress: the walk over the hexes its path
// crosses in one tick, the fortress-wide shield sphere, and the crossing of
// its path with the fortress outline.
#pragma once

#include <cstdint>

#include "fort/hex_geometry.h"

namespace velmora {

struct Fort;
struct MovingObject;

// Walks the cells crossed since the object's last check, in the fortress's
// pose of that time and of now. A HexHitCode; on code 1 *cell names the
// hex. On any hit the object is pulled back to where it met the cell.
int CollideObjectWithFortHexes(Fort* fort, MovingObject* object, HexPos* cell, int shieldCheck);
// Moves the object onto the fortress's shield sphere (the higher crossing
// of its path) when its path meets the sphere.
void ClampObjectToFortShield(Fort* fort, MovingObject* object);
// The two points where the line through a and b meets the sphere of the
// radius round the origin: 1, or 0 when it misses (or a == b).
int IntersectLineSphere(float radius, const float a[3], const float b[3], float first[3], float second[3]);
// Lists the outline edges (local points) that may cross the box
// {min x, min z, max x, max z} into the fortress's listed edges.
void FindOutlineEdgesInBox(Fort* fort, const float box[4]);
// The crossing of the segment {x1, z1, x2, z2} (fortress frame) with the
// listed edges farthest from its first point, and the cell holding it: 1,
// or 0 when it crosses none. The cell may lie outside the grid.
int IntersectSegmentFortOutline(const Fort* fort, HexPos* cell, const float segment[4], float point[2]);
// The cell whose hexagon holds the point (fortress frame); may lie outside
// the grid.
HexPos HexCellAtPoint(float px, float pz);
// The pose the fortress had `ticks` ago (0..8; 0 the current one).
void FortPoseTicksAgo(const Fort* fort, int ticks, float* x, float* z, float* heading);
// A world point into the frame of the fortress pose (x, z, heading).
void WorldToFortFrame(float fx, float fz, float heading, float wx, float wz, float* lx, float* lz);
// Ticks since a check tick, 0..8, surviving a wrap of the tick counter and
// a check tick ahead of now (a load).
int TicksSinceCheck(uint32_t now, uint32_t checkTick);

}  // namespace velmora
