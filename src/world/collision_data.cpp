/*
 * Builds the height grids of the model banks and the collision shapes of placed objects. A shape
 * is made by CreateObjectShape, which enters each valid buffer in a bank and remembers its index;
 * PrepareWorldCollision later has the banks load or build their grids and hands them to the shapes
 * through that index. Grids are built in model space, while their cell counts come from the placed
 * size, so the part matrices are switched between local and world on the way. Jump gates use no
 * bank and get their outlines, ring and boxes directly.
 */
#include "world/collision_data.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "game/unit_data.h"
#include "platform/file/game_file.h"
#include "render/exec/exec_mesh.h"
#include "render/instance/model_instance.h"
#include "render/model/model_records.h"
#include "unit/structure_health.h"
#include "unit/world_structures.h"
#include "world/cell_set.h"
#include "world/collision_shape.h"
#include "world/gate_collide.h"
#include "world/jump_gate.h"
#include "world/model_collider.h"
#include "world/model_transform.h"
#include "world/object_cells.h"
#include "world/outline_builder.h"
#include "world/world_model.h"
#include "world/world_services.h"

namespace velmora {

namespace {

// The bounds start inverted so that the first vertex sets both ends. Without a vertex they stay
// inverted, and any makes Size return 0 instead of -2e30.
struct Extents {
    float lo[3] = {1e30f, 1e30f, 1e30f};
    float hi[3] = {-1e30f, -1e30f, -1e30f};
    bool any = false;
    float Size(int axis) const { return any ? hi[axis] - lo[axis] : 0.0f; }
};

// The extents of one buffer's vertices as the part matrices stand.
Extents BufferExtents(const ExecuteBufferHandle* handle) {
    Extents e;
    HostExecuteBuffer* buffer = handle ? handle->Get() : nullptr;
    if (!buffer) return e;
    ExecMesh mesh;
    mesh.Attach(buffer);
    for (uint32_t i = 0; i < mesh.VertexCount(); ++i) {
        float p[3];
        // A failed read ends the walk, but the extents gathered so far are kept.
        if (!mesh.GetVertexPosition(int32_t(i), p)) break;
        for (int k = 0; k < 3; ++k) e.lo[k] = std::min(e.lo[k], p[k]), e.hi[k] = std::max(e.hi[k], p[k]);
        e.any = true;
    }
    return e;
}

// The first valid buffer of the model's lowest level, and its index.
const ExecuteBufferHandle* FirstValidBuffer(const Model* model, uint32_t* index) {
    uint32_t count = 0;
    BufferRecord* records = LowestDetailRecords(model, &count);
    for (uint32_t r = 0; r < count; ++r)
        if (records[r].handle.Get()) {
            if (index) *index = r;
            return &records[r].handle;
        }
    return nullptr;
}

std::unique_ptr<HeightGrid> BuildGrid(const ShapeEntry& entry, float cellFactor, float heightFactor,
                                      int32_t mostCells, int kind) {
    if (!entry.instance || !entry.buffer) return nullptr;
    const GridParams p = ComputeGridParams(entry, cellFactor, heightFactor, mostCells);
    // Written as a negated comparison so that a NaN cell size is refused along with zero and
    // negative ones.
    if (!(p.cellSize > 0.0f)) return nullptr;
    // ComputeGridParams leaves the parts in their world placement. They must go back to local
    // before the collider is made with the identity matrix, or the grid would not be in model
    // space.
    TransformModelLocal(entry.instance.get());
    std::unique_ptr<ModelCollider> collider;
    if (kind == 0)
        collider.reset(new (std::nothrow) ModelCollider(kIdentityMatrix4, *entry.buffer));
    else if (kind == 1)
        collider.reset(new (std::nothrow) MtnCollide(kIdentityMatrix4, *entry.buffer));
    else
        collider.reset(new (std::nothrow) InvertedMtnCollide(kIdentityMatrix4, *entry.buffer));
    if (!collider) return nullptr;
    return collider->BuildHeightGrid(p.cellSize, p.heightScale);
}

// Steps 1 and 2 of shape creation: the cells, and for every valid buffer of
// the model's lowest level its bank entry and a shape placed like the
// instance. The first buffer's shape is the object's; each further one is
// the inner shape of the one before, so that a model of several buffers
// collides with all of them. Null for a model without geometry.
ObjectCollisionShape* CreateObjectShape(ModelManager* bank, ModelInstance* instance) {
    if (!instance || !instance->model) return nullptr;
    ComputeObjectCells(instance, nullptr);
    if (!instance->cells) return nullptr;
    uint32_t count = 0;
    BufferRecord* records = LowestDetailRecords(instance->model, &count);
    ObjectCollisionShape* first = nullptr;
    ObjectCollisionShape* last = nullptr;
    const float r = instance->groundRadius;
    for (uint32_t k = 0; k < count; ++k) {
        if (!records[k].handle.Get()) continue;
        if (bank) bank->AddModel(instance, k, &records[k].handle);
        auto* shape = new (std::nothrow) ObjectCollisionShape;
        // When memory runs out part way, the shapes already linked are still returned as a shorter
        // chain.
        if (!shape) break;
        shape->SetMatrix(InstanceWorldMatrix(*instance));
        shape->AttachToModel(instance);
        if (bank) {
            // The index is stored even when the bank has no grid yet, because
            // PrepareWorldCollision uses it to fetch the grid later.
            shape->bankIndex = bank->FindModel(instance->model->name, k);
            if (const HeightGrid* grid = bank->GetShape(shape->bankIndex)) shape->SetSharedGrid(grid);
        }
        // A square of half-width groundRadius around the placed origin, in the order min x, max x,
        // min z, max z. With x = 100 and r = 12 the x range is 88 to 112. It reads shape->matrix,
        // so SetMatrix has to come first.
        shape->box[0] = shape->matrix.m[12] - r, shape->box[1] = shape->matrix.m[12] + r;
        shape->box[2] = shape->matrix.m[14] - r, shape->box[3] = shape->matrix.m[14] + r;
        if (last) last->inner = shape;
        else first = shape;
        last = shape;
    }
    return first;
}

// The category of every shape of an object's chain.
void SetCategory(ObjectCollisionShape* shape, ModelCategory category) {
    for (; shape; shape = dynamic_cast<ObjectCollisionShape*>(shape->inner)) shape->category = category;
}

ModelCategory CategoryOf(const WorldObject* object) { return object ? WorldObjectCategory(*object) : kCategoryTerrain; }

}  // namespace

// Measures the same buffer twice, first as the model stands locally and then as placed. For a cell
// factor of 4, a model 10 long placed 40 long gives a ratio of 10, so 10 cells of model size 1.
// With a height factor of 0.5, a model height of 5 and a placed height of 20, the height scale is
// 0.5 * 5 / 20 = 0.125.
GridParams ComputeGridParams(const ShapeEntry& entry, float cellFactor, float heightFactor, int32_t mostCells) {
    GridParams p;
    if (!entry.instance || !entry.buffer) return p;
    TransformModelLocal(entry.instance.get());
    const Extents model = BufferExtents(entry.buffer);
    TransformModelToWorld(entry.instance.get());
    const Extents world = BufferExtents(entry.buffer);
    // Equal sides choose x. The axis is picked from the placed extents and then used for the model
    // extents too.
    const int axis = world.Size(2) > world.Size(0) ? 2 : 0;
    const float length = world.Size(axis);
    // The ratio is bounded before it becomes a count: an object scaled
    // past any integer (or to infinity) gets the most cells, and a NaN
    // length none.
    const double ratio = cellFactor > 0.0f && length > 0.0f ? double(length) / double(cellFactor) : 0.0;
    const double most = mostCells > 0 ? double(mostCells) : double(INT32_MAX);
    int64_t cells = ratio >= most ? int64_t(most) : int64_t(ratio);
    // A model shorter than one cell factor still gets a cell.
    if (cells < 1) cells = 1;
    p.cells = int32_t(cells);
    p.cellSize = model.Size(axis) / float(cells);
    const float worldHeight = world.Size(1);
    // A flat model has no world height to divide by and gets a height scale of 0.
    p.heightScale = worldHeight != 0.0f ? heightFactor * model.Size(1) / worldHeight : 0.0f;
    return p;
}

// The numbers are the world length per cell, the world height factor and the most cells. A placed
// length of 400 gives 100 cells here, cut to 64; the mountain grid gets 66 and the ledge grid 50.
std::unique_ptr<HeightGrid> BuildStructureGrid(const ShapeEntry& entry) { return BuildGrid(entry, 4.0f, 0.5f, 64, 0); }
std::unique_ptr<HeightGrid> BuildMountainGrid(const ShapeEntry& entry) { return BuildGrid(entry, 6.0f, 2.5f, 300, 1); }
std::unique_ptr<HeightGrid> BuildLedgeGrid(const ShapeEntry& entry) { return BuildGrid(entry, 8.0f, 1.5f, 96, 2); }

void AddModelToBank(ModelManager* bank, Model* model) {
    if (!bank || !model) return;
    ModelInstance temporary;
    temporary.model = model;
    TransformModelToWorld(&temporary);
    uint32_t count = 0;
    BufferRecord* records = LowestDetailRecords(model, &count);
    // The record index r also counts the invalid buffers that are skipped. CreateObjectShape
    // numbers its buffers the same way, so FindModel looks up the same model name and index.
    for (uint32_t r = 0; r < count; ++r)
        if (records[r].handle.Get()) bank->AddModel(&temporary, r, &records[r].handle);
}

void PrepareWorldCollision(ModelManager* structureBank, ModelManager* mountainBank, ModelManager* ledgeBank) {
    // The banks come first, since the walk below hands out the grids they hold.
    if (structureBank) structureBank->LoadOrBuildShapes(BuildStructureGrid);
    if (mountainBank) mountainBank->LoadOrBuildShapes(BuildMountainGrid);
    if (ledgeBank) ledgeBank->LoadOrBuildShapes(BuildLedgeGrid);
    int cursor = 0;
    for (WorldObject* o = FirstWorldObject(5, &cursor); o; o = NextWorldObject(5, &cursor, o)) {
        if (!o->collider) continue;
        const ModelCategory c = WorldObjectCategory(*o);
        // The building test is a range over the enum, so it depends on the order of the
        // ModelCategory values. A category matched by none of the tests gets no grid, but its
        // collider still gets its owner.
        ModelManager* bank = c >= kCategoryBuilding && c <= kCategoryLavaVent          ? structureBank
                             : c == kCategoryMountain || c == kCategoryOre ? mountainBank
                             : c == kCategoryLedge                        ? ledgeBank
                                                                          : nullptr;
        // Each link of the chain stands for another buffer and has its own bankIndex, so the grid
        // is fetched link by link. Only the first shape gets the owner.
        if (bank)
            for (auto* shape = dynamic_cast<ObjectCollisionShape*>(o->collider); shape;
                 shape = dynamic_cast<ObjectCollisionShape*>(shape->inner))
                shape->SetSharedGrid(bank->GetShape(shape->bankIndex));
        o->collider->owner = o;
    }
}

void MakeStructureShape(ModelManager* bank, ModelInstance* instance, WorldCollider** out, WorldObject* object) {
    *out = nullptr;
    ObjectCollisionShape* shape = CreateObjectShape(bank, instance);
    if (!shape) return;
    SetCategory(shape, CategoryOf(object));
    // Reads the category, so SetCategory has to run before it.
    shape->structure = MakeWorldStructure(object, int32_t(shape->category));
    *out = shape;
}

void MakeMountainShape(ModelManager* bank, ModelInstance* instance, float height, WorldCollider** out,
                       WorldObject* oreObject) {
    *out = nullptr;
    ObjectCollisionShape* shape = CreateObjectShape(bank, instance);
    if (!shape) return;
    SetCategory(shape, oreObject ? kCategoryOre : kCategoryMountain);
    // The outline is cut from the first valid buffer and goes to the first shape of the chain;
    // inner shapes get none here.
    const ExecuteBufferHandle* buffer = FirstValidBuffer(instance->model, nullptr);
    OutlineList cut;
    if (bank && buffer && bank->GetMCollider(instance, buffer, height, &cut)) shape->SetShapeOutlines(cut);
    // Set only when at least one outline survived; SetShapeOutlines drops those of fewer than two
    // points.
    shape->tall = shape->parts.empty() ? 0 : 1;
    if (oreObject) shape->health = MakeStructureHealth(oreObject);
    *out = shape;
}

void MakeLedgeShape(ModelManager* bank, ModelInstance* instance, float height, WorldCollider** out) {
    *out = nullptr;
    ObjectCollisionShape* shape = CreateObjectShape(bank, instance);
    if (!shape) return;
    SetCategory(shape, kCategoryLedge);
    const ExecuteBufferHandle* buffer = FirstValidBuffer(instance->model, nullptr);
    std::vector<GridPoint> outline;
    if (bank && buffer && bank->GetPCollider(instance, buffer, height, &outline))
        shape->SetShapeOutline(outline.data(), int32_t(outline.size()));
    shape->tall = shape->parts.empty() ? 0 : 1;
    *out = shape;
}

void MakeJumpGate(ModelInstance* instance, WorldCollider** out, float height, WorldObject* object) {
    *out = nullptr;
    if (!instance || !instance->model) return;
    ComputeObjectCells(instance, nullptr);
    const ExecuteBufferHandle* buffer = FirstValidBuffer(instance->model, nullptr);
    if (!buffer) return;
    TransformModelToWorld(instance);
    const Matrix4 world = InstanceWorldMatrix(*instance);
    // Held by a unique_ptr so that the early return below frees it if the gate cannot be
    // allocated.
    std::unique_ptr<GateCollide> collider(new (std::nothrow) GateCollide(world, *buffer));
    if (!collider) return;
    JumpGate* gate = new (std::nothrow) JumpGate(object);
    if (!gate) return;
    // The posts block like outlines; the threshold is the ring a fortress
    // flies into; the struts are the boxes units and projectiles meet.
    OutlineList posts;
    if (collider->GetPostOutlines(height, &posts, false)) gate->SetShapeOutlines(posts);
    GridPoint threshold[4];
    collider->BuildGateThreshold(height, threshold);
    gate->SetRing(threshold, 4);
    Matrix4 strutMatrices[4];
    GridPoint strutMin[4], strutMax[4];
    const int struts = BuildGateStruts(world, strutMatrices, strutMin, strutMax);
    for (int k = 0; k < struts; ++k) gate->AddPart(strutMatrices[k], strutMin[k], strutMax[k]);
    collider.reset();
    gate->AttachToModel(instance);
    gate->heightCheckOff = 1;
    // The gate's box becomes the union of its outline and strut boxes. The three layouts differ:
    // an outline part stores min x, min z, max x, max z; a strut has x at 0 and 3 and z at 2 and
    // 5; the gate box wants min x, max x, min z, max z.
    float box[4] = {1e30f, -1e30f, 1e30f, -1e30f};
    for (const ShapePart& part : gate->parts) {
        box[0] = std::min(box[0], part.box[0]), box[1] = std::max(box[1], part.box[2]);
        box[2] = std::min(box[2], part.box[1]), box[3] = std::max(box[3], part.box[3]);
    }
    for (int32_t k = 0; k < gate->partCount; ++k) {
        const JumpGatePart& part = gate->boxParts[k];
        box[0] = std::min(box[0], part.box[0]), box[1] = std::max(box[1], part.box[3]);
        box[2] = std::min(box[2], part.box[2]), box[3] = std::max(box[3], part.box[5]);
    }
    // With no part at all the box is still inverted, so the gate keeps the one it had.
    if (!gate->parts.empty() || gate->partCount > 0) std::copy(box, box + 4, gate->box);
    *out = gate;
}

}  // namespace velmora
