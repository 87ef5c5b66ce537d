// Reading model files in both forms and converting the source form.
#include <sys/resource.h>

#include <csignal>
#include <functional>

#include "model_fixture.h"
#include "platform/file/file_system.h"
#include "support/zpr_writer.h"
#include "render/material/material_record.h"
#include "render/model/model_list.h"

namespace velmora {
namespace {

class ModelFileTest : public ModelTest {};

std::vector<uint8_t> Bytes(const ModelDesc& model, bool converted) {
    std::vector<uint8_t> out;
    EXPECT_TRUE(converted ? WriteGeo(model, &out) : velmora::WriteUnt(model, &out));
    return out;
}

std::vector<uint8_t> MatBytes(const ModelMaterialDesc& material) {
    std::vector<uint8_t> out;
    EXPECT_TRUE(WriteMat(material, &out));
    return out;
}

ModelDesc TwoMaterialCube() {
    ModelDesc model = CubeModel();
    model.materials.insert(model.materials.begin(), PlainMaterial("trim", 0.1f, 0.2f, 0.3f));
    return model;
}

TEST_F(ModelFileTest, SourceConvertsToGeoAndMatsThatEqualTheWrittenConvertedForm) {
    CreateDisplay(true);
    const ModelDesc model = TwoMaterialCube();
    WriteUnt("cube", model);
    ASSERT_NE(Load("cube"), nullptr);
    EXPECT_EQ(ReadFile("models/units/cube.geo"), Bytes(model, true));
    EXPECT_EQ(ReadFile("models/units/trim.mat"), MatBytes(model.materials[0]));
    EXPECT_EQ(ReadFile("models/units/cube_skin.mat"), MatBytes(model.materials[1]));
    EXPECT_EQ(FilesIn("models/units", true), std::vector<std::string>{});
    EXPECT_TRUE(gReports.empty());
}

// A model that came in an archive has no loose folder for its converted
// copy: the conversion makes the folder and writes the copy there, so the
// next load reads it instead of converting again.
TEST_F(ModelFileTest, AnArchivedSourceGetsItsConvertedCopyInAFolderMadeForIt) {
    CreateDisplay(true);
    const ModelDesc model = TwoMaterialCube();
    std::vector<uint8_t> source;
    ASSERT_TRUE(velmora::WriteUnt(model, &source));
    test::ZprWriter archive;
    archive.AddStored(".\\models\\units\\cube.unt", source);
    WriteFile("DATA/DATA0000.ZPR", archive.Build());
    FileSystem::Destroy();
    ASSERT_NE(FileSystem::Create(dir_.Path()), nullptr);
    ASSERT_FALSE(Exists("models"));
    ASSERT_NE(Load("cube"), nullptr);
    EXPECT_EQ(ReadFile("models/units/cube.geo"), Bytes(model, true));
    EXPECT_EQ(ReadFile("models/units/cube_skin.mat"), MatBytes(model.materials[1]));
    EXPECT_EQ(FilesIn("models/units", true), std::vector<std::string>{});
    EXPECT_TRUE(gReports.empty());
}

TEST_F(ModelFileTest, AnExistingMatIsNotRewritten) {
    CreateDisplay(true);
    const std::vector<uint8_t> kept = MatBytes(PlainMaterial("trim", 0.9f, 0.9f, 0.9f));
    WriteFile("models/units/trim.mat", kept);
    WriteUnt("cube", TwoMaterialCube());
    ASSERT_NE(Load("cube"), nullptr);
    EXPECT_EQ(ReadFile("models/units/trim.mat"), kept);
    EXPECT_TRUE(Exists("models/units/cube_skin.mat"));
}

TEST_F(ModelFileTest, AStreamEndingBeforeCuGivesNoModelAndAGeoEndingWithZero) {
    CreateDisplay(true);
    ModelDesc model = TwoMaterialCube();
    model.hasModel = false;
    WriteUnt("nomodel", model);
    EXPECT_EQ(Load("nomodel"), nullptr);
    const std::vector<uint8_t> geo = ReadFile("models/units/nomodel.geo");
    EXPECT_EQ(geo, Bytes(model, true));
    ASSERT_GE(geo.size(), 2u);
    EXPECT_EQ(geo[geo.size() - 2], 0);
    EXPECT_EQ(geo[geo.size() - 1], 0);
    // No model is had from the source: said as for one that cannot be
    // opened (the stream itself names no fault).
    EXPECT_EQ(gReports, std::vector<std::string>{"Unable to open model .\\models\\units\\nomodel.unt"});
    EXPECT_EQ(GlobalModelList.count, 0u);
    // The materials were still read.
    EXPECT_NE(FindMaterialByName("trim", MaterialList), nullptr);
}

TEST_F(ModelFileTest, ASlotTokenOtherThanObLeavesTheSlotEmpty) {
    CreateDisplay(true);
    ModelDesc model = CubeModel();
    model.lods = 2;
    model.slots.insert(model.slots.begin(), ModelSlotDesc{std::nullopt, uint16_t(0x1234)});
    WriteUnt("slots", model);
    Model* loaded = Load("slots");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->recordLists[0], nullptr);
    ASSERT_NE(loaded->recordLists[1], nullptr);
    EXPECT_EQ(loaded->recordCounts[1], 1u);
}

TEST_F(ModelFileTest, TheConvertedFormReadsIdenticallyAndWritesNothing) {
    CreateDisplay(true);
    const ModelDesc model = TwoMaterialCube();
    WriteConverted("cube", model);
    Model* loaded = Load("cube");
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(Exists("models/units/cube.unt"));
    EXPECT_EQ(Decode(loaded->recordLists[0][0]).size(), 6u);  // transform, light, process, texture, triangles, exit
    EXPECT_NE(FindMaterialByName("trim", MaterialList), nullptr);
    EXPECT_TRUE(gReports.empty());
}

TEST_F(ModelFileTest, FailureMessages) {
    CreateDisplay(true);
    struct Case {
        const char* label;
        std::function<void(ModelFileTest&)> prepare;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"nothing to open", [](ModelFileTest&) {}, "Unable to open model ghost.unt"},
        // The converted form is the program's own copy: without a source
        // to convert again from, the model is the one that cannot be had.
        {"a converted form without its material and no source",
         [](ModelFileTest& t) {
             std::vector<uint8_t> geo;
             ASSERT_TRUE(WriteGeo(CubeModel(), &geo));
             t.WriteFile("models/units/ghost.geo", geo);
         },
         "Unable to open model ghost.unt"},
        {"an unknown top-level token",
         [](ModelFileTest& t) {
             ModelDesc model = CubeModel();
             model.beforeModel = {'X', 'Y'};
             t.WriteUnt("ghost", model);
         },
         "Error loading unit received token " + std::to_string(ModelToken('X', 'Y'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        gReports.clear();
        c.prepare(*this);
        EXPECT_EQ(Load("ghost"), nullptr);
        ASSERT_EQ(gReports.size(), 1u);
        EXPECT_EQ(gReports[0], c.message);
        EXPECT_EQ(FilesIn("models/units", true), std::vector<std::string>{});
        EXPECT_EQ(GlobalModelList.count, 0u);
        std::remove((dir_ / "models/units/ghost.geo").c_str());
        std::remove((dir_ / "models/units/ghost.unt").c_str());
    }
    // A failed conversion leaves no converted file behind.
    EXPECT_FALSE(Exists("models/units/ghost.geo"));
}

// A model read whole stays loaded when its converted copy cannot be
// written (here the process may write no file past 256 bytes, so the copy
// of the model block fails while the tokens before it are written): the
// failure is reported and no ".geo", whole or partial, is left.
TEST_F(ModelFileTest, AModelWhoseConvertedCopyCannotBeWrittenStaysLoaded) {
    CreateDisplay(true);
    // More vertex bytes than the file's buffer holds, so the copy reaches
    // the device while it is written.
    std::vector<ModelVertexDesc> vertices(600);
    std::vector<ModelTriangleDesc> triangles;
    for (size_t i = 0; i < vertices.size(); ++i) {
        vertices[i].x = float(i % 3);
        vertices[i].z = float(i / 3);
        if (i % 3 == 2) triangles.push_back({uint16_t(i - 2), uint16_t(i - 1), uint16_t(i), 0});
    }
    WriteUnt("big", SingleRecordModel(PlainMaterial("rock", 0.5f, 0.5f, 0.5f), vertices, triangles));
    struct FileSizeLimit {
        rlimit kept{};
        void (*keptHandler)(int) = nullptr;
        FileSizeLimit() {
            getrlimit(RLIMIT_FSIZE, &kept);
            keptHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = kept;
            small.rlim_cur = 256;
            setrlimit(RLIMIT_FSIZE, &small);
        }
        ~FileSizeLimit() {
            setrlimit(RLIMIT_FSIZE, &kept);
            std::signal(SIGXFSZ, keptHandler);
        }
    };
    Model* loaded = nullptr;
    {
        const FileSizeLimit limit;
        loaded = Load("big");
    }
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(GlobalModelList.count, 1u);
    EXPECT_NE(loaded->recordLists, nullptr);
    ASSERT_EQ(gReports.size(), 1u);
    EXPECT_NE(gReports[0].find("Error writing model"), std::string::npos) << gReports[0];
    EXPECT_FALSE(Exists("models/units/big.geo"));
    EXPECT_EQ(FilesIn("models/units", true), std::vector<std::string>{});
}

TEST_F(ModelFileTest, AGroupListEndingWithAnotherTokenIsReportedAndReadingGoesOn) {
    CreateDisplay(true);
    ModelDesc model = CubeModel();
    model.slots[0].object->records[0].parts[0].endToken = ModelToken('A', 'B');
    WriteUnt("odd", model);
    EXPECT_NE(Load("odd"), nullptr);
    ASSERT_EQ(gReports.size(), 1u);
    EXPECT_EQ(gReports[0], "Data file may be corrupt.\nDetails: expected token DE, received B,A");
}

TEST_F(ModelFileTest, MaterialNamesThatAreNotPlainFileNamesFailTheConversion) {
    CreateDisplay(true);
    for (const char* name : {"../up", "sub/dir", "sub\\dir", "c:drive", "tab\tname", ".."}) {
        SCOPED_TRACE(name);
        gReports.clear();
        ModelDesc model = CubeModel();
        model.materials[0].name = name;
        WriteUnt("named", model);
        EXPECT_EQ(Load("named"), nullptr);
        EXPECT_EQ(gReports.size(), 1u);
        EXPECT_FALSE(Exists("models/units/named.geo"));
        EXPECT_EQ(FilesIn("models/units", true), std::vector<std::string>{});
        FreeAll();
    }
    EXPECT_FALSE(Exists("models/up.mat"));
    EXPECT_FALSE(Exists("models/units/sub"));
}

TEST_F(ModelFileTest, ATextureTokenOtherThanTdOrNtFailsTheModel) {
    CreateDisplay(true);
    ModelDesc model = CubeModel();
    model.materials[0].textureToken = ModelToken('T', 'X');
    WriteUnt("token", model);
    EXPECT_EQ(Load("token"), nullptr);
    EXPECT_FALSE(Exists("models/units/token.geo"));
}

TEST_F(ModelFileTest, TheWriterRefusesNamesTheReaderWouldCut) {
    ModelDesc model = CubeModel();
    std::vector<uint8_t> bytes;
    model.materials[0].name = std::string(510, 'n');
    EXPECT_TRUE(velmora::WriteUnt(model, &bytes));
    model.materials[0].name = std::string(511, 'n');
    EXPECT_FALSE(velmora::WriteUnt(model, &bytes));
}

}  // namespace
}  // namespace velmora
