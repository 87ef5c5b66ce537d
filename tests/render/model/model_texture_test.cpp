// Textures stored in model files: the palette converter, 8-bit and 16-bit
// frames, and what a texture the device refuses leaves behind.
#include <cstring>
#include <iterator>

#include "host/display/display_device.h"
#include "model_fixture.h"
#include "render/material/material_record.h"
#include "render/model/model_texture.h"
#include "render/texture/texture_load_flags.h"
#include "render/texture/texture_record.h"

namespace velmora {
namespace {

// Checks textures by a round trip: a small model is written to a file, loaded through the fixture,
// and its texture record is found again through the material's name. The tests then read single
// pixels, frame counts and handles from that record. The loader also keeps state in globals,
// namely the texture and material lists, the display palette and two failure flags, so the names
// used and the order of loads inside a test matter.
class ModelTextureTest : public ModelTest {
public:
    // Null means either that no such material exists or that it has no texture; a test that must
    // tell the two apart looks the material up itself.
    const TextureRecord* TextureOfMaterial(const char* name) {
        MaterialRecord* record = FindMaterialByName(name, MaterialList);
        return record ? record->texture : nullptr;
    }
    // Frame i is filled with pattern seed i, so a pixel tells which frame it came from. The
    // texture's name depends on the given name alone, so two models built with one name ask for
    // the same texture.
    ModelDesc TexturedModel(const std::string& name, uint32_t key, int frames) {
        ModelMaterialDesc m = PlainMaterial(name + "_m", 1, 1, 1);
        m.colourKey = key;
        ModelTextureDesc t;
        t.name = name + "_t";
        for (int i = 0; i < frames; ++i) t.frames.push_back(PatternFrame(4, 4, uint8_t(i)));
        m.texture = t;
        return SingleRecordModel(m, {ModelVertexDesc{}, ModelVertexDesc{}, ModelVertexDesc{}}, {{0, 1, 2, 0}});
    }
    const TextureRecord* LoadTextured(const std::string& name, uint32_t key, int frames = 1) {
        WriteUnt(name, TexturedModel(name, key, frames));
        EXPECT_NE(Load(name), nullptr);
        return TextureOfMaterial((name + "_m").c_str());
    }
};

// On an 8-bit surface this gives the palette index, not a colour. A failed lock gives 0xDEAD,
// which no test here expects, so it shows up as a mismatch.
uint16_t PixelOf(Surface* surface, int x, int y) {
    SurfaceView view;
    if (Failed(surface->LockView(&view))) return 0xDEAD;
    const uint16_t value = view.format.bitCount == 8 ? view.Row(y)[x] : view.Row16(y)[x];
    surface->Unlock();
    return value;
}

TEST_F(ModelTextureTest, PaletteTo16In565And555) {
    CreateDisplay(true);
    uint8_t palette[768] = {};
    // The last two colours straddle the rounding step. In 5-6-5, (7, 3, 7) shifts down to 0 and is
    // raised to 0x0821 like black, while (8, 4, 8) reaches 0x0821 by itself. In 5-5-5 the green 4
    // is lost, and the top bit set on colours other than black gives 0x8401.
    const uint8_t colours[][3] = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {7, 3, 7}, {8, 4, 8}};
    for (size_t i = 0; i < std::size(colours); ++i) std::memcpy(palette + 3 * i, colours[i], 3);
    struct Case {
        PixelFormat format;
        std::vector<uint16_t> expected;
    };
    const Case cases[] = {
        {PixelFormatRgb565(), {0x0821, 0xFFFF, 0xF800, 0x07E0, 0x001F, 0x0821, 0x0821}},
        {PixelFormatRgb555(), {0x0421, 0xFFFF, 0xFC00, 0x83E0, 0x801F, 0x0421, 0x8401}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format.greenMask);
        // The converter takes no format argument; it follows the display's current texture format.
        info_->textureFormat.desc.pixelFormat = c.format;
        uint16_t table[256];
        PaletteTo16(palette, table);
        for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(table[i], c.expected[i]) << i;
        EXPECT_EQ(table[255], c.expected[0]) << "an unused black entry";
    }
}

TEST_F(ModelTextureTest, SixteenBitFramesTakeTheirOwnPaletteWithTheKeyOnEntryZero) {
    CreateDisplay(false, 16);
    for (uint32_t key : {0u, 1u}) {
        SCOPED_TRACE(key);
        // Each pass needs its own name, since a texture name already loaded would hand back the
        // first pass's record.
        const TextureRecord* texture = LoadTextured(key ? "keyed" : "plain", key, 2);
        ASSERT_NE(texture, nullptr);
        ASSERT_EQ(texture->frameCount, 2);
        Surface* frame0 = texture->frames[0].surface;  // pattern seed 0: pixel (0, 0) is index 0
        // Unkeyed black is lifted to 0x0821, which leaves plain 0 to mark the keyed entry.
        EXPECT_EQ(PixelOf(frame0, 0, 0), key ? 0 : 0x0821);
        // Index 3 maps to (3, 252, 1) in the frame's own palette.
        EXPECT_EQ(PixelOf(frame0, 3, 0), uint16_t(((3 & 0xF8) << 8) | ((252 & 0xFC) << 3) | (1 >> 3)));
        EXPECT_NE(texture->frames[1].handle, 0u);
        EXPECT_NE(texture->frames[1].handle, texture->frames[0].handle);
    }
}

TEST_F(ModelTextureTest, EightBitFramesUseTheDisplayPaletteAndNeedIt) {
    CreateDisplay(false);
    const TextureRecord* texture = LoadTextured("eight", 1, 2);
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->frameCount, 2);
    Surface* frame1 = texture->frames[1].surface;  // pattern seed 1
    // The pattern's index is seed + x + y, here 6.
    EXPECT_EQ(PixelOf(frame1, 2, 3), 1 + 2 + 3);
    Palette* palette = nullptr;
    ASSERT_TRUE(Succeeded(frame1->GetPalette(&palette)));
    EXPECT_EQ(palette, PaletteObject);
    palette->Release();

