/*
 * Loads animated images, cursor art and mart images from small art blocks and checks the pixels,
 * rectangles and return codes that come out. The GuiImageTest fixture writes eight entries: 0-3
 * own the pixels of four frames, and 4-7 share them with the hot spot (10, 20). A GuiImage is
 * loaded once from such a block, then moved by Advance or SetFrame, and drawn and erased through
 * numbered slots. Colours are stored as 5-5-5 and converted to the test display's format, so a
 * display is set up before art is loaded.
 */
#include "gui/art/gui_image.h"

#include <gtest/gtest.h>

#include "gui/art/art_block.h"
#include "gui/art/art_file_cache.h"
#include "gui/art/cursor_art.h"
#include "gui/art/mart_image.h"
#include "gui/surface/gui_display.h"
#include "gui/surface/pixel_convert.h"
#include "platform/input/cursor_pixels.h"
#include "support/art_block_writer.h"
#include "support/gui_test_display.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using test::ArtBlockWriter;
using test::GuiFatalTexts;
using test::GuiTestDisplay;

// All five green bits set, with red and blue empty. This is the colour that loading turns into
// KeyPixel.
constexpr uint16_t kGreen555 = 0x03E0;

// Frame f of the animation: 4 x 3 pixels of 5-5-5 colour 0x0421 x (f + 1),
// its top-left pixel the key.
std::vector<uint16_t> Frame(int f) {
    // 0x0421 is one step in each of the three channels, so the frames are greys, 0x0C63 for frame
    // 2, and cannot be mistaken for the key.
    std::vector<uint16_t> p(12, uint16_t(0x0421 * (f + 1)));
    p[0] = kGreen555;
    return p;
}

// A failed lock returns a value wider than 16 bits, which no real pixel can equal, so the
// comparison fails.
uint32_t Pixel(Surface* s, int32_t x, int32_t y) {
    SurfaceView v;
    if (Failed(s->LockView(&v))) return 0xFFFFFFFF;
    const uint32_t p = v.Row16(y)[x];
    s->Unlock();
    return p;
}

// Copies width pixels from each row, so padding between rows stays out. A failed lock gives an
// empty vector, which does not match a backdrop.
std::vector<uint16_t> All(Surface* s) {
    std::vector<uint16_t> out;
    SurfaceView v;
    if (Failed(s->LockView(&v))) return out;
    for (int32_t y = 0; y < v.height; ++y) out.insert(out.end(), v.Row16(y), v.Row16(y) + v.width);
    s->Unlock();
    return out;
}

class GuiImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ArtBlockWriter w;
        // Odd frames use method 4 and even ones are stored, so an animation over all four passes
        // through both decoders.
        for (int f = 0; f < 4; ++f) w.AddImage("frame", 4, 3, 16, f % 2 ? 4 : 0, test::PixelBytes16(Frame(f)));
        // A shared entry has its own header, so it must repeat the method its owner's pixels were
        // packed with.
        for (int f = 0; f < 4; ++f) w.AddSharedImage("placed", uint32_t(f), 4, 3, 16, f % 2 ? 4 : 0, 10, 20);
        ASSERT_TRUE(w.Write(dir_ / "frames.blk"));
        ASSERT_TRUE(block_.Open((dir_ / "frames.blk").c_str()));
    }
    void TearDown() override {
        block_.Release();
        CloseArtBlockFile();
    }
    test::TempDir dir_;
    GuiTestDisplay display_{640, 480, 16};
    ArtBlock block_;
};

TEST_F(GuiImageTest, AdvanceByWholeFramesWrapsAndWarnsBeforeTheWrap) {
    GuiImage image;
    // The arguments after the block are the frame count, the label step and the slot count; this
    // takes labels 4 to 7. Load returns 0 on success.
    ASSERT_EQ(image.Load(4, &block_, 4, 1, 0, 0), 0);
    std::vector<int32_t> frames, results;
    for (int i = 0; i < 5; ++i) {
        // Positions are counted in 1/256 of a frame. The result is 1 when another step of the same
        // size would wrap, so it comes on frame 3 and not on the return to frame 0.
        results.push_back(image.Advance(256));
        frames.push_back(image.FrameIndex());
    }
    EXPECT_EQ(frames, (std::vector<int32_t>{1, 2, 3, 0, 1}));
    EXPECT_EQ(results, (std::vector<int32_t>{0, 0, 1, 0, 0}));
    EXPECT_EQ(image.CurrentFrame(), image.Frame(1));
    // Backwards, and by more than the whole animation.
    EXPECT_EQ(image.Advance(-256), 1) << "the next step back wraps";
    EXPECT_EQ(image.FrameIndex(), 0);
    EXPECT_EQ(image.Advance(-256), 0);
    EXPECT_EQ(image.FrameIndex(), 3);
    // 3328 is 13 frames; 12 of them are three full turns, and the one left moves frame 3 to frame
    // 0.
    image.Advance(256 * 4 * 3 + 256);  // reduced to one frame
    EXPECT_EQ(image.FrameIndex(), 0);
}

