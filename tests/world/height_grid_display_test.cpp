/*
 * Checks how a height grid is thinned for display and then drawn. The first test fixes the step
 * between the samples taken; the second draws one-row grids through a device and a small viewport
 * and reads the vertex count of the buffer the grid keeps. The viewport has to be attached and
 * sized before the first draw.
 */
#include "world/height_grid_display.h"

#include <gtest/gtest.h>

#include "host/d3d/d3d_device.h"
#include "host/d3d/execute_buffer.h"
#include "host/d3d/host_viewport.h"
#include "mesh_fixture.h"
#include "world/height_grid.h"

namespace velmora {
namespace {

// The step is the smallest power of two that leaves at most 1,800 samples: 3,601 samples at step 2
// would still give 1,801, so the step becomes 4.
TEST(HeightGridDisplay, TheStepGrowsWithTheSamples) {
    EXPECT_EQ(HeightGridDisplayStep(1800), 1);
    EXPECT_EQ(HeightGridDisplayStep(1801), 2);
    EXPECT_EQ(HeightGridDisplayStep(3600), 2);
    EXPECT_EQ(HeightGridDisplayStep(3601), 4);
    EXPECT_EQ(HeightGridDisplayStep(7201), 8);
    EXPECT_EQ(HeightGridDisplayStep(14400), 8);
    EXPECT_EQ(HeightGridDisplayStep(14401), 16);
}

class HeightGridDisplayTest : public test::MeshFixture {};

// 1,800 samples are all shown; 1,801 every second one.
TEST_F(HeightGridDisplayTest, TheBufferHoldsEveryTakenSampleAndDraws) {
    struct Case {
        float maxX;
        uint32_t vertices;
    };
    HostViewport* viewport = HostViewport::Create();
    ASSERT_EQ(meshes.Device()->AddViewport(viewport), kD3dOk);
    D3dViewport2Data data;
    data.width = 8;
    data.height = 8;
    ASSERT_EQ(viewport->SetViewport2(&data), kD3dOk);
    for (const Case& c : {Case{1799, 1800}, Case{1800, 901}}) {
        // Equal z bounds give a single row. With maxX 1800 that is 1,801 samples, and step 2 takes
        // 0, 2, ... 1800, which makes 901.
        HeightGrid g(0, 0, c.maxX, 0, 1);
        ASSERT_EQ(g.SampleCount(), int64_t(c.maxX) + 1);
        g.SetSample(3, 0, 7);
        ASSERT_EQ(DrawHeightGrid(g, meshes.Device(), viewport, D3dIdentityMatrix()), 1);
        ASSERT_NE(g.displayBuffer, nullptr);
        EXPECT_EQ(g.displayBuffer->Data().vertexCount, c.vertices);
        // Built once: a second draw keeps the buffer.
        HostExecuteBuffer* first = g.displayBuffer;
        EXPECT_EQ(DrawHeightGrid(g, meshes.Device(), viewport, D3dIdentityMatrix()), 1);
        EXPECT_EQ(g.displayBuffer, first);
    }
    HeightGrid empty;
    EXPECT_EQ(DrawHeightGrid(empty, meshes.Device(), viewport, D3dIdentityMatrix()), 0);
    meshes.Device()->DeleteViewport(viewport);
    viewport->Release();
}

}  // namespace
}  // namespace velmora
