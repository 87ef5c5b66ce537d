// The world's collision shapes and its cell index, as the camera consults
// them: a ray test per shape in the shape's own frame, and the surface
// height of the objects listed under a position key.
//
// Least version until the world model is loaded: the loader (tests now)
// fills the two lists; the only shape is an axis-aligned box.
#pragma once

#include <cstdint>
#include <vector>

#include "render/math/matrix4.h"

namespace velmora {

class RayShape {
public:
    virtual ~RayShape() = default;
    // 1 and the nearest hit point when the segment from -> to meets the
    // shape (local coordinates).
    virtual int RayTest(const float from[3], const float to[3], float hit[3]) const = 0;
};

class BoxShape : public RayShape {
public:
    BoxShape(const float lo[3], const float hi[3]);
    int RayTest(const float from[3], const float to[3], float hit[3]) const override;

private:
    float lo_[3], hi_[3];
};

// An object of the world's collision list: its placement (row vectors,
// translation in 12..14), the inverse, and its shape (null: none).
struct RayCollider {
    Matrix4 placement;
    Matrix4 inverse;
    const RayShape* shape = nullptr;
};
std::vector<RayCollider>& WorldCollisionList();

// An object listed in the cell index: the kind of its model-type row and
// its surface (flat at one height in this version).
struct WorldSurfaceObject {
    int32_t modelKind = 0;
    float surfaceHeight = 0.0f;
    float SurfaceHeightAt(float, float) const { return surfaceHeight; }
};
struct WorldCellEntry {
    uint32_t key = 0;
    std::vector<const WorldSurfaceObject*> objects;
};
// Sorted by key.
std::vector<WorldCellEntry>& WorldCellIndex();

}  // namespace velmora
