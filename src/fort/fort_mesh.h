// The fortress mesh. Least version until the mesh is built: building only
// counts, so that callers can be checked, and freeing clears the buffers.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;

// Builds the mesh from the hex grid (1 on success).
int BuildFortress(Fort* fort);
// Frees the five mesh buffers.
void FreeFortMesh(Fort* fort);
// Times BuildFortress ran since the program started.
uint32_t FortMeshBuildCount();

}  // namespace velmora
