/*
 * Checks how overlay lines are collected into vertex batches by material. A line's colour picks
 * one of four materials, each of which starts with its own batch; full batches are continued in a
 * shared pool until 64 are in use, and Reset returns to the first four.
 */
#include <gtest/gtest.h>

#include <memory>

#include "gameui/draw2d/gui_colours.h"
#include "gameui/overlay/overlay_line_batch.h"

namespace velmora {
namespace {

class OverlayBatch : public ::testing::Test {
protected:
    void SetUp() override {
        // Gives the four named entries distinct values (203, 205, 207, 234), since a material is
        // found by comparing colours.
        for (int i = 0; i < kGuiColourCount; ++i) GuiColours[i] = uint8_t(200 + i);
        batch_ = std::make_unique<OverlayLineBatch>();
        batch_->Create(0);
    }
    // AddLine returns 1 for a line taken and 0 for one refused, so the sum is the number that
    // fitted.
    int Add(uint8_t colour, int n) {
        int added = 0;
        const float a[3] = {1, 2, 3}, b[3] = {4, 5, 6};
        for (int i = 0; i < n; ++i) added += batch_->AddLine(a, b, colour);
        return added;
    }
    std::unique_ptr<OverlayLineBatch> batch_;
};

TEST_F(OverlayBatch, NamedColoursPickTheirMaterialAndEveryOtherColourTheFirst) {
    struct Case {
        int entry;
        int material;
    } cases[] = {{5, 0}, {7, 1}, {3, 2}, {34, 3}, {1, 0}, {22, 0}};
    for (const Case& c : cases) EXPECT_EQ(batch_->MaterialOf(GuiColours[c.entry]), c.material) << c.entry;
    EXPECT_EQ(batch_->MaterialOf(17), 0);
    EXPECT_EQ(batch_->LineColour(0), 0xFF00FF00u);  // opaque green
    EXPECT_EQ(batch_->LineColour(2), 0xFFFF0000u);  // opaque red
    OverlayLineBatch hardware;
    hardware.Create(1);
    EXPECT_EQ(hardware.LineColour(3), 0x80FFFFFFu);  // alpha 128 with a hardware driver
}

TEST_F(OverlayBatch, LinesAreVertexPairsWithTheirIndices) {
    ASSERT_EQ(Add(GuiColours[7], 2), 2);
    const OverlayLineBatch::Batch& b = batch_->BatchAt(1);
    EXPECT_EQ(b.vertexCount, 4);
    EXPECT_EQ(b.lineCount, 2);
    EXPECT_EQ(b.indices[2], 2);
    EXPECT_EQ(b.indices[3], 3);
    // Vertex 3 is the end point of the second line, b, whose x is 4.
    EXPECT_EQ(b.vertices[3].x, 4.0f);
    EXPECT_EQ(b.vertices[3].color, batch_->LineColour(1));
    EXPECT_EQ(b.vertices[3].specular, 0xFF000000u);
}

TEST_F(OverlayBatch, AFullBatchIsFollowedByANewOneUntilSixtyFourAreInUse) {
    // 128 lines (256 vertices) fill a batch; the 129th opens batch 4.
    ASSERT_EQ(Add(GuiColours[5], 128), 128);
    EXPECT_EQ(batch_->BatchAt(0).lineCount, 128);
    EXPECT_EQ(batch_->BatchAt(0).vertexCount, 256);
    // A full batch alone opens nothing; the next line does.
    EXPECT_EQ(batch_->BatchCount(), 4);
    ASSERT_EQ(Add(GuiColours[5], 1), 1);
    EXPECT_EQ(batch_->BatchCount(), 5);
    EXPECT_EQ(batch_->CurrentBatch(0), 4);
    EXPECT_EQ(batch_->BatchAt(4).material, 0);
    // Batches 4..63 take 60 x 128 more lines; then no batch is left.
    EXPECT_EQ(Add(GuiColours[5], 60 * 128), 60 * 128 - 1);
    // Batch 4 already held one line, which is why one of the 7680 was refused.
    EXPECT_EQ(batch_->BatchCount(), 64);
    // 64 is one past the last batch and marks a material with no room left.
    EXPECT_EQ(batch_->CurrentBatch(0), 64);
    EXPECT_EQ(Add(GuiColours[5], 5), 0);
    // Another material still has room in its own first batch.
    EXPECT_EQ(Add(GuiColours[34], 3), 3);
    batch_->Reset();
    EXPECT_EQ(batch_->BatchCount(), 4);
    EXPECT_EQ(batch_->CurrentBatch(0), 0);
    EXPECT_EQ(batch_->BatchAt(0).lineCount, 0);
}

}  // namespace
}  // namespace velmora
