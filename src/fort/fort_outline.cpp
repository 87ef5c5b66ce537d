/*
 * Turns a fortress's local outline into world points with a bounding box, then picks out the edges
 * that might meet a given box. ClipOutlineToBox works on the points BuildFortOutline left in
 * worldOutline, so the build must come first whenever the fortress has moved or turned. The edges
 * come out as indices in the listed array.
 */
#include "fort/fort_outline.h"

#include <algorithm>
#include <cmath>

#include "fort/fort.h"

namespace velmora {

void BuildFortOutline(Fort* fort) {
    FortWorldOutline& w = fort->worldOutline;
    const FortMeshData& m = fort->mesh;
    const int32_t n = m.outlineCount < 0 ? 0 : std::min(m.outlineCount, int32_t(m.outline.size()));
    w.points.resize(size_t(n));
    // The box starts inside out so that real points replace its sides; with no points it stays
    // that way.
    w.box[0] = w.box[1] = 50000.0f;
    w.box[2] = w.box[3] = -50000.0f;
    const float c = std::cos(fort->heading), s = std::sin(fort->heading);
    for (int32_t i = 0; i < n; ++i) {
        const float lx = m.outline[size_t(i)].x, lz = m.outline[size_t(i)].z;
        FortOutlinePoint& p = w.points[size_t(i)];
        p.x = lx * c + lz * s + fort->x;
        p.z = lz * c - lx * s + fort->z;
        w.box[0] = std::min(w.box[0], p.x);
        w.box[1] = std::min(w.box[1], p.z);
        w.box[2] = std::max(w.box[2], p.x);
        w.box[3] = std::max(w.box[3], p.z);
    }
    w.built = 1;
}

int32_t ClipOutlineToBox(Fort* fort, float minX, float minZ, float maxX, float maxZ) {
    FortWorldOutline& w = fort->worldOutline;
    w.listed.clear();
    const size_t n = w.points.size();
    if (n < 2) return 0;
    const float box[4] = {minX, minZ, maxX, maxZ};
    int first = OutlineRegionCode(w.points[0].x, w.points[0].z, box);
    int previous = first;
    for (size_t i = 0; i < n; ++i) {
        // Edge i runs from point i to the next; the last one closes the outline at point 0.
        const int next = i + 1 < n ? OutlineRegionCode(w.points[i + 1].x, w.points[i + 1].z, box) : first;
        if (KeepEdge(previous, next)) w.listed.push_back(int32_t(i));
        previous = next;
    }
    return int32_t(w.listed.size());
}

}  // namespace velmora
