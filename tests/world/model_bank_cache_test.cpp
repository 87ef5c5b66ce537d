// The model banks with a cache folder: shapes built once and then read from
// their ".H" files, slicer cuts from ".m" and ".p" files; damaged, stale and
// misplaced files are rebuilt and rewritten; a folder that cannot be written
// keeps everything in memory.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "render/instance/model_instance.h"
#include "render/math/matrix_builders.h"
#include "world/model_cache_name.h"
#include "world/model_manager.h"
#include "render/model/model_records.h"
#include "shape_model_fixture.h"
#include "world/collision_data.h"
#include "world_file_fixture.h"

namespace velmora {
namespace {

class ModelBankCacheTest : public test::WorldFileFixture {
protected:
    void SetUp() override {
        WorldFileFixture::SetUp();
        ASSERT_TRUE(GameFileSystem()->MakeDirectory("worlds"));
        ASSERT_TRUE(GameFileSystem()->MakeDirectory("worlds\\bank"));
        pyramid_ = models_.Pyramid("tall_pyramid", 10, 15);
        box_ = models_.Box("box", {-4, 0, -4}, {4, 6, 4});
        ASSERT_NE(pyramid_, nullptr);
        ASSERT_NE(box_, nullptr);
    }
    ModelInstance* Place(Model* model, float x, float y, float z, float scale = 1.0f) {
        instances_.push_back(std::make_unique<ModelInstance>());
        ModelInstance* i = instances_.back().get();
        i->model = model;
        const float pos[3] = {x, y, z}, angles[3] = {0, 0, 0}, scales[3] = {scale, scale, scale};
        BuildScaledMatrixXYZ(pos, angles, scales, &i->local);
        return i;
    }
    static const ExecuteBufferHandle* Buffer(Model* model) { return &model->recordLists[0][0].handle; }
    // A bank of the pyramid (kind 0) and the box (kind 10), built.
    std::unique_ptr<ModelManager> BuiltBank(const char* folder) {
        auto bank = std::make_unique<ModelManager>(1);
        bank->SetName(folder);
        bank->AddModel(Place(pyramid_, 100, 0, 100, 2.0f), 0, Buffer(pyramid_));
        bank->AddModel(Place(box_, 300, 0, 100), 10, Buffer(box_));
        bank->LoadOrBuildShapes(BuildMountainGrid);
        return bank;
    }
    static std::vector<float> Samples(const HeightGrid* g) {
        std::vector<float> s;
        for (int32_t r = 0; g && r < g->rows; ++r)
            for (int32_t c = 0; c < g->columns; ++c) s.push_back(g->GetSample(c, r));
        return s;
    }

