/*
 * Multiplies points, as row vectors, by a 4x4 matrix and, for the screen, divides by w and maps
 * the result to viewport pixels. ProjectPointsToRect runs each point through ProjectToScreen,
 * takes a negative depth as the sign to give up, and folds the rest into one box. Extreme values
 * are clamped at each conversion to 32 bits instead of wrapping.
 */
#include "game/projection.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "render/math/matrix4.h"

namespace velmora {

int32_t RoundToIntSaturating(float value) {
    // NaN fails both range tests below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    const float r = std::nearbyint(value);
    // 2147483647 has no exact float, so the upper test uses 2^31 with >=. The lower limit, -2^31,
    // is exact and valid, hence the strict <.
    if (r >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (r < -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return int32_t(r);
}

namespace {
int32_t SaturatingAdd(int32_t a, int32_t b) {
    const int64_t sum = int64_t(a) + int64_t(b);
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(sum);
}
}  // namespace

void ProjectToScreen(const Matrix4& m, const float p[3], int32_t out[3], const ScreenViewport& viewport) {
    const float x = p[0] * m.m[0] + p[1] * m.m[4] + p[2] * m.m[8] + m.m[12];
    const float y = p[0] * m.m[1] + p[1] * m.m[5] + p[2] * m.m[9] + m.m[13];
    const float z = p[0] * m.m[2] + p[1] * m.m[6] + p[2] * m.m[10] + m.m[14];
    const float w = p[0] * m.m[3] + p[1] * m.m[7] + p[2] * m.m[11] + m.m[15];
    // Written as a negation so that a NaN w also takes this branch.
    if (!(w >= 1.0f)) {
        out[0] = viewport.x;
        out[1] = viewport.y;
        out[2] = -1;
        return;
    }
    // With a width of 640 the half is 320, so x / w of -1, 0 and 0.5 land on 0, 320 and 480 before
    // the viewport offset. The shift drops the odd pixel of an odd width.
    const float hw = float(viewport.width >> 1);
    const float hh = float(viewport.height >> 1);
    out[0] = SaturatingAdd(RoundToIntSaturating(x / w * hw + hw), viewport.x);
    // Screen y grows downward, so y is subtracted from the half height where x is added.
    out[1] = SaturatingAdd(RoundToIntSaturating(hh - y / w * hh), viewport.y);
    out[2] = RoundToIntSaturating(z / w * 65536.0f);
}

void TransformPoint(const Matrix4& m, const float in[3], float out[3]) {
    const float x = in[0] * m.m[0] + in[1] * m.m[4] + in[2] * m.m[8] + m.m[12];
    const float y = in[0] * m.m[1] + in[1] * m.m[5] + in[2] * m.m[9] + m.m[13];
    const float z = in[0] * m.m[2] + in[1] * m.m[6] + in[2] * m.m[10] + m.m[14];
    // Written only after all three sums are done, so in and out may be the same array.
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

bool ProjectPointsToRect(const Matrix4& matrix, const float (*points)[3], int count, const ScreenViewport& viewport,
                         int32_t minSide, int32_t rect[4], int32_t* size, int32_t (*screen)[3]) {
    if (count <= 0) return false;
    // Kept in 64 bits because two saturated corners can lie almost 2^32 apart, and widening can
    // push an edge past the 32-bit limits.
    int64_t box[4] = {};
    for (int i = 0; i < count; ++i) {
        int32_t out[3];
        ProjectToScreen(matrix, points[i], out, viewport);
        if (screen) std::copy(out, out + 3, screen[i]);
        // A z / w that rounds below zero is refused here too, even when w is large enough. The
        // screen entries up to and including this point have been written by then.
        if (out[2] < 0) return false;
        if (i == 0) {
            box[0] = box[2] = out[0];
            box[1] = box[3] = out[1];
        } else {
            box[0] = std::min<int64_t>(box[0], out[0]);
            box[1] = std::min<int64_t>(box[1], out[1]);
            box[2] = std::max<int64_t>(box[2], out[0]);
            box[3] = std::max<int64_t>(box[3], out[1]);
        }
    }
    for (int axis = 0; axis < 2; ++axis) {
        const int64_t side = box[axis + 2] - box[axis];
        if (side < minSide) {
            const int64_t add = minSide - side;
            // An odd shortfall puts its extra pixel on the right or bottom: a side of 3 with
            // minSide 10 lacks 7, so 3 go to the near edge and 4 to the far one.
            box[axis] -= add / 2;
            box[axis + 2] += add - add / 2;
        }
    }
    // Points far off the screen saturate; the rectangle stays in range.
    constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    for (int i = 0; i < 4; ++i) rect[i] = int32_t(std::clamp(box[i], lo, hi));
    if (size) *size = int32_t(std::min(std::min(box[2] - box[0], box[3] - box[1]), hi));
    return true;
}

}  // namespace velmora
