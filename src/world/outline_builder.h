// The outline builders: a mountain's mesh sliced by the plane y = h into
// closed outlines (MtnCollide, mountains and ore), and a ledge's upward
// facing surface outlined in loops over a grid of its lowest heights
// (InvertedMtnCollide).
//
// Slicing: the triangles' edges (each ordered pair once) are crossed with
// the plane; each triangle crossed in two edges gives a segment between the
// two crossing points, points nearer than 0.5 in x-z being merged; the
// segments are chained end to start into loops.
#pragma once

#include <cstdint>
#include <vector>

#include "world/model_collider.h"
#include "world/outline.h"

namespace velmora {

struct MeshEdge {
    int32_t a = 0, b = 0;
    int32_t crossed = 0;  // ledges: set on a shared edge
    GridPoint crossing;
};

struct MeshSegment {
    int32_t a = 0, b = 0;  // indices into the point list
};

class MtnCollide : public ModelCollider {
public:
    using ModelCollider::ModelCollider;

    // The packed grid of the first triangle found over each sample.
    std::unique_ptr<HeightGrid> BuildHeightGrid(float cellSize, float offset) override;
    // One outline of the cut at h (all loops chained as one).
    virtual int GetOutline(float h, std::vector<GridPoint>* out, bool simplify);
    // Every loop of the cut at h as its own outline; a loop of fewer than 3
    // points keeps its place as an empty outline.
    virtual int GetOutlines(float h, OutlineList* list, bool simplify);
    virtual int BuildEdges();
    virtual int IntersectPlane(float h);
    virtual int BuildSegments();

    // Orders the segments end to start; each position where nothing
    // continues the previous segment starts a new loop and is recorded in
    // breaks (when given).
    int ChainSegments(std::vector<int32_t>* breaks);
    // Cuts the chained points into loops at the break positions (positions
    // at or beyond the point count are ignored).
    int SplitOutlines(const std::vector<GridPoint>& chained, const std::vector<int32_t>& breaks, OutlineList* list,
                      bool simplify);
    // The index of an equal or nearby (x-z, below 0.5) point, or of p appended.
    int32_t AddPoint(const GridPoint& p);

    const std::vector<MeshEdge*>& Edges() const { return edgeList_; }
    const std::vector<GridPoint>& Points() const { return points_; }
    const std::vector<MeshSegment>& Segments() const { return segments_; }

protected:
    // The edge list position of the ordered pair (a, b), or -1.
    int32_t FindEdge(int32_t a, int32_t b) const;
    void AppendEdge(MeshEdge* edge, bool unique);
    // Slots 4 to 6 and the chaining; 0 when one of them fails.
    int Slice(float h, std::vector<int32_t>* breaks);
    bool AnyVertexAtOrAbove(float h) const;

    std::vector<MeshEdge> edgeStorage_;
    std::vector<MeshEdge*> edgeList_;
    std::vector<GridPoint> points_;
    std::vector<MeshSegment> segments_;

private:
    std::vector<std::vector<int32_t>> edgeIndex_;  // by vertex a: edge list positions
};

class InvertedMtnCollide : public MtnCollide {
public:
    using MtnCollide::MtnCollide;

    // A grid of the lowest surface (HeightGridAlt); the offset is taken
    // downwards.
    std::unique_ptr<HeightGrid> BuildHeightGrid(float cellSize, float offset) override;
    // The outline of the upward-facing surface, whatever h.
    int GetOutline(float h, std::vector<GridPoint>* out, bool simplify) override;
    // The edges of triangles whose normal's y is at least 0.97, all kept.
    int BuildEdges() override;
    // Slot of the plane crossing: marks the shared edges instead.
    int IntersectPlane(float h) override { return MarkSharedEdges(h); }
    // Every unshared edge becomes a segment between its vertices.
    int BuildSegments() override;
    int MarkSharedEdges(float h);
};

// The unit normal of (C - B) x (A - B), or zero.
GridPoint ComputeFaceNormal(const GridPoint& a, const GridPoint& b, const GridPoint& c);

}  // namespace velmora
