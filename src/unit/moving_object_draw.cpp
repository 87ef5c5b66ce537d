/*
 * Brings an object's draw matrix up to date and copies its state into the model instance it hands
 * to the sorted render lists, while a second function lists the values that this drawing depends
 * on and so must follow each change in what the first one reads.
 */
#include "unit/moving_object_draw.h"

#include "game/proj_type.h"
#include "render/buckets/render_buckets.h"
#include "render/instance/draw_model_instance.h"
#include "render/instance/drawing_inputs.h"
#include "unit/moving_object.h"

namespace velmora {

namespace {
uint64_t g_draws = 0;
}  // namespace

void DrawMovingObject(MovingObject* object, RenderBuckets* buckets) {
    if (!object) return;
    // Counted before the tests below, so an object that never reaches the buckets counts too.
    ++g_draws;
    if (!object->type) return;
    object->UpdateDrawMatrix();
    if ((object->type->groupFlags & kNotInSortedLists) || !object->model || !buckets) return;
    ModelInstance& instance = object->drawInstance;
    instance.model = object->model;
    instance.local = object->worldMatrix;
    instance.parent = object->parentMatrix;
    for (int c = 0; c < kInstanceChannelCount && c < kModelParameterCount; ++c)
        instance.channelTimes[c] = object->modelParameters[c];
    buckets->AddSortedInstance(&instance, object->type->kind);
}

void AppendMovingObjectDrawInputs(const MovingObject& o, DrawingInputs& inputs) {
    inputs.Add(o.type);
    if (!o.type) return;
    inputs.Add(o.type->kind);
    inputs.Add(o.type->groupFlags);
    // The world matrix is made afresh from these, or a placed beam's turned
    // from the one it has.
    inputs.Add(o.placed);
    inputs.Add(o.position);
    inputs.Add(o.previousPosition);
    inputs.Add(o.drawScale);
    const bool turned = o.TurnsDrawMatrix();
    inputs.Add(uint8_t(turned));
    // Only a turned beam depends on its old rows; for the rest the matrix follows from the
    // position and scale already added.
    if (turned) inputs.AddBytes(o.worldMatrix.m, sizeof o.worldMatrix.m);
    inputs.Add(o.model);
    inputs.Add(uint8_t(o.parentMatrix != nullptr));
    // The contents are added, not the address: a parent that moves keeps its address.
    if (o.parentMatrix) inputs.AddBytes(o.parentMatrix->m, sizeof o.parentMatrix->m);
    inputs.Add(o.modelParameters);
    AppendInstanceLookInputs(o.drawInstance, inputs);
}

uint64_t MovingObjectDrawCount() { return g_draws; }

}  // namespace velmora
