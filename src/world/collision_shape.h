// Collision shapes of placed world objects: horizontal outline parts with
// their bounding data, an optional height grid of the model surface, and
// (for placed objects) the model's placement. They answer whether a
// fortress outline crosses them, whether a point or short move is inside,
// the surface height at a position, and whether a moving object hits one
// of their parts (with its bounce).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/math/matrix4.h"
#include "world/height_grid.h"
#include "world/outline.h"
#include "world/world_model.h"

namespace velmora {

struct Fort;
struct MovingObject;
class HostD3DDevice;
class HostExecuteBuffer;
class HostViewport;
struct ModelInstance;
struct StructureHealth;
class WorldStructure;

// One horizontal outline (only x and z are used) with its bounding data.
struct ShapePart {
    std::vector<GridPoint> points;
    int32_t count = 0;
    float diagonal = 0.0f;  // of the x-z box
    float radiusSq = 0.0f;  // diagonal squared: the bounding circle
    float box[4] = {};      // min x, min z, max x, max z
    float centre[2] = {};   // x, z
    // Where the last fortress avoidance sweep met this outline ({x, z}
    // twice, in the world).
    float sweepContact[2][2] = {};
};

// Where a point test or a move met the shape.
struct ShapeContact {
    float point[3] = {};
    float normal[3] = {0, 1, 0};
};

class CollisionShape : public WorldCollider {
public:
    CollisionShape() = default;
    // Releases the debug buffer.
    ~CollisionShape() override;
    CollisionShape(const CollisionShape&) = delete;
    CollisionShape& operator=(const CollisionShape&) = delete;

    // Slot 1: the instance the shape belongs to and its position.
    virtual void AttachToModel(ModelInstance* instance);
    // Slot 2: every part against the fortress outline; crossings go into
    // the world contact list.
    virtual void TestFortress(Fort* fort);
    // Slot 3: whether the move from -> to ends inside the shape; contact
    // (may be null) receives where it entered.
    virtual int TestPoint(const float from[3], const float to[3], ShapeContact* contact);
    // Slot 4: slot 8 for every part; 1 when any hits.
    virtual int TestMovingObjectAll(MovingObject* object);
    // Slot 5: the surface height at (x, z); 0 outside.
    virtual float HeightAt(float x, float z) const;
    // Slot 6: the outlines of all parts as one buffer of lines, built once
    // and kept; 0 when the device refuses it.
    virtual int PrepareDebugDraw(HostD3DDevice* device);
    // Slot 7: draws the outlines (white, or every other draw in the
    // highlight colour while the highlight is on), then the height grid.
    virtual int DrawDebug(HostD3DDevice* device, HostViewport* viewport);
    // Slot 8: the object's move against one part, with the bounce.
    virtual int TestMovingObject(MovingObject* object, int32_t part);
    // The segment test in the shape's own frame (the model's for a placed
    // object, the world's otherwise): 1 with the point where the segment
    // from -> to enters the height grid's solid; 0 without a grid.
    virtual int SegmentHit(const float from[3], const float to[3], float hit[3]) const;

    // Replaces all parts by one (none for fewer than 2 points).
    void SetShapeOutline(const GridPoint* points, int32_t count);
    // One part per outline of more than one point.
    void SetShapeOutlines(const OutlineList& list);
    void InitShapePart(const GridPoint* points, int32_t count, ShapePart* part);
    // Forwards to the inner shape's point test; 0 without one.
    int TestShapeCell(float x, float z);

    // The grid the shape answers from (its own or its model's), or null.
    const HeightGrid* Grid() const { return grid_; }
    // Whether the ground point (x, z) lies in the shape's box, edges
    // included: the cheap test before any outline or grid is looked at.
    bool InBox(float x, float z) const { return x >= box[0] && x <= box[1] && z >= box[2] && z <= box[3]; }
    // Takes a grid of its own (destroyed with the shape).
    void SetOwnGrid(std::unique_ptr<HeightGrid> grid);
    // Uses a grid held elsewhere (a model bank's entry).
    void SetSharedGrid(const HeightGrid* grid);

