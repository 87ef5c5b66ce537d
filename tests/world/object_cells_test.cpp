// Object sector cells, their cache files, and the shapes made from them.
#include "world/object_cells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/unit_data.h"
#include "host/system/message_box.h"
#include "render/instance/model_instance.h"
#include "render/math/matrix_builders.h"
#include "world/model_manager.h"
#include "render/model/model_records.h"
#include "world/cache_stamp.h"
#include "world/cell_objects.h"
#include "shape_model_fixture.h"
#include "support/sector_cache_writer.h"
#include "world/cell_set.h"
#include "world/collision_data.h"
#include "world/collision_shape.h"
#include "world/world_loading.h"
#include "world_file_fixture.h"

namespace velmora {
namespace {

using test::CellSetEncoding;
using test::ObjectCellsFileWriter;

constexpr int32_t CellKey(int32_t column, int32_t row) { return SectorKey(column, row); }
// The world position of a point inside sector (column, row), `d` past its corner.
float At(int32_t index, float d = 10.0f) { return -150000.0f + 64.0f * float(index) + d; }

// Places models in a temporary world folder and collects message box texts in reports. The folder
// name, the view switch and the message box answerer are global, so SetUp sets them for each test
// and TearDown clears them.
class ObjectCellsTest : public test::WorldFileFixture {
protected:
    void SetUp() override {
        WorldFileFixture::SetUp();
        ASSERT_TRUE(GameFileSystem()->MakeDirectory("worlds"));
        ASSERT_TRUE(GameFileSystem()->MakeDirectory("worlds\\cells"));
        WorldDirectory = "worlds\\cells";
        AlternateViewSwitch = 0;
        // The answerer keeps the text and returns 1 at once. It captures this, so TearDown must
        // remove it before the fixture goes away.
        SetHeadlessMessageBoxAnswerer([this](const char* text, const char*, uint32_t) {
            reports.push_back(text ? text : "");
            return 1;
        });
    }
    void TearDown() override {
        for (auto& i : instances_) FreeObjectCells(i.get());
        SetHeadlessMessageBoxAnswerer(nullptr);
        AlternateViewSwitch = 0;
        WorldDirectory.clear();
        WorldFileFixture::TearDown();
    }
    ModelInstance* Place(Model* model, float x, float y, float z, float scale = 1.0f) {
        instances_.push_back(std::make_unique<ModelInstance>());
        ModelInstance* i = instances_.back().get();
        i->model = model;
        const float pos[3] = {x, y, z}, angles[3] = {0, 0, 0}, scales[3] = {scale, scale, scale};
        BuildScaledMatrixXYZ(pos, angles, scales, &i->local);
        return i;
    }
    // Copies the slots as they are, with repeated keys and kNoSectorKey in unused ones; an
    // instance without cells gives an empty list.
    static std::vector<int32_t> Keys(const ModelInstance* i) {
        std::vector<int32_t> keys;
        if (i->cells)
            for (int32_t k = 0; k < i->cells->Count(); ++k) keys.push_back(i->cells->Key(k));
        return keys;
    }

