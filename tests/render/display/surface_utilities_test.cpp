/*
 * Checks how bitmaps become display surfaces: loading by name, scaled copying, the choice between
 * video and system memory, and turning a colour into a pixel value or colour key. The fixture
 * gives each test a fresh device in 640 x 480 at 16 bits, so expected pixels are packed 5-6-5
 * values unless a test changes the mode first. Two helpers lock a surface to read or write its
 * pixels. Created surfaces arrive as raw pointers that own a reference, so a test either adopts
 * them or releases them by hand.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/display/display_device.h"
#include "render/display/surface_utilities.h"
#include "support/bmp_writer.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using test::TempDir;

class SurfaceUtilitiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(DisplayDevice::Create(nullptr, dd.Out()), DD_OK);
        ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
        ASSERT_EQ(dd->SetDisplayMode(640, 480, 16), DD_OK);
    }
    // The result runs row by row from the top, so pixel (x, y) is at y * width + x: on a 4 x 2
    // surface the second row starts at index 4. EXPECT is used because ASSERT cannot leave a
    // function that returns a value.
    std::vector<uint32_t> Pixels(Surface* s) {
        std::vector<uint32_t> out;
        SurfaceView v;
        EXPECT_EQ(s->LockView(&v), DD_OK);
        for (int32_t y = 0; y < v.height; ++y)
            for (int32_t x = 0; x < v.width; ++x)
                out.push_back(BytesPerPixel(v.format) == 1 ? v.Row(y)[x] : v.Row16(y)[x]);
        s->Unlock();
        return out;
    }
    // The value is cut to the pixel size, so 0xABCD would land as 0xCD on an 8-bit surface. A
    // failed ASSERT leaves this helper but not the test that called it.
    void Put(Surface* s, int32_t x, int32_t y, uint32_t value) {
        SurfaceView v;
        ASSERT_EQ(s->LockView(&v), DD_OK);
        if (BytesPerPixel(v.format) == 1) v.Row(y)[x] = uint8_t(value);
        else v.Row16(y)[x] = uint16_t(value);
        s->Unlock();
    }
    RefPtr<DisplayDevice> dd;
};

// A 4x4 bitmap: red, green, blue, white in the top row, black below.
std::vector<uint32_t> FourByFour() {
    // Values are 0xRRGGBB with the top row first, so index 15 is x = 3, y = 3.
    std::vector<uint32_t> px(16, 0);
    px[0] = 0xFF0000;
    px[1] = 0x00FF00;
    px[2] = 0x0000FF;
    px[3] = 0xFFFFFF;
    px[15] = 0x808080;
    return px;
}

TEST_F(SurfaceUtilitiesTest, FourByFourBitmapFileIntoA565Surface) {
    TempDir dir;
    const std::string path = dir.Path() + "/four.bmp";
    ASSERT_TRUE(test::WriteFileBytes(path, test::WriteBmp24(4, 4, FourByFour())));
    // Zero for both sizes keeps the size of the bitmap itself.
    RefPtr<Surface> s = RefPtr<Surface>::Adopt(LoadBitmapSurface(dd.Get(), path.c_str(), true, 0, 0));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Width(), 4);
    EXPECT_EQ(s->Height(), 4);
    const auto px = Pixels(s.Get());
    EXPECT_EQ(px[0], 0xF800u);
    EXPECT_EQ(px[1], 0x07E0u);
    EXPECT_EQ(px[2], 0x001Fu);
    EXPECT_EQ(px[3], 0xFFFFu);
    EXPECT_EQ(px[4], 0u);
    // Grey 0x80 keeps 5, 6 and 5 bits: 16 << 11 | 32 << 5 | 16 = 0x8410.
    EXPECT_EQ(px[15], 0x8410u);
    DisplayRect r;
    ASSERT_EQ(GetSurfaceRect(s.Get(), &r), DD_OK);
    EXPECT_EQ(r, (DisplayRect{0, 0, 4, 4}));
}

TEST_F(SurfaceUtilitiesTest, EightBitBitmapScaledToTheWantedSize) {
    TempDir dir;
    const std::string path = dir.Path() + "/pal.bmp";
    // The pixels are palette indices: the left one picks entry 1, blue, and the right one entry 0,
    // black.
    ASSERT_TRUE(test::WriteFileBytes(path, test::WriteBmp8(2, 1, {1, 0}, {0x000000, 0x0000FF})));
    RefPtr<Surface> s = RefPtr<Surface>::Adopt(LoadBitmapSurface(dd.Get(), path.c_str(), false, 4, 2));
    ASSERT_TRUE(s);
    // Going from 2 x 1 to 4 x 2 doubles each pixel across and repeats the row. The palette is
    // resolved on the way, so the surface holds 16-bit colours and not indices.
    EXPECT_EQ(Pixels(s.Get()), (std::vector<uint32_t>{0x001F, 0x001F, 0, 0, 0x001F, 0x001F, 0, 0}));
    EXPECT_TRUE(s->Caps() & DDSCAPS_SYSTEMMEMORY);
}

TEST_F(SurfaceUtilitiesTest, TheProgramsOwnBitmapWinsOverAFileOfTheSameName) {
    TempDir dir;
    ASSERT_TRUE(test::WriteFileBytes(dir.Path() + "/ARROW", test::WriteBmp24(4, 4, FourByFour())));
    ASSERT_TRUE(test::WriteFileBytes(dir.Path() + "/Custom.BMP", test::WriteBmp24(4, 4, FourByFour())));
    const auto previous = std::filesystem::current_path();
    // The names below are relative, so they are looked up in this directory. It is put back before
    // the first ASSERT, which could otherwise end the test with the process still inside a
    // temporary directory.
    std::filesystem::current_path(dir.Path());
    Surface* arrow = LoadBitmapSurface(dd.Get(), "ARROW", true, 0, 0);
    Surface* custom = LoadBitmapSurface(dd.Get(), "custom.bmp", true, 0, 0);  // found ignoring case
    Surface* missing = LoadBitmapSurface(dd.Get(), "nothing.bmp", true, 0, 0);
    std::filesystem::current_path(previous);
    ASSERT_TRUE(arrow);
    // The file called ARROW is 4 wide, so a width of 32 proves that the built-in bitmap was taken.
    EXPECT_EQ(arrow->Width(), 32);
    EXPECT_EQ(Pixels(arrow)[31], 0x07E0u);  // the key green, packed
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->Width(), 4);
    EXPECT_EQ(missing, nullptr);
    arrow->Release();
    custom->Release();
}

TEST_F(SurfaceUtilitiesTest, CopyScalesTheSourceRectangleOverTheWholeSurface) {
    DecodedBitmap bmp{4, 4, FourByFour()};
    RefPtr<Surface> s = RefPtr<Surface>::Adopt(CreateOffscreenSurface(dd.Get(), 4, 2, true));
    ASSERT_TRUE(s);
    // Source {1, 0, 2 wide, 1 high}: green and blue, each stretched twice.
    ASSERT_EQ(CopyBitmapToSurface(s.Get(), &bmp, 1, 0, 2, 1), DD_OK);
    // Columns 0 and 1 read source x = 1, columns 2 and 3 read x = 2, and both rows read y = 0.
    EXPECT_EQ(Pixels(s.Get()), (std::vector<uint32_t>{0x07E0, 0x07E0, 0x001F, 0x001F, 0x07E0, 0x07E0, 0x001F, 0x001F}));
    // A source reaching past the bitmap reads black there.
    ASSERT_EQ(CopyBitmapToSurface(s.Get(), &bmp, 3, 0, 2, 1), DD_OK);
    // Source x = 3 is the white pixel; x = 4 lies outside the bitmap and fills columns 2 and 3.
    EXPECT_EQ(Pixels(s.Get())[0], 0xFFFFu);
    EXPECT_EQ(Pixels(s.Get())[2], 0u);
    EXPECT_EQ(CopyBitmapToSurface(s.Get(), nullptr, 0, 0, 0, 0), E_FAIL);
    EXPECT_EQ(CopyBitmapToSurface(nullptr, &bmp, 0, 0, 0, 0), E_FAIL);
    EXPECT_EQ(ReloadBitmapSurface(s.Get(), "no such bitmap"), E_FAIL);
    // No file of this name is written here, so the bitmap comes from the program itself.
    EXPECT_EQ(ReloadBitmapSurface(s.Get(), "CANCEL"), DD_OK);
}

TEST_F(SurfaceUtilitiesTest, VideoMemoryThatCannotBeHadFallsBackToSystemMemory) {
    // With no video memory at all, the request below cannot be met as asked.
    dd->SetVideoMemoryTotal(0);
    RefPtr<Surface> s = RefPtr<Surface>::Adopt(CreateOffscreenSurface(dd.Get(), 32, 32, true));
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->Caps() & DDSCAPS_SYSTEMMEMORY);
    EXPECT_EQ(CreateOffscreenSurface(dd.Get(), 0, 32, true), nullptr);
}

TEST_F(SurfaceUtilitiesTest, SystemMemoryOnlyNeverAsksForVideoMemory) {
    SetOffscreenSystemMemoryOnly(true);
    RefPtr<Surface> s = RefPtr<Surface>::Adopt(CreateOffscreenSurface(dd.Get(), 8, 8, true));
    // The switch is global and would carry over into later tests, so it is cleared before an
    // ASSERT can return.
    SetOffscreenSystemMemoryOnly(false);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->Caps() & DDSCAPS_SYSTEMMEMORY);
    RefPtr<Surface> v = RefPtr<Surface>::Adopt(CreateOffscreenSurface(dd.Get(), 8, 8, true));
    EXPECT_TRUE(v->Caps() & DDSCAPS_VIDEOMEMORY);
}

TEST_F(SurfaceUtilitiesTest, MatchColourInSixteenBitsMasksTheFirstWordAndPutsThePixelBack) {
    RefPtr<Surface> s = RefPtr<Surface>::Adopt(CreateOffscreenSurface(dd.Get(), 4, 1, true));
    Put(s.Get(), 0, 0, 0x1234);
    // On a little-endian machine the first 32-bit word reads 0xABCD1234; without the mask the
    // results below would carry 0xABCD in their upper half.
    Put(s.Get(), 1, 0, 0xABCD);  // the upper half of the first word
    EXPECT_EQ(MatchSurfaceColor(s.Get(), MakeColorRef(255, 0, 0)), 0xF800u);
    EXPECT_EQ(MatchSurfaceColor(s.Get(), 0x00FF00), 0x07E0u);
    EXPECT_EQ(Pixels(s.Get())[0], 0x1234u);
    // CLR_INVALID asks for no colour, so the result is the pixel already there.
    EXPECT_EQ(MatchSurfaceColor(s.Get(), CLR_INVALID), 0x1234u);
    EXPECT_EQ(Pixels(s.Get())[0], 0x1234u);
    ASSERT_EQ(SetSurfaceColorKey(s.Get(), 0xFF00), DD_OK);
    ColorKey key;
    ASSERT_EQ(s->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    EXPECT_EQ(key.low, 0x07E0u);
    EXPECT_EQ(key.high, 0x07E0u);
}

TEST_F(SurfaceUtilitiesTest, MatchColourInEightBitsUsesThePaletteAndTheLowByte) {
    // The mode must change before the surface is created, since the surface takes its pixel format
    // from it.
    ASSERT_EQ(dd->SetDisplayMode(640, 480, 8), DD_OK);
    RefPtr<Surface> s = RefPtr<Surface>::Adopt(CreateOffscreenSurface(dd.Get(), 4, 1, true));
    ASSERT_TRUE(IsPalettized8(s->Format()));
    PaletteEntry entries[256] = {};
    entries[7] = {200, 10, 10, 0};
    entries[9] = {200, 10, 10, 0};  // the same colour again: the first one wins
    RefPtr<Palette> p;
    ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT, entries, p.Out()), DD_OK);
    ASSERT_EQ(s->SetPalette(p.Get()), DD_OK);
    Put(s.Get(), 0, 0, 5);
    Put(s.Get(), 1, 0, 0xEE);
    Put(s.Get(), 2, 0, 0xEE);
    Put(s.Get(), 3, 0, 0xEE);
    EXPECT_EQ(MatchSurfaceColor(s.Get(), CLR_INVALID), 5u);
    // Entry 7 is 10 away from the wanted colour in each channel, while the black entries are 190
    // away in red. Entry 9 ties with 7 and loses.
    EXPECT_EQ(MatchSurfaceColor(s.Get(), MakeColorRef(190, 0, 0)), 7u);
    EXPECT_EQ(Pixels(s.Get())[0], 5u);
}

}  // namespace
}  // namespace velmora
