// Bringing a placed model's geometry to world space or to its own model
// space, so that the collision code reads vertex positions through the
// device's part matrices; and the walk over the vertices of a model's
// lowest level of detail.
#pragma once

#include <cstdint>
#include <functional>

namespace velmora {

struct BufferRecord;
struct Model;
struct ModelInstance;
class HostExecuteBuffer;

// With the view matrix set to identity, recomputes the instance's world
// matrix, the model's root matrix and the part matrices of its lowest and
// finest levels without drawing; restores the view matrix. Nothing without
// instance or model.
void TransformModelToWorld(ModelInstance* instance);
// The same with the instance's placement replaced by identity (and no
// parent): the part matrices then give model-space positions.
void TransformModelLocal(ModelInstance* instance);

// The buffer records of variant 0 at the lowest level of detail; null
// (count 0) when the model has none.
BufferRecord* LowestDetailRecords(const Model* model, uint32_t* count);

// Calls visit(x, y, z) for every vertex of every valid buffer of the
// model's lowest level of detail, positions read through the part matrices
// as they stand. A broken buffer handle is reported and skipped. The number
// of vertices visited.
int64_t ForEachLowestDetailVertex(const Model* model, const std::function<void(float, float, float)>& visit);

}  // namespace velmora
