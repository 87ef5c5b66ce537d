// The fortress's ground shadow as the fortress code sees it: made with the
// fortress, rebuilt after a mesh rebuild, drawn after the mesh and deleted
// with the fortress. The shadow belongs to the game frame, which installs
// these routines when it is linked in; until then a fortress has no shadow.
#pragma once

#include <cstdint>

namespace velmora {

class DrawingInputs;
struct Fort;
class GroundQuad;
class HostD3DDevice;

struct FortShadowCalls {
    // A new shadow for the fortress on the running game's device; null when
    // memory is short.
    GroundQuad* (*create)(Fort* fort);
    // After a mesh rebuild; 0 when a device call failed.
    int32_t (*rebuild)(GroundQuad* quad);
    // Draws it, lit from the eye, with the current view.
    int32_t (*draw)(GroundQuad* quad, HostD3DDevice* device, const float eye[3]);
    // Deletes it (the shared matrix first, when it is the last) and clears
    // the pointer.
    void (*destroy)(GroundQuad*& quad);
    // Adds what drawing it from the eye reads (drawing_inputs.h).
    void (*inputs)(const GroundQuad* quad, const float eye[3], DrawingInputs& inputs);
};
FortShadowCalls& TheFortShadowCalls();

}  // namespace velmora