TEST_F(GuiImageTest, SlotRectanglesComeOnlyWhenTheFrameChanged) {
    GuiImage image;
    ASSERT_EQ(image.Load(4, &block_, 4, 1, 1, 0), 0);
    Surface* target = display_.Make(64, 48);
    std::vector<bool> rects;
    for (int i = 0; i < 9; ++i) {
        // A quarter of a frame each time: the fourth call reaches 256 and frame 1, the eighth 512
        // and frame 2. The other calls stay on the same frame and give no rectangle.
        image.Advance(64);
        rects.push_back(image.DrawSlotRect(target, 0) != nullptr);
    }
    EXPECT_EQ(rects, (std::vector<bool>{false, false, false, true, false, false, false, true, false}));
    image.SetFrame(0);
    image.Advance(256);
    const DisplayRect* r = image.DrawSlotRect(target, 0);
    ASSERT_NE(r, nullptr);
    // The hot spot is the top-left corner; adding the 4 x 3 size gives right and bottom edges that
    // lie just outside the image.
    EXPECT_EQ(*r, (DisplayRect{10, 20, 14, 23}));
    EXPECT_EQ(image.DrawSlotRect(target, 1), nullptr) << "a one-slot image has no slot 1";
}

TEST_F(GuiImageTest, LoadingTwiceOrNothingIsRefused) {
    GuiImage image;
    // Asking for zero frames fails but leaves the object unloaded, so the Load below can still
    // succeed.
    EXPECT_EQ(image.Load(4, &block_, 0, 1, 0, 0), -1);
    ASSERT_EQ(image.Load(4, &block_, 2, 2, 2, 0), 0);
    // A refused second Load keeps the first one's two frames and two slots.
    EXPECT_EQ(image.Load(4, &block_, 4, 1, 0, 0), -1);
    EXPECT_EQ(image.FrameCount(), 2);
    EXPECT_EQ(image.SlotCount(), 2);
    // Label 6 shares the pixels of entry 2. Column 1 is read because column 0 holds the key.
    EXPECT_EQ(Pixel(image.Frame(1)->surface, 1, 0), MapRgbToPixel(Frame(2)[1])) << "labels 4 and 6";
    image.Free();
    EXPECT_EQ(image.Load(4, &block_, 1, 1, 0, 0), 0) << "a freed image loads again";
}

TEST_F(GuiImageTest, DrawAndEraseArePixelExactInBothBlitPaths) {
    for (uint8_t software : {0, 1}) {
        GuiSoftwareBlit = software;
        GuiImage image;
        ASSERT_EQ(image.Load(4, &block_, 4, 1, 1, 0), 0);
        Surface* target = display_.Make(32, 32);
        // Each backdrop pixel gets its own value, x * 64 + y with y below 32, so a background
        // restored even one pixel off is noticed.
        std::vector<uint16_t> backdrop(32 * 32);
        {
            SurfaceView v;
            ASSERT_EQ(target->LockView(&v), DD_OK);
            for (int32_t y = 0; y < 32; ++y)
                for (int32_t x = 0; x < 32; ++x) v.Row16(y)[x] = backdrop[size_t(y * 32 + x)] = uint16_t(x * 64 + y);
            target->Unlock();
        }
        // Placed at (10, 20); moved to (26, 30) it hangs off the bottom-right.
        EXPECT_EQ(image.Draw(target, 0), 0);
        EXPECT_EQ(Pixel(target, 10, 20), backdrop[20 * 32 + 10]) << "the key pixel shows the backdrop";
        EXPECT_EQ(Pixel(target, 11, 20), MapRgbToPixel(Frame(0)[1]));
        // Every frame is moved, since each has its own rectangle. The new one covers rows 30 to
        // 32, and row 32 lies outside the surface, so drawing and saving must both clip.
        for (int f = 0; f < 4; ++f) image.Frame(f)->Offset(16, 10);
        image.Advance(256);
        // Redraw has to restore the old place before it draws at the new one. Both are checked
        // below: (11, 20) shows the backdrop again and (27, 30) shows frame 1.
        EXPECT_EQ(image.Redraw(target, 0), 0);
        EXPECT_EQ(Pixel(target, 11, 20), backdrop[20 * 32 + 11]) << "no trail";
        EXPECT_EQ(Pixel(target, 27, 30), MapRgbToPixel(Frame(1)[1]));
        EXPECT_EQ(image.Erase(target, 0), 0);
        EXPECT_EQ(All(target), backdrop) << "software blit " << int(software);
        // The image has a single slot, so slots 1 and 2 are refused with 255 and the target stays
        // as it was.
        EXPECT_EQ(image.Draw(target, 1), 255);
        EXPECT_EQ(image.Draw(target, 2), 255);
        EXPECT_EQ(image.Erase(target, 1), 255);
        EXPECT_EQ(All(target), backdrop);
    }
}

