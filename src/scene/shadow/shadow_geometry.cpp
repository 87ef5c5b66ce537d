#include "scene/shadow/shadow_geometry.h"

#include <cmath>

#include "platform/trig/vector_math.h"

namespace velmora {
namespace {

// The side's sign, 0 within the tolerance of the line.
int Side(float ax, float az, float bx, float bz, float px, float pz) { return SideSign(LineSide(ax, az, bx, bz, px, pz)); }

// Whether a pair of sides lets a segment cross: only both strictly on one
// side keeps it off.
constexpr bool kMayCross[3][3] = {{false, true, true}, {true, true, true}, {true, true, false}};

}  // namespace

int32_t ClipToOutline(ShadowPoint& p, const ShadowPoint* outline, int32_t count) {
    if (!outline || count < 2) return 0;
    const bool alongZ = std::fabs(p.x) <= std::fabs(p.z);
    const float major = alongZ ? p.z : p.x;
    if (major == 0.0f) return 0;
    const float scale = 1.0f / major;
    bool found = false;
    float best = 0.0f;
    ShadowPoint bestPoint;
    for (int32_t i = 0; i < count; ++i) {
        const ShadowPoint& a = outline[i];
        const ShadowPoint& b = outline[(i + 1) % count];
        const int so = Side(a.x, a.z, b.x, b.z, 0.0f, 0.0f);
        const int sp = Side(a.x, a.z, b.x, b.z, p.x, p.z);
        if (!kMayCross[so + 1][sp + 1]) continue;
        const int sa = Side(0.0f, 0.0f, p.x, p.z, a.x, a.z);
        const int sb = Side(0.0f, 0.0f, p.x, p.z, b.x, b.z);
        if (!kMayCross[sa + 1][sb + 1]) continue;
        // q = t p on the edge's line: t = cross(a, b - a) / cross(p, b - a).
        const float ex = b.x - a.x, ez = b.z - a.z;
        const float denominator = p.x * ez - p.z * ex;
        if (denominator == 0.0f) continue;
        const float t = (a.x * ez - a.z * ex) / denominator;
        const ShadowPoint q{t * p.x, t * p.z};
        const float along = (alongZ ? q.z : q.x) * scale;
        if (!std::isfinite(along)) continue;
        if (!found || along > best) {
            found = true;
            best = along;
            bestPoint = q;
        }
    }
    if (!found || !(best > 0.0f)) return 0;
    p = bestPoint;
    return 1;
}

void RotateMatrixY(float m[16], float c, float s) {
    for (int row = 0; row < 4; ++row) {
        float* r = m + row * 4;
        const float x = r[0], z = r[2];
        r[0] = x * c - z * s;
        r[2] = x * s + z * c;
    }
}

ShadowHeightRule MakeShadowHeightRule(float flyingHeight) {
    ShadowHeightRule rule;
    rule.ceiling = flyingHeight - 1.5f;
    // A fortress flying at 1.5 or lower (a data file's choice) would give an
    // infinite or flipped slope: the shadow then keeps level.
    rule.slope = rule.ceiling > 0.0f ? -2.0f / rule.ceiling : 0.0f;
    return rule;
}

float ShadowHeightOver(const ShadowHeightRule& rule, float groundHeight) {
    const float y = groundHeight + groundHeight * rule.slope + 2.0f;
    return y > rule.ceiling ? rule.ceiling : y;
}

bool ShadowHiddenByFog(int32_t fogMode, uint32_t rampValue, int32_t invertHaze) {
    if (fogMode == 1) return true;
    if (fogMode != 2) return false;
    uint32_t haze = rampValue & 0xFFu;
    if (invertHaze) haze = 255u - haze;
    return haze >= 64u;
}

}  // namespace velmora
