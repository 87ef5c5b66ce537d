#include "demo_view_tuning.h"

#include <cstddef>

namespace velmora::demo {

namespace {

struct TuningValue {
    size_t offset;
    float value;
};

// Distances in world units, angles in radians, rates per tick. A demo
// fortress is about 25 across and the haze closes the view at 750: the
// camera keeps well inside it.
constexpr TuningValue kCamera[] = {
    {280, 6.0f},   // build camera: distance as a multiple of the fortress's radius
    {284, 4.0f},   // build camera: distance rate
    {292, 0.9f},   // build camera: pitch
    {296, 0.02f},  // build camera: pitch rate
    {300, 1.1f},   // attack camera: distance factor of the fight's reach
    {304, 60.0f},  // attack camera: distance added
    {308, 4.0f},   // distance rate
    {316, 0.7f},   // attack camera: pitch
    {320, 0.02f},  // pitch rate
    {332, 2.5f},   // least distance as a multiple of the fortress's radius
    {336, 480.0f}, // greatest distance
    {340, 8.0f},   // distance step
    {344, 0.1f},   // least pitch
    {348, 1.45f},  // greatest pitch
    {352, 0.02f},  // pitch step
    {356, 0.24f},  // turn step (an eighth of it each tick)
    {360, kDemoChaseDistance},  // preset 0: distance
    {364, kDemoChasePitch},     // preset 0: pitch
    {368, 70.0f},  // the builder's preset: distance
    {372, 0.55f},  // the builder's preset: pitch
    {376, 180.0f}, // preset 1: distance
    {380, 0.6f},   // preset 1: pitch
};

}  // namespace

void SetDemoViewTuning(test::GameDataWriter& data) {
    for (const TuningValue& v : kCamera) data.SetTuningF32(v.offset, v.value);
    for (size_t i = 0; i < 7; ++i) data.SetTuningF32(test::gamedata::kTuningProjection + 4 * i, kDemoProjection[i]);
}

}  // namespace velmora::demo
