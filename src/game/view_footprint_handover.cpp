/*
 * Collects the camera axes, eye point and projection values, derives the ground reach from them
 * and hands everything to the footprint link in one call. The far distance is stored and the view
 * parameters updated before the projection values are read.
 */
#include "game/view_footprint_handover.h"

#include <cmath>

#include "game/view_footprint_link.h"
#include "platform/trig/fast_trig.h"
#include "render/math/projection_values.h"
#include "render/math/view_matrices.h"

namespace velmora {

void HandViewToFootprint(const float eye[3], float farDistance) {
    // Starts zeroed, so values whose guards below fail are handed over as 0.
    ViewFootprintInputs in{};
    const float* m = ViewMatrix.m;
    for (int i = 0; i < 3; ++i) {
        in.right[i] = m[i * 4 + 0];
        in.up[i] = m[i * 4 + 1];
        in.forward[i] = m[i * 4 + 2];
    }
    for (int i = 0; i < 3; ++i) in.origin[i] = eye[i] - in.forward[i] * 160.0f;
    ProjectionFar = farDistance;
    UpdateViewParameters(ProjectionCentre, ProjectionScale, ProjectionFocal, ProjectionNear, ProjectionFar);
    const float d = ProjectionFocal;
    const float n = ProjectionNear;
    const float far = ProjectionFar;
    in.focal = d, in.nearZ = n, in.farZ = far;
    const float l = std::sqrt(d * d + n * n);
    if (l > 0.0f) {
        in.normalised[0] = d / l;
        in.normalised[1] = n / l;
        in.normalised[2] = -d / l;
    }
    // The ground is walked no farther than 5000 (or the far distance and a
    // few cells when that is nearer).
    const float r = far < 5000.0f ? far + 256.0f : 5000.0f;
    // A zero near distance takes the limit of the arctangent. With focal equal to near and r 5000,
    // the angle is 45 degrees, reach[0] about 7071 and rings 111.
    const float a = n != 0.0f ? std::atan(d / n) : kHalfPi;
    const float sa = std::sin(a);
    if (sa > 0.0f) {
        in.reach[0] = r / sa;
        in.reach[1] = (2.0f - std::cos(a * 0.5f)) * r / sa;
        in.rings = int32_t((r / sa + 64.0f) / 64.0f);
    }
    TheViewFootprintLink().setInputs(in);
}

}  // namespace velmora
