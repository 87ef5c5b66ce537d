/*
 * Checks that a vertex's grey follows the size of the dot product of its normal with the light
 * direction, from low up to high.
 */
#include "render/model/shade_vertices.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(ShadeVertices, GreyFromTheAngleToTheLight) {
    const float down[3] = {0.0f, -1.0f, 0.0f};
    const float normals[5][3] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0.5f, 0}, {0, 3, 0}};
    uint32_t colours[5] = {};
    ShadeVerticesFromNormals(down, normals, 5, 0.6f, 1.0f, colours);
    EXPECT_EQ(colours[0], 0xFFFFFFFFu) << "facing away counts as facing (absolute value)";
    EXPECT_EQ(colours[1], 0xFFFFFFFFu);
    EXPECT_EQ(colours[2], 0xFF999999u) << "side on: 0.6 x 255 = 153";
    // A half-length normal gives 0.6 + 0.5 x 0.4 = 0.8, so length counts.
    EXPECT_EQ(colours[3], 0xFFCCCCCCu) << "0.8 x 255 = 204";
    EXPECT_EQ(colours[4], 0xFFFFFFFFu) << "capped at high";
}

}  // namespace
}  // namespace velmora