    test::ShapeModels models;
    std::vector<std::string> reports;
    std::vector<std::unique_ptr<ModelInstance>> instances_;
};

TEST_F(ObjectCellsTest, VertexSectorsAndThoseStrictlyInsideTheirRectangle) {
    // Vertices in sectors (10, 5) and (12, 5) only: (11, 5) lies on the
    // rectangle's border row and is left out.
    Model* thin = models.Make("thin", {{0, 0, 0}, {1, 0, 0}, {128, 0, 1}}, {{0, 1, 2}});
    // The placement is 10 units past the corner of sector (10, 5). The vertex at x 128 is then 138
    // past it, and 138 / 64 gives 2 whole sectors, so column 12; the vertex at z 1 stays in row 5.
    ModelInstance* a = Place(thin, At(10), 0, At(5));
    SectorBounds bounds;
    ComputeObjectCells(a, &bounds);
    ASSERT_NE(a->cells, nullptr);
    EXPECT_TRUE(a->cells->Contains(CellKey(10, 5)));
    EXPECT_TRUE(a->cells->Contains(CellKey(12, 5)));
    EXPECT_FALSE(a->cells->Contains(CellKey(11, 5)));
    // The bounds are lowest column, lowest row, highest column, highest row.
    EXPECT_EQ(bounds.values[0], 10);
    EXPECT_EQ(bounds.values[1], 5);
    EXPECT_EQ(bounds.values[2], 12);
    EXPECT_EQ(bounds.values[3], 5);
    // A model spanning (10, 4) .. (12, 6) also takes the sector between.
    Model* wide = models.Make("wide", {{0, 0, 0}, {128, 0, 0}, {0, 0, 128}, {128, 0, 128}}, {{0, 1, 2}, {1, 3, 2}});
    ModelInstance* b = Place(wide, At(10), 0, At(4));
    ComputeObjectCells(b, nullptr);
    ASSERT_NE(b->cells, nullptr);
    EXPECT_TRUE(b->cells->Contains(CellKey(11, 5)));
    EXPECT_FALSE(b->cells->Contains(CellKey(11, 4)));  // a border sector without a vertex
    // The four corner sectors (10, 4), (12, 4), (10, 6) and (12, 6) hold vertices; (11, 5) is the
    // one strictly inside.
    EXPECT_EQ(b->cells->Count(), 5);
    // Radii from the placement's position.
    EXPECT_NEAR(b->groundRadius, std::sqrt(2.0f) * 128, 1e-2f);
    EXPECT_NEAR(b->groundRadiusSq, b->groundRadius * b->groundRadius, 1e-1f);
    // The model lies flat at the placement's height, so its farthest vertex is equally far on the
    // ground and in space.
    EXPECT_NEAR(b->sphereRadius, b->groundRadius, 1e-2f);
}

TEST_F(ObjectCellsTest, ASingleSectorModelHoldsItsKeyInTwoSlots) {
    ModelInstance* i = Place(models.Pyramid("peak", 2, 3), At(7, 30), 0, At(9, 30));
    ComputeObjectCells(i, nullptr);
    // At 30 units past the corner and with a half width of 2, the model covers 28 to 32 of the
    // sector's 64. The repeated key is part of the stored form, and Count includes the two unused
    // slots.
    EXPECT_EQ(Keys(i), (std::vector<int32_t>{CellKey(7, 9), CellKey(7, 9), kNoSectorKey, kNoSectorKey}));
}

TEST_F(ObjectCellsTest, TheCacheIsUsedOnlyForTheSameMatrix) {
    Model* peak = models.Pyramid("peak", 20, 30);
    ModelInstance* i = Place(peak, 500, 0, 300);
    const int32_t before = ObjectCellComputeCount;
    ComputeObjectCells(i, nullptr);
    EXPECT_EQ(ObjectCellComputeCount, before + 1);
    const std::vector<int32_t> keys = Keys(i);
    const float radius = i->groundRadius;
    ASSERT_TRUE(GameFileSystem()->IsLooseFileReadable(ObjectCellsFileName(*i).c_str()));
    // Read back: the same cells and radii without a computation.
    i->groundRadius = 0;
    ComputeObjectCells(i, nullptr);
    EXPECT_EQ(ObjectCellComputeCount, before + 1);
    EXPECT_EQ(Keys(i), keys);
    EXPECT_EQ(i->groundRadius, radius);
    // Any change of the matrix, even one the file name does not show.
    i->local.m[13] += 0.5f;
    // Entry 13 is the height, which the name leaves out: the old file is found, its matrix
    // differs, and it is replaced. The next call reads the new file, so the count stays at before
    // + 2.
    ComputeObjectCells(i, nullptr);
    EXPECT_EQ(ObjectCellComputeCount, before + 2);
    ComputeObjectCells(i, nullptr);
    EXPECT_EQ(ObjectCellComputeCount, before + 2);
}

TEST_F(ObjectCellsTest, NeighboursAtX4096And4097ShareAFileAndRecompute) {
    Model* peak = models.Pyramid("peak", 2, 3);
    ModelInstance* a = Place(peak, 4096, 0, 0);
    ModelInstance* b = Place(peak, 4097, 0, 0);
    // Three hex digits each for x and z: 4096 is 0x1000 and 4097 is 0x1001, both cut to 100.
    // Further down, 70000 is 0x11170 and gives 111, while -1 gives fff and 5.5 is cut to 005.
    EXPECT_EQ(ObjectCellsFileName(*a), "worlds\\cells\\100000pk.sec");
    EXPECT_EQ(ObjectCellsFileName(*a), ObjectCellsFileName(*b));
    EXPECT_EQ(ObjectCellsFileName(*Place(peak, -1, 0, 5.5f)), "worlds\\cells\\fff005pk.sec");
    EXPECT_EQ(ObjectCellsFileName(*Place(peak, 70000, 0, 0x12)), "worlds\\cells\\111012pk.sec");
    const int32_t before = ObjectCellComputeCount;
    for (ModelInstance* i : {a, b, a, b}) ComputeObjectCells(i, nullptr);
    // The first call finds no file and each later one the other placement's matrix, so all four
    // compute. Sharing a name costs time, but the other's cells are not taken.
    EXPECT_EQ(ObjectCellComputeCount, before + 4);
}

TEST_F(ObjectCellsTest, TheAlternateViewWritesButNeverReads) {
    ModelInstance* i = Place(models.Pyramid("peak", 2, 3), 10, 0, 10);
    AlternateViewSwitch = 1;
    const int32_t before = ObjectCellComputeCount;
    ComputeObjectCells(i, nullptr);
    ComputeObjectCells(i, nullptr);
    EXPECT_EQ(ObjectCellComputeCount, before + 2);
    EXPECT_TRUE(GameFileSystem()->IsLooseFileReadable(ObjectCellsFileName(*i).c_str()));
    AlternateViewSwitch = 0;
    ComputeObjectCells(i, nullptr);
    // The file written under the alternate view is accepted by the normal one, so nothing is
    // computed.
    EXPECT_EQ(ObjectCellComputeCount, before + 2);
}

TEST_F(ObjectCellsTest, AHugelyScaledPlacementKeepsItsVertexSectorsAndReports) {
    // The base runs from -100000 to 100000, which is 200000 / 64 = 3125 sectors a side, or nearly
    // ten million in the rectangle.
    ModelInstance* i = Place(models.Pyramid("peak", 1, 1), 0, 0, 0, 100000.0f);
    ComputeObjectCells(i, nullptr);
    ASSERT_NE(i->cells, nullptr);
    // Only the sectors of the vertices are kept, at most one for each of the pyramid's five; the
    // inner ones are left out and one message is shown.
    EXPECT_LE(i->cells->Count(), 5);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("sectors"), std::string::npos) << reports[0];
}

TEST_F(ObjectCellsTest, AModelWithoutGeometryHasNoCells) {
    ModelInstance* i = Place(models.Make("empty", {}, {}), 0, 0, 0);
    ComputeObjectCells(i, nullptr);
    // No geometry leaves the pointer null, not an empty set, so users of cells must check it, as
    // Keys does.
    EXPECT_EQ(i->cells, nullptr);
    ModelInstance* none = Place(nullptr, 0, 0, 0);
    ComputeObjectCells(none, nullptr);
    EXPECT_EQ(none->cells, nullptr);
}

// The reader over the writer's files: every encoding is taken, and the
// plain layout without the stamp; damage, another matrix or another
// fingerprint is refused.
TEST(ObjectCellsFileTest, ReaderTable) {
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    float other[16];
    std::copy(m, m + 16, other);
    // A thousandth in one entry is enough to refuse the record.
    other[13] = -0.0f + 6.0f + 1e-3f;
    const uint64_t print = 0xABCDEF;
    // Gives a sound record by default; a row breaks it by calling a setter again, which replaces
    // the earlier value. The radii 5, 4 and 16 are sphere, ground and ground squared.
    auto file = [&](CellSetEncoding e, std::vector<int32_t> keys) {
        return ObjectCellsFileWriter().Matrix(m).Cells(e, keys).Bounds(1, 2, 3, 4).Radii(5, 4, 16);
    };
    // Five keys are more than the four-slot form can hold, and they stand in rising order, row
    // before column, which the array form requires; the unsorted row swaps the first two.
    const std::vector<int32_t> five = {CellKey(1, 1), CellKey(2, 1), CellKey(3, 1), CellKey(1, 2), CellKey(2, 2)};
    // keys counts slots, so two equal keys in the four-slot form read as 4. stamped says whether
    // the bytes end with a stamp; without one a record is still accepted if its matrix fits,
    // unlike the model caches, where that is stale.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const float* matrix;
        bool ok;
        size_t keys;
        bool stamped = true;
    } rows[] = {
        {"one key", file(CellSetEncoding::kOne, {CellKey(1, 1)}).Bytes(print), m, true, 1},
        {"four slots", file(CellSetEncoding::kFour, {CellKey(1, 1), CellKey(1, 1)}).Bytes(print), m, true, 4},
        {"array", file(CellSetEncoding::kArray, five).Bytes(print), m, true, 5},
        {"other matrix", file(CellSetEncoding::kOne, {CellKey(1, 1)}).Bytes(print), other, false, 0},
        {"no stamp", file(CellSetEncoding::kOne, {CellKey(1, 1)}).Bytes(), m, true, 1, false},
        {"no stamp, an array", file(CellSetEncoding::kArray, five).Bytes(), m, true, 5, false},
        {"no stamp, other matrix", file(CellSetEncoding::kOne, {CellKey(1, 1)}).Bytes(), other, false, 0, false},
        {"a cut stamp", [&] {
             std::vector<uint8_t> b = file(CellSetEncoding::kOne, {CellKey(1, 1)}).Bytes(print);
             b.resize(b.size() - 4);
             return b;
         }(), m, false, 0},
        {"other fingerprint", file(CellSetEncoding::kOne, {CellKey(1, 1)}).Bytes(print + 1), m, false, 0},
        {"wrong magic", file(CellSetEncoding::kOne, {CellKey(1, 1)}).Magic(0x12345678).Bytes(print), m, false, 0},
        {"unsorted array", file(CellSetEncoding::kArray, {CellKey(2, 1), CellKey(1, 1), CellKey(3, 1), CellKey(1, 2), CellKey(2, 2)}).Bytes(print),
         m, false, 0},
        {"negative count", file(CellSetEncoding::kArray, five).Cells(CellSetEncoding::kArray, five, -5).Bytes(print),
         m, false, 0},
        {"count past the file",
         file(CellSetEncoding::kArray, five).Cells(CellSetEncoding::kArray, five, 30000).Bytes(print), m, false, 0},
        {"infinite radius", file(CellSetEncoding::kOne, {CellKey(1, 1)}).Radii(INFINITY, 4, 16).Bytes(print), m, false, 0},
        {"not a number", file(CellSetEncoding::kOne, {CellKey(1, 1)}).Radii(5, NAN, 16).Bytes(print), m, false, 0},
        {"negative radius", file(CellSetEncoding::kOne, {CellKey(1, 1)}).Radii(5, 4, -16).Bytes(print), m, false, 0},
    };
    for (const auto& r : rows) {
        ObjectCellsRecord record;
        EXPECT_EQ(ParseObjectCells(r.bytes, r.matrix, print, &record), r.ok) << r.what;
        if (!r.ok) continue;
        EXPECT_EQ(record.keys.size(), r.keys) << r.what;
        EXPECT_EQ(record.bounds.values[2], 3);
        EXPECT_EQ(record.xzRadius, 4.0f);
        // Cut anywhere it is refused, except where the stamp begins: the
        // rest is a whole file of the plain layout.
        const std::vector<uint8_t>& cut = r.bytes;
        // Where the record ends and the stamp begins; for an unstamped row this is the full size,
        // which the loop never reaches.
        const size_t dataEnd = cut.size() - (r.stamped ? kCacheStampBytes : 0);
        for (size_t n = 0; n < cut.size(); n += 7) {
            EXPECT_EQ(ParseObjectCells(std::vector<uint8_t>(cut.begin(), cut.begin() + long(n)), m, print, &record),
                      n == dataEnd)
                << r.what << " cut at " << n;
        }
        // The loop steps by 7 and meets dataEnd only when that is a multiple of 7, so the cut at
        // exactly that length is tested again here.
        if (r.stamped) {
            EXPECT_TRUE(ParseObjectCells(std::vector<uint8_t>(cut.begin(), cut.begin() + long(dataEnd)), m, print,
                                         &record))
                << r.what;
        }
    }
}

