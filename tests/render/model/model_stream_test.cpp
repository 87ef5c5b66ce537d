// The execute buffers a model file becomes: instruction streams, sizes,
// parts, keys, patch nodes and translucency, per device.
#include <cstdio>

#include "host/d3d/d3d_constants.h"
#include "model_fixture.h"
#include "platform/base/byte_io.h"
#include "render/material/material_record.h"
#include "render/model/model_list.h"
#include "render/model/read_model_block.h"
#include "render/texture/texture_record.h"
#include "support/execute_stream_decoder.h"

namespace velmora {
namespace {

using Lines = std::vector<std::string>;

// Spells one state change the way the decoder prints it, for example "STATERENDER 1=0".
std::string Pair(const char* op, uint32_t state, uint32_t value) {
    char text[64];
    std::snprintf(text, sizeof text, "%s %u=%u", op, state, value);
    return text;
}

// A missing material gives 0xFFFFFFFF rather than 0, because 0 is a meaningful value in a stream
// and could hide the failed lookup.
D3dMaterialHandle HandleOf(const char* material) {
    MaterialRecord* record = FindMaterialByName(material, MaterialList);
    return record ? record->handle : 0xFFFFFFFF;
}

D3dTextureHandle TextureOf(const char* material) {
    MaterialRecord* record = FindMaterialByName(material, MaterialList);
    // The stream is built with the first frame's handle; later frames reach it through the patch
    // nodes.
    return record && record->texture ? record->texture->frames[0].handle : 0xFFFFFFFF;
}

ModelVertexDesc Vertex(float x, float y) {
    ModelVertexDesc v;
    v.x = x;
    v.y = y;
    v.colour = 0xFF102030;
    return v;
}

std::vector<ModelVertexDesc> StreamSquare() { return {Vertex(0, 0), Vertex(1, 0), Vertex(1, 1), Vertex(0, 1)}; }

ModelMaterialDesc Textured(const std::string& name, uint32_t key) {
    ModelMaterialDesc m = PlainMaterial(name, 0.5f, 0.5f, 0.5f);
    m.colourKey = key;
    ModelTextureDesc t;
    t.name = name + "_tex";
    // Two frames make the texture animated, which is what earns its group a patch node.
    t.frames = {PatternFrame(4, 4, 1), PatternFrame(4, 4, 7)};
    m.texture = t;
    return m;
}

ModelObjectDesc OneRecord(ModelRecordDesc record) {
    ModelObjectDesc object;
    object.records.push_back(std::move(record));
    return object;
}

class ModelStreamTest : public ModelTest {};

// Follows one model through the loader: slots, buffer size, part fields, the exact instruction
// order, the patch node and the vertex bytes.
TEST_F(ModelStreamTest, RecordsSlotsPartsKeysAndPatchNodes) {
    CreateDisplay(true);
    ModelDesc model;
    model.materials = {PlainMaterial("plain", 1, 0, 0), Textured("skin", 0)};
    model.lodRow = 2;
    model.variants = 2;
    model.lods = 2;
    model.frameTime = 0.5f;
    ModelRecordDesc record;
    record.vertices = StreamSquare();
    ModelPartDesc part;
    part.partId = 7;
    part.channel = 4;
    part.flags = 0x80;
    part.local[12] = 3.0f;
    // A key is 34 words; this test sets the first, the start time as float bits, and the last, the
    // hidden flag.
    std::array<uint32_t, 34> key{};
    key[0] = 0x3F800000;  // start time 1.0
    key[33] = 1;          // hidden
    part.keys = {std::array<uint32_t, 34>{}, key};
    // The part's group covers vertices 0 to 3 and becomes one material state and one
    // PROCESSVERTICES.
    part.groups = {{"plain", 0, 4}};
    record.parts = {part};
    // The 3 comes back as the patch node's textureChannel. The triangle's 0x1234 does not reach
    // the stream, where both triangles carry the flags 0700.
    record.groups = {{"skin", 3, {{0, 1, 2, 0x1234}}, std::nullopt}, {"plain", 0, {{0, 2, 3, 0}}, std::nullopt}};
    // Two variants by two levels need four slots, and the second is left empty to show that it
    // gets no record list.
    model.slots = {{OneRecord(record), std::nullopt}, {std::nullopt, std::nullopt}, {OneRecord(record), std::nullopt},
                   {OneRecord(record), std::nullopt}};
    WriteUnt("mixed", model);

    Model* loaded = Load("mixed");
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded->name, "mixed");
    EXPECT_EQ(loaded->lodRow, 2);
    EXPECT_EQ(loaded->variantCount, 2);
    EXPECT_EQ(loaded->lodCount, 2);
    EXPECT_EQ(loaded->frameTime, 0.5f);
    EXPECT_EQ(loaded->recordLists[1], nullptr);  // the empty slot
    EXPECT_EQ(loaded->recordCounts[1], 0u);
    ASSERT_EQ(loaded->recordCounts[0], 1u);
    ASSERT_EQ(loaded->recordCounts[3], 1u);
    EXPECT_EQ(GlobalModelList.count, 1u);
    EXPECT_EQ(GlobalModelList.first->model, loaded);

