#include "fort/fort_ground_shadow.h"

namespace velmora {

namespace {
GroundQuad* CreateNone(Fort*) { return nullptr; }
int32_t RebuildNone(GroundQuad*) { return 0; }
int32_t DrawNone(GroundQuad*, HostD3DDevice*, const float*) { return 0; }
void DestroyNone(GroundQuad*& quad) { quad = nullptr; }
// Constant-initialised: the game frame installs its routines while the
// program's globals are built.
FortShadowCalls g_calls = {&CreateNone, &RebuildNone, &DrawNone, &DestroyNone};
}  // namespace

FortShadowCalls& TheFortShadowCalls() { return g_calls; }

}  // namespace velmora
