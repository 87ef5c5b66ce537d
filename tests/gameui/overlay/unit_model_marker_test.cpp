/*
 * Places a unit's model marker at several tilts, spins and scales, then checks in the recorded
 * matrix that the position is kept and that each axis is as long as the scale.
 */
#include "gameui/overlay/unit_model_marker.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/unit_type.h"
#include "platform/trig/fast_trig.h"
#include "render/model/model_records.h"
#include "render/model/model_slots.h"

namespace velmora {
namespace {

TEST(UnitModelMarker, TheModelTurnsAndGrowsWhereItWasPut) {
    UnitType type{};
    type.unitClass = 7;
    Model model;
    // The model is local to this test, so the shared table must get its former entry back before
    // the end.
    Model* const kept = UnitModelTable[type.unitClass];
    UnitModelTable[type.unitClass] = &model;
    const float position[3] = {2.0f, -1.0f, 300.0f};
    const struct {
        float tilt, spin, scale;
    } cases[] = {{0.0f, 0.0f, 1.0f}, {-kPi / 6.0f, 2.0f * kPi / 64.0f, 15.0f}, {0.3f, kPi, 4.0f}};
    for (const auto& k : cases) {
        const float angles[3] = {k.tilt, k.spin, 0.0f};
        PlaceUnitModelMarker(position, angles, k.scale, &type);
        const UnitModelMarkerCall& call = LastUnitModelMarker();
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(call.local[12 + i], position[i], 1e-3f) << k.spin << " axis " << i;
        // Each axis of the model's frame is scaled by the scale.
        for (int row = 0; row < 3; ++row) {
            const float* r = call.local + 4 * row;
            // Rotation keeps a row's length, so only the scale shows here. The tolerance grows
            // with it: 0.15 at scale 15.
            EXPECT_NEAR(std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]), k.scale, 1e-2f * k.scale) << row;
        }
    }
    UnitModelTable[type.unitClass] = kept;
}

}  // namespace
}  // namespace velmora
