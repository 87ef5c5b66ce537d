// The fortress mesh: built from the hex grid whenever it changed, with the
// outline collisions use and the bounding values; the fortress's world
// matrices and its vertex lighting.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;

// Rebuilds outline, bounds, mesh and the ground quad's size (1 on success).
int BuildFortress(Fort* fort);
// The outline walk round the hexes: the number of points stored (at most
// 101; 0 when no cell can start the walk).
int TraceFortOutline(Fort* fort);
void ComputeFortBounds(Fort* fort);
void BuildFortMeshGeometry(Fort* fort);
void ComputeFortNormals(Fort* fort);
// The vertex colours from the two lights of the fortress's transform.
void LightFortVertices(Fort* fort);
// With pending: marks the rebuild; sends the update of an authoritative
// fortress in a network game (pending 0); builds when drawn.
void RebuildFort(Fort* fort, int pending, int force);
void RebuildAllFortMeshes();
// Every fortress mesh vertex gets specular 0 (its colour is kept: the
// lighting rewrites it every draw).
void ResetFortMeshRecords();
// Frees the mesh arrays.
void FreeFortMesh(Fort* fort);
// Times BuildFortress ran since the program started.
uint32_t FortMeshBuildCount();

}  // namespace velmora
