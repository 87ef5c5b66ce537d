/*
 * Takes corners in clip space, cuts triangles and segments against seven planes and projects what
 * is left to screen vertices. ClipCode gives a corner one bit per plane it is outside of; those
 * bits, made with the same ViewportTransform, let ClipTriangle and ClipLine drop a primitive at
 * once, skip the clipping, or clip only against the planes involved. Clipping comes before the
 * division by w in ToRaster, and winding is judged last, on screen positions. Corners already in
 * screen space go through ScreenTriangle, which only culls. No state is kept between calls.
 */
#include "host/d3d/triangle_clipper.h"

#include <algorithm>

#include "host/d3d/d3d_constants.h"

namespace velmora {
namespace {

// A vertex being clipped: clip-space position and the ten interpolated
// attributes (r, g, b, a, specular r, g, b, fog, u, v).
struct ClipVertex {
    float x, y, z, w;
    float attr[10];
    // Bit p: the vertex was made by clipping against plane p (or lies on a
    // segment of that plane), so it sits exactly on it.
    uint8_t onPlane = 0;
};

constexpr int kClipPlanes = 7;
constexpr float kMinW = 1e-6f;

// Not a true distance: its sign (zero or more is inside) and its ratio along an edge are what
// count. Multiplying the limit by w, instead of dividing the coordinate by w, keeps it linear
// along an edge and usable where w is zero or negative.
float PlaneDistance(const ClipVertex& v, int plane, const ViewportTransform& t) {
    switch (plane) {
        case 0: return v.x - t.xMin * v.w;
        case 1: return t.xMax * v.w - v.x;
        case 2: return v.y - t.yMin * v.w;
        case 3: return t.yMax * v.w - v.y;
        case 4: return v.z - t.zMin * v.w;
        case 5: return t.zMax * v.w - v.z;
        default: return v.w - kMinW;
    }
}

// Channels stay in 0 to 255: 0x80FF4020 gives 255, 64, 32 and 128. Slots 8 and 9 are not touched,
// so an array of eight is enough.
void SetColours(float* attr, D3dColor color, D3dColor specular) {
    attr[0] = float((color >> 16) & 0xFF);
    attr[1] = float((color >> 8) & 0xFF);
    attr[2] = float(color & 0xFF);
    attr[3] = float(color >> 24);
    attr[4] = float((specular >> 16) & 0xFF);
    attr[5] = float((specular >> 8) & 0xFF);
    attr[6] = float(specular & 0xFF);
    attr[7] = float(specular >> 24);
}

void Load(ClipVertex& cv, const ClipCorner& v, D3dColor color, D3dColor specular) {
    cv.x = v.x, cv.y = v.y, cv.z = v.z, cv.w = v.w;
    SetColours(cv.attr, color, specular);
    cv.attr[8] = v.tu, cv.attr[9] = v.tv;
    cv.onPlane = 0;
}

// Divides by w, so w must not be zero. The attributes are passed on undivided, with rhw beside
// them.
RasterVertex ToRaster(const ClipVertex& v, const ViewportTransform& t) {
    RasterVertex r;
    const float rhw = 1.0f / v.w;
    r.x = t.offsetX + v.x * rhw * t.scaleX;
    r.y = t.offsetY + v.y * rhw * t.scaleY;
    // Dividing an interpolated x by its w can land a rounding error off the edge, so a corner
    // known to lie on a side plane takes that edge's screen coordinate outright. Planes 0 to 3 are
    // the bits 1, 2, 4 and 8.
    if (v.onPlane & 1) r.x = t.screenXMin;
    if (v.onPlane & 2) r.x = t.screenXMax;
    if (v.onPlane & 4) r.y = t.screenYMin;
    if (v.onPlane & 8) r.y = t.screenYMax;
    r.z = (v.z * rhw - t.zMin) * t.scaleZ;
    r.rhw = rhw;
    r.r = v.attr[0], r.g = v.attr[1], r.b = v.attr[2], r.a = v.attr[3];
    r.sr = v.attr[4], r.sg = v.attr[5], r.sb = v.attr[6], r.fog = v.attr[7];
    r.u = v.attr[8], r.v = v.attr[9];
    return r;
}

// Sutherland-Hodgman against the planes named in `mask`; returns the count.
int ClipPolygon(ClipVertex* poly, int count, uint8_t mask, const ViewportTransform& t) {
    ClipVertex buffer[kMaxClippedCorners];
    ClipVertex* in = poly;
    ClipVertex* out = buffer;
    for (int p = 0; p < kClipPlanes && count >= 3; ++p) {
        if (!(mask & (1u << p))) continue;
        int n = 0;
        for (int i = 0; i < count; ++i) {
            const ClipVertex& a = in[i];
            const ClipVertex& b = in[(i + 1) % count];
            const float da = PlaneDistance(a, p, t), db = PlaneDistance(b, p, t);
            if (da >= 0.0f) out[n++] = a;
            if ((da >= 0.0f) != (db >= 0.0f)) {
                // The ends lie on opposite sides, so the divisor is not zero: da = 3 and db = -1
                // give s = 0.75, three quarters of the way from a to b.
                const float s = da / (da - db);
                ClipVertex& c = out[n++];
                c.x = a.x + (b.x - a.x) * s;
                c.y = a.y + (b.y - a.y) * s;
                c.z = a.z + (b.z - a.z) * s;
                c.w = a.w + (b.w - a.w) * s;
                for (int k = 0; k < 10; ++k) c.attr[k] = a.attr[k] + (b.attr[k] - a.attr[k]) * s;
                // A plane that holds both ends also holds the point between them, so its bit
                // survives. Ends with 1 and 1 cut by plane 2 give 5, snapped in both x and y; ends
                // with 1 and 0 give just 4.
                c.onPlane = uint8_t((a.onPlane & b.onPlane) | (1u << p));
            }
            // One turn of the loop adds at most two corners, so stopping at 15 keeps the writes
            // within the 16 entries.
            if (n >= kMaxClippedCorners - 1) break;  // 3 corners + 7 planes can never get here
        }
        count = n;
        std::swap(in, out);
    }
    // After an odd number of passes the result sits in the local buffer and has to go back to the
    // caller's array.
    if (in != poly) std::copy(in, in + count, poly);
    return count;
}

}  // namespace

uint8_t ClipCode(float x, float y, float z, float w, const ViewportTransform& t) {
    ClipVertex v{x, y, z, w, {}};
    uint8_t code = 0;
    for (int p = 0; p < kClipPlanes; ++p) {
        // The negated test makes a NaN distance count as outside.
        if (!(PlaneDistance(v, p, t) >= 0.0f)) code |= uint8_t(1u << p);
    }
    return code;
}

// Sums cross products over the fan from v[0]: (0,0), (4,0), (0,4) give 16, twice the area of 8.
// Fewer than three corners give 0, which CulledByWinding rejects.
float SignedArea(const RasterVertex* v, int n) {
    float area = 0.0f;
    for (int i = 1; i + 1 < n; ++i) {
        area += (v[i].x - v[0].x) * (v[i + 1].y - v[0].y) - (v[i + 1].x - v[0].x) * (v[i].y - v[0].y);
    }
    return area;
}

bool CulledByWinding(float area, uint32_t cull) {
    if (!(area != 0.0f)) return true;
    if (cull == D3DCULL_CCW) return area < 0.0f;
    if (cull == D3DCULL_CW) return area > 0.0f;
    return false;
}

RasterVertex ScreenVertex(float x, float y, float z, float rhw, D3dColor color, D3dColor specular, float u,
                          float v) {
    RasterVertex r;
    r.x = x, r.y = y, r.z = z, r.rhw = rhw;
    float attr[8];
    SetColours(attr, color, specular);
    r.r = attr[0], r.g = attr[1], r.b = attr[2], r.a = attr[3];
    r.sr = attr[4], r.sg = attr[5], r.sb = attr[6], r.fog = attr[7];
    r.u = u, r.v = v;
    return r;
}

int ClipTriangle(const ClipCorner& a, const ClipCorner& b, const ClipCorner& c, TriangleMode mode,
                 const ViewportTransform& t, RasterVertex out[kMaxClippedCorners]) {
    // Codes 1, 1 and 3 share bit 0 and end here; 1, 4 and 2 share none, and such a triangle may
    // still vanish in ClipPolygon.
    if (a.clip & b.clip & c.clip) return 0;  // wholly outside one plane
    const ClipCorner* v[3] = {&a, &b, &c};
    // Flat colours are settled before clipping, so a corner made on an edge blends two equal
    // colours.
    auto colorOf = [&](int i) { return mode.flat ? a.color : v[i]->color; };
    auto specularOf = [&](int i) { return mode.flat ? a.specular : v[i]->specular; };
    const uint8_t planes = a.clip | b.clip | c.clip;
    if (!planes) {
        // Wholly inside: three corners, none of the clipper's buffers.
        for (int i = 0; i < 3; ++i) {
            ClipVertex cv;
            Load(cv, *v[i], colorOf(i), specularOf(i));
            out[i] = ToRaster(cv, t);
        }
        return CulledByWinding(SignedArea(out, 3), mode.cull) ? 0 : 3;
    }
    ClipVertex poly[kMaxClippedCorners];
    for (int i = 0; i < 3; ++i) Load(poly[i], *v[i], colorOf(i), specularOf(i));
    const int n = ClipPolygon(poly, 3, planes, t);
    if (n < 3) return 0;
    for (int i = 0; i < n; ++i) out[i] = ToRaster(poly[i], t);
    return CulledByWinding(SignedArea(out, n), mode.cull) ? 0 : n;
}

// Ignores the clip codes and cuts nothing. The vertices are written to out even when the result is
// false.
bool ScreenTriangle(const ClipCorner& a, const ClipCorner& b, const ClipCorner& c, TriangleMode mode,
                    RasterVertex out[3]) {
    const ClipCorner* v[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i)
        out[i] = ScreenVertex(v[i]->x, v[i]->y, v[i]->z, v[i]->w, mode.flat ? a.color : v[i]->color,
                              mode.flat ? a.specular : v[i]->specular, v[i]->tu, v[i]->tv);
    return !CulledByWinding(SignedArea(out, 3), mode.cull);
}

bool ClipLine(const ClipCorner& a, const ClipCorner& b, const ViewportTransform& t, RasterVertex out[2]) {
    if (a.clip & b.clip) return false;
    ClipVertex ends[2];
    Load(ends[0], a, a.color, a.specular);
    Load(ends[1], b, b.color, b.specular);
    // Parametric clip of the segment against each plane it crosses.
    float t0 = 0.0f, t1 = 1.0f;
    const uint8_t planes = a.clip | b.clip;
    for (int p = 0; p < kClipPlanes; ++p) {
        if (!(planes & (1u << p))) continue;
        const float da = PlaneDistance(ends[0], p, t), db = PlaneDistance(ends[1], p, t);
        if (da < 0.0f && db < 0.0f) return false;
        // The segment comes in through a plane that a is outside of and goes out through one that
        // b is outside of. With da = -1 and db = 3, t0 rises to at least 0.25.
        if (da < 0.0f) t0 = std::max(t0, da / (da - db));
        else if (db < 0.0f) t1 = std::min(t1, da / (da - db));
    }
    // The segment would leave through one plane before it has entered through another, so no part
    // of it is inside.
    if (t0 > t1) return false;
    auto at = [&](float s) {
        ClipVertex c;
        c.x = ends[0].x + (ends[1].x - ends[0].x) * s;
        c.y = ends[0].y + (ends[1].y - ends[0].y) * s;
        c.z = ends[0].z + (ends[1].z - ends[0].z) * s;
        c.w = ends[0].w + (ends[1].w - ends[0].w) * s;
        for (int k = 0; k < 10; ++k) c.attr[k] = ends[0].attr[k] + (ends[1].attr[k] - ends[0].attr[k]) * s;
        // Line ends get no plane bits, so ToRaster places them by division alone, without snapping
        // to an edge.
        c.onPlane = 0;
        return ToRaster(c, t);
    };
    out[0] = at(t0);
    out[1] = at(t1);
    return true;
}

// Shares Load and ToRaster with the unclipped path of ClipTriangle, which keeps the two results
// identical; a change to one path must be made to both.
RasterVertex ProjectInsideCorner(const ClipCorner& p, const ViewportTransform& t) {
    ClipVertex c;
    Load(c, p, p.color, p.specular);
    return ToRaster(c, t);
}

void TakeFlatColours(const RasterVertex& a, RasterVertex& b) {
    b.r = a.r, b.g = a.g, b.b = a.b, b.a = a.a;
    b.sr = a.sr, b.sg = a.sg, b.sb = a.sb, b.fog = a.fog;
}

// The empty braces zero the attributes and SetColours fills eight of them, so u and v come out as
// 0.
RasterVertex ProjectCorner(const ClipCorner& p, const ViewportTransform& t) {
    ClipVertex c{p.x, p.y, p.z, p.w, {}};
    SetColours(c.attr, p.color, p.specular);
    return ToRaster(c, t);
}

}  // namespace velmora