    test::ShapeModels models_;
    Model* pyramid_ = nullptr;
    Model* box_ = nullptr;
    std::vector<std::unique_ptr<ModelInstance>> instances_;
};

TEST_F(ModelBankCacheTest, TheLargerPlacementMakesTheEntryWhicheverComesFirst) {
    for (bool largeFirst : {false, true}) {
        ModelManager bank;
        ModelInstance* small = Place(pyramid_, 0, 0, 0, 1.0f);
        ModelInstance* large = Place(pyramid_, 50, 0, 0, std::sqrt(2.0f));
        for (ModelInstance* i : largeFirst ? std::vector{large, small} : std::vector{small, large})
            ASSERT_EQ(bank.AddModel(i, 3, Buffer(pyramid_)), 1);
        ASSERT_EQ(bank.Count(), 1);
        EXPECT_NEAR(bank.Entry(0).scaleKey, 2.0f, 1e-5f);
        EXPECT_EQ(bank.Entry(0).instance->local.m[12], 50.0f);
        EXPECT_EQ(bank.FindModel("TALL_PYRAMID", 3), 0);
    }
}

TEST_F(ModelBankCacheTest, ShapesAreBuiltOnceThenReadFromTheirFiles) {
    const uint32_t built = TheModelBankCounters.gridsBuilt;
    std::unique_ptr<ModelManager> first = BuiltBank("worlds\\bank");
    EXPECT_EQ(TheModelBankCounters.gridsBuilt, built + 2);
    ASSERT_NE(first->GetShape(0), nullptr);
    ASSERT_NE(first->GetShape(1), nullptr);
    // The last eight characters of the name, ".H" and the kind in hex.
    EXPECT_TRUE(dir.Exists("worlds/bank/_pyramid.H0"));
    EXPECT_TRUE(dir.Exists("worlds/bank/box.Ha"));
    const std::string sound = dir.Read("worlds/bank/_pyramid.H0");

    std::unique_ptr<ModelManager> second = BuiltBank("worlds\\bank\\");
    EXPECT_EQ(TheModelBankCounters.gridsBuilt, built + 2) << "both read from their files";
    EXPECT_EQ(Samples(second->GetShape(0)), Samples(first->GetShape(0)));
    EXPECT_EQ(Samples(second->GetShape(1)), Samples(first->GetShape(1)));
    EXPECT_EQ(second->GetShape(0)->typeTag, first->GetShape(0)->typeTag);

    // Damaged (a sample changed), stale (made from other vertices) or not a
    // cache file at all: rebuilt and rewritten.
    std::string damaged = sound;
    damaged[damaged.size() - 40] ^= 0x10;
    std::string foreign = sound;
    foreign[0] = 'X';
    for (const std::string& bytes : {damaged, foreign, sound.substr(0, 20)}) {
        dir.Write("worlds/bank/_pyramid.H0", bytes);
        const uint32_t before = TheModelBankCounters.gridsBuilt;
        std::unique_ptr<ModelManager> again = BuiltBank("worlds\\bank");
        EXPECT_EQ(TheModelBankCounters.gridsBuilt, before + 1);
        EXPECT_EQ(dir.Read("worlds/bank/_pyramid.H0"), sound);
    }
    // Another model under the same name: its own grid, not the file's.
    test::ShapeModels others;
    pyramid_ = others.Pyramid("tall_pyramid", 10, 30);
    const uint32_t before = TheModelBankCounters.gridsBuilt;
    std::unique_ptr<ModelManager> changed = BuiltBank("worlds\\bank");
    EXPECT_EQ(TheModelBankCounters.gridsBuilt, before + 1);
    EXPECT_NE(dir.Read("worlds/bank/_pyramid.H0"), sound);
    EXPECT_NE(Samples(changed->GetShape(0)), Samples(first->GetShape(0)));
}

TEST_F(ModelBankCacheTest, AFolderThatCannotBeWrittenKeepsTheShapesInMemory) {
    // A file holds the folder's name, so the folder cannot be made.
    dir.Write("worlds/missing", "not a folder");
    const uint32_t built = TheModelBankCounters.gridsBuilt;
    for (int load = 0; load < 2; ++load) {
        std::unique_ptr<ModelManager> bank = BuiltBank("worlds\\missing");
        EXPECT_NE(bank->GetShape(0), nullptr);
        EXPECT_NE(bank->GetShape(1), nullptr);
    }
    EXPECT_EQ(TheModelBankCounters.gridsBuilt, built + 4);
    EXPECT_EQ(dir.Read("worlds/missing"), "not a folder");
    // No folder at all: no file is looked for.
    std::unique_ptr<ModelManager> bank = BuiltBank(nullptr);
    EXPECT_EQ(TheModelBankCounters.gridsBuilt, built + 6);
}

TEST_F(ModelBankCacheTest, CutsAreReadFromTheirFilesUntilThePlacementMoves) {
    ModelManager bank(1);
    bank.SetName("worlds\\bank");
    ModelInstance* hill = Place(pyramid_, 300.7f, 0, -2.0f, 2.0f);
    const uint32_t cuts = TheModelBankCounters.slicesCut;
    OutlineList first;
    ASSERT_EQ(bank.GetMCollider(hill, Buffer(pyramid_), 10.0f, &first), 1);
    EXPECT_EQ(TheModelBankCounters.slicesCut, cuts + 1);
    ASSERT_EQ(first.Count(), 1);
    // Scale 2: S = 6, times 8 = 48 = 0x30.
    const std::string name = "worlds/bank/012cfffe.m30";
    ASSERT_TRUE(dir.Exists(name));
    const std::string sound = dir.Read(name);

    OutlineList again;
    ASSERT_EQ(bank.GetMCollider(hill, Buffer(pyramid_), 10.0f, &again), 1);
    EXPECT_EQ(TheModelBankCounters.slicesCut, cuts + 1) << "read from the file";
    ASSERT_EQ(again.Count(), 1);
    ASSERT_EQ(again.outlines[0].Count(), first.outlines[0].Count());
    for (int32_t i = 0; i < first.outlines[0].Count(); ++i) {
        EXPECT_EQ(again.outlines[0].points[size_t(i)].x, first.outlines[0].points[size_t(i)].x);
        EXPECT_EQ(again.outlines[0].points[size_t(i)].z, first.outlines[0].points[size_t(i)].z);
    }
    // Cut at another height: the same file name, rebuilt.
    ASSERT_EQ(bank.GetMCollider(hill, Buffer(pyramid_), 20.0f, &again), 1);
    EXPECT_EQ(TheModelBankCounters.slicesCut, cuts + 2);
    ASSERT_EQ(bank.GetMCollider(hill, Buffer(pyramid_), 10.0f, &again), 1);
    EXPECT_EQ(TheModelBankCounters.slicesCut, cuts + 3);
    EXPECT_EQ(dir.Read(name), sound);
    // Moved up: the name stays, the matrix differs, the file is rewritten.
    ModelInstance* raised = Place(pyramid_, 300.7f, 5.0f, -2.0f, 2.0f);
    EXPECT_EQ(BuildCacheName(raised->local.m, ".m"), "012cfffe.m30");
    ASSERT_EQ(bank.GetMCollider(raised, Buffer(pyramid_), 10.0f, &again), 1);
    EXPECT_EQ(TheModelBankCounters.slicesCut, cuts + 4);
    EXPECT_NE(dir.Read(name), sound);

    // The ledge slicer's points: the same rule with ".p".
    ModelInstance* ledge = Place(box_, 64.0f, 0, 64.0f);
    std::vector<GridPoint> points, read;
    ASSERT_EQ(bank.GetPCollider(ledge, Buffer(box_), 3.0f, &points), 1);
    EXPECT_EQ(TheModelBankCounters.slicesCut, cuts + 5);
    const std::string pName = "worlds/bank/" + BuildCacheName(ledge->local.m, ".p");
    EXPECT_TRUE(dir.Exists(pName));
    ASSERT_EQ(bank.GetPCollider(ledge, Buffer(box_), 3.0f, &read), 1);
    EXPECT_EQ(TheModelBankCounters.slicesCut, cuts + 5);
    ASSERT_EQ(read.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i) EXPECT_EQ(read[i].x, points[i].x);
}

}  // namespace
}  // namespace velmora
