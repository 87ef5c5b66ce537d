// Model tables: loading into a slot, sharing by base name, the converted
// form on the second load, the ground's materials and the teardown.
#include <strings.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "model_fixture.h"
#include "host/d3d/host_material.h"
#include "platform/file/file_observer.h"
#include "platform/file/file_system.h"
#include "render/material/ground_materials.h"
#include "render/material/material_record.h"
#include "render/model/model_converter.h"
#include "render/model/model_list.h"
#include "render/model/model_slots.h"
#include "scene/render_scene.h"
#include "render/texture/texture_record.h"
#include "render/material/ground_textures.h"
#include "support/numbered_name.h"

namespace velmora {
namespace {

class ModelSlotsTest : public ModelTest {
protected:
    void TearDown() override {
        for (Model** t : {table_, static_cast<Model**>(WorldModelTable)}) {
            const int32_t n = t == table_ ? kSize : kWorldModelCount;
            FreeModelTable(t, n);
        }
        ModelTexturesOff = 0;
        ModelTest::TearDown();
    }
    Model* LoadInto(const char* name, int32_t slot, int32_t lodRow = 1, uint32_t kind = kModelKindUF,
                    int32_t subkind = 0) {
        Model* m = LoadUnitModel(name, slot, table_, kSize, lodRow, kind, subkind);
        EXPECT_EQ(GameFileSystem()->OpenFileCount(), 0u);
        return m;
    }
    static constexpr int32_t kSize = 6;
    Model* table_[kSize] = {};
};

TEST_F(ModelSlotsTest, NamesDifferingInCaseShareOneModelFreedOnce) {
    CreateDisplay(false, 16);
    WriteUnt("cube", CubeModel());
    Model* first = LoadInto("cube.unt", 0);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->name, "cube");
    EXPECT_EQ(LoadInto("CUBE.UNT", 3), first);
    EXPECT_EQ(LoadInto("somewhere\\Cube.unt", 4), first);
    EXPECT_EQ(GlobalModelList.count, 1u);
    FreeModelTable(table_, kSize);
    for (Model* m : table_) EXPECT_EQ(m, nullptr);
    EXPECT_EQ(GlobalModelList.count, 0u);
    EXPECT_TRUE(gReports.empty()) << gReports[0];
}

TEST_F(ModelSlotsTest, AFirstLoadConvertsAndTheNextReadsTheGeo) {
    CreateDisplay(true);
    WriteUnt("cube", CubeModel());
    ASSERT_NE(LoadInto("cube.unt", 1), nullptr);
    EXPECT_TRUE(Exists("models/units/cube.geo"));
    EXPECT_TRUE(Exists("models/units/cube_skin.mat"));
    FreeModelTable(table_, kSize);
    FreeAll();
    std::filesystem::remove(dir_ / "models/units/cube.unt");
    Model* again = LoadInto("cube.unt", 1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->recordCounts[0], 1u);
    EXPECT_TRUE(gReports.empty()) << gReports[0];
}

TEST_F(ModelSlotsTest, TheCallersLodRowHoldsAndEmptyOrFilledSlotsAreLeft) {
    CreateDisplay(false, 16);
    ModelDesc cube = CubeModel();
    cube.lodRow = 0;
    WriteUnt("cube", cube);
    Model* model = LoadInto("cube.unt", 2, 3);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->lodRow, 3);
    WriteUnt("pyramid", PyramidModel());
    EXPECT_EQ(LoadInto("pyramid.unt", 2), model);  // a filled slot stays
    EXPECT_EQ(LoadInto("", 1), nullptr);
    EXPECT_EQ(LoadInto(nullptr, 1), nullptr);
    EXPECT_EQ(GlobalModelList.count, 1u);
    EXPECT_TRUE(gReports.empty()) << gReports[0];
}

