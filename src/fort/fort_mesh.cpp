#include "fort/fort_mesh.h"

#include "fort/fort.h"

namespace velmora {

namespace {
// Count of mesh builds, read by tests of the callers.
uint32_t g_buildCount = 0;
}  // namespace

int BuildFortress(Fort* fort) {
    if (!fort) return 0;
    ++g_buildCount;
    return 1;
}

void FreeFortMesh(Fort* fort) {
    if (!fort) return;
    for (void*& buffer : fort->meshBuffers) buffer = nullptr;
}

uint32_t FortMeshBuildCount() { return g_buildCount; }

}  // namespace velmora