TEST_F(GuiImageTest, ArtIsScaledToTheScreenExceptAtTheLowLayout) {
    // The piece's hot spot (10, 20) of the 640 x 480 layout lands where the
    // same scale puts it, so that a page stretched over a larger screen is
    // drawn where its controls answer.
    struct Case {
        uint16_t width, height;
        int32_t w, h, x, y;
    };
    // Sizes and positions scale by the screen over 640 x 480 and round down: at 800 wide 4 becomes
    // 5, a height of 3 becomes 3.75 and then 3, and x = 10 becomes 12. At 160 x 120 the height
    // would be 0.75, but a side never falls below 1. 320 x 240 is the low layout and is not
    // scaled.
    for (Case c : {Case{320, 240, 4, 3, 10, 20}, Case{640, 480, 4, 3, 10, 20}, Case{800, 600, 5, 3, 12, 25},
                   Case{1024, 768, 6, 4, 16, 32}, Case{160, 120, 1, 1, 2, 5}}) {
        GuiScreenWidth = c.width;
        GuiScreenHeight = c.height;
        SurfaceHolder holder;
        ASSERT_EQ(holder.CreateFromImage(4, &block_, 0), 1);
        EXPECT_EQ(holder.width, c.w) << c.width;
        EXPECT_EQ(holder.height, c.h) << c.width;
        EXPECT_EQ(holder.dst, (DisplayRect{c.x, c.y, c.x + c.w, c.y + c.h})) << "placed at the scaled layout position";
    }
    // The screen size is global, so it is put back for the tests that follow.
    GuiScreenWidth = 640;
    GuiScreenHeight = 480;
}

TEST_F(GuiImageTest, WithoutFramesNothingMovesAndFramesNeverGoNegative) {
    GuiImage empty;
    EXPECT_EQ(empty.SetFrame(3), nullptr);
    // With no frames there is no length to wrap by, so Advance must return before reducing the
    // position.
    EXPECT_EQ(empty.Advance(256), 0);
    EXPECT_EQ(empty.Draw(display_.Back(), 0), 255);
    GuiImage image;
    ASSERT_EQ(image.Load(4, &block_, 4, 1, 0, 0), 0);
    // In C++ -1 % 4 is -1, so a negative frame needs a correction to wrap to 3. Frame 9 wraps to
    // 1.
    EXPECT_EQ(image.SetFrame(-1), image.Frame(3));
    EXPECT_EQ(image.Position(), 3 * 256);
    EXPECT_EQ(image.SetFrame(9), image.Frame(1));
}

TEST_F(GuiImageTest, AMissingImageIsFatal) {
    SurfaceHolder holder;
    // The block ends at entry 7. The fatal text is collected by the test display's support code,
    // so the test can go on and check that no surface was left behind.
    EXPECT_EQ(holder.CreateFromImage(99, &block_, 0), 0);
    ASSERT_EQ(GuiFatalTexts().size(), 1u);
    EXPECT_EQ(GuiFatalTexts()[0], "Can't create direct draw surface from image label #99.");
    EXPECT_EQ(holder.surface, nullptr);
}

TEST_F(GuiImageTest, CursorArtStacksItsFramesInTheDisplaysPixels) {
    CursorBitmap bitmap;
    uint32_t key = 0;
    // Two frames of 4 x 3 are stacked into 4 x 6, so row 3 is the top row of the second frame.
    ASSERT_TRUE(LoadCursorArt(0, &block_, 2, &bitmap, &key));
    EXPECT_EQ(bitmap.width, 4);
    EXPECT_EQ(bitmap.height, 6);
    EXPECT_EQ(bitmap.bytesPerPixel, 2);
    EXPECT_EQ(key, KeyPixel);
    EXPECT_EQ(bitmap.PixelAt(0, 0), KeyPixel) << "the art's green is the cursor's key";
    EXPECT_EQ(bitmap.PixelAt(1, 3), MapRgbToPixel(Frame(1)[1])) << "the second frame below the first";
    // Two frames from label 7 would need entry 8, which does not exist.
    EXPECT_FALSE(LoadCursorArt(7, &block_, 2, &bitmap, &key)) << "a frame past the last entry";
    EXPECT_FALSE(LoadCursorArt(0, nullptr, 1, &bitmap, &key));
}

// Has no display of its own: each test makes one, because the pixel format decides what is loaded
// and how.
class MartImageTest : public ::testing::Test {
protected:
    void TearDown() override { CloseArtBlockFile(); }
    std::string Write(const ArtBlockWriter& w) {
        EXPECT_TRUE(w.Write(dir_ / "mart.blk"));
        return dir_ / "mart.blk";
    }
    test::TempDir dir_;
};