    const BufferRecord& r = loaded->recordLists[0][0];
    EXPECT_EQ(BufferSize(r), RecordBufferSize(4, 1, 1, 2, 2));
    // The same size written out, so that a mistake in RecordBufferSize shows: 128 for vertices, 32
    // for the part's group, 32 for two triangle groups, 16 for two triangles, 12 for the part and
    // 180 fixed, 400 in all.
    EXPECT_EQ(BufferSize(r), 32u * 4 + 32 + 16 * 2 + 8 * 2 + 12 + 180);
    EXPECT_EQ(r.vertexCount, 4u);
    EXPECT_EQ(r.vertexOffset, 0u);
    EXPECT_EQ(r.translucent, 0u);
    ASSERT_EQ(r.partCount, 1u);
    const ModelPart& p = r.parts[0];
    EXPECT_NE(p.matrixHandle, 0u);
    EXPECT_EQ(p.device, info_->device);
    // The part holds the address of a member of its model, so a loaded Model must stay where it is
    // in memory.
    EXPECT_EQ(p.parentMatrix, &loaded->rootMatrix);
    EXPECT_EQ(p.partId, 7);
    EXPECT_EQ(p.channel, 4);
    EXPECT_EQ(p.flags, 0x80);
    EXPECT_EQ(p.localMatrix.m[12], 3.0f);
    EXPECT_EQ(p.partMatrix.m[0], 1.0f);
    ASSERT_EQ(p.keyCount, 2);
    EXPECT_EQ(p.keys[1].startTime, 1.0f);
    EXPECT_EQ(p.keys[1].hidden, 1u);
    EXPECT_EQ(p.keys[0].hidden, 0u);

    // Vertices are transformed and lit before any triangle is drawn. The second group has no
    // texture and must set the handle to 0, or the skin's texture would still be in force.
    const Lines expected = {
        Pair("STATETRANSFORM", D3DTRANSFORMSTATE_WORLD, p.matrixHandle),
        Pair("STATELIGHT", D3DLIGHTSTATE_MATERIAL, HandleOf("plain")),
        "PROCESSVERTICES 1 0 0 4",
        Pair("STATERENDER", D3DRENDERSTATE_TEXTUREHANDLE, TextureOf("skin")),
        "TRIANGLE 0,1,2/0700",
        Pair("STATERENDER", D3DRENDERSTATE_TEXTUREHANDLE, 0),
        "TRIANGLE 0,2,3/0700",
        "EXIT",
    };
    EXPECT_EQ(Decode(r), expected);
    // Without this check a skin that failed to get a texture handle could pass, as both texture
    // lines would then read 0.
    EXPECT_NE(TextureOf("skin"), 0u);

