// The 2D toolkit from a written art block to the display's flip pages: the
// block is found in the data folder, every compression method comes
// through LoadMartImage into SurfaceHolders on a work surface, and a
// four-frame GuiImage with a save slot per page is animated over it on two
// flip pages, the static picture reaching each page through a DirtyTable.
#include <gtest/gtest.h>

#include <cstdlib>

#include "gui/art/art_block.h"
#include "gui/art/art_file_cache.h"
#include "gui/art/gui_image.h"
#include "gui/art/surface_holder.h"
#include "gui/surface/dirty_page.h"
#include "gui/surface/dirty_table.h"
#include "gui/surface/gui_display.h"
#include "gui/surface/quick_surface.h"
#include "platform/file/file_system.h"
#include "platform/file/find_data_file.h"
#include "support/art_block_writer.h"
#include "support/gui_test_display.h"
#include "support/surface_picture.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using test::ArtBlockWriter;

struct Rgb {
    uint8_t r, g, b;
};

constexpr int kKeyIndex = 1;  // pure green in the palette

Rgb PaletteColour(int i) {
    if (i == kKeyIndex) return {0, 255, 0};
    return {uint8_t(i * 37), uint8_t(255 - i * 5), uint8_t(i * 11 + 40)};
}

// A 16-bit art pixel from 5-bit channels (the block stores 5-5-5).
struct Texel {
    uint8_t r, g, b;
    bool key() const { return r == 0 && g == 31 && b == 0; }
    uint16_t Stored() const { return uint16_t((r << 10) | (g << 5) | b); }
};

// An 8 or 16-bit picture as the test knows it: per pixel either a palette
// index or a 5-5-5 texel.
struct Art {
    int width = 0, height = 0, bits = 8;
    std::vector<uint8_t> indices;
    std::vector<Texel> texels;
    int hotX = 0, hotY = 0;

    std::vector<uint8_t> Bytes() const {
        if (bits == 8) return indices;
        std::vector<uint16_t> stored;
        for (const Texel& t : texels) stored.push_back(t.Stored());
        return test::PixelBytes16(stored);
    }
};

Art Indexed(int w, int h, int seed) {
    Art a;
    a.width = w, a.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int v = 2 + (x / 3 + y / 2 + seed) % 30;
            if ((x + y + seed) % 7 == 0) v = kKeyIndex;
            if (seed == 3 && x % 9 < 3) v = 0;  // runs of zeros for the skip runs
            a.indices.push_back(uint8_t(v));
        }
    return a;
}

Art Direct(int w, int h, int seed) {
    Art a;
    a.width = w, a.height = h, a.bits = 16;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Texel t{uint8_t((x + seed) & 31), uint8_t((y * 2 + seed) & 31), uint8_t((x ^ y) & 31)};
            if ((x * 3 + y) % 11 == 0) t = Texel{0, 31, 0};
            a.texels.push_back(t);
        }
    return a;
}

// The display's pixel for an art pixel, worked out from the channels.
uint16_t DisplayPixel(bool green6, Rgb c) {
    const uint32_t r = c.r >> 3, g = c.g >> 3, b = c.b >> 3;
    return uint16_t(green6 ? (r << 11) | ((g << 1) << 5) | b : (r << 10) | (g << 5) | b);
}
uint16_t DisplayPixel(bool green6, Texel t) {
    return uint16_t(green6 ? (t.r << 11) | ((t.g << 1) << 5) | t.b : (t.r << 10) | (t.g << 5) | t.b);
}

// Puts art onto a picture at (x, y), key pixels left out, clipped.
void Stamp(std::vector<uint16_t>& picture, const Art& art, int x0, int y0, bool green6) {
    for (int y = 0; y < art.height; ++y)
        for (int x = 0; x < art.width; ++x) {
            const int px = x0 + x, py = y0 + y;
            if (px < 0 || py < 0 || px >= 640 || py >= 480) continue;
            const size_t i = size_t(y * art.width + x);
            if (art.bits == 8) {
                if (art.indices[i] == kKeyIndex) continue;
                picture[size_t(py * 640 + px)] = DisplayPixel(green6, PaletteColour(art.indices[i]));
            } else {
                if (art.texels[i].key()) continue;
                picture[size_t(py * 640 + px)] = DisplayPixel(green6, art.texels[i]);
            }
        }
}