TEST_F(ModelSlotsTest, ASlotOutsideTheTableIsReportedAndNothingStored) {
    CreateDisplay(false, 16);
    WriteUnt("cube", CubeModel());
    for (int32_t slot : {-1, kSize, 1000}) {
        gReports.clear();
        EXPECT_EQ(LoadUnitModel("cube.unt", slot, table_, kSize, 1, kModelKindUF, 0), nullptr);
        ASSERT_EQ(gReports.size(), 1u) << slot;
        EXPECT_NE(gReports[0].find("outside its table"), std::string::npos);
    }
    EXPECT_EQ(GlobalModelList.count, 0u);
}

TEST_F(ModelSlotsTest, AUnitModelLoadsOnFirstUseThroughItsSlot) {
    CreateDisplay(false, 16);
    WriteUnt("cube", CubeModel());
    SetModelTableEntry(UnitModelBank, "cube.unt", 3, UnitModelTable, kUnitModelCount, 2, kModelKindUF, 0);
    Model* first = GetUnitModelRef(3);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(UnitModelTable[3], first);
    EXPECT_EQ(first->lodRow, 2);
    EXPECT_EQ(GetUnitModelRef(3), first);  // loaded once
    EXPECT_EQ(GlobalModelList.count, 1u);
    for (int32_t index : {-1, kUnitModelCount}) EXPECT_EQ(GetUnitModelRef(index), nullptr) << index;
    EXPECT_TRUE(gReports.empty()) << gReports[0];
    EXPECT_EQ(GetUnitModelRef(4), nullptr);  // a slot without a name
    ASSERT_EQ(gReports.size(), 1u);
    EXPECT_EQ(gReports[0].rfind("Unable to load unit 4\n", 0), 0u);
    FreeModelTable(UnitModelTable, kUnitModelCount);
    UnitModelBank[3] = ModelSlot{};
}

// An observer of file reads that does what the network's load pump leads
// to: at the n-th read of the model's source it asks for the same unit
// model slot again, as an object made by a message served from within the
// load would (once; its own reads are not counted).
class ReentrantUnitModelRequest final : public FileObserver {
public:
    ReentrantUnitModelRequest(const char* source, int atRead, int32_t slot)
        : source_(source), atRead_(atRead), slot_(slot) {
        AddFileObserver(this);
    }
    ~ReentrantUnitModelRequest() override { RemoveFileObserver(this); }
    void OnFileData(int direction, const char* name, long) override {
        if (direction != 1 || asked_ || !name) return;
        const size_t n = std::strlen(name), m = std::strlen(source_);
        if (n < m || strcasecmp(name + n - m, source_) != 0) return;
        if (++reads_ < atRead_) return;
        asked_ = true;
        inner = GetUnitModelRef(slot_);
    }
    bool asked() const { return asked_; }
    Model* inner = nullptr;

private:
    const char* source_;
    int atRead_;
    int32_t slot_;
    int reads_ = 0;
    bool asked_ = false;
};

