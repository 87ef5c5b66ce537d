/*
 * Cuts a mesh at height h, or collects the border of its upward-facing triangles, and delivers
 * closed outlines. GetOutline and GetOutlines load the vertices and run Slice, which calls
 * BuildEdges, IntersectPlane, BuildSegments and ChainSegments in that order, each working on the
 * edge, point and segment lists the earlier ones filled. These steps append to the lists without
 * emptying them. InvertedMtnCollide overrides the first three steps and shares the chaining. The
 * result is 1 on success, even with an empty outline, and 0 on failure.
 */
#include "world/outline_builder.h"

#include <cmath>
#include <new>

#include "world/collider_messages.h"

namespace velmora {

namespace {

constexpr const char* kCaption = "MtnCollide";
constexpr float kPlaneTolerance = 0.01f;
constexpr float kMergeDistanceSquared = 0.25f;
// A unit normal with y = 0.97 leans about 14 degrees from straight up; faces steeper than that
// stay out of a ledge's outline.
constexpr float kUpwardNormalY = 0.97f;

bool PointsEqual(const GridPoint& a, const GridPoint& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

bool PointsNearXZ(const GridPoint& a, const GridPoint& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz < kMergeDistanceSquared;
}

}  // namespace

// Corner order decides the sign: (1, 0, 1), (1, 0, 0), (0, 0, 0) gives (0, 1, 0), and the reverse
// order points down. A triangle without area keeps the zero vector, which also fails the upward
// test in InvertedMtnCollide::BuildEdges.
GridPoint ComputeFaceNormal(const GridPoint& a, const GridPoint& b, const GridPoint& c) {
    const float ux = c.x - b.x, uy = c.y - b.y, uz = c.z - b.z;
    const float vx = a.x - b.x, vy = a.y - b.y, vz = a.z - b.z;
    GridPoint n{uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (length != 0.0f) n = {n.x / length, n.y / length, n.z / length};
    return n;
}

// --- MtnCollide -------------------------------------------------------------

std::unique_ptr<HeightGrid> MtnCollide::BuildHeightGrid(float cellSize, float offset) {
    return BuildGrid(cellSize, offset, true, false);
}

int32_t MtnCollide::FindEdge(int32_t a, int32_t b) const {
    if (a < 0 || size_t(a) >= edgeIndex_.size()) return -1;
    for (int32_t k : edgeIndex_[size_t(a)])
        if (edgeList_[size_t(k)]->b == b) return k;
    return -1;
}

// Keeps the pointer, so the edge must not move in memory afterwards. With unique set, a second (a,
// b) is refused, but (b, a) counts as a different edge.
void MtnCollide::AppendEdge(MeshEdge* edge, bool unique) {
    if (unique && FindEdge(edge->a, edge->b) >= 0) return;
    if (size_t(edge->a) >= edgeIndex_.size()) edgeIndex_.resize(size_t(edge->a) + 1);
    edgeIndex_[size_t(edge->a)].push_back(int32_t(edgeList_.size()));
    edgeList_.push_back(edge);
}

int MtnCollide::BuildEdges() {
    try {
        // Three slots per triangle are made up front because edgeList_ points into this storage;
        // growing it during the loop would leave those pointers dangling. A refused duplicate
        // leaves its slot unused.
        edgeStorage_.assign(triangles_.size() * 3, MeshEdge{});
        edgeList_.reserve(edgeStorage_.size());
    } catch (const std::bad_alloc&) {
        return 0;
    }
    for (size_t t = 0; t < triangles_.size(); ++t) {
        const Triangle& tri = triangles_[t];
        for (int k = 0; k < 3; ++k) {
            MeshEdge& e = edgeStorage_[t * 3 + size_t(k)];
            e.a = tri[size_t(k)];
            e.b = tri[size_t((k + 1) % 3)];
            e.crossed = 0;
            AppendEdge(&e, true);
        }
    }
    return 1;
}

int MtnCollide::IntersectPlane(float h) {
    for (MeshEdge* e : edgeList_) {
        const GridPoint a = Vertex(e->a), b = Vertex(e->b);
        const float dy = b.y - a.y;
        if (dy == 0.0f) {
            if (std::fabs(a.y - h) < kPlaneTolerance) ShowColliderInformation("Line on the plane", kCaption);
            continue;
        }
        // Both ends count, so a plane through a vertex marks the sloping edges that meet there.
        // With a.y = 2, b.y = 6 and h = 3, t is 0.25, and an edge from x = 0 to x = 8 crosses at x
        // = 2.
        const float t = (h - a.y) / dy;
        if (t >= 0.0f && t <= 1.0f) {
            e->crossed = 1;
            e->crossing = {a.x + t * (b.x - a.x), h, a.z + t * (b.z - a.z)};
        }
    }
    return 1;
}

// The first match in list order wins and p is dropped. Neighbouring triangles thus get one index
// for a crossing they both compute, which ChainSegments needs because it compares indexes, not
// positions.
int32_t MtnCollide::AddPoint(const GridPoint& p) {
    for (size_t i = 0; i < points_.size(); ++i)
        if (PointsEqual(points_[i], p) || PointsNearXZ(points_[i], p)) return int32_t(i);
    points_.push_back(p);
    return int32_t(points_.size() - 1);
}

int MtnCollide::BuildSegments() {
    for (const Triangle& tri : triangles_) {
        int32_t indexes[3];
        int crossed = 0;
        for (int k = 0; k < 3; ++k) {
            const int32_t e = FindEdge(tri[size_t(k)], tri[size_t((k + 1) % 3)]);
            if (e >= 0 && edgeList_[size_t(e)]->crossed) indexes[crossed++] = AddPoint(edgeList_[size_t(e)]->crossing);
        }
        if (crossed == 0) continue;
        if (crossed != 2) ShowColliderInformation("Intersections is messed up!", kCaption);
        // One crossing only (a corner touching the plane) has no second end:
        // no segment.
        const int32_t first = indexes[0], last = indexes[crossed - 1];
        if (first != last) segments_.push_back({first, last});
    }
    return 1;
}

// Segments before i are settled. The search from i on takes the first one touching the previous
// end, turns it round if it matches with its b, and swaps it into place i. Example: (0, 1), (2,
// 1), (2, 0) becomes (0, 1), (1, 2), (2, 0). When nothing fits, the segment already at i begins
// the next loop.
int MtnCollide::ChainSegments(std::vector<int32_t>* breaks) {
    const size_t n = segments_.size();
    for (size_t i = 1; i < n; ++i) {
        const int32_t end = segments_[i - 1].b;
        size_t found = n;
        for (size_t j = i; j < n; ++j) {
            if (segments_[j].a == end) {
                found = j;
                break;
            }
            if (segments_[j].b == end) {
                std::swap(segments_[j].a, segments_[j].b);
                found = j;
                break;
            }
        }
        if (found == n) {
            if (breaks) breaks->push_back(int32_t(i));
            continue;
        }
        if (found != i) std::swap(segments_[i], segments_[found]);
    }
    return 1;
}

bool MtnCollide::AnyVertexAtOrAbove(float h) const {
    for (const float* p : mesh_.positionList)
        if (p[1] >= h) return true;
    return false;
}

int MtnCollide::Slice(float h, std::vector<int32_t>* breaks) {
    if (!BuildEdges()) return 0;
    if (!IntersectPlane(h)) return 0;
    if (!BuildSegments()) return 0;
    return ChainSegments(breaks);
}

int MtnCollide::GetOutline(float h, std::vector<GridPoint>* out, bool simplify) {
    out->clear();
    if (!LoadVertices()) return 0;
    if (!AnyVertexAtOrAbove(h)) return 1;
    if (!Slice(h, nullptr)) return 0;
    const size_t count = std::min(points_.size(), segments_.size());
    if (count == 0) return 1;
    for (size_t i = 0; i < count; ++i) out->push_back(points_[size_t(segments_[i].a)]);
    if (simplify) out->resize(size_t(SimplifyOutline(*out)));
    if (out->size() >= 3) OrientOutline(*out);
    return 1;
}

int MtnCollide::GetOutlines(float h, OutlineList* list, bool simplify) {
    FreeOutlineList(*list);
    if (!LoadVertices()) return 0;
    if (!AnyVertexAtOrAbove(h)) return 1;
    std::vector<int32_t> breaks;
    if (!Slice(h, &breaks)) return 0;
    const size_t count = std::min(points_.size(), segments_.size());
    if (count == 0) return 1;
    std::vector<GridPoint> chained;
    // Point i is the start of segment i, so the break positions found among the segments also hold
    // for these points.
    for (size_t i = 0; i < count; ++i) chained.push_back(points_[size_t(segments_[i].a)]);
    return SplitOutlines(chained, breaks, list, simplify);
}

int MtnCollide::SplitOutlines(const std::vector<GridPoint>& chained, const std::vector<int32_t>& breaks,
                              OutlineList* list, bool simplify) {
    FreeOutlineList(*list);
    try {
        size_t begin = 0;
        // The extra pass, with k equal to the number of breaks, ends the last loop at the end of
        // the points. With 7 points and breaks 3 and 9, the loops are points 0 to 2 and 3 to 6; 9
        // is skipped without moving begin.
        for (size_t k = 0; k <= breaks.size(); ++k) {
            size_t end = chained.size();
            if (k < breaks.size()) {
                // A break at or beyond the points, or not after the previous
                // one, names no loop.
                if (breaks[k] <= int32_t(begin) || size_t(breaks[k]) >= chained.size()) continue;
                end = size_t(breaks[k]);
            }
            Outline loop;
            loop.points.assign(chained.begin() + ptrdiff_t(begin), chained.begin() + ptrdiff_t(end));
            // A loop of three points is not thinned, as losing one would leave no area.
            if (simplify && loop.points.size() >= 4) loop.points.resize(size_t(SimplifyOutline(loop.points)));
            if (loop.points.size() < 3)
                loop.points.clear();
            else
                OrientOutline(loop.points);
            list->outlines.push_back(std::move(loop));
            begin = end;
        }
    } catch (const std::bad_alloc&) {
        FreeOutlineList(*list);
        return 0;
    }
    return 1;
}

// --- InvertedMtnCollide -----------------------------------------------------

std::unique_ptr<HeightGrid> InvertedMtnCollide::BuildHeightGrid(float cellSize, float offset) {
    return BuildGrid(cellSize, offset > 0.0f ? -offset : offset, false, true);
}

int InvertedMtnCollide::BuildEdges() {
    try {
        edgeStorage_.assign(triangles_.size() * 3, MeshEdge{});
        edgeList_.reserve(edgeStorage_.size());
    } catch (const std::bad_alloc&) {
        return 0;
    }
    size_t used = 0;
    for (const Triangle& tri : triangles_) {
        const GridPoint n = ComputeFaceNormal(Vertex(tri[0]), Vertex(tri[1]), Vertex(tri[2]));
        if (n.y < kUpwardNormalY) continue;
        for (int k = 0; k < 3; ++k) {
            MeshEdge& e = edgeStorage_[used++];
            e.a = tri[size_t(k)];
            e.b = tri[size_t((k + 1) % 3)];
            e.crossed = 0;
            // Repeats are kept because MarkSharedEdges recognises an inner edge by meeting it
            // twice; with one copy dropped it could pass for a border.
            AppendEdge(&e, false);
        }
    }
    return 1;
}

// Compares the edges pair by pair, so the time grows with the square of their number. Positions
// are tested in both directions and without y, so triangles that join without sharing vertex
// indexes still match. Here crossed means shared.
int InvertedMtnCollide::MarkSharedEdges(float) {
    const size_t n = edgeList_.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            MeshEdge& e = *edgeList_[i];
            MeshEdge& f = *edgeList_[j];
            bool shared = e.a == f.a && e.b == f.b;
            if (!shared) {
                const GridPoint ea = Vertex(e.a), eb = Vertex(e.b), fa = Vertex(f.a), fb = Vertex(f.b);
                shared = (PointsNearXZ(ea, fa) && PointsNearXZ(eb, fb)) || (PointsNearXZ(ea, fb) && PointsNearXZ(eb, fa));
            }
            if (shared) {
                e.crossed = f.crossed = 1;
                e.crossing = f.crossing = GridPoint{};
            }
        }
    return 1;
}

int InvertedMtnCollide::BuildSegments() {
    for (MeshEdge* e : edgeList_) {
        // Two triangles forming a large square give six edges; the diagonal appears twice and is
        // skipped, leaving the four sides.
        if (e->crossed) continue;
        const int32_t a = AddPoint(Vertex(e->a));
        const int32_t b = AddPoint(Vertex(e->b));
        if (a != b) segments_.push_back({a, b});
    }
    return 1;
}

int InvertedMtnCollide::GetOutline(float h, std::vector<GridPoint>* out, bool simplify) {
    out->clear();
    if (!LoadVertices()) return 0;
    // No height test comes first, as h does not affect the border. The inherited GetOutlines still
    // makes that test.
    if (!Slice(h, nullptr)) return 0;
    const size_t count = std::min(points_.size(), segments_.size());
    if (count == 0) return 1;
    for (size_t i = 0; i < count; ++i) out->push_back(points_[size_t(segments_[i].a)]);
    if (simplify) out->resize(size_t(SimplifyOutline(*out)));
    OrientOutline(*out);
    return 1;
}

}  // namespace velmora
