/*
 * Exercises the image record itself: rescaling in place, loading by file extension and freeing
 * linked frames. MakeImage builds the pictures, and in every test but the chain one an ImagePtr
 * owns the record and releases it through DestroyImageFile. Buffer pointers saved before a call
 * show whether that call replaced or kept a buffer. The loader tests use paths inside a TempDir,
 * and only the reuse test writes a picture there, with WriteLbmFile.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "image/image_file.h"
#include "image/lbm_file.h"
#include "image_test_util.h"

namespace velmora {
namespace {

using testing::ImagePtr;
using testing::TempDir;

// The caller owns the result. The pixel list must hold w * h values, because Pixels reads that
// many back from the buffer.
ImageFile* MakeImage(int w, int h, std::vector<uint8_t> pixels) {
    ImageFile* image = new ImageFile();
    image->width = w;
    image->height = h;
    image->pixels = new uint8_t[pixels.size()];
    std::memcpy(image->pixels, pixels.data(), pixels.size());
    // 256 entries of 3 bytes, zeroed by the empty parentheses.
    image->palette = new uint8_t[768]();
    return image;
}

TEST(RescaleImageTest, DoublesEachPixelIntoABlock) {
    ImagePtr image(MakeImage(2, 2, {1, 2, 3, 4}));
    RescaleImage(image.get(), 4, 4);
    ASSERT_EQ(image->width, 4);
    ASSERT_EQ(image->height, 4);
    EXPECT_EQ(testing::Pixels(*image),
              (std::vector<uint8_t>{1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}));
}

// With 4 columns going to 2, column 0 reads ceil(1 * 4 / 2) - 1 = 1 and column 1 reads ceil(2 * 4
// / 2) - 1 = 3, so the last pixel of each pair survives.
TEST(RescaleImageTest, HalvingKeepsColumnsOneAndThree) {
    ImagePtr image(MakeImage(4, 1, {10, 11, 12, 13}));
    RescaleImage(image.get(), 2, 1);
    ASSERT_EQ(image->width, 2);
    EXPECT_EQ(testing::Pixels(*image), (std::vector<uint8_t>{11, 13}));
}

TEST(RescaleImageTest, OddRatiosFollowTheCeilingRule) {
    std::vector<uint8_t> src(7);
    // Each pixel holds its own column number, so the output names the columns it was taken from.
    for (int i = 0; i < 7; ++i) src[size_t(i)] = uint8_t(i);
    ImagePtr image(MakeImage(7, 1, src));
    RescaleImage(image.get(), 3, 1);
    ASSERT_EQ(image->width, 3);
    std::vector<uint8_t> expected;
    // Going from 7 to 3: 7 / 3 rounds up to 3, 14 / 3 to 5, and 21 / 3 is exactly 7, which gives
    // columns 2, 4 and 6.
    for (int j = 0; j < 3; ++j) expected.push_back(uint8_t((j + 1) * 7 / 3 + ((j + 1) * 7 % 3 ? 1 : 0) - 1));
    EXPECT_EQ(testing::Pixels(*image), expected);
}

TEST(RescaleImageTest, BothAxesFollowTheCeilingRule) {
    // Destination (i, j) comes from source column ceil((j + 1) * ow / nw) - 1
    // and row ceil((i + 1) * oh / nh) - 1, for growing and shrinking alike.
    struct Size {
        int ow, oh, nw, nh;
    };
    // The sizes cover growing across while shrinking down, growing both ways, shrinking both ways,
    // and repeating a single pixel.
    for (Size s : {Size{3, 7, 7, 3}, Size{5, 2, 12, 9}, Size{9, 9, 4, 4}, Size{1, 1, 3, 2}}) {
        std::vector<uint8_t> src(size_t(s.ow) * s.oh);
        // 7 is odd, so the values stay distinct modulo 256 for the at most 81 pixels used here,
        // and a pixel from the wrong cell cannot match by chance.
        for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(i * 7 + 1);
        ImagePtr image(MakeImage(s.ow, s.oh, src));
        uint8_t* palette = image->palette;
        RescaleImage(image.get(), s.nw, s.nh);
        ASSERT_EQ(image->width, s.nw);
        ASSERT_EQ(image->height, s.nh);
        EXPECT_EQ(image->palette, palette);
        auto ceilDiv = [](int a, int b) { return (a + b - 1) / b; };
        for (int i = 0; i < s.nh; ++i)
            for (int j = 0; j < s.nw; ++j) {
                const int r = ceilDiv((i + 1) * s.oh, s.nh) - 1;
                const int c = ceilDiv((j + 1) * s.ow, s.nw) - 1;
                EXPECT_EQ(image->pixels[size_t(i) * s.nw + j], src[size_t(r) * s.ow + c])
                    << s.ow << "x" << s.oh << " -> " << s.nw << "x" << s.nh << " at " << i << "," << j;
            }
    }
}

TEST(RescaleImageTest, NullOrEmptyTargetChangesNothing) {
    RescaleImage(nullptr, 4, 4);
    ImagePtr image(MakeImage(2, 1, {5, 6}));
    uint8_t* before = image->pixels;
    // One zero or negative side is enough to make the call a no-op, even when the other side is
    // valid.
    RescaleImage(image.get(), 0, 5);
    RescaleImage(image.get(), 5, -1);
    EXPECT_EQ(image->pixels, before);
    EXPECT_EQ(image->width, 2);
}

TEST(LoadImageFileTest, UnknownExtensionLeavesTheImageAlone) {
    TempDir dir;
    ImagePtr image(MakeImage(2, 1, {5, 6}));
    uint8_t* before = image->pixels;
    EXPECT_EQ(LoadImageFile(image.get(), dir.File("picture.bmp").c_str()), nullptr);
    EXPECT_EQ(LoadImageFile(image.get(), dir.File("noext").c_str()), nullptr);
    // The dot belongs to the folder name. Taking it for an extension would start the LBM loader,
    // which frees the buffers of the given image.
    EXPECT_EQ(LoadImageFile(image.get(), dir.File("dir.lbm/noext").c_str()), nullptr);
    EXPECT_EQ(image->pixels, before);
}

TEST(LoadImageFileTest, FailedLoadIntoGivenImageKeepsTheObject) {
    TempDir dir;
    ImagePtr image(MakeImage(2, 1, {5, 6}));
    // The record still belongs to the ImagePtr after the failure, so the loader must not delete
    // it.
    EXPECT_EQ(LoadImageFile(image.get(), dir.File("missing.lbm").c_str()), nullptr);
    // The loader freed the old buffers before reading.
    EXPECT_EQ(image->pixels, nullptr);
    // Both pointers must be null, or the ImagePtr would free the old buffers a second time.
    EXPECT_EQ(image->palette, nullptr);
    EXPECT_EQ(LoadImageFile(nullptr, dir.File("missing.pcx").c_str()), nullptr);
    EXPECT_EQ(LoadImageFile(nullptr, dir.File("missing.gif").c_str()), nullptr);
    EXPECT_EQ(LoadImageFile(nullptr, dir.File("missing.flc").c_str()), nullptr);
}

TEST(LoadImageFileTest, GivenImageIsReusedOnSuccess) {
    TempDir dir;
    const std::vector<uint8_t> palette = testing::TestPalette();
    const uint8_t pixels[6] = {1, 2, 3, 4, 5, 6};
    // The mixed-case extension must still select the LBM loader.
    const std::string path = dir.File("reuse.Lbm");
    ASSERT_EQ(WriteLbmFile(path.c_str(), pixels, palette.data(), 3, 2), 0);
    ImagePtr image(MakeImage(2, 1, {5, 6}));
    EXPECT_EQ(LoadImageFile(image.get(), path.c_str()), image.get());
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(testing::Pixels(*image), std::vector<uint8_t>(pixels, pixels + 6));
}

TEST(DestroyImageFileTest, DestroysTheWholeChainFromAnyFrame) {
    // Under the address sanitizer a frame left behind shows up as a leak,
    // a frame freed twice as a double free.
    ImageFile* a = MakeImage(1, 1, {1});
    ImageFile* b = MakeImage(1, 1, {2});
    ImageFile* c = MakeImage(1, 1, {3});
    LinkImageFrame(a, b);
    // Linking to the head again puts c behind b, at the end of the chain, instead of replacing b.
    LinkImageFrame(a, c);
    EXPECT_EQ(a->nextFrame, b);
    EXPECT_EQ(b->nextFrame, c);
    EXPECT_EQ(c->previousFrame, b);
    // Starting in the middle makes the call free frames in both directions.
    DestroyImageFile(b);
    DestroyImageFile(nullptr);
}

}  // namespace
}  // namespace velmora