// Wherever in the source's reads the request comes, the model is read
// (twice), converted once, its converted copy whole and nothing else left
// in the folder; the first model stored stands, in one copy, and nothing
// is reported.
TEST_F(ModelSlotsTest, AModelAskedForAgainWhileItConvertsIsConvertedOnceAndSharedWhole) {
    CreateDisplay(true);
    const ModelDesc cube = CubeModel();
    std::vector<uint8_t> geo;
    ASSERT_TRUE(WriteGeo(cube, &geo));
    WriteUnt("cube", cube);
    constexpr int32_t kSlot = 5;
    SetModelTableEntry(UnitModelBank, "cube.unt", kSlot, UnitModelTable, kUnitModelCount, 2, kModelKindUF, 0);
    // Reads 1, 2, 3, then every ninth: the tokens, the material's name and
    // block, the model block (the cube's source takes some 110 reads).
    int positions = 0;
    for (int atRead = 1;; atRead += atRead < 3 ? 1 : 9) {
        SCOPED_TRACE(atRead);
        gReports.clear();
        Model* outer = nullptr;
        bool asked = false;
        Model* inner = nullptr;
        {
            ReentrantUnitModelRequest request("cube.unt", atRead, kSlot);
            outer = GetUnitModelRef(kSlot);
            asked = request.asked();
            inner = request.inner;
        }
        ASSERT_NE(outer, nullptr);
        if (!asked) break;  // the source has fewer reads
        ++positions;
        EXPECT_EQ(inner, outer);
        EXPECT_EQ(UnitModelTable[kSlot], outer);
        EXPECT_EQ(GlobalModelList.count, 1u);
        EXPECT_EQ(outer->lodRow, 2);
        EXPECT_TRUE(gReports.empty()) << gReports[0];
        EXPECT_EQ(ReadFile("models/units/cube.geo"), geo);
        EXPECT_EQ(FilesIn("models/units"),
                  (std::vector<std::string>{"cube.geo", "cube.unt", "cube_skin.mat"}));
        EXPECT_EQ(GameFileSystem()->OpenFileCount(), 0u);
        // The next load reads the converted copy as it is.
        FreeModelTable(UnitModelTable, kUnitModelCount);
        FreeAll();
        Model* again = GetUnitModelRef(kSlot);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->recordCounts[0], 1u);
        EXPECT_TRUE(gReports.empty()) << gReports[0];
        FreeModelTable(UnitModelTable, kUnitModelCount);
        FreeAll();
        std::filesystem::remove(dir_ / "models/units/cube.geo");
        std::filesystem::remove(dir_ / "models/units/cube_skin.mat");
    }
    // The request came at reads all through the source.
    EXPECT_GT(positions, 10);
    FreeModelTable(UnitModelTable, kUnitModelCount);
    UnitModelBank[kSlot] = ModelSlot{};
}

// Each conversion writes under a name of its own, which names the program
// too: two programs converting into one data folder never share a file.
TEST_F(ModelSlotsTest, EachConversionWritesUnderATemporaryNameOfItsOwn) {
    const std::string first = ConversionTempPath("models/units/cube.geo");
    const std::string second = ConversionTempPath("models/units/cube.geo");
    EXPECT_NE(first, second);
    const std::string pid = "." + std::to_string(getpid()) + "-";
    for (const std::string& name : {first, second}) {
        EXPECT_EQ(name.rfind("models/units/cube.geo" + pid, 0), 0u) << name;
        EXPECT_EQ(name.substr(name.size() - 4), ".tmp") << name;
    }
}

// A file that ends before its model (its materials read) leaves the slot
// empty, and the slot's owner without its model: the player is told, as
// for a model that cannot be opened.
TEST_F(ModelSlotsTest, AFileEndingBeforeItsModelLeavesTheSlotEmptyAndIsReported) {
    CreateDisplay(false, 16);
    ModelDesc model = CubeModel();
    model.hasModel = false;
    WriteUnt("nomodel", model);
    EXPECT_EQ(LoadInto("nomodel.unt", 0), nullptr);
    EXPECT_EQ(table_[0], nullptr);
    EXPECT_EQ(gReports, std::vector<std::string>{"Unable to open model .\\models\\units\\nomodel.unt"});
    // The default material exists once however often models load.
    int defaults = 0;
    for (MaterialRecord* r = MaterialList; r; r = r->next) defaults += std::string(r->name) == "default";
    EXPECT_EQ(defaults, 1);
    WriteUnt("cube", CubeModel());
    LoadInto("cube.unt", 1);
    defaults = 0;
    for (MaterialRecord* r = MaterialList; r; r = r->next) defaults += std::string(r->name) == "default";
    EXPECT_EQ(defaults, 1);
}

ModelMaterialDesc GroundSkin(const std::string& name, uint16_t width) {
    ModelMaterialDesc m = PlainMaterial(name, 0.5f, 0.5f, 0.5f);
    ModelTextureDesc t;
    t.name = name + "_tex";
    t.frames.push_back(PatternFrame(width, 8, uint8_t(width)));
    m.texture = t;
    return m;
}

