// Drawing a moving object: its world matrix is brought up to date (a beam
// along its flight) and its model instance handed to the render lists by
// its ProjType kind, unless its type keeps it out of them.
#pragma once

#include <cstdint>

namespace velmora {

class DrawingInputs;
class RenderBuckets;
struct MovingObject;

// The ProjType flag bits that keep an object out of the sorted render lists.
inline constexpr uint32_t kNotInSortedLists = 0x200200;

void DrawMovingObject(MovingObject* object, RenderBuckets* buckets);
// Adds what DrawMovingObject reads of the object to draw it: its type, what
// its world matrix is brought up to date from, its model, parent and model
// parameters (drawing_inputs.h).
void AppendMovingObjectDrawInputs(const MovingObject& object, DrawingInputs& inputs);
// How many objects were drawn since the program started.
uint64_t MovingObjectDrawCount();

}  // namespace velmora
