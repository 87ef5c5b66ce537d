// Textures from image files: sizes, frames, the two colour modes with their
// keys, the messages and the release of everything on a failed step.
#include "host/d3d/host_texture.h"
#include "host/display/display_device.h"
#include "host/display/palette.h"
#include "host/display/surface.h"
#include "image/image_file.h"
#include "model_fixture.h"
#include "render/texture/texture_loader.h"
#include "render/texture/texture_record.h"
#include "support/flic_writer.h"
#include "support/gif_writer.h"

namespace velmora {
namespace {

// A GIF of w x h whose pixel (x, y) is index (x + y) % 4; palette: 0 black,
// 1 red, 2 green, 3 blue.
std::vector<uint8_t> Gif(uint16_t w, uint16_t h) {
    testing::GifFixture gif;
    gif.screenWidth = w;
    gif.screenHeight = h;
    // Four red, green, blue triples, one for each index the pixel pattern uses.
    gif.globalPalette = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    testing::GifImageFixture image;
    image.width = w;
    image.height = h;
    for (uint16_t y = 0; y < h; ++y)
        for (uint16_t x = 0; x < w; ++x) image.pixels.push_back(uint8_t((x + y) % 4));
    gif.images.push_back(image);
    return testing::BuildGif(gif);
}

// Measures the surface behind a frame by asking the surface itself, so the size tests see what was
// created and not what the loader was asked for.
class TextureLoaderTest : public ModelTest {
protected:
    int32_t SurfaceWidth(const TextureFrame& f) {
        SurfaceDesc d;
        f.surface->GetSurfaceDesc(&d);
        return d.width;
    }
    int32_t SurfaceHeight(const TextureFrame& f) {
        SurfaceDesc d;
        f.surface->GetSurfaceDesc(&d);
        return d.height;
    }
};

TEST_F(TextureLoaderTest, SidesBecomeThePowerOfTwoBelowAtLeastEight) {
    // The values around the edges matter here: 255 falls to 128 while 256 stays, 1 and 4 are
    // raised to 8, and zero or a negative side gives 0 instead of the minimum.
    struct Case {
        int32_t side, texture;
    } cases[] = {{100, 64}, {60, 32}, {128, 128}, {4, 8}, {1, 8}, {0, 0}, {-3, 0}, {255, 128}, {256, 256}};
    for (const Case& c : cases) EXPECT_EQ(TextureSide(c.side), c.texture) << c.side;
    CreateDisplay(true);
    struct Size {
        uint16_t w, h;
        int32_t tw, th;
    } sizes[] = {{100, 60, 64, 32}, {128, 128, 128, 128}, {4, 4, 8, 8}};
    for (const Size& s : sizes) {
        // The same file is overwritten in each round, so a loader that kept the first picture
        // would fail on the second size.
        WriteFile("textures/t.gif", Gif(s.w, s.h));
        // The name has no extension, yet textures/t.gif is found, and the record keeps the name as
        // it was asked for.
        TextureRecord* r = LoadTexture("t", 0);
        ASSERT_NE(r, nullptr) << s.w;
        EXPECT_STREQ(r->name, "t");
        ASSERT_EQ(r->frameCount, 1);
        EXPECT_EQ(SurfaceWidth(r->frames[0]), s.tw);
        // The two sides are rounded apart from each other: 100 x 60 becomes 64 x 32.
        EXPECT_EQ(SurfaceHeight(r->frames[0]), s.th);
        EXPECT_NE(r->frames[0].handle, 0u);
        EXPECT_EQ(r->next, nullptr);
        EXPECT_EQ(TextureList, nullptr);  // the caller lists it
        DestroyTextureRecord(r);
    }
    // The message after the macro is evaluated only when the check fails, so an empty list is not
    // indexed here.
    EXPECT_TRUE(gReports.empty()) << gReports[0];
}

TEST_F(TextureLoaderTest, EveryImageFrameBecomesAFrame) {
    CreateDisplay(false, 16);
    testing::FlicFixture flic;
    // 20 x 10 becomes 16 x 8, which tells the rounded size from the file's own.
    flic.width = 20;
    flic.height = 10;
    std::vector<uint8_t> palette(768, 0);
    // Byte 3 is the red of entry 1, so index 1 is pure red and the other entries are black.
    palette[3] = 255;
    for (int i = 0; i < 3; ++i) {
        testing::FlicFrame frame;
        // Only the first frame carries colours; the later ones have to go on with them.
        if (i == 0) frame.chunks.push_back(testing::FlicColour256Chunk(palette));
        // 200 bytes are the 20 x 10 pixels, all of index i.
        frame.chunks.push_back(testing::FlicCopyChunk(std::vector<uint8_t>(200, uint8_t(i))));
        flic.frames.push_back(frame);
    }
    WriteFile("textures/anim.flc", testing::BuildFlic(flic));
    TextureRecord* r = LoadTexture("anim.flc", 0);
    ASSERT_NE(r, nullptr);
    // A lower bound only, since the loop below checks as many frames as the record reports.
    ASSERT_GE(r->frameCount, 3);
    for (int i = 0; i < r->frameCount; ++i) {
        EXPECT_EQ(SurfaceWidth(r->frames[i]), 16) << i;
        EXPECT_EQ(SurfaceHeight(r->frames[i]), 8) << i;
        EXPECT_NE(r->frames[i].handle, 0u) << i;
        if (i > 0) {
            EXPECT_NE(r->frames[i].handle, r->frames[i - 1].handle);
        }
    }
    DestroyTextureRecord(r);
}

TEST_F(TextureLoaderTest, KeyedPixelsAreIndexZeroInBothModesAndBlackStaysVisibleIn16Bits) {
    for (bool sixteen : {false, true}) {
        SCOPED_TRACE(sixteen);
        // Software devices: the system-memory surface is the texture's.
        CreateDisplay(false, sixteen ? 16 : 8);
        WriteFile("textures/k.gif", Gif(8, 8));
        for (int32_t keyed : {0, 1}) {
            TextureRecord* r = LoadTexture("k.gif", keyed);
            ASSERT_NE(r, nullptr);
            const TextureImage* image = HostTexture::Lookup(r->frames[0].handle);
            ASSERT_NE(image, nullptr);
            ColorKey key;
            // A surface without a key answers with something other than DD_OK, which is how the
            // unkeyed load is told apart.
            const bool hasKey = r->frames[0].surface->GetColorKey(DDCKEY_SRCBLT, &key) == DD_OK;
            EXPECT_EQ(hasKey, keyed == 1);
            if (hasKey) {
                EXPECT_EQ(key.low, 0u);
                EXPECT_EQ(key.high, 0u);
            }
            // Pixel (0, 0) is index 0 (black), pixel (1, 0) index 1 (red).
            SurfaceView view;
            ASSERT_EQ(r->frames[0].surface->LockView(&view), DD_OK);
            if (sixteen) {
                // 0x0821 is one step in each 5-6-5 channel. The key is the value 0, so visible
                // black needs a value other than that.
                EXPECT_EQ(view.Row16(0)[0], keyed ? 0u : 0x0821u);  // black is the darkest grey
                EXPECT_EQ(view.Row16(0)[1], 0xF800u);
            } else {
                EXPECT_EQ(view.Row(0)[0], 0u);
                EXPECT_EQ(view.Row(0)[1], 1u);
            }
            r->frames[0].surface->Unlock();
            DestroyTextureRecord(r);
        }
        // The display is taken down in each round because the next one creates it again with
        // another depth.
        FreeAll();
        D3DAppCleanup();
    }
    EXPECT_TRUE(gReports.empty()) << gReports[0];
}

TEST_F(TextureLoaderTest, EightBitsWithoutAPaletteReportEachTime) {
    CreateDisplay(false, 8);
    // The pointer is kept and put back after the loads, so that the palette is not lost to later
    // code that uses the global.
    Palette* kept = PaletteObject;
    PaletteObject = nullptr;  // no display palette
    WriteFile("textures/k.gif", Gif(8, 8));
    // Two loads, because the message has to come on each failure and not just on the first.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(LoadTexture("k.gif", 0), nullptr);
    PaletteObject = kept;
    ASSERT_EQ(gReports.size(), 2u);
    EXPECT_EQ(gReports[0], "Error: No palette, can't load 8 bit textures.");
    EXPECT_EQ(gReports[1], gReports[0]);
}

TEST_F(TextureLoaderTest, UnreadableImagesAreReported) {
    CreateDisplay(true);
    // The signature alone: the file is found, but it ends before the screen size.
    WriteFile("textures/bad.gif", std::vector<uint8_t>{'G', 'I', 'F', '8', '9', 'a'});
    struct Case {
        const char* name;
        const char* message;
    } cases[] = {{"bad.gif", "Couldn't load image file .\\textures\\bad.gif.\n"},
                 {"missing", "Couldn't load image file missing.\n"}};
    for (const Case& c : cases) {
        gReports.clear();
        EXPECT_EQ(LoadTexture(c.name, 0), nullptr);
        ASSERT_EQ(gReports.size(), 1u) << c.name;
        EXPECT_EQ(gReports[0], c.message) << c.name;
    }
}

TEST_F(TextureLoaderTest, AVideoMemoryRefusalReleasesEverything) {
    CreateDisplay(true);
    WriteFile("textures/big.gif", Gif(64, 64));
    info_->directDraw2->SetVideoMemoryTotal(0);
    uint32_t total = 0, before = 0;
    // Measured after the total was set to 0, so that this reading and the later one differ only by
    // what the failed load kept.
    ASSERT_EQ(info_->directDraw2->GetAvailableVidMem(DDSCAPS_TEXTURE, &total, &before), DD_OK);
    EXPECT_EQ(LoadTexture("big.gif", 1), nullptr);
    ASSERT_EQ(gReports.size(), 1u);
    EXPECT_EQ(gReports[0], "Out of video memory.\n");
    EXPECT_EQ(TextureList, nullptr);
    uint32_t after = 0;
    ASSERT_EQ(info_->directDraw2->GetAvailableVidMem(DDSCAPS_TEXTURE, &total, &after), DD_OK);
    EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace velmora