ModelDesc GroundModel(const std::vector<uint16_t>& widths) {
    std::vector<ModelVertexDesc> v = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    ModelDesc model = SingleRecordModel(GroundSkin("g0", widths[0]), v, {{0, 1, 2}});
    for (size_t i = 1; i < widths.size(); ++i)
        model.materials.push_back(GroundSkin(test::NumberedName("g", i), widths[i]));
    return model;
}

int32_t SlotWidth(int i) {
    const MaterialRecord* r = GroundMaterialSlots[i].record;
    if (!r || !r->texture) return 0;
    SurfaceDesc desc;
    r->texture->frames[0].surface->GetSurfaceDesc(&desc);
    return desc.width;
}

TEST_F(ModelSlotsTest, GroundMaterialsEndWidestFirstAndAreHandedOver) {
    CreateDisplay(true);
    WriteUnt("ground", GroundModel({64, 256, 128}));
    GroundTextures = GroundTextureSet{};
    Model* ground = LoadUnitModel("ground.unt", 0, WorldModelTable, kWorldModelCount, 3, kModelKindGF, 0);
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(SlotWidth(0), 256);
    EXPECT_EQ(SlotWidth(1), 128);
    EXPECT_EQ(SlotWidth(2), 64);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(GroundTextures.materials[i], GroundMaterialSlots[i].materialHandle) << i;
        EXPECT_EQ(GroundTextures.textures[i], GroundMaterialSlots[i].textureHandle) << i;
        EXPECT_NE(GroundTextures.textures[i], 0u) << i;
    }
    EXPECT_EQ(GroundTextures.device, info_->device);
    EXPECT_EQ(GroundColour, PackMaterialColour(LastMaterialColour));
    // The start-up clear empties the world table (the model stays listed).
    ClearRendererModelTable();
    EXPECT_EQ(WorldModelTable[0], nullptr);
    EXPECT_EQ(GlobalModelList.count, 1u);
    EXPECT_TRUE(gReports.empty()) << gReports[0];
}

TEST_F(ModelSlotsTest, OneTexturedGroundMaterialFillsAllThreeSlots) {
    CreateDisplay(true);
    ModelDesc model = GroundModel({128});
    model.materials.insert(model.materials.begin(), PlainMaterial("plain", 0.1f, 0.2f, 0.3f));
    WriteUnt("ground", model);
    ASSERT_NE(LoadUnitModel("ground.unt", 0, WorldModelTable, kWorldModelCount, 3, kModelKindGF, 0), nullptr);
    const MaterialRecord* textured = FindMaterialByName("g0", MaterialList);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(GroundMaterialSlots[i].record, textured) << i;
        EXPECT_EQ(GroundTextures.textures[i], GroundMaterialSlots[0].textureHandle) << i;
    }
}

TEST_F(ModelSlotsTest, ModelTexturesOffLeavesUnitsUntexturedButNotTerrain) {
    CreateDisplay(true);
    // A texture without colour key (a keyed one is always made).
    const ModelDesc model = SingleRecordModel(GroundSkin("skin", 64), {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 1, 2}});
    struct Case {
        int32_t off;
        uint32_t kind;
        bool textured;
    } cases[] = {{0, kModelKindUF, true}, {1, kModelKindUF, false}, {1, kModelKindBF, false},
                 {1, kModelKindCF, false}, {1, kModelKindTF, true}, {1, kModelKindMF, true}};
    for (const Case& c : cases) {
        ModelTexturesOff = c.off;
        WriteUnt("thing", model);
        ASSERT_NE(LoadInto("thing.unt", 0, 1, c.kind), nullptr);
        const MaterialRecord* skin = FindMaterialByName("skin", MaterialList);
        ASSERT_NE(skin, nullptr);
        EXPECT_EQ(skin->texture != nullptr, c.textured) << c.off << " " << c.kind;
        FreeModelTable(table_, kSize);
        FreeAll();
        std::filesystem::remove(dir_ / "models/units/thing.geo");
        std::filesystem::remove(dir_ / "models/units/skin.mat");
    }
}