TEST_F(MartImageTest, AnEightBitGreenKeyStaysTransparentInFiveSixFive) {
    GuiTestDisplay display(640, 480, 16, PixelFormatRgb565());
    // The 5-5-5 green 0x03E0 moved up one bit. Converting 0xFF straight to six bits would give
    // 0x07E0, which misses the key, so palette colours have to pass through five bits.
    ASSERT_EQ(KeyPixel, 0x07C0);
    std::vector<uint8_t> palette(765, 0);
    palette[3 * 5 + 1] = 0xFF;  // entry 5: pure green
    palette[3 * 6 + 0] = 0xFF, palette[3 * 6 + 1] = 0xFF, palette[3 * 6 + 2] = 0xFF;
    ArtBlockWriter w;
    w.AddPalette("palette", palette);
    w.AddImage("keyed", 2, 1, 8, 2, {5, 6}, 0);
    w.AddImage("no palette", 2, 1, 8, 0, {5, 6});
    ArtBlock block;
    ASSERT_TRUE(block.Open(Write(w).c_str()));
    std::unique_ptr<MartImage> image = LoadMartImage(1, &block);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->bytesPerPixel, 2u);
    EXPECT_EQ(image->Pixels16()[0], KeyPixel);
    // White shows the same rounding: red and blue are full, but the lowest of the six green bits
    // is clear, giving 0xFFDF and not 0xFFFF.
    EXPECT_EQ(image->Pixels16()[1], 0xFFDF);
    // The image has its own pixels, so the block's record can go while the image is still in use.
    EXPECT_EQ(block.Entry(1).record, nullptr) << "the entry is unloaded";
    std::unique_ptr<MartImage> black = LoadMartImage(2, &block);
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->Pixels16()[0], 0) << "no palette reads as black";
    EXPECT_EQ(black->Pixels16()[1], 0);
}

TEST_F(MartImageTest, ImagesDeeperThanTheDisplayTakesAreRefused) {
    ArtBlockWriter w;
    w.AddImage("true colour", 2, 2, 24, 0, std::vector<uint8_t>(12, 0x77));
    w.AddImage("high colour", 2, 2, 16, 4, test::PixelBytes16({0x7FFF, 0x7FFF, 0, 0}));
    // Method 3 stores the 0 as a skip, so it comes back as 0 only if the loader clears its buffer
    // before decoding.
    w.AddImage("bytes", 2, 2, 8, 3, {0, 0x81, 0x82, 7});
    // The claimed 65535 x 65535 is 4,294,836,225 pixels, too many for a signed 32-bit count.
    w.AddRecord("huge claim", {0x41, 0, 0xFF, 0xFF, 0xFF, 0xFF, 4, 0, 16, 0, 0xFF, 0xFF, 0x00, 0x00}, 2);
    const std::string path = Write(w);
    {
        GuiTestDisplay display(640, 480, 16, PixelFormatRgb555());
        ArtBlock block;
        ASSERT_TRUE(block.Open(path.c_str()));
        EXPECT_EQ(LoadMartImage(0, &block), nullptr);
        std::unique_ptr<MartImage> high = LoadMartImage(1, &block);
        ASSERT_NE(high, nullptr);
        EXPECT_EQ(high->Pixels16()[1], 0x7FFF);
        EXPECT_EQ(LoadMartMask(1, &block), nullptr);
        // The list holds just the mask's text, so refusing the 24-bit image above raised no fatal
        // error.
        EXPECT_EQ(GuiFatalTexts(), std::vector<std::string>{"Mask #1 is not an 8 bit image"});
        std::unique_ptr<MartImage> mask = LoadMartMask(2, &block);
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(mask->pixels, (std::vector<uint8_t>{0, 0x81, 0x82, 7}));
        // 65535 x 65535 pixels from two bytes of data: nothing is allocated.
        EXPECT_EQ(LoadMartImage(3, &block), nullptr);
    }
    {
        // On an 8-bit display the 16-bit image is refused as well, and byte pixels are kept as
        // they are, one byte each.
        GuiTestDisplay display(640, 480, 8);
        ArtBlock block;
        ASSERT_TRUE(block.Open(path.c_str()));
        EXPECT_EQ(LoadMartImage(0, &block), nullptr);
        EXPECT_EQ(LoadMartImage(1, &block), nullptr);
        std::unique_ptr<MartImage> bytes = LoadMartImage(2, &block);
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(bytes->bytesPerPixel, 1u);
        EXPECT_EQ(bytes->pixels, (std::vector<uint8_t>{0, 0x81, 0x82, 7}));
    }
}

}  // namespace
}  // namespace velmora
