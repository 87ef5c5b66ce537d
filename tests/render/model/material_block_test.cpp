// What a material block becomes: the device material's values by kind and
// shading, the colours handed from one material to the next, the ground
// slots, and the models folders.
#include "host/d3d/host_material.h"
#include "model_fixture.h"
#include "render/framework/display_flags.h"
#include "render/material/ground_materials.h"
#include "render/material/material_record.h"
#include "render/texture/texture_record.h"

namespace velmora {
namespace {

class MaterialBlockTest : public ModelTest {
public:
    // Reads the values back from the device material itself, not from the record. ASSERT_NE cannot
    // be used in a function that returns a value, so a missing name is recorded as a failure and
    // the null check keeps the test running.
    D3dMaterialData Values(const char* name) {
        D3dMaterialData data;
        MaterialRecord* record = FindMaterialByName(name, MaterialList);
        EXPECT_NE(record, nullptr) << name;
        if (record) record->material->GetMaterial(&data);
        return data;
    }
    // One triangle in the first material, with the second only added to the list. The second's
    // diffuse (1, 0.5, 0) and ambient (0, 0.25, 1) differ in each colour channel, so a test can
    // tell which of the two was handed on.
    ModelDesc TwoMaterials(const std::string& first, const std::string& second) {
        ModelDesc model = SingleRecordModel(PlainMaterial(first, 0.2f, 0.4f, 0.6f),
                                            {ModelVertexDesc{}, ModelVertexDesc{}, ModelVertexDesc{}}, {{0, 1, 2, 0}});
        ModelMaterialDesc other = PlainMaterial(second, 1.0f, 0.5f, 0.0f);
        other.ambient = {0.0f, 0.25f, 1.0f, 1.0f};
        model.materials.push_back(other);
        return model;
    }
};

TEST_F(MaterialBlockTest, GouraudShadingGivesRampSpecularAndPowerByKind) {
    CreateDisplay(true);
    WriteUnt("ground", TwoMaterials("g1", "g2"));
    ASSERT_NE(Load("ground", kModelKindGF), nullptr);
    const D3dMaterialData g1 = Values("g1");
    EXPECT_EQ(g1.rampSize, 32u);
    EXPECT_EQ(g1.power, 5.0f);
    EXPECT_EQ(g1.specular.r, 192.0f / 255.0f);
    EXPECT_EQ(g1.specular.a, 1.0f);
    EXPECT_EQ(g1.diffuse.g, 0.4f);
    // The ground hands the colour of its last material on.
    EXPECT_EQ(GroundColour, 0x00FF7F00u);
    // The slots run from the newest material back, so the last one in the file is in slot 0.
    EXPECT_EQ(GroundMaterialSlots[0].record, FindMaterialByName("g2", MaterialList));
    EXPECT_EQ(GroundMaterialSlots[1].record, FindMaterialByName("g1", MaterialList));
    EXPECT_EQ(GroundMaterialSlots[0].materialHandle, FindMaterialByName("g2", MaterialList)->handle);

    GouraudShading = 0;
    WriteUnt("flat", TwoMaterials("f1", "f2"));
    ASSERT_NE(Load("flat", kModelKindUF), nullptr);
    // The flag matters during the load only. It is put back before the values are read, and f1
    // still has its flat ramp of 1.
    GouraudShading = 1;
    const D3dMaterialData f1 = Values("f1");
    EXPECT_EQ(f1.rampSize, 1u);
    EXPECT_EQ(f1.power, 0.0f);
    EXPECT_EQ(f1.specular.r, 0.0f);  // as the file gives it
}

TEST_F(MaterialBlockTest, MountainColoursComeFromTheGroundAndKnownMaterialsOnlyPassTheirAmbient) {
    CreateDisplay(true);
    // Set by hand in place of loading a ground model first. The mountain's ambient and diffuse
    // must both come from these bytes, not from the file's 0.2, 0.4, 0.6.
    GroundColour = 0x00336699;
    WriteUnt("hill", TwoMaterials("m1", "m2"));
    ASSERT_NE(Load("hill", kModelKindMF), nullptr);
    const D3dMaterialData m1 = Values("m1");
    EXPECT_EQ(m1.ambient.r, float(0x33) * (1.0f / 255.0f));
    EXPECT_EQ(m1.diffuse.g, float(0x66) * (1.0f / 255.0f));
    EXPECT_EQ(m1.diffuse.b, float(0x99) * (1.0f / 255.0f));
    EXPECT_EQ(m1.diffuse.a, 1.0f);
    // LastMaterialColour comes from the file's diffuse colour of a new one...
    EXPECT_EQ(LastMaterialColour.r, 255);
    EXPECT_EQ(LastMaterialColour.g, 127);
    // ...and from the ambient colour of a known one, which is only read over.
    WriteUnt("again", TwoMaterials("m1", "m2"));
    ASSERT_NE(Load("again", kModelKindUF), nullptr);
    // The ambient of m2 in bytes, cut off and not rounded: 0.25 * 255 = 63.75 gives 63. Its
    // diffuse would have given 255, 127, 0.
    EXPECT_EQ(LastMaterialColour.r, 0);
    EXPECT_EQ(LastMaterialColour.g, 63);
    EXPECT_EQ(LastMaterialColour.b, 255);
    int count = 0;
    for (MaterialRecord* m = MaterialList; m; m = m->next) ++count;
    // The second file used the same two names, so it must have added no records.
    EXPECT_EQ(count, 2);
}

TEST_F(MaterialBlockTest, ANewTextureMakesTheMaterialWhiteAndCarriesItsHandle) {
    CreateDisplay(true);
    WriteUnt("cube", CubeModel());
    ASSERT_NE(Load("cube"), nullptr);
    const D3dMaterialData skin = Values("cube_skin");
    EXPECT_EQ(skin.diffuse.r, 1.0f);
    EXPECT_EQ(skin.ambient.g, 1.0f);
    const TextureRecord* texture = FindMaterialByName("cube_skin", MaterialList)->texture;
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(texture->name, "cube_tex");
    // The material and the ground slot both carry the handle of the texture's first frame.
    EXPECT_EQ(skin.texture, texture->frames[0].handle);
    EXPECT_EQ(GroundMaterialSlots[0].textureHandle, texture->frames[0].handle);
}

TEST_F(MaterialBlockTest, ModelsAreFoundInTheTerrainFolderAndConvertedThere) {
    CreateDisplay(true);
    std::vector<uint8_t> bytes;
    // The qualified name picks the function that fills a byte vector, so that the file can be
    // placed in the terrain folder by hand.
    ASSERT_TRUE(velmora::WriteUnt(PyramidModel(), &bytes));
    WriteFile("models/terrain/peak.unt", bytes);
    ASSERT_NE(Load("peak", kModelKindTF), nullptr);
    EXPECT_TRUE(Exists("models/terrain/peak.geo"));
    // The material file is named after the material, not the model, and lies beside the converted
    // model.
    EXPECT_TRUE(Exists("models/terrain/pyramid_skin.mat"));
    EXPECT_FALSE(Exists("models/units/peak.geo"));
}

}  // namespace
}  // namespace velmora
