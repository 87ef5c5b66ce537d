// The six layers of placed world objects and the model type table.
#include "world/world_model.h"

#include "gameui/tree/menu_tree_item.h"

#include "world/link_graph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "frontend/front_end_state.h"
#include "game/game_choices.h"
#include "game/unit_data.h"
#include "host/system/message_box.h"
#include "platform/base/link_registry.h"
#include "platform/trig/fast_trig.h"
#include "render/math/matrix_builders.h"
#include "render/model/model_slots.h"
#include "world/collision_data.h"
#include "world/object_cells.h"
#include "world/world_loading.h"

namespace velmora {

// WorldObject::modelType indexes this table; InitFromRecord does not check that value, so the
// lookups test the range themselves.
ModelType ModelTypes[kMaxModelTypes];
ModelType* ModelTypePointers[kMaxModelTypes];
int32_t ModelTypeCount = 0;
// Each layer owns a pool and threads it into two lists through the same next field: placed objects
// and free ones. An object is on one of them at a time.
WorldLayer WorldLayers[kWorldLayerCount];

namespace {

// Categories whose objects are not drawn.
bool HiddenCategory(ModelCategory c) { return c == kCategoryFog || c == kCategoryWind || c == kCategoryNav; }

// The free list is used only from its head, so it needs no back links.
void PushFree(WorldLayer& layer, WorldObject* object) {
    object->next = layer.freeList;
    object->prevLink = nullptr;
    layer.freeList = object;
}

const char* GameModeWord() {
    if (NetworkGameFlag) return "multi";
    if (SetupGameFlag) return "single";
    return "career";
}

}  // namespace

ModelCategory WorldObjectCategory(const WorldObject& object) {
    // An index outside the table counts as terrain.
    return object.modelType < uint32_t(kMaxModelTypes) ? ModelTypes[object.modelType].category : kCategoryTerrain;
}

// Tests a record before it is used. Rotation may be any finite angle, and the scale is tested by
// size, so zero and negative scales pass.
bool PlacementFitsWorld(const PlacementRecord& record) {
    for (int axis = 0; axis < 3; ++axis) {
        // Written so that a NaN fails every test.
        if (!(std::fabs(record.position[axis]) <= kWorldHalfExtent)) return false;
        if (!std::isfinite(record.rotation[axis])) return false;
        if (!(std::fabs(record.scale[axis]) <= kMaxPlacementScale)) return false;
    }
    return true;
}

const char* ModelTypeName(uint32_t index) {
    return index < uint32_t(ModelTypeCount) && index < uint32_t(kMaxModelTypes) ? ModelTypes[index].name : nullptr;
}

// An optional hook, called at the end of InitWorld when it is set.
void (*WorldEditorDefaults)() = nullptr;

namespace {
const LinkTableRegistration kWorldEditorDefaultsLinkTable("WorldEditorDefaults", [] {
    return LinkSlotList{{"defaults", SameLink(WorldEditorDefaults, static_cast<void (*)()>(nullptr))}};
});
}  // namespace

void InitWorld() {
    // A world still placed (a start without the end of the last game) is
    // released first, so that no collider outlives its pool.
    for (WorldLayer& layer : WorldLayers)
        for (WorldObject* object = layer.objects; object;) object = object->Release();
    for (int i = 0; i < kWorldLayerCount; ++i) {
        WorldLayer& layer = WorldLayers[i];
        // Comes after the release loop above, since the placed objects live in these pools and own
        // their colliders.
        delete[] layer.pool;
        layer = WorldLayer{};
        layer.pool = new (std::nothrow) WorldObject[kWorldLayerPoolSize];
        // If the allocation failed the layer stays without objects, and TakeFreeWorldObject gives
        // null for it.
        if (layer.pool)
            for (int k = 0; k < kWorldLayerPoolSize; ++k) {
                WorldObject* object = &layer.pool[k];
                // Objects keep the addresses of their layer's list heads, so the layers must stay
                // where they are in memory.
                object->layerList = &layer.objects;
                object->layerFree = &layer.freeList;
                object->layer = uint32_t(i);
                // Each push becomes the new head, so the pool is handed out from its highest index
                // down.
                PushFree(layer, object);
            }
        layer.shown = 1;
        layer.editable = 1;
    }
    if (WorldEditorDefaults) WorldEditorDefaults();
}

void ReleaseModelInstance(ModelInstance* instance) {
    if (!instance) return;
    ModelInstance::FreeVertexPositions(instance);
    FreeObjectCells(instance);
}

void FreeWorld() {
    // Release hands back the next placed object, because by then the object's own next belongs to
    // the free list.
    for (int i = 0; i < kWorldLayerCount; ++i)
        for (WorldObject* object = WorldLayers[i].objects; object;) object = object->Release();
    for (WorldLayer& layer : WorldLayers) {
        // Covers the whole pool, including objects that were never placed, before the memory goes.
        if (layer.pool)
            for (int k = kWorldLayerPoolSize - 1; k >= 0; --k) ReleaseModelInstance(&layer.pool[k].instance);
        delete[] layer.pool;
        layer.pool = nullptr;
        layer.objects = nullptr;
        layer.freeList = nullptr;
    }
    FreeWorldBanks();
    FreeLinkGraph();
    // The ground goes with the world: nothing of it is drawn, nor handed to
    // the next world's drawer, once the game's models and materials are
    // freed.
    GroundInstancePointer = nullptr;
    GroundInstance.model = nullptr;
    ForgetGroundMaterials();
}

// Only looks at the head. InitFromRecord takes it off the list, so two calls without one in
// between return the same object.
WorldObject* TakeFreeWorldObject(int layer) {
    return layer >= 0 && layer < kWorldLayerCount ? WorldLayers[layer].freeList : nullptr;
}

// Expects the head of its layer's free list, as TakeFreeWorldObject returns it. Every field that
// may hold values from an earlier use is set again.
void WorldObject::InitFromRecord(const PlacementRecord& record) {
    // Off the free list (this is its head) and onto the placed list.
    if (layerFree && *layerFree == this) *layerFree = next;
    // From here next means the placed list, which is why the free list had to be advanced first.
    next = *layerList;
    if (next) next->prevLink = &next;
    // prevLink is the address of the pointer that leads here, either the list head or the previous
    // object's next, so Release can unlink without knowing which.
    prevLink = layerList;
    *layerList = this;

    std::memcpy(position, record.position, sizeof position);
    std::memcpy(rotation, record.rotation, sizeof rotation);
    std::memcpy(scale, record.scale, sizeof scale);
    userValue = record.userValue;
    flags = record.flags;
    sceneExtra = nullptr;
    layer = record.layer;
    modelType = record.modelType;
    parent = record.parent;
    copyLink = nullptr;
    deleteMark = 0;
    fileIndex = record.fileIndex;
    std::memcpy(label, record.label, sizeof label);
    // Ends the label even when the record fills the whole field.
    label[kWorldLabelSize - 1] = 0;
    std::memcpy(params, record.params, sizeof params);
    instance.model = record.model;
    tracker = nullptr;
    maskIndex = 0;
    group = 0;
    collider = nullptr;
    // Needs modelType, which is set above.
    ApplyModelType();
    UpdateTransform();
}

// Copies hit points, state and parameters from the world entry of the type. Calling it again on a
// damaged object brings back its full hit points.
void WorldObject::ApplyModelType() {
    const uint32_t entryIndex = modelType < uint32_t(kMaxModelTypes) ? ModelTypes[modelType].worldEntry : 0;
    entry = WorldEntryAt(int(entryIndex));
    hidden = HiddenCategory(WorldObjectCategory(*this)) ? 1 : 0;
    hitPoints = maxHitPoints = entry ? entry->hitPoints : 0.0f;
    state = entry ? entry->state : 0;
    for (int k = 0; k < 4; ++k) typeParams[k] = entry ? entry->typeParams[k] : 0.0f;
}

// Must be called after each change to position, rotation or scale; the matrix does not follow by
// itself.
void WorldObject::UpdateTransform() { BuildScaledMatrixXYZ(position, rotation, scale, &instance.local); }

// Builds the collider that suits the object's category and owns it until the next Activate or
// Release. Null means that none was made, which is normal for categories such as terrain.
WorldCollider* WorldObject::Activate() {
    // 1, 2.
    delete collider;
    collider = nullptr;
    // Objects of these layers get no collider, whatever their category.
    if (layer == kLayerLinkPoints || layer == kLayerPoints || layer == 5) return nullptr;
    // 3.
    const ModelCategory c = WorldObjectCategory(*this);
    const bool collides = c == kCategoryMountain || c == kCategoryLedge || c == kCategoryOre ||
                          (c >= kCategoryBuilding && c <= kCategoryJumpGate);
    if (collides) ModelInstance::CacheVertexPositions(&instance);
    const float gateHeight = TheFortTuning().GateHeight();
    WorldCollider* made = nullptr;
    if (c == kCategoryJumpGate) {
        // 4. A gate stands upright at the gate height, unscaled.
        position[1] = gateHeight;
        scale[0] = scale[1] = scale[2] = 1.0f;
        rotation[0] = rotation[2] = 0.0f;
        // The matrix is rebuilt before the gate is made from the instance. The turn about the
        // vertical axis is kept.
        UpdateTransform();
        MakeJumpGate(&instance, &made, gateHeight, this);
    } else if (c >= kCategoryBuilding && c <= kCategoryLavaVent) {
        MakeStructureShape(StructureBank, &instance, &made, this);  // 5.
    } else if ((c == kCategoryMountain || c == kCategoryLedge) && layer != kLayerWorld) {
        // 6.
        char text[256];
        std::snprintf(text, sizeof text, "Mountain not in world layer %s world %s mission %s %d",
                      modelType < uint32_t(kMaxModelTypes) ? ModelTypes[modelType].name : "", WorldDirectoryName(),
                      GameModeWord(), int(MissionScriptNumber));
        // Such an object gets no collider. Ore is not part of this test, so it may stand in a
        // mission layer.
        HostMessageBox(text, "ALERT", kMbIconInformation);
    } else if (c == kCategoryMountain || c == kCategoryOre) {
        // Only ore passes itself on as the linked object; a plain mountain passes null.
        MakeMountainShape(MountainBank, &instance, gateHeight, &made, c == kCategoryOre ? this : nullptr);  // 7.
    } else if (c == kCategoryLedge) {
        MakeLedgeShape(LedgeBank, &instance, gateHeight, &made);  // 8.
    }
    // 10.
    if (made) made->owner = this;
    collider = made;
    return made;
}

// Puts the object back on its free list and returns the next placed one, so a loop can release as
// it goes. Nothing is deleted but the collider; the memory stays in the pool.
WorldObject* WorldObject::Release() {
    if (treeEntry) treeEntry->Detach();
    treeEntry = nullptr;
    // Other objects may name this one as parent or copy source, in any layer. Each release
    // therefore walks every placed object.
    for (WorldLayer& l : WorldLayers)
        for (WorldObject* o = l.objects; o; o = o->next) {
            if (o->parent == this) o->parent = nullptr;
            if (o->copyLink == this) o->copyLink = nullptr;
        }
    ReleaseModelInstance(&instance);
    delete collider;
    collider = nullptr;
    // Saved before next is reused as the free-list link.
    WorldObject* following = next;
    if (prevLink) *prevLink = next;
    if (next) next->prevLink = prevLink;
    next = *layerFree;
    prevLink = nullptr;
    *layerFree = this;
    return following;
}

bool LayerPassesFilter(int layer, int kind) {
    if (layer < 0 || layer >= kWorldLayerCount || kind < 0 || kind >= 11) return false;
    const WorldLayer& l = WorldLayers[layer];
    // An empty layer fails every kind, so a layer that passes has a first object to return.
    if (!l.objects) return false;
    switch (kind) {
        case 0: return l.shown != 0;
        case 1: return l.shown && l.editable;
        case 2: return true;
        case 3: return l.shown && !l.editable;
        case 4: return !l.shown;
        case 5: return layer == 0 || layer == 2;
        case 6: return layer == 0 || layer == 2 || layer == 3;
        // Kinds 7 to 10 each pick a single layer: kind 9 passes layer 2 only.
        default: return layer == kind - 7;
    }
}

// Stores the layer found in the cursor, which NextWorldObject needs to carry on; kWorldLayerCount
// marks the end.
WorldObject* FirstWorldObject(int kind, int* cursor) {
    for (int layer = 0; layer < kWorldLayerCount; ++layer)
        if (LayerPassesFilter(layer, kind)) {
            if (cursor) *cursor = layer;
            return WorldLayers[layer].objects;
        }
    if (cursor) *cursor = kWorldLayerCount;
    return nullptr;
}

WorldObject* NextWorldObject(int kind, int* cursor, WorldObject* object) {
    // Stays in the layer while it lasts. The object must still be placed: after Release its next
    // leads into the free list.
    if (object && object->next) return object->next;
    // The cursor may come from a script variable: any value below the first
    // layer starts the search at layer 0, any past the last ends it.
    const int at = std::clamp(cursor ? *cursor : 0, -1, kWorldLayerCount);
    for (int layer = at + 1; layer < kWorldLayerCount; ++layer)
        if (LayerPassesFilter(layer, kind)) {
            if (cursor) *cursor = layer;
            return WorldLayers[layer].objects;
        }
    if (cursor) *cursor = kWorldLayerCount;
    return nullptr;
}

// Returns the first match only. With null it finds the first object that has no parent.
WorldObject* FindChildWorldObject(const WorldObject* object) {
    for (WorldLayer& l : WorldLayers)
        for (WorldObject* o = l.objects; o; o = o->next)
            if (o->parent == object) return o;
    return nullptr;
}

void ClearWorldObjectFlags(uint32_t mask, int kind) {
    int cursor = 0;
    // The mask names the bits to keep: flags 7 with mask 5 leaves 5.
    for (WorldObject* o = FirstWorldObject(kind, &cursor); o; o = NextWorldObject(kind, &cursor, o)) o->flags &= mask;
}

void WorldObjectFootprint(const WorldObject& object, WorldPoint2 corners[4]) {
    const float sx = object.scale[0], sz = object.scale[2];
    // The footprint is a square of 90 units to each side before scaling, listed corner by corner
    // around its edge.
    const float local[4][2] = {{-90 * sx, -90 * sz}, {-90 * sx, 90 * sz}, {90 * sx, 90 * sz}, {90 * sx, -90 * sz}};
    const float c = FastCos(object.rotation[1]);
    // The cosine a quarter turn back is the sine. Unscaled and unturned at x 100, z 200, the first
    // corner lands on (10, 110).
    const float s = FastCos(object.rotation[1] - kHalfPi);
    for (int i = 0; i < 4; ++i) {
        const float x = local[i][0], z = local[i][1];
        corners[i].x = z * s + x * c + object.position[0];
        corners[i].z = z * c - x * s + object.position[2];
    }
}

WorldPoint2 CornerMin(const WorldPoint2 corners[4]) {
    WorldPoint2 r = corners[0];
    // Each axis is taken by itself, so the result need not be one of the corners.
    for (int i = 1; i < 4; ++i) r = {std::min(r.x, corners[i].x), std::min(r.z, corners[i].z)};
    return r;
}

WorldPoint2 CornerMax(const WorldPoint2 corners[4]) {
    WorldPoint2 r = corners[0];
    for (int i = 1; i < 4; ++i) r = {std::max(r.x, corners[i].x), std::max(r.z, corners[i].z)};
    return r;
}

// Zero on the line through a and b; the sign tells the side. For a (0, 0), b (1, 0) and p (0, 1)
// it is 1, and swapping a and b gives -1.
float EdgeSide(WorldPoint2 p, WorldPoint2 a, WorldPoint2 b) { return (b.x - a.x) * (p.z - b.z) - (b.z - a.z) * (p.x - b.x); }

bool IsScannedStructure(const WorldObject& object) {
    const ModelCategory c = WorldObjectCategory(object);
    // Both radii must be non-zero, so a structure whose instance has no extent is passed over.
    return c >= kCategoryBuilding && c <= kCategoryLavaVent && object.instance.groundRadius != 0.0f &&
           object.instance.sphereRadius != 0.0f;
}

}  // namespace velmora