TEST_F(ObjectCellsTest, TheWrittenFileIsTheWritersLayout) {
    ModelInstance* i = Place(models.Pyramid("peak", 2, 3), At(7, 30), 0, At(9, 30));
    SectorBounds bounds;
    ComputeObjectCells(i, &bounds);
    const Matrix4 world = InstanceWorldMatrix(*i);
    const std::vector<uint8_t> golden = ObjectCellsFileWriter()
                                            .Matrix(world.m)
                                            .Cells(CellSetEncoding::kFour, {CellKey(7, 9), CellKey(7, 9)})
                                            .Bounds(7, 9, 7, 9)
                                            .Radii(i->sphereRadius, i->groundRadius, i->groundRadiusSq)
                                            .Bytes(ObjectCellsFingerprint(*i));
    EXPECT_EQ(Get(ObjectCellsFileName(*i)), golden);
}

// Mountains: the cut at the gate height gives the outline; a mountain
// whose top is below it has none and is not tall.
TEST_F(ObjectCellsTest, AMountainBelowTheGateHeightIsNotTall) {
    Model* hill = models.Pyramid("hill", 40, 60);
    ModelManager bank;
    // The hill is 60 high: 30 cuts it and 70 passes over the top. Both rounds use one bank, which
    // still ends with a single entry since the model is the same.
    for (float height : {30.0f, 70.0f}) {
        SCOPED_TRACE(height);
        ModelInstance* i = Place(hill, 1000, 0, 1000);
        WorldCollider* made = nullptr;
        MakeMountainShape(&bank, i, height, &made, nullptr);
        auto* shape = dynamic_cast<ObjectCollisionShape*>(made);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->tall, height < 60 ? 1u : 0u);
        EXPECT_EQ(shape->parts.empty(), height >= 60);
        // At height 30 the base half width of 40 has shrunk to 40 * (1 - 30 / 60) = 20, so the
        // outline runs from 980 to 1020.
        if (!shape->parts.empty()) {
            // The cut of the pyramid at half its height, in the world.
            EXPECT_NEAR(shape->parts[0].box[0], 1000 - 20, 0.5f);
            EXPECT_NEAR(shape->parts[0].box[2], 1000 + 20, 0.5f);
        }
        EXPECT_EQ(shape->category, kCategoryMountain);
        // The shape's own box is built from the ground radius, so it does not depend on the cut.
        EXPECT_FLOAT_EQ(shape->box[0], 1000 - i->groundRadius);
        // The caller owns the collider that MakeMountainShape hands back.
        delete made;
    }
    EXPECT_EQ(bank.Count(), 1);
}