    ModelInstance* instance = nullptr;
    float position[3] = {};
    float box[4] = {};  // min x, max x, min z, max z
    uint32_t heightCheckOff = 0;
    // A placed object's further shape (the next buffer of its model), owned
    // by the object shape that holds it.
    CollisionShape* inner = nullptr;
    std::vector<ShapePart> parts;
    // Index in its (non-tall) shape list; whether its model reaches the
    // fortress flight height (an outline exists at the gate height).
    int32_t listIndex = -1;
    uint32_t tall = 0;
    // Debug drawing: the outline buffer and its matrix (none until built),
    // where its material handle sits, the highlight switch and its phase.
    HostExecuteBuffer* debugBuffer = nullptr;
    uint32_t debugMatrix = 0;
    uint32_t debugMaterialOffset = 0;
    uint32_t highlight = 0;
    uint32_t highlightPhase = 0;

protected:
    // The frame the grid is in: world for the base, model space for placed
    // objects.
    virtual void ToGridFrame(const float in[3], float out[3]) const;
    virtual void FromGridFrame(const float in[3], float out[3]) const;
    virtual void NormalFromGridFrame(const float in[3], float out[3]) const;
    // The matrix that places the grid in the world.
    virtual Matrix4 GridPlacement() const { return kIdentityMatrix4; }
    // The grid surface's normal in the grid's frame at a point inside it.
    void GridNormal(const HeightGrid& g, float x, float z, float out[3]) const;

    const HeightGrid* grid_ = nullptr;
    std::unique_ptr<HeightGrid> ownGrid_;
    // Clipping scratch: a region code per point, the listed edges.
    std::vector<int32_t> codes_;
    std::vector<int32_t> edges_;
};

// A placed object's shape: with the model's world matrix and its inverse,
// and the category of the object's model type.
class ObjectCollisionShape : public CollisionShape {
public:
    ObjectCollisionShape() = default;
    // Takes its structure and its health record out of their lists.
    ~ObjectCollisionShape() override;

    // The point, height and segment tests answer for the inner shapes too
    // (the further buffers of the same model, placed alike): the first hit,
    // the highest surface.
    int TestPoint(const float from[3], const float to[3], ShapeContact* contact) override;
    float HeightAt(float x, float z) const override;
    int SegmentHit(const float from[3], const float to[3], float hit[3]) const override;

    void SetMatrix(const Matrix4& world);

    Matrix4 matrix = kIdentityMatrix4;
    Matrix4 inverse = kIdentityMatrix4;
    ModelCategory category = kCategoryTerrain;
    int32_t bankIndex = -1;
    // An ore object's health record and a building's, silo's, flak silo's
    // or lava vent's structure: the game's list and the registry own them;
    // a shape that goes takes its own out of them.
    StructureHealth* health = nullptr;
    WorldStructure* structure = nullptr;

protected:
    void ToGridFrame(const float in[3], float out[3]) const override;
    void FromGridFrame(const float in[3], float out[3]) const override;
    void NormalFromGridFrame(const float in[3], float out[3]) const override;
    Matrix4 GridPlacement() const override { return matrix; }

private:
    int TestOwnPoint(const float from[3], const float to[3], ShapeContact* contact) const;
    float OwnHeightAt(float x, float z) const;
};

// Mirrors the object's direction about the normal, keeping its speed; the
// contact becomes its previous position and it continues from there by the
// rest of its travel. A still object stays at the contact.
void BounceMovingObject(MovingObject* object, const float contact[3], const float normal[3]);

// p x m (row vectors, translation in 12..14).
void TransformByMatrix(const Matrix4& m, const float in[3], float out[3]);
// The inverse of an affine matrix; identity when it is singular.
Matrix4 InverseAffine(const Matrix4& m);

}  // namespace velmora
