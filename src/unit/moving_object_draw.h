// Drawing a moving object: it hands its model instances to the render
// buckets.
//
// Least version until moving-object drawing is built: the call is counted.
#pragma once

#include <cstdint>

namespace velmora {

class RenderBuckets;
struct MovingObject;

void DrawMovingObject(MovingObject* object, RenderBuckets* buckets);
// Calls since start-up.
uint64_t MovingObjectDrawCount();

}  // namespace velmora
