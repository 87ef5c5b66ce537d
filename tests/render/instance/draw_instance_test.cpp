// Model instance drawing: which record list a draw picks, part animation,
// patching and attached part positions. No display exists here, so records
// are patched but not executed; the own colour written to a record's first
// vertex shows which record was drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "host/d3d/execute_buffer.h"
#include "instance_fixture.h"
#include "render/fog/fog_controller.h"
#include "render/instance/draw_model_instance.h"
#include "render/instance/lod_object.h"
#include "render/instance/model_instance.h"
#include "render/math/view_matrices.h"

namespace velmora {
namespace {

// The limits 10, 20 and 30, four times over. With three levels, distance 5 draws slot 2, 15 draws
// slot 1 and 25 draws slot 0, so a higher slot in a row is the finer level.
const float kBase[12] = {10, 20, 30, 10, 20, 30, 10, 20, 30, 10, 20, 30};
const uint32_t kMark = 0xAABBCCDDu;

class DrawInstance : public ::testing::Test {
protected:
    // The level tables, switches and view matrix are globals, so each test sets the ones it relies
    // on. With the identity view the instance's z is its distance.
    void SetUp() override {
        SceneLod.Init(kBase, 0.7f, 1.5f);
        SceneLod.SelectDetailSet(0);
        LodByDistance = 1;
        ViewMatrix = kIdentityMatrix4;
        InstanceColoursOn = 1;
        // One own colour means that only the first vertex of a drawn record is patched, which is
        // the vertex DrawnSlot reads.
        instance_.ownColours = &kMark;
        instance_.ownColourCount = 1;
    }
    // Puts the global switches back, so a forced level does not leak into the next test.
    void TearDown() override {
        InstanceColoursOn = 0;
        LodByDistance = 1;
        ForcedLodIndex = 4;
        ForcedLodVariant = 0;
    }
    // Draws at distance z and returns the slot whose record got the mark
    // (-1 when none); marks are cleared afterwards.
    int32_t DrawnSlot(Model* model, float z, int32_t draw = 1, int32_t top = 0) {
        instance_.model = model;
        // Element 14 is the z of the translation; translations sit in elements 12 to 14.
        instance_.local.m[14] = z;
        EXPECT_EQ(DrawModelInstance(&instance_, draw, top), 1);
        int32_t found = -1;
        for (uint32_t s = 0; s < model->SlotCount(); ++s) {
            if (!model->recordLists[s]) continue;
            if (test::HandModels::VertexColour(model, int32_t(s)) == kMark) {
                // A second marked slot fails here, since one draw may pick only one record list.
                EXPECT_EQ(found, -1);
                found = int32_t(s);
                // The colour sits 16 bytes into the vertex. Clearing it keeps this mark from being
                // counted by the next draw of the same model.
                std::memset(model->recordLists[s][0].handle.buffer->Bytes() + 16, 0, 4);
            }
        }
        return found;
    }
    test::HandModels models_;
    ModelInstance instance_;
};

TEST_F(DrawInstance, DistanceChoosesTheLevelAndTopDetailIgnoresIt) {
    Model* model = models_.Make(1, 3);
    struct Case {
        float z;
        int32_t draw, top, slot;
    } cases[] = {
        {5, 1, 0, 2}, {10, 1, 0, 2}, {15, 1, 0, 1}, {25, 1, 0, 0}, {30, 1, 0, 0},
        {31, 1, 0, -1},  // beyond the far limit: not drawn
        {31, 1, 1, 2},   // the top detail is drawn anyway
        {5, 0, 0, -1},   // matrices only
    };
    for (const Case& c : cases) EXPECT_EQ(DrawnSlot(model, c.z, c.draw, c.top), c.slot) << c.z;
    // One and two levels.
    Model* one = models_.Make(1, 1);
    // With fewer levels the choice counts down from the finest and stops at slot 0. One level
    // gives slot 0 at both 5 and 25; two levels give slot 1 at 5, then slot 0 at 15 and at 25.
    EXPECT_EQ(DrawnSlot(one, 5), 0);
    EXPECT_EQ(DrawnSlot(one, 25), 0);
    Model* two = models_.Make(1, 2);
    EXPECT_EQ(DrawnSlot(two, 5), 1);
    EXPECT_EQ(DrawnSlot(two, 15), 0);
    EXPECT_EQ(DrawnSlot(two, 25), 0);
}

TEST_F(DrawInstance, GroundRadiusMeasuresFromTheRadius) {
    Model* model = models_.Make(1, 3);
    instance_.groundRadius = 20.0f;
    // Must be the square of groundRadius, 20 x 20 = 400. Both fields are filled by hand here and
    // have to agree.
    instance_.groundRadiusSq = 400.0f;
    instance_.local.m[13] = 100.0f;  // height is ignored
    EXPECT_EQ(DrawnSlot(model, 15), 2);   // inside the radius: d = 0
    EXPECT_EQ(DrawnSlot(model, 35), 1);   // 15 beyond the radius
    EXPECT_EQ(DrawnSlot(model, 51), -1);  // 31 beyond
}

TEST_F(DrawInstance, MissingListsFallBackToLowerLevelsThenVariants) {
    // Two variants, three levels; slot = variant x 3 + level.
    Model* model = models_.Make(2, 3, {true, false, false, false, false, false});
    // The model has two rows, so 3 is treated as row 1. That row is empty, and so are levels 2 and
    // 1 of row 0, which leaves slot 0 as the only list to find.
    instance_.variant = 3;  // damaged
    EXPECT_EQ(DrawnSlot(model, 5), 0);
    Model* damaged = models_.Make(2, 3, {true, true, false, false, true, false});
    EXPECT_EQ(DrawnSlot(damaged, 5), 4);   // level 2 missing in row 1: level 1 of row 1
    EXPECT_EQ(DrawnSlot(damaged, 25), 0);  // level 0 missing in row 1: row 0
    instance_.variant = 0;
    // Row 0 has no level 2 (slot 2), so level 1 in slot 1 is drawn.
    EXPECT_EQ(DrawnSlot(damaged, 5), 1);
    Model* empty = models_.Make(1, 2, {false, false});
    // With no list at all nothing is drawn, yet the draw itself still returns 1, which DrawnSlot
    // checks.
    EXPECT_EQ(DrawnSlot(empty, 5), -1);
}

TEST_F(DrawInstance, DamagedVariantOfAOneRowModelDrawsRowZero) {
    Model* model = models_.Make(1, 3);
    // Beyond both models' rows: the one-row model uses row 0, the two-row model row 1, where level
    // 2 is slot 1 x 3 + 2 = 5.
    instance_.variant = 5;
    EXPECT_EQ(DrawnSlot(model, 5), 2);
    Model* two = models_.Make(2, 3);
    EXPECT_EQ(DrawnSlot(two, 5), 5);
}

TEST_F(DrawInstance, ForcedLevelWhenNotByDistance) {
    Model* model = models_.Make(2, 3);
    LodByDistance = 0;
    struct Case {
        int32_t index, variant, slot;
    } cases[] = {{4, 0, 2}, {0, 0, 0}, {-3, 0, 0}, {1, 1, 4}, {4, 9, 5}};
    // Index and variant are cut to what the model has: index 4 becomes level 2, -3 becomes 0 and
    // variant 9 becomes row 1. So 4, 9 gives slot 1 x 3 + 2 = 5. Distance 1000 is past every limit
    // and must not matter.
    for (const Case& c : cases) {
        ForcedLodIndex = c.index;
        ForcedLodVariant = c.variant;
        EXPECT_EQ(DrawnSlot(model, 1000), c.slot) << c.index << " " << c.variant;
    }
}

// A key with an identity base (every fifth element is on the diagonal) and unit scale. It starts
// at x = tx and moves 2 units along y per unit of time.
PartKey MakeKey(float start, float tx, uint32_t hidden) {
    PartKey k;
    k.startTime = start;
    for (int i = 0; i < 16; ++i) k.baseMatrix[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    k.scale[0] = k.scale[1] = k.scale[2] = 1.0f;
    k.rotationAxis[1] = 1.0f;
    k.translation[0] = tx;
    k.translationRate[1] = 2.0f;
    k.hidden = hidden;
    return k;
}

TEST_F(DrawInstance, HiddenKeySkipsTheRecordButMovesItsParts) {
    Model* model = models_.Make(1, 1);
    ModelPart& part = model->recordLists[0][0].parts[0];
    part.channel = 3;
    part.keyCount = 2;
    // Two keys, starting at 0 and at 1. The time in channel 3 picks one: 0.5 uses the first, 1.5
    // the second, which is hidden.
    part.keys = new PartKey[2]{MakeKey(0.0f, 5.0f, 0), MakeKey(1.0f, 7.0f, 1)};
    instance_.channelTimes[3] = 0.5f;
    EXPECT_EQ(DrawnSlot(model, 5), 0);
    EXPECT_FLOAT_EQ(part.localMatrix.m[12], 5.0f);
    EXPECT_FLOAT_EQ(part.localMatrix.m[13], 1.0f);  // 2 per unit for half a unit
    instance_.channelTimes[3] = 1.5f;
    // Hiding drops the record from the draw, but the part matrices are still worked out, so
    // anything that depends on the part's place stays correct.
    EXPECT_EQ(DrawnSlot(model, 5), -1);  // hidden
    EXPECT_FLOAT_EQ(part.localMatrix.m[12], 7.0f);
    EXPECT_FLOAT_EQ(part.partMatrix.m[12], 7.0f);
    EXPECT_FLOAT_EQ(part.partMatrix.m[14], 5.0f);  // under the instance's root matrix
    // Before the first key's start the time runs from 0.
    instance_.channelTimes[3] = -4.0f;
    DrawnSlot(model, 5);
    // Running backwards from time -4 would give y = 2 x -4 = -8; holding the time at 0 gives 0.
    EXPECT_FLOAT_EQ(part.localMatrix.m[13], 0.0f);
}

TEST_F(DrawInstance, BillboardPartsFaceTheCamera) {
    Model* model = models_.Make(1, 1);
    ModelPart& part = model->recordLists[0][0].parts[0];
    ASSERT_EQ(models_.Device()->CreateMatrix(&part.matrixHandle), kD3dOk);
    part.device = models_.Device();
    // The flag replaces the part's rotation in the matrix sent to the device but keeps its size
    // and position.
    part.flags = kPartFlagBillboard;
    // A part scaled 2, 3, 4 and turned about y.
    part.localMatrix = kIdentityMatrix4;
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    // The rows are the x, y and z axes scaled by 2, 3 and 4 and turned by 0.5 radians, with the
    // translation 1, 2, 3 in the last row.
    Matrix4 m = {{2 * c, 0, -2 * s, 0, 0, 3, 0, 0, 4 * s, 0, 4 * c, 0, 1, 2, 3, 1}};
    part.localMatrix = m;
    // draw = 0 draws no record, but the matrices still reach the device.
    DrawnSlot(model, 5, 0);
    D3dMatrix out;
    ASSERT_EQ(models_.Device()->GetMatrix(part.matrixHandle, &out), kD3dOk);
    // The lengths of the columns of the 3x3 part.
    EXPECT_NEAR(out.m[0], std::sqrt(4 * c * c + 16 * s * s), 1e-5);
    // The y length lands in row 2 and the z length in row 1, so the two axes are exchanged in the
    // result. The elements listed below are exactly the other places of the 3 x 3 part and must be
    // 0.
    EXPECT_NEAR(out.m[9], 3.0f, 1e-5);
    EXPECT_NEAR(out.m[6], std::sqrt(4 * s * s + 16 * c * c), 1e-5);
    for (int i : {1, 2, 4, 5, 8, 10}) EXPECT_EQ(out.m[i], 0.0f) << i;
    EXPECT_FLOAT_EQ(out.m[14], 8.0f);  // 3 + the instance's 5
    // Without the flag the same handle gets the ordinary turned matrix again, whose first element
    // is 2 x cos 0.5, about 1.76.
    part.flags = 0;
    DrawnSlot(model, 5, 0);
    ASSERT_EQ(models_.Device()->GetMatrix(part.matrixHandle, &out), kD3dOk);
    EXPECT_NEAR(out.m[0], 2 * c, 1e-5);
}

TEST_F(DrawInstance, AttachedPartPositionComesFromTheHighestLevel) {
    Model* model = models_.Make(1, 2);
    ModelPart& coarse = model->recordLists[0][0].parts[0];
    ModelPart& fine = model->recordLists[1][0].parts[0];
    coarse.partId = 9;
    // Both levels carry id 9 but only the finer one is shifted in x, so x = 2 in the answer tells
    // which level was used.
    fine.partId = 9;
    fine.localMatrix.m[12] = 2.0f;
    instance_.model = model;
    instance_.local.m[14] = 1000.0f;  // far beyond every limit
    float at[3] = {};
    ASSERT_EQ(GetAttachedPartPosition(&instance_, 9, at), 1);
    EXPECT_FLOAT_EQ(at[0], 2.0f);
    EXPECT_FLOAT_EQ(at[2], 1000.0f);
    // No part has id 4, so there is nothing to attach to and the call returns 0. Id 0 and an
    // instance without a model give 0 in the lines below.
    EXPECT_EQ(DrawAttachedModel(&instance_, 4, at), 0);
    EXPECT_EQ(GetAttachedPartPosition(&instance_, 0, at), 0);
    instance_.model = nullptr;
    EXPECT_EQ(GetAttachedPartPosition(&instance_, 9, at), 0);
}

TEST_F(DrawInstance, FailedLockStopsTheDraw) {
    Model* model = models_.Make(1, 1);
    HostExecuteBuffer* buffer = model->recordLists[0][0].handle.buffer;
    ExecuteBufferDesc desc;
    // The test holds the lock itself, so the draw cannot lock the same buffer to patch it and must
    // return 0. DrawnSlot is not used here because it expects success.
    ASSERT_EQ(buffer->Lock(&desc), kD3dOk);
    instance_.model = model;
    instance_.local.m[14] = 5.0f;
    EXPECT_EQ(DrawModelInstance(&instance_, 1, 0), 0);
    buffer->Unlock();
}

TEST(InstancePatching, PatchesNoMoreThanBothCounts) {
    // Room for four vertices of 32 bytes, each with its colour at byte 16 and its specular colour
    // at byte 20.
    uint8_t bytes[4 * 32];
    std::memset(bytes, 0x11, sizeof bytes);
    const uint32_t colours[3] = {1, 2, 3};
    // The smaller count wins: two vertices against three colours patches two, and below, four
    // vertices against one colour patches one and leaves vertex 1 with its earlier 2.
    EXPECT_EQ(PatchOwnColours(bytes, 2, colours, 3), 2u);
    uint32_t v;
    std::memcpy(&v, bytes + 32 + 16, 4);
    EXPECT_EQ(v, 2u);
    std::memcpy(&v, bytes + 64 + 16, 4);
    EXPECT_EQ(v, 0x11111111u);  // beyond the record's vertices
    EXPECT_EQ(PatchOwnColours(bytes, 4, colours, 1), 1u);
    std::memcpy(&v, bytes + 32 + 16, 4);
    EXPECT_EQ(v, 2u);

    FogController fog;
    fog.start = fog.startSquared = 0.0f;
    fog.end = 1000.0f;
    fog.scale = 1.0f;
    // Entry i holds 0x1000 + i, so a patched colour shows which entry was used. Depth 3 with scale
    // 1 gives 3 x 3 = 9, hence 0x1009; depth 50 gives 2500, which is cut to the last entry,
    // 0x105F.
    for (int i = 0; i < kFogRampSize; ++i) fog.ramp[i] = 0x1000u + uint32_t(i);
    const float positions[2 * 3] = {0, 0, 3, 0, 0, 50};  // depths 3 and 50
    Matrix4 camera = kIdentityMatrix4;
    struct Case {
        int32_t mode;
        uint32_t colour0, specular0, colour1;
    } cases[] = {{1, 0x1009u, 0x11111111u, 0x105Fu}, {2, 0x11111111u, 0x1009u, 0x11111111u},
                 {3, 0xFFFFFFFFu, 0u, 0xFFFFFFFFu}};
    for (const Case& c : cases) {
        // Refilled for each mode, because a mode may leave a field alone. Mode 1 writes the ramp
        // to the colour only, mode 2 to the specular only, and mode 3 sets the colour to all ones
        // and the specular to 0.
        std::memset(bytes, 0x11, sizeof bytes);
        fog.mode = c.mode;
        EXPECT_EQ(PatchFogColours(bytes, 4, positions, 2, camera, fog), 2u);  // only two positions
        uint32_t colour, specular, colour1, colour2;
        std::memcpy(&colour, bytes + 16, 4);
        std::memcpy(&specular, bytes + 20, 4);
        std::memcpy(&colour1, bytes + 32 + 16, 4);
        std::memcpy(&colour2, bytes + 64 + 16, 4);
        EXPECT_EQ(colour, c.colour0) << c.mode;
        EXPECT_EQ(specular, c.specular0) << c.mode;
        EXPECT_EQ(colour1, c.colour1) << c.mode;  // 2500 clamps to entry 95
        EXPECT_EQ(colour2, 0x11111111u) << c.mode;
    }
}

TEST(InstancePatching, TextureFramesNeverDivideByZero) {
    const float inf = INFINITY;
    struct Case {
        float time, frameTime;
        int32_t frames, frame;
    } cases[] = {{0.0f, 0.25f, 4, 0}, {0.3f, 0.25f, 4, 1}, {1.1f, 0.25f, 4, 0}, {1.3f, 0.25f, 4, 1},
                 {0.5f, 0.0f, 4, 0},  {0.5f, -1.0f, 4, 0}, {0.5f, inf, 4, 0},   {-0.6f, 0.25f, 4, 0},
                 {0.6f, 0.25f, 0, 0}, {NAN, 0.25f, 4, 0},  {1e30f, 1e-30f, 3, 0}};
    // The frame is the whole number of frame times passed, wrapped by the frame count: 1.3 / 0.25
    // = 5.2, so 5, and 5 modulo 4 is 1. A zero, negative or infinite frame time, a negative time
    // and a zero count all give frame 0.
    for (const Case& c : cases) {
        const int32_t f = TextureAnimationFrame(c.time, c.frameTime, c.frames);
        EXPECT_GE(f, 0);
        // Comparisons with NaN are false, so NaN skips the exact check just as the huge time does.
        // Both are held only to the valid range.
        if (c.time < 1e29f) {
            EXPECT_EQ(f, c.frame) << c.time << " " << c.frameTime << " " << c.frames;
        }
        // With no frames there is no upper bound to check, and the answer is 0.
        if (c.frames > 0) {
            EXPECT_LT(f, c.frames);
        }
    }
}

TEST(ModelAlpha, SetAlphaWritesTheTopByteOfRowZero) {
    test::HandModels models;
    Model* model = models.Make(2, 2);
    model->SetAlpha(0.5f);
    EXPECT_EQ(model->translucent, 1u);
    // 0.5 x 255 = 127.5 is cut to 127 and goes in the top byte. Slots 0 and 1 are the two levels
    // of row 0, and vertex 2 shows that the change is not limited to the first vertex.
    EXPECT_EQ(test::HandModels::VertexColour(model, 0, 2), 127u << 24);
    EXPECT_EQ(test::HandModels::VertexColour(model, 1, 0), 127u << 24);
    EXPECT_EQ(test::HandModels::VertexColour(model, 2, 0), 0u);  // variant row 1 untouched
    EXPECT_EQ(Model::SetVertexAlpha(nullptr, 1.0f), 0);
    // A model without levels has no vertices to change, but it is still marked translucent.
    Model* none = models.Make(1, 0);
    none->SetAlpha(0.2f);
    EXPECT_EQ(none->translucent, 1u);
}

}  // namespace
}  // namespace velmora
