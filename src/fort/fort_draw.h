// Drawing a fortress: vertex lighting near the camera, the flash modes,
// the texture slot, one indexed triangle list of lit vertices through the
// 3D device, and the ground quad under it.
#pragma once

#include <cstdint>

namespace velmora {

class DrawingInputs;
struct Fort;
class HostD3DDevice;
class RenderBuckets;

inline constexpr float kFortLightingRangeSq = 62500.0f;   // 250 units
// Texture slots of the fortress surfaces.
inline constexpr int32_t kFortSlotMarked = 8;
inline constexpr int32_t kFortSlotSelected = 9;
inline constexpr int32_t kFortSlotSelectedMarked = 10;
inline constexpr int32_t kFortSlotVariantStep = 4;

// The texture slot of the fortress for this draw.
int32_t ChooseFortTextureSlot(const Fort* fort);
// Draws the fortress seen from the camera at eye (x, y, z). The number of
// triangles handed to the device (0 when nothing was drawn).
uint32_t DrawFort(Fort* fort, HostD3DDevice* device, const float eye[3]);
// Hands every unit of the fortress with a model to the buckets (by its
// type's model slot) and draws the fortress's active moving objects.
void DrawFortUnits(Fort* fort, RenderBuckets* buckets);

// Adds what drawing the fortress seen from eye reads (DrawFort and
// DrawFortUnits, drawing_inputs.h): its placement, lighting, texture and
// mesh, its ground shadow, its units' instances and its moving objects.
void AppendFortDrawInputs(const Fort* fort, const float eye[3], DrawingInputs& inputs);
// What DrawFort does besides drawing, on a device, for a frame that puts
// the view's pixels back instead of drawing it: the view's fortress's
// selection markers placed, and the render transform made afresh when the
// mesh is drawn.
void FortDrawBookkeeping(Fort* fort);

}  // namespace velmora
