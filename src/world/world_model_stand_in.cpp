/*
 * Builds the model type table and the object pools of the six layers, and moves objects between
 * each layer's free list and its placed list. InitWorld must run first, since it gives each object
 * the addresses of its layer's two list heads. InitFromRecord then takes a free object and fills
 * it, and Release puts it back. Both work through those stored addresses and prevLink, so no
 * search is needed to unlink an object.
 */
#include "world/world_model_stand_in.h"

#include <cstring>

#include "game/unit_data.h"
#include "game/world_entry.h"

namespace velmora {

ModelType ModelTypes[kMaxModelTypes];
int32_t ModelTypeCount = 0;
WorldLayer WorldLayers[kWorldLayerCount];
std::string WorldDirectory;

void InitWorld() {
    for (ModelType& t : ModelTypes) t = ModelType{};
    ModelTypeCount = 0;
    for (WorldLayer& layer : WorldLayers) {
        // Both heads are cleared before the new pool replaces the old one, whose objects they may
        // still point to.
        layer.objects = nullptr;
        layer.freeList = nullptr;
        layer.pool = std::make_unique<WorldObject[]>(kWorldLayerPoolSize);
        for (int i = 0; i < kWorldLayerPoolSize; ++i) {
            WorldObject& o = layer.pool[size_t(i)];
            o.layerList = &layer.objects;
            o.layerFree = &layer.freeList;
            o.next = layer.freeList;
            layer.freeList = &o;
        }
        layer.shown = 1;
        layer.editable = 1;
        std::memset(layer.name, 0, sizeof layer.name);
    }
}

void WorldObject::InitFromRecord(const PlacementRecord& record) {
    if (layerFree && *layerFree == this) *layerFree = next;
    next = *layerList;
    // prevLink holds the address of the pointer that leads to an object, so the old head must now
    // name this object's next field.
    if (next) next->prevLink = &next;
    prevLink = layerList;
    *layerList = this;
    std::memcpy(position, record.position, sizeof position);
    std::memcpy(rotation, record.rotation, sizeof rotation);
    std::memcpy(scale, record.scale, sizeof scale);
    userValue = record.userValue;
    flags = record.flags;
    layer = record.layer;
    modelType = record.modelType;
    parent = record.parent;
    fileIndex = record.fileIndex;
    std::memcpy(label, record.label, sizeof label);
    // A label that fills all 32 bytes keeps its first 31 characters.
    label[sizeof label - 1] = 0;
    std::memcpy(params, record.params, sizeof params);
    group = 0;
    activations = 0;
    ApplyModelType();
}

void WorldObject::ApplyModelType() {
    // An index outside the table counts as terrain: entry null, not hidden, hit points, state and
    // type parameters 0.
    const ModelType* type = modelType < uint32_t(ModelTypeCount) ? &ModelTypes[modelType] : nullptr;
    entry = type ? WorldEntryAt(int(type->worldEntry)) : nullptr;
    const uint32_t category = type ? type->category : kCategoryTerrain;
    hidden = (category == kCategoryFog || category == kCategoryWind || category == kCategoryNav) ? 1u : 0u;
    hitPoints = maxHitPoints = entry ? entry->hitPoints : 0.0f;
    state = entry ? entry->state : 0;
    for (int i = 0; i < 4; ++i) typeParams[i] = entry ? entry->typeParams[i] : 0.0f;
}

void* WorldObject::Activate() {
    ++activations;
    if (layer == 1 || layer == 3 || layer == 5) return nullptr;
    return nullptr;
}

WorldObject* WorldObject::Release() {
    for (WorldLayer& l : WorldLayers)
        for (WorldObject* o = l.objects; o; o = o->next)
            if (o->parent == this) o->parent = nullptr;
    // Read before next is reused as the free-list link, so a caller can release while walking the
    // placed list.
    WorldObject* following = next;
    if (prevLink) *prevLink = next;
    if (next) next->prevLink = prevLink;
    prevLink = nullptr;
    next = *layerFree;
    *layerFree = this;
    return following;
}

}  // namespace velmora