std::vector<uint16_t> Pixels(Surface* s) {
    std::vector<uint16_t> out;
    SurfaceView v;
    if (Failed(s->LockView(&v))) return out;
    for (int32_t y = 0; y < v.height; ++y) out.insert(out.end(), v.Row16(y), v.Row16(y) + v.width);
    s->Unlock();
    return out;
}

// Compares a page with the expected picture; on a difference the page is
// written as a PNG for looking at.
void ExpectPicture(Surface* page, const std::vector<uint16_t>& want, const std::string& name) {
    const std::vector<uint16_t> got = Pixels(page);
    ASSERT_EQ(got.size(), want.size());
    size_t differ = 0, first = 0;
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i] && differ++ == 0) first = i;
    if (differ || std::getenv("VELMORA_SAVE_PICTURES")) {
        const std::string png = test::SaveSurfacePicture(page, name);
        if (differ) ADD_FAILURE() << name << ": " << differ << " pixels differ, first at (" << first % 640 << ", "
                                  << first / 640 << "); picture in " << png;
    }
}

struct Mode {
    const char* name;
    PixelFormat format;
    uint8_t software;
};

class ToolkitEndToEndTest : public ::testing::TestWithParam<Mode> {};

TEST_P(ToolkitEndToEndTest, ArtBlockImagesAnimateOverABackdropOnTwoFlipPages) {
    const Mode mode = GetParam();
    const bool green6 = mode.format.greenMask == 0x07E0;

    // The block: a palette, a 640 x 480 backdrop, one picture per method
    // placed by shared entries, and four animation frames placed the same
    // way. Only the fallback folder holds it.
    std::vector<uint8_t> palette;
    for (int i = 0; i < 255; ++i) {
        const Rgb c = PaletteColour(i);
        palette.insert(palette.end(), {c.r, c.g, c.b});
    }
    Art backdrop;
    backdrop.width = 640, backdrop.height = 480;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) backdrop.indices.push_back(uint8_t(2 + (x / 16 + y / 16) % 40));
    struct Placed {
        Art art;
        int method;
    };
    std::vector<Placed> pictures = {{Direct(40, 30, 1), 0}, {Indexed(40, 30, 2), 2}, {Indexed(40, 30, 3), 3},
                                    {Direct(40, 30, 4), 4}, {Indexed(40, 30, 5), 4}, {Indexed(40, 30, 6), 0}};
    std::vector<Art> frames;
    for (int f = 0; f < 4; ++f) frames.push_back(Indexed(24, 16, 10 + f));

    ArtBlockWriter w;
    w.AddPalette("palette", palette);
    w.AddImage("backdrop", 640, 480, 8, 4, backdrop.Bytes(), 0);
    std::vector<int> owners;
    for (const Placed& p : pictures) owners.push_back(w.AddImage("picture", p.art.width, p.art.height, p.art.bits, p.method, p.art.Bytes(), 0));
    std::vector<int> placed;
    for (size_t i = 0; i < pictures.size(); ++i) {
        Placed& p = pictures[i];
        p.art.hotX = 20 + int(i) * 100;
        p.art.hotY = 30 + int(i % 2) * 200;
        placed.push_back(w.AddSharedImage("placed", uint32_t(owners[i]), p.art.width, p.art.height, p.art.bits,
                                          p.method, uint16_t(p.art.hotX), uint16_t(p.art.hotY), 0));
    }
    std::vector<int> frameOwners;
    for (const Art& f : frames) frameOwners.push_back(w.AddImage("frame", 24, 16, 8, 4, f.Bytes(), 0));
    const int firstFrame = w.Count();
    for (int owner : frameOwners) w.AddSharedImage("frame placed", uint32_t(owner), 24, 16, 8, 4, 300, 200, 0);
    test::TempDir dir;
    dir.Write("data/toolkit.blk", w.Bytes());
    ASSERT_NE(FileSystem::Create(dir.Path()), nullptr);
    const char* const folders[] = {".\\rdata", ".\\data", nullptr};
    const std::string path = FindDataFile("toolkit.blk", folders, nullptr);
    EXPECT_EQ(path, ".\\data\\toolkit.blk");

    test::GuiTestDisplay display(640, 480, 16, mode.format, 2);
    ASSERT_TRUE(display.Ok());
    GuiSoftwareBlit = mode.software;
    ArtBlock block;
    ASSERT_TRUE(block.Open(path.c_str()));

    // The static picture, composed on the work surface.
    Surface* work = display.Make(640, 480);
    SurfaceHolder backdropHolder;
    ASSERT_EQ(backdropHolder.CreateFromImage(1, &block, 0), 1);
    backdropHolder.Draw(work);
    std::vector<SurfaceHolder> holders(pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        ASSERT_EQ(holders[i].CreateFromImage(placed[i], &block, 0), 1);
        EXPECT_EQ(holders[i].dst.left, pictures[i].art.hotX);
        holders[i].Draw(work);
    }
    GuiImage sprite;
    ASSERT_EQ(sprite.Load(firstFrame, &block, 4, 1, 2, 0), 0);
    block.Release();

    DirtyTable table(20);
    ASSERT_EQ(table.PageCount(), 2);
    const DisplayRect screen{0, 0, 640, 480};
    table.Add(&screen, 0, nullptr);
    table.Add(&screen, 1, nullptr);
    constexpr int kSteps = 8;
    for (int step = 0; step < kSteps; ++step) {
        const int8_t page = int8_t(FlipPageIndex);
        Surface* back = GuiBackSurface;
        // This page's sprite of two frames ago goes; the static picture
        // reaches the page once; the sprite moves on and is drawn.
        sprite.Erase(back, page);
        table.Flush(work, page);
        for (int f = 0; f < 4; ++f) sprite.Frame(f)->Offset(12, 6);
        sprite.Advance(256);
        ASSERT_EQ(sprite.Draw(back, page), 0);
        ASSERT_EQ(display.Front()->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        AdvanceDirtyPage();
    }
    EXPECT_TRUE(test::GuiFatalTexts().empty());

    // The picture built independently: backdrop, the placed pictures, the
    // sprite frame of the page's last drawing at its place.
    std::vector<uint16_t> still(640 * 480);
    Stamp(still, backdrop, 0, 0, green6);
    for (const Placed& p : pictures) Stamp(still, p.art, p.art.hotX, p.art.hotY, green6);
    const auto withSprite = [&](int step) {
        std::vector<uint16_t> picture = still;
        Stamp(picture, frames[size_t((step + 1) % 4)], 300 + 12 * (step + 1), 200 + 6 * (step + 1), green6);
        return picture;
    };
    const std::string name = std::string("toolkit_") + mode.name;
    ExpectPicture(display.Back(), withSprite(kSteps - 2), name + "_back");
    ExpectPicture(display.Front(), withSprite(kSteps - 1), name + "_front");
    // Erasing the back page's sprite leaves the static picture.
    EXPECT_EQ(sprite.Erase(display.Back(), int8_t(FlipPageIndex)), 0);
    ExpectPicture(display.Back(), still, name + "_erased");

    CloseArtBlockFile();
    FileSystem::Destroy();
}

INSTANTIATE_TEST_SUITE_P(Formats, ToolkitEndToEndTest,
                         ::testing::Values(Mode{"565", PixelFormatRgb565(), 0}, Mode{"555", PixelFormatRgb555(), 0},
                                           Mode{"565_software", PixelFormatRgb565(), 1},
                                           Mode{"555_software", PixelFormatRgb555(), 1}),
                         [](const ::testing::TestParamInfo<Mode>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora
