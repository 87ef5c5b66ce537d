// Damaged model files fail cleanly: no model, no huge allocation, no
// converted file left behind, nothing read or written out of bounds.
#include <functional>

#include "model_fixture.h"
#include "render/model/model_list.h"

namespace velmora {
namespace {

class ModelDamageTest : public ModelTest {
public:
    // Writes the model as a source file, loads it and checks that the failure left nothing: no
    // model in the global list, no converted .geo and no temporary file. FreeAll comes last so
    // that the next case starts from empty lists.
    void ExpectNoModel(const ModelDesc& model) {
        WriteUnt("damaged", model);
        EXPECT_EQ(Load("damaged"), nullptr);
        EXPECT_EQ(GlobalModelList.count, 0u);
        EXPECT_FALSE(Exists("models/units/damaged.geo"));
        EXPECT_EQ(FilesIn("models/units", true), std::vector<std::string>{});
        FreeAll();
    }
};

// The reference points into the records vector, so a push_back on that vector can leave it
// dangling. Cases that add a record call this again afterwards or work on a copy.
ModelRecordDesc& FirstRecord(ModelDesc& model) { return model.slots[0].object->records[0]; }

TEST_F(ModelDamageTest, EachFaultGivesNoModel) {
    CreateDisplay(true);
    struct Case {
        const char* label;
        std::function<void(ModelDesc&)> damage;
    };
    // Most count cases overwrite a count while the data behind it keeps its size, so the file
    // promises more than it holds. Very large counts also test the size arithmetic: 0x40000000
    // times 4 is 2^32, which is 0 in 32 bits. The index cases sit close to the limit of the cube's
    // 8 vertices: a group of 4 from vertex 6 would end at 10, index 8 is one past the last, and a
    // start of 9 is refused even for an empty group.
    const std::vector<Case> cases = {
        {"vertex count beyond the file", [](ModelDesc& m) { FirstRecord(m).vertexCount = 1000000; }},
        {"part count beyond the file", [](ModelDesc& m) { FirstRecord(m).partCount = 0x7FFFFFFF; }},
        {"vertex group count beyond the file", [](ModelDesc& m) { FirstRecord(m).vertexGroupCount = 0xFFFFFFFF; }},
        {"triangle group count beyond the file", [](ModelDesc& m) { FirstRecord(m).triangleGroupCount = 5000000; }},
        {"triangle count beyond the file", [](ModelDesc& m) { FirstRecord(m).triangleCount = 0x40000000; }},
        {"record count beyond the file", [](ModelDesc& m) { m.slots[0].object->recordCount = 60000; }},
        {"key count beyond the file", [](ModelDesc& m) { FirstRecord(m).parts[0].keyCount = 30000; }},
        {"triangles of a group beyond the file", [](ModelDesc& m) { FirstRecord(m).groups[0].count = 60000; }},
        {"texture frames beyond the file", [](ModelDesc& m) { m.materials[0].texture->frameCount = 60000; }},
        {"texture image beyond the file",
         [](ModelDesc& m) { m.materials[0].texture->frames[0].width8 = m.materials[0].texture->frames[0].height8 = 60000; }},
        {"no variant", [](ModelDesc& m) { m.variants = 0; }},
        {"no level of detail", [](ModelDesc& m) { m.lods = 0; }},
        {"slots beyond the file", [](ModelDesc& m) { m.variants = m.lods = 30000; }},
        {"group past the record's vertices", [](ModelDesc& m) { FirstRecord(m).parts[0].groups[0] = {"cube_skin", 6, 4}; }},
        {"group starting past the vertices", [](ModelDesc& m) { FirstRecord(m).parts[0].groups[0] = {"cube_skin", 9, 0}; }},
        {"triangle index past the vertices", [](ModelDesc& m) { FirstRecord(m).groups[0].triangles[5].c = 8; }},
        {"parent is the part itself", [](ModelDesc& m) {
             // Record 0, part 0 is the part being described, so following its parent would never
             // reach the root.
             FirstRecord(m).parts[0].parentRecord = 0;
             FirstRecord(m).parts[0].parentPart = 0;
         }},
        {"parent a later part of the same record", [](ModelDesc& m) {
             FirstRecord(m).parts[0].parentRecord = 0;
             // Part 1 does exist, added on the next line, so it is the order that is refused here
             // and not the index.
             FirstRecord(m).parts[0].parentPart = 1;
             FirstRecord(m).parts.push_back(ModelPartDesc{});
         }},
        {"parent in a later record", [](ModelDesc& m) {
             // The copy is added before the damage, so only the first record names a parent that
             // comes after it in the file.
             m.slots[0].object->records.push_back(FirstRecord(m));
             FirstRecord(m).parts[0].parentRecord = 1;
             FirstRecord(m).parts[0].parentPart = 0;
         }},
        {"parent part past its record's parts", [](ModelDesc& m) {
             ModelRecordDesc second = FirstRecord(m);
             second.parts[0].parentRecord = 0;
             // The parent record is valid and earlier, but it has one part, so index 1 is just
             // past its end.
             second.parts[0].parentPart = 1;
             m.slots[0].object->records.push_back(second);
         }},
        {"more vertex groups than counted", [](ModelDesc& m) {
             ModelRecordDesc& r = FirstRecord(m);
             for (int i = 0; i < 10; ++i) r.parts[0].groups.push_back({"cube_skin", 0, 8});
             // Set after the groups are added: the record's total says 0 while its part still
             // lists more than ten. Storage sized by the total would be overrun if each part's own
             // count were trusted.
             r.vertexGroupCount = 0;
         }},
        {"more triangles than counted", [](ModelDesc& m) {
             ModelRecordDesc& r = FirstRecord(m);
             for (int i = 0; i < 40; ++i) r.groups[0].triangles.push_back({0, 1, 2, 0});
             r.triangleCount = 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh cube for each case, so that one fault cannot hide behind another.
        ModelDesc model = CubeModel();
        c.damage(model);
        ExpectNoModel(model);
    }
}

TEST_F(ModelDamageTest, AParentEarlierInTheFileAndTheRootAreAccepted) {
    CreateDisplay(true);
    ModelDesc model = CubeModel();
    ModelRecordDesc second = FirstRecord(model);
    second.parts[0].parentRecord = 0;
    second.parts[0].parentPart = 0;
    // An earlier part of the same record is a parent too.
    ModelPartDesc child;
    // The second record has index 1, so this names the part just before the child in the same
    // record.
    child.parentRecord = 1;
    child.parentPart = 0;
    second.parts.push_back(child);
    model.slots[0].object->records.push_back(second);
    WriteUnt("tree", model);
    Model* loaded = Load("tree");
    ASSERT_NE(loaded, nullptr);
    BufferRecord* records = loaded->recordLists[0];
    // The cube's own part names no parent and is tied to the model's root matrix. The others point
    // straight at their parent's part matrix, which is why a parent has to come earlier.
    EXPECT_EQ(records[0].parts[0].parentMatrix, &loaded->rootMatrix);
    EXPECT_EQ(records[1].parts[0].parentMatrix, &records[0].parts[0].partMatrix);
    ASSERT_EQ(records[1].partCount, 2u);
    EXPECT_EQ(records[1].parts[1].parentMatrix, &records[1].parts[0].partMatrix);
}

// A record the device cannot give a buffer (larger than its largest) drops
// its object alone: the slot stays empty and the objects after it load.
TEST_F(ModelDamageTest, ARecordTheDeviceHasNoBufferForDropsOnlyItsObject) {
    CreateDisplay(true);
    ModelDesc model = CubeModel();
    const ModelObjectDesc cube = *model.slots[0].object;
    ModelObjectDesc huge = cube;  // a good record, then one too big for any buffer
    ModelRecordDesc big;
    // 16 MiB at 32 bytes a vertex is 524288 vertices, so the vertices alone fill 16 MiB before any
    // header or instruction is added.
    big.vertices.resize(16u * 1024u * 1024u / 32u);
    huge.records.push_back(big);
    model.lods = 3;
    // The huge object stands in the middle, so the loader has to read past it correctly for slot 2
    // to load. Its good first record must be dropped together with the failing second one.
    model.slots = {{cube, std::nullopt}, {huge, std::nullopt}, {cube, std::nullopt}};
    WriteUnt("heavy", model);
    Model* loaded = Load("heavy");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(GlobalModelList.count, 1u);
    EXPECT_EQ(loaded->recordLists[1], nullptr);
    EXPECT_EQ(loaded->recordCounts[1], 0u);
    for (int slot : {0, 2}) {
        SCOPED_TRACE(slot);
        ASSERT_NE(loaded->recordLists[slot], nullptr);
        ASSERT_EQ(loaded->recordCounts[slot], 1u);
        EXPECT_EQ(loaded->recordLists[slot][0].vertexCount, uint32_t(cube.records[0].vertices.size()));
        // The same stream as the first slot's, on its own part matrix.
        std::vector<std::string> lines = Decode(loaded->recordLists[slot][0]);
        std::vector<std::string> first = Decode(loaded->recordLists[0][0]);
        ASSERT_FALSE(lines.empty());
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(lines[0], "STATETRANSFORM 1=" + std::to_string(loaded->recordLists[slot][0].parts[0].matrixHandle));
        // The first line names the slot's own matrix handle, which was checked just above. It is
        // taken off both lists because the rest must be identical.
        lines.erase(lines.begin());
        first.erase(first.begin());
        EXPECT_EQ(lines, first);
    }
}

TEST_F(ModelDamageTest, OnlyAChannelTheInstanceKeepsATimeForGetsAPatchNode) {
    CreateDisplay(true);
    for (uint16_t channel : {uint16_t(16), uint16_t(17), uint16_t(0xFFFF)}) {
        SCOPED_TRACE(channel);
        ModelDesc model = CubeModel();
        FirstRecord(model).groups[0].channel = channel;
        WriteUnt("channel", model);
        Model* loaded = Load("channel");
        ASSERT_NE(loaded, nullptr);
        // Channel 16 is the last one that gets a patch node; 17 and 0xFFFF load as well, but
        // without one.
        EXPECT_EQ(loaded->recordLists[0][0].patches != nullptr, channel <= 16);
        FreeAll();
        // Without this the converted file of one channel would still be there when the next
        // channel's source is written under the same name.
        std::remove((dir_ / "models/units/channel.geo").c_str());
    }
}

TEST_F(ModelDamageTest, AFileCutAtAnyFieldBoundaryFailsCleanly) {
    CreateDisplay(true);
    const ModelDesc model = CubeModel();
    std::vector<uint8_t> unt, geo, mat;
    FieldBoundaries untCuts, geoCuts, matCuts;
    ASSERT_TRUE(velmora::WriteUnt(model, &unt, &untCuts));
    ASSERT_TRUE(WriteGeo(model, &geo, &geoCuts));
    ASSERT_TRUE(WriteMat(model.materials[0], &mat, &matCuts));
    auto cut = [](const std::vector<uint8_t>& bytes, size_t size) {
        return std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(size));
    };
    // The boundaries include the full length, which is skipped because that file is whole.
    for (size_t size : untCuts) {
        if (size == unt.size()) continue;
        SCOPED_TRACE("source cut at " + std::to_string(size));
        WriteFile("models/units/cut.unt", cut(unt, size));
        EXPECT_EQ(Load("cut"), nullptr);
        EXPECT_EQ(FilesIn("models/units", true), std::vector<std::string>{});
        // Whatever a failed conversion left is removed, so that the next cut is again read from
        // the source. Removing a file that is not there only returns an error, which is ignored.
        std::remove((dir_ / "models/units/cut.geo").c_str());
        std::remove((dir_ / "models/units/cube_skin.mat").c_str());
        FreeAll();
    }
    // From here on the source must be gone, or the loader could convert it again and hide the
    // damage to the converted files.
    std::remove((dir_ / "models/units/cut.unt").c_str());
    for (size_t size : geoCuts) {
        if (size == geo.size()) continue;
        SCOPED_TRACE("converted form cut at " + std::to_string(size));
        WriteFile("models/units/cut.geo", cut(geo, size));
        // A whole material is written each round, so the cut .geo is the only possible cause of
        // the failure.
        WriteFile("models/units/cube_skin.mat", mat);
        EXPECT_EQ(Load("cut"), nullptr);
        FreeAll();
    }
    // Now the other way round: the .geo is whole and stays in place while its material is cut, and
    // the model must still fail as a whole.
    WriteFile("models/units/cut.geo", geo);
    for (size_t size : matCuts) {
        if (size == mat.size()) continue;
        SCOPED_TRACE("material cut at " + std::to_string(size));
        WriteFile("models/units/cube_skin.mat", cut(mat, size));
        EXPECT_EQ(Load("cut"), nullptr);
        FreeAll();
    }
    EXPECT_EQ(GlobalModelList.count, 0u);
}

}  // namespace
}  // namespace velmora