TEST_F(ModelSlotsTest, MountainMaterialsTakeTheGroundColour) {
    CreateDisplay(true);
    const ModelDesc model =
        SingleRecordModel(PlainMaterial("rock", 1.0f, 0.0f, 0.0f), {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 1, 2}});
    WriteUnt("rock", model);
    GroundColour = 0x00336699u;
    ASSERT_NE(LoadInto("rock.unt", 0, 2, kModelKindMF, 1), nullptr);
    const MaterialRecord* rock = FindMaterialByName("rock", MaterialList);
    ASSERT_NE(rock, nullptr);
    D3dMaterialData data;
    ASSERT_EQ(rock->material->GetMaterial(&data), kD3dOk);
    EXPECT_FLOAT_EQ(data.diffuse.r, 0x33 / 255.0f);
    EXPECT_FLOAT_EQ(data.diffuse.g, 0x66 / 255.0f);
    EXPECT_FLOAT_EQ(data.diffuse.b, 0x99 / 255.0f);
    EXPECT_EQ(data.rampSize, 32u);  // a mountain's ramp
}

TEST_F(ModelSlotsTest, FreeAllModelsDestroysEveryListedModel) {
    CreateDisplay(false, 16);
    WriteUnt("cube", CubeModel());
    WriteUnt("pyramid", PyramidModel());
    LoadInto("cube.unt", 0);
    LoadInto("pyramid.unt", 1);
    LoadUnitModel("cube.unt", 5, UnitModelTable, kUnitModelCount, 1, kModelKindUF, 0);
    EXPECT_EQ(GlobalModelList.count, 3u);
    FreeAllModels();
    EXPECT_EQ(GlobalModelList.count, 0u);
    EXPECT_EQ(UnitModelTable[5], nullptr);
    for (Model*& m : table_) m = nullptr;  // their models are gone
}

// A model that cannot be read is reported once, naming the model and why
// (here: no 3D device is open to hold its buffers, as in a headless game
// session), and every later slot asking for the same file (in any letter
// case) gets nothing without the file being read or reported again, until
// the tables are freed. A missing file is remembered the same way.
TEST_F(ModelSlotsTest, AFailedLoadIsReportedOnceWithItsReasonAndNotRetriedUntilTheTablesAreFreed) {
    WriteUnt("tri", SingleRecordModel(PlainMaterial("tri_skin", 1, 0, 0), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                                      {{0, 1, 2, 0}}));
    struct Case {
        const char* file;
        const char* again;
        const char* report;
    };
    const Case cases[] = {
        {"tri.unt", "TRI.UNT", "Error loading model tri: no 3D device is open to hold its buffers"},
        {"absent.unt", "Absent.unt", "Unable to open model absent.unt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        gReports.clear();
        EXPECT_EQ(LoadInto(c.file, 0), nullptr);
        ASSERT_EQ(gReports.size(), 1u);
        EXPECT_NE(gReports[0].find(c.report), std::string::npos) << gReports[0];
        for (int32_t slot = 1; slot < kSize; ++slot) EXPECT_EQ(LoadInto(c.again, slot), nullptr);
        EXPECT_EQ(gReports.size(), 1u);
        FreeModelTable(table_, kSize);
        EXPECT_EQ(LoadInto(c.file, 0), nullptr);
        EXPECT_EQ(gReports.size(), 2u);
        FreeModelTable(table_, kSize);
    }
    // With a device the same file loads.
    CreateDisplay(false, 16);
    gReports.clear();
    EXPECT_NE(LoadInto("tri.unt", 0), nullptr);
    EXPECT_TRUE(gReports.empty()) << gReports[0];
}

}  // namespace
}  // namespace velmora