TEST_F(ObjectCellsTest, GridParametersAlongTheLongerSide) {
    Model* block = models.Box("block", {-10, 0, -2}, {10, 4, 2});
    ModelManager bank;
    // cells is the longer side in the world divided by cellFactor, at least 1 and limited by most
    // unless that is 0; cellSize is the model's 20 units over cells. With scale 2 and factor 4, 40
    // / 4 gives 10 cells of 2, and a limit of 6 gives 6 cells of 20 / 6.
    const struct {
        float scale;
        float cellFactor;
        int32_t most;
        int32_t cells;
        float cellSize;
    } rows[] = {
        {1, 4, 64, 5, 4},   // 20 / 4 cells along x
        {2, 4, 64, 10, 2},  // 40 long in the world: the model's 20 in 10 cells
        {2, 4, 6, 6, 20.0f / 6},
        {1, 40, 64, 1, 20},  // shorter than one cell factor: one cell
        {1, 4, 0, 5, 4},     // no limit
    };
    for (const auto& r : rows) {
        ModelInstance* i = Place(block, 0, 0, 0, r.scale);
        // A fresh bank for each row, because a bank keeps the larger placement of a model: the
        // scale 1 rows after scale 2 would get the wrong entry.
        ModelManager b;
        ASSERT_EQ(b.AddModel(i, 0, &block->recordLists[0][0].handle), 1);
        const GridParams p = ComputeGridParams(b.Entry(0), r.cellFactor, 2.0f, r.most);
        EXPECT_EQ(p.cells, r.cells) << r.scale << " " << r.cellFactor;
        EXPECT_NEAR(p.cellSize, r.cellSize, 1e-4f);
        // The height step of 2 is divided by the scale to apply to the unscaled model, so scale 2
        // gives 1.
        EXPECT_NEAR(p.heightScale, 2.0f / r.scale, 1e-4f);
    }
}

}  // namespace
}  // namespace velmora
