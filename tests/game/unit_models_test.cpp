/*
 * Checks the model row tables, model loading and teardown, the fortress materials and the matrix
 * set-up of the device. Tests that need a device share a fixture that adds a 16-bit texture
 * display to the game session; the row tables and the instruction writer are tested without one.
 * Models, materials and textures live in global tables and lists, so the fixture empties them
 * after a test. Loads are observed through the recorder and the reports, since there are no model
 * files to open.
 */
#include "game/unit_models.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "game/device_transforms.h"
#include "game/fort_materials.h"
#include "game/model_teardown.h"
#include "game/session_fixture.h"
#include "game/texture_display.h"
#include "game/unit_model_rows.h"
#include "host/d3d/d3d_constants.h"
#include "host/d3d/execute_buffer.h"
#include "host/d3d/host_material.h"
#include "platform/base/byte_io.h"
#include "render/material/material_record.h"
#include "render/math/view_matrices.h"
#include "render/model/model_list.h"
#include "render/model/model_records.h"
#include "render/model/model_slots.h"
#include "render/model/model_texture.h"
#include "render/texture/counted_array.h"
#include "render/texture/texture_loader.h"
#include "render/texture/texture_record.h"
#include "support/numbered_name.h"

namespace velmora {
namespace {

using test::SessionTest;

// Every row of the two tables obeys the rules of the model table.
TEST(UnitModelRowsTest, RowsObeyTheTableRules) {
    // File names may repeat, as in rows 39 and 48, but slots may not; the set shows a slot used
    // twice.
    std::set<uint32_t> slots;
    int n = 0;
    for (const UnitModelRow* r = UnitModelRows; r->fileName; ++r, ++n) {
        EXPECT_EQ(r->slot, uint32_t(n));
        EXPECT_EQ(r->loadAtStart, 0u);
        EXPECT_EQ(r->modelClass, r->slot == 111 ? 3u : 1u);
        EXPECT_EQ(r->alpha, 1.0f);
        EXPECT_NE(std::strstr(r->fileName, ".unt"), nullptr);
        slots.insert(r->slot);
    }
    EXPECT_EQ(n, kUnitModelRowCount);
    EXPECT_EQ(slots.size(), 126u);
    EXPECT_STREQ(UnitModelRows[39].fileName, UnitModelRows[48].fileName);
    EXPECT_STREQ(UnitModelRows[70].fileName, UnitModelRows[81].fileName);
    EXPECT_STREQ(UnitModelRows[103].fileName, UnitModelRows[104].fileName);
    int unloadable = 0;
    for (int i = 0; i < 126; ++i) unloadable += UnitModelRows[i].loadable == 0;
    EXPECT_EQ(unloadable, 54);
    n = 0;
    int start = 0, translucent = 0;
    for (const UnitModelRow* r = EffectModelRows; r->fileName; ++r, ++n) {
        EXPECT_EQ(r->slot, uint32_t(n));
        EXPECT_LE(r->modelClass, 3u);
        EXPECT_TRUE(r->alpha == 1.0f || r->alpha == 0.5f || r->alpha == 0.7f);
        start += r->loadAtStart != 0;
        translucent += r->alpha != 1.0f;
    }
    EXPECT_EQ(n, kEffectModelRowCount);
    EXPECT_EQ(start, 21);  // 0, 2, 28..41, 45, 46, 53, 58, 59
    EXPECT_EQ(translucent, 17);
    EXPECT_STREQ(EffectModelRows[63].fileName, "4o_ps.unt");
}

class UnitModelsTest : public SessionTest {
protected:
    // The textures are written into the session's folder, so the session is set up before the
    // display.
    void SetUp() override {
        SessionTest::SetUp();
        textures_ = std::make_unique<test::TestTextureDisplay>(dir_.Path());
        ASSERT_TRUE(textures_->Ready());
    }
    // Releases models, then materials before the textures they point to, while the device still
    // exists. The display goes last, after the session's own teardown; closing it earlier would
    // leave the frees above working on a closed device.
    void TearDown() override {
        FreeModelTable(UnitModelTable, kUnitModelCount);
        FreeModelTable(EffectModelTable, kEffectModelCount);
        DeleteListedModels(&GlobalModelList);
        FreeMaterialList(&MaterialList);
        FreeTextureList(&TextureList);
        SessionTest::TearDown();
        textures_.reset();
    }
    std::unique_ptr<test::TestTextureDisplay> textures_;
};

TEST_F(UnitModelsTest, AtStartOnlyFlaggedEffectsLoadAndWithAlphaTheTranslucentOnes) {
    // No model files exist here: the loads are seen as the loader's calls
    // (each reported as a model it cannot open) and the slots stay empty.
    for (int s = 0; s < kEffectModelCount; ++s) recorder_.Name(EffectModelTable + s, test::NumberedName("e", s));
    // Both passes start with empty effect slots, because a failed load leaves its slot null.
    // recorder_ and reports are cleared so that the counts belong to one pass; the names e0, e1
    // and so on stand for the addresses of the slots.
    for (bool alpha : {false, true}) {
        display.alphaBlendGouraud = alpha;
        recorder_.Clear();
        reports.clear();
        LoadUnitModels();
        for (Model* m : UnitModelTable) EXPECT_EQ(m, nullptr);
        for (int s = 0; s < 126; ++s) EXPECT_STREQ(UnitModelBank[s].fileName, UnitModelRows[s].fileName);
        EXPECT_EQ(UnitModelBank[111].lodRow, 3);
        EXPECT_EQ(UnitModelBank[5].kind, 0x4655u);
        EXPECT_EQ(recorder_.Count("LoadUnitModel#e0"), 1);   // start and loadable
        EXPECT_EQ(recorder_.Count("LoadUnitModel#e41"), alpha ? 2 : 1);  // start, 0.5: tried again for alpha
        EXPECT_EQ(recorder_.Count("LoadUnitModel#e1"), 0);   // neither
        // 44 (0.5) and 62 (0.7) load only for their translucency.
        EXPECT_EQ(recorder_.Count("LoadUnitModel#e44"), alpha ? 1 : 0);
        EXPECT_EQ(recorder_.Count("LoadUnitModel#e62"), alpha ? 1 : 0);
        int unopened = 0;
        for (const std::string& r : reports) unopened += r.rfind("Unable to open model", 0) == 0;
        EXPECT_GT(unopened, 0);
        for (Model* m : EffectModelTable) EXPECT_EQ(m, nullptr);
    }
}

TEST_F(UnitModelsTest, FortressMaterialsAreCreatedOnceByName) {
    ASSERT_EQ(CreateFortMaterials(), 1);
    int count = 0;
    for (MaterialRecord* r = MaterialList; r; r = r->next) ++count;
    EXPECT_EQ(count, 16);
    MaterialRecord* grey = FindMaterialByName("grey_hex", MaterialList);
    ASSERT_NE(grey, nullptr);
    D3dMaterialData d;
    ASSERT_EQ(grey->material->GetMaterial(&d), kD3dOk);
    EXPECT_EQ(d.power, 1.0f);
    EXPECT_EQ(d.rampSize, 1u);
    EXPECT_EQ(d.diffuse.r, 128.0f / 255.0f);
    EXPECT_EQ(d.texture, 0u);
    MaterialRecord* top = FindMaterialByName("fortressqc", MaterialList);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(top->texture, nullptr);
    EXPECT_STREQ(top->texture->name, "fltstnqc.gif");
    ASSERT_EQ(top->material->GetMaterial(&d), kD3dOk);
    // A material refers to its texture by device handle, here that of the first frame; the grey
    // one above has 0 for no texture.
    EXPECT_EQ(d.texture, top->texture->frames[0].handle);
    EXPECT_EQ(d.specular.g, 150.0f / 255.0f);
    EXPECT_EQ(d.rampSize, 16u);
    // Again: the same records, no second material.
    ASSERT_EQ(CreateFortMaterials(), 1);
    int again = 0;
    for (MaterialRecord* r = MaterialList; r; r = r->next) ++again;
    EXPECT_EQ(again, 16);
    EXPECT_EQ(FindMaterialByName("grey_hex", MaterialList), grey);
}

TEST_F(UnitModelsTest, AMaterialWhoseTextureFailsCarriesNoTexture) {
    D3dMaterialData d;
    d.texture = 77;  // a handle left from another description
    // The failed texture load replaces the 77 with 0, as a stale handle could name some other
    // texture. The material is still created.
    MaterialRecord* r = CreateNamedMaterial("lost", "missing.gif", d, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->texture, nullptr);
    D3dMaterialData stored;
    ASSERT_EQ(r->material->GetMaterial(&stored), kD3dOk);
    EXPECT_EQ(stored.texture, 0u);
}

TEST_F(UnitModelsTest, ARefusedMaterialFailsWithItsMessage) {
    // Without a device the material cannot be created. The single report and the empty list show
    // that the function stops at the first failure.
    display.device = nullptr;
    EXPECT_EQ(CreateFortMaterials(), 0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "Can't create fortress top material.\r\n");
    EXPECT_EQ(MaterialList, nullptr);
}

TEST_F(UnitModelsTest, DeleteModelReleasesEveryCellAndFreesTheModelOnlyWithBitZero) {
    ExecuteBufferDesc desc;
    desc.flags = D3DDEB_BUFSIZE;
    desc.bufferSize = 64;
    HostExecuteBuffer* buffer = nullptr;
    ASSERT_EQ(device_->CreateExecuteBuffer(&desc, &buffer), kD3dOk);
    // The count goes from 1 to 2 here, back to 1 in DeleteModel and to 0 by the Release below; the
    // record takes over the creator's reference.
    buffer->AddRef();  // ours, to see the record drop its own
    Model model;
    model.variantCount = 1;
    model.lodCount = 2;
    model.recordCounts = new uint32_t[2]{1, 0};
    model.recordLists = new BufferRecord*[2]{};  // the second cell stays empty
    // DeleteModel frees these blocks, so each must come from the matching allocator: new[] for the
    // two outer arrays, NewCountedArray for records and parts, new for the patch nodes.
    model.recordLists[0] = NewCountedArray<BufferRecord>(1);
    model.recordLists[0][0].handle.Set(buffer);
    model.recordLists[0][0].parts = NewCountedArray<ModelPart>(2);
    model.recordLists[0][0].partCount = 2;
    model.recordLists[0][0].patches = new TexturePatchNode{1, 8, nullptr, new TexturePatchNode{}};
    model.name = nullptr;
    // Bit 0 of the second argument is clear, as model is on the stack and must not be deleted;
    // that also allows its fields to be checked afterwards.
    DeleteModel(&model, 0);
    EXPECT_EQ(model.recordLists, nullptr);
    EXPECT_EQ(model.recordCounts, nullptr);
    EXPECT_EQ(buffer->Release(), 0u) << "the record released its reference";

    // Listed models are deleted through the list, so this one comes from the heap and is not
    // deleted here.
    auto* listed = new Model;
    GlobalModelList.Append(listed);
    GlobalModelList.Append(nullptr);  // an empty node is skipped
    DeleteListedModels(&GlobalModelList);
    EXPECT_EQ(GlobalModelList.count, 0u);
    EXPECT_EQ(GlobalModelList.cursorIndex, 0);
}

TEST(DeviceTransformsTest, TheSetUpBufferHoldsTransformsLightRenderStatesAndExit) {
    uint8_t bytes[kDeviceSetupBufferSize] = {};
    // Four headers of 4 bytes and six entries of 8 make 16 + 48 = 64.
    ASSERT_EQ(WriteDeviceSetupInstructions(bytes, 21, 22), 64u);
    ByteReader r(bytes, sizeof bytes);
    // One byte of opcode, one of entry size, two of entry count. The reads are separate statements
    // to fix their order, since each moves the reader on.
    auto header = [&r](uint8_t op, uint8_t size, uint16_t count) {
        EXPECT_EQ(r.U8(), op);
        EXPECT_EQ(r.U8(), size);
        EXPECT_EQ(r.U16(), count);
    };
    auto entry = [&r](uint32_t state, uint32_t value) {
        EXPECT_EQ(r.U32(), state);
        EXPECT_EQ(r.U32(), value);
    };
    header(D3DOP_STATETRANSFORM, 8, 2);
    entry(D3DTRANSFORMSTATE_PROJECTION, 21);
    entry(D3DTRANSFORMSTATE_VIEW, 22);
    header(D3DOP_STATELIGHT, 8, 1);
    entry(D3DLIGHTSTATE_AMBIENT, 0);
    header(D3DOP_STATERENDER, 8, 3);
    entry(D3DRENDERSTATE_TEXTUREMAPBLEND, D3DTBLEND_DECAL);
    entry(D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD);
    entry(D3DRENDERSTATE_SPECULARENABLE, 1);
    header(D3DOP_EXIT, 0, 0);
    // The reader spans the whole array, so nothing left means that the 64 bytes fill the buffer
    // exactly.
    EXPECT_EQ(r.Remaining(), 0u);
}

TEST_F(UnitModelsTest, PrepareDeviceTransformsLoadsTheThreeMatrices) {
    EXPECT_EQ(PrepareDeviceTransforms(nullptr, nullptr), 0);
    ASSERT_EQ(PrepareDeviceTransforms(device_, nullptr), 1);
    D3dMatrix m;
    ASSERT_EQ(device_->GetMatrix(DeviceViewHandle(), &m), kD3dOk);
    EXPECT_EQ(std::memcmp(m.m, ViewMatrix.m, sizeof m.m), 0);
    ASSERT_EQ(device_->GetMatrix(DeviceProjectionHandle(), &m), kD3dOk);
    EXPECT_EQ(std::memcmp(m.m, ProjectionMatrix.m, sizeof m.m), 0);
    ASSERT_EQ(device_->GetMatrix(DeviceViewTransformHandle(), &m), kD3dOk);
    // The third matrix is the identity, while the other two are bytewise copies of ViewMatrix and
    // ProjectionMatrix.
    EXPECT_EQ(std::memcmp(m.m, kIdentityMatrix4.m, sizeof m.m), 0);
    for (uint32_t h : {DeviceViewHandle(), DeviceProjectionHandle(), DeviceViewTransformHandle()})
        device_->DeleteMatrix(h);
}

}  // namespace
}  // namespace velmora