    // One patch node, for the two-frame texture, at its state pair.
    ASSERT_NE(r.patches, nullptr);
    EXPECT_EQ(r.patches->next, nullptr);
    EXPECT_EQ(r.patches->textureChannel, 3u);
    EXPECT_EQ(r.patches->material, FindMaterialByName("skin", MaterialList));
    const ExecuteData& data = r.handle.Get()->Data();
    // Instructions start right after the four 32-byte vertices, at byte 128.
    EXPECT_EQ(data.instructionOffset, 4u * 32);
    EXPECT_EQ(data.vertexCount, 4u);
    // Index 3 is the skin's texture state, counted from 0. The 4 skips the instruction header, so
    // the offset lands on the state number, with the handle to be patched in the word after it.
    EXPECT_EQ(r.patches->offset, InstructionOffset(BufferBytes(r), data.instructionOffset, data.instructionLength, 3) + 4);
    EXPECT_EQ(LoadU32LE(BufferBytes(r) + r.patches->offset), uint32_t(D3DRENDERSTATE_TEXTUREHANDLE));
    // Vertices are copied unchanged.
    EXPECT_EQ(LoadU32LE(BufferBytes(r) + 32 + 16), 0xFF102030u);
    // Vertex 1 starts at byte 32, with x first and the colour 16 bytes in.
    EXPECT_EQ(LoadF32LE(BufferBytes(r) + 32), 1.0f);
    EXPECT_TRUE(gReports.empty());
}

TEST_F(ModelStreamTest, StateBlocksByKindAndTheEmptyRecord) {
    CreateDisplay(true);
    struct Case {
        ModelKind kind;
        Lines lines;
    };
    // The closing block of the ground kind puts state 7, the z test, back to what the display has,
    // so the expected text depends on whether there is a z buffer.
    const uint32_t z = info_->zBuffer ? 1 : 0;
    const Case cases[] = {
        {kModelKindGF, {"STATERENDER 4=1 7=0 14=0", "STATERENDER 4=0 7=" + std::to_string(z) + " 14=1", "EXIT"}},
        {kModelKindMF, {"STATERENDER 4=1", "STATERENDER 4=0", "EXIT"}},
        {kModelKindTF, {"STATERENDER 4=1", "STATERENDER 4=0", "EXIT"}},
        {kModelKindBF, {"EXIT"}},
        {kModelKindUF, {"EXIT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ModelDesc model;
        ModelRecordDesc record;  // NV = NP = NG = 0
        // With no vertices, parts or groups, only the fixed 180 bytes and the kind's own state
        // blocks remain.
        model.slots = {{OneRecord(record), std::nullopt}};
        WriteUnt("empty", model);
        Model* loaded = Load("empty", c.kind);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(BufferSize(loaded->recordLists[0][0]), 180u);
        EXPECT_EQ(Decode(loaded->recordLists[0][0]), c.lines);
        FreeAll();
        // The converted copy is removed so that the next case starts from the .unt file it writes
        // under the same name.
        std::remove((dir_ / "models/units/empty.geo").c_str());
    }
}

TEST_F(ModelStreamTest, SoftwareDeviceStatesAndAPartWithoutGroupsHasNoMatrix) {
    CreateDisplay(false);
    struct Case {
        ModelKind kind;
        Lines lines;
    };
    // On this device the mountain kind sets one state more than on hardware, and the terrain kind
    // sets none.
    const Case cases[] = {
        {kModelKindMF, {"STATERENDER 29=1 4=1", "STATERENDER 29=0 4=0", "EXIT"}},
        {kModelKindTF, {"EXIT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ModelDesc model;
        ModelRecordDesc record;
        ModelPartDesc part;  // ED straight after its block: no groups
        part.keys = {std::array<uint32_t, 34>{}};
        record.parts = {part};
        model.slots = {{OneRecord(record), std::nullopt}};
        WriteUnt("bare", model);
        Model* loaded = Load("bare", c.kind);
        ASSERT_NE(loaded, nullptr);
        const BufferRecord& r = loaded->recordLists[0][0];
        // The part still takes its 12 bytes and keeps its key, but with no vertices to transform
        // it gets neither a matrix handle nor a STATETRANSFORM.
        EXPECT_EQ(BufferSize(r), 180u + 12);
        EXPECT_EQ(Decode(r), c.lines);
        EXPECT_EQ(r.parts[0].matrixHandle, 0u);
        EXPECT_EQ(r.parts[0].keyCount, 1);
        FreeAll();
        std::remove((dir_ / "models/units/bare.geo").c_str());
    }
}

// A part whose first group is translucent (diffuse alpha 0.5), followed,
// when asked, by an opaque one.
ModelDesc GlassModel(bool opaqueAfter) {
    ModelDesc model;
    model.materials = {PlainMaterial("glass", 0.2f, 0.4f, 0.6f, 0.5f), PlainMaterial("stone", 0.5f, 0.5f, 0.5f)};
    ModelRecordDesc record;
    record.vertices = StreamSquare();
    ModelPartDesc part;
    // Glass takes vertices 0 and 1, stone 2 and 3. The one triangle also uses vertex 2, which lies
    // outside the glass group and so shows where recolouring stops.
    part.groups = {{"glass", 0, 2}};
    if (opaqueAfter) part.groups.push_back({"stone", 2, 2});
    record.parts = {part};
    record.groups = {{"glass", 0, {{0, 1, 2, 0}}, std::nullopt}};
    model.slots = {{OneRecord(record), std::nullopt}};
    return model;
}

class TranslucencyTest : public ModelStreamTest, public ::testing::WithParamInterface<int> {};

// 0: hardware-like device with alpha blending, 1: hardware-like without
// (stippled), 2: software device (never translucent).
TEST_P(TranslucencyTest, SetAndUndoStatesVertexColoursAndFlags) {
    const int device = GetParam();
    CreateDisplay(device != 2);
    // Must be changed before Load, because the blending choice is written into the stream while
    // the model is read.
    if (device == 1) info_->AlphaGouraudBlend = 0;
    for (bool opaqueAfter : {false, true}) {
        SCOPED_TRACE(opaqueAfter ? "translucent then opaque" : "translucent only");
        WriteUnt("glass", GlassModel(opaqueAfter));
        Model* loaded = Load("glass");
        ASSERT_NE(loaded, nullptr);
        const BufferRecord& r = loaded->recordLists[0][0];
        // Both stay empty for the software device, whose stream has no translucency states.
        Lines set, undo;
        if (device == 0) {
            // Source alpha blending is switched on and z writes (state 14) off; the undo line puts
            // back plain copying and z writes.
            set = {"STATERENDER 27=1 19=5 20=6 21=" + std::to_string(info_->TextureBlendMode) + " 14=0"};
            undo = {"STATERENDER 27=0 21=1 19=2 20=1 14=1"};
        } else if (device == 1) {
            set = {"STATERENDER 33=1 14=0"};
            undo = {"STATERENDER 33=0 14=1"};
        }
        Lines expected = {Pair("STATETRANSFORM", 1, r.parts[0].matrixHandle), Pair("STATELIGHT", 1, HandleOf("glass"))};
        // The translucency states stand between the material and the vertex processing of the
        // glass group.
        expected.insert(expected.end(), set.begin(), set.end());
        expected.push_back("PROCESSVERTICES 1 0 0 2");
        if (opaqueAfter) {
            expected.push_back(Pair("STATELIGHT", 1, HandleOf("stone")));
            // Start 2, destination 2, count 2: the stone group goes on where glass ended.
            expected.push_back("PROCESSVERTICES 1 2 2 2");
        }
        expected.push_back("STATERENDER 1=0");
        expected.push_back("TRIANGLE 0,1,2/0700");
        // Undone at the record's end only when its last group with a
        // material was translucent: an opaque group after it leaves them set.
        if (!opaqueAfter) expected.insert(expected.end(), undo.begin(), undo.end());
        expected.push_back("EXIT");
        EXPECT_EQ(Decode(r), expected);
        // Translucent vertices take the material's diffuse colour: 0.2, 0.4 and 0.6 of 255 are
        // 0x33, 0x66 and 0x99, and alpha 0.5 gives 127.5, cut to 0x7F. The software device keeps
        // the file's colour.
        const uint32_t glassColour = device == 2 ? 0xFF102030u : 0x7F336699u;
        EXPECT_EQ(LoadU32LE(BufferBytes(r) + 16), glassColour);
        EXPECT_EQ(LoadU32LE(BufferBytes(r) + 32 + 16), glassColour);
        EXPECT_EQ(LoadU32LE(BufferBytes(r) + 64 + 16), 0xFF102030u);  // not in the glass group
        EXPECT_EQ(r.translucent, device == 2 ? 0u : 1u);
        // One translucent record is enough here to mark the whole model.
        EXPECT_EQ(loaded->translucent, device == 2 ? 0u : 1u);
        FreeAll();
        std::remove((dir_ / "models/units/glass.geo").c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, TranslucencyTest, ::testing::Values(0, 1, 2));

}  // namespace
}  // namespace velmora