    // Without the display palette no 8-bit texture is made; the model loads
    // untextured and nothing counts as a failure.
    Palette* kept = PaletteObject;
    // Put back before the assertions below, because a failing ASSERT leaves the test at once and
    // would keep the global null.
    PaletteObject = nullptr;
    WriteUnt("nopalette", TexturedModel("nopalette", 1, 2));
    EXPECT_NE(Load("nopalette"), nullptr);
    PaletteObject = kept;
    ASSERT_NE(FindMaterialByName("nopalette_m", MaterialList), nullptr);
    EXPECT_EQ(TextureOfMaterial("nopalette_m"), nullptr);
    EXPECT_EQ(TextureLoadFailedThisGame, 0);
    EXPECT_EQ(TextureLoadFailedEver, 0);
}

TEST_F(ModelTextureTest, ATextureTheDeviceRefusesStopsModelTexturesForTheGameAndLaterAllButKeyedOnes) {
    CreateDisplay(true);
    uint32_t total = 0, free = 0;
    ASSERT_TRUE(Succeeded(info_->directDraw2->GetAvailableVidMem(0, &total, &free)));
    // Room for two 4 x 4 frames of 16 bits (32 bytes each) and not a third.
    info_->directDraw2->SetVideoMemoryTotal(total - free + 2 * 32 + 16);
    // The limit leaves 80 bytes free: two frames take 64, and the 16 left cannot hold the third.
    const TextureRecord* texture = LoadTextured("four", 0, 4);
    // With the memory restored, the refusals further down come from the failure flags and not from
    // a full device.
    info_->directDraw2->SetVideoMemoryTotal(total);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->frameCount, 2);
    EXPECT_NE(texture->frames[1].handle, 0u);
    EXPECT_EQ(texture->frames[2].handle, 0u);
    EXPECT_EQ(texture->frames[2].surface, nullptr);
    EXPECT_EQ(TextureLoadFailedThisGame, 1);
    EXPECT_EQ(TextureLoadFailedEver, 1);

    // This game: no model texture at all.
    EXPECT_EQ(LoadTextured("plain1", 0), nullptr);
    EXPECT_EQ(LoadTextured("keyed1", 1), nullptr);
    // A later game: only colour-keyed ones.
    FreeAll();
    // Only this flag is cleared; TextureLoadFailedEver stays 1, and it alone now turns the unkeyed
    // texture away.
    TextureLoadFailedThisGame = 0;
    EXPECT_EQ(LoadTextured("plain2", 0), nullptr);
    const TextureRecord* keyed = LoadTextured("keyed2", 1);
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(keyed->frameCount, 1);
}

TEST_F(ModelTextureTest, ATextureNameAlreadyLoadedIsShared) {
    CreateDisplay(true);
    const TextureRecord* first = LoadTextured("share", 0, 2);
    ASSERT_NE(first, nullptr);
    ModelDesc other = TexturedModel("share", 0, 2);
    // A new material name with the texture name unchanged, so that only the texture can be shared.
    other.materials[0].name = "other_m";
    WriteUnt("other", other);
    ASSERT_NE(Load("other"), nullptr);
    EXPECT_EQ(TextureOfMaterial("other_m"), first);
    int count = 0;
    for (TextureRecord* t = TextureList; t; t = t->next) ++count;
    EXPECT_EQ(count, 1);
}

}  // namespace
}  // namespace velmora
