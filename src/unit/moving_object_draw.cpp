#include "unit/moving_object_draw.h"

#include "game/proj_type.h"
#include "render/buckets/render_buckets.h"
#include "unit/moving_object.h"

namespace velmora {

namespace {
uint64_t g_draws = 0;
}  // namespace

void DrawMovingObject(MovingObject* object, RenderBuckets* buckets) {
    if (!object) return;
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

uint64_t MovingObjectDrawCount() { return g_draws; }

}  // namespace velmora
