/*
 * Decodes bitmaps built in memory by the test writers, then looks up the built-in bitmap resources
 * by name. Decoded pixels are expected as 0xRRGGBB words from the top row down, whichever way the
 * rows were stored. The refusal cases damage one valid 8-bit file in different ways and check the
 * exact reason reported, while the resource test pins sizes and a few pixels that the cursors
 * depend on.
 */
#include <gtest/gtest.h>

#include "host/display/bitmap_resources.h"
#include "host/display/bmp_reader.h"
#include "support/bmp_writer.h"

namespace velmora {
namespace {

const std::vector<uint32_t> kPalette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
// 3x2 indices, rows top to bottom (3 wide: every row is padded to 4 bytes).
const std::vector<uint8_t> kIndices = {1, 2, 3, 3, 0, 1};
// kIndices looked up in kPalette, for example index 3 gives 0x0000FF.
const std::vector<uint32_t> kColours = {0xFF0000, 0x00FF00, 0x0000FF, 0x0000FF, 0x000000, 0xFF0000};

TEST(BmpReader, EightBitBottomUpAndTopDown) {
    for (bool topDown : {false, true}) {
        std::string error;
        auto bmp = DecodeBmp(test::WriteBmp8(3, 2, kIndices, kPalette, topDown), &error);
        ASSERT_TRUE(bmp) << error;
        EXPECT_EQ(bmp->width, 3);
        EXPECT_EQ(bmp->height, 2);
        EXPECT_EQ(bmp->pixels, kColours);
    }
}

TEST(BmpReader, TwentyFourBitRowsArePaddedAndBgrOrdered) {
    // Three pixels take 9 bytes, padded to 12 in the file. The channels of most of these values
    // differ, so swapped red and blue would show: 0x123456 is stored as 56 34 12.
    const std::vector<uint32_t> pixels = {0x123456, 0xABCDEF, 0x010203, 0xFFFFFF, 0x000001, 0x808080};
    for (bool topDown : {false, true}) {
        auto bmp = DecodeBmp(test::WriteBmp24(3, 2, pixels, topDown));
        ASSERT_TRUE(bmp);
        EXPECT_EQ(bmp->pixels, pixels);
    }
}

TEST(BmpReader, DamagedFilesAreRefusedWithAReason) {
    auto good = test::WriteBmp8(3, 2, kIndices, kPalette);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "not a bitmap file"});
    // One missing byte is enough to refuse the file, even though with 3-byte rows padded to 4 the
    // last byte is padding, not a pixel.
    cases.push_back({"cut pixels", std::vector<uint8_t>(good.begin(), good.end() - 1), "bitmap pixels cut short"});
    auto fourBit = good;
    // The patched offsets are fields of the standard BMP headers, stored low byte first: width at
    // 18, bits per pixel at 28, compression at 30 and the palette colour count at 46.
    fourBit[28] = 4;
    cases.push_back({"4-bit", fourBit, "unsupported bit depth 4"});
    auto compressed = good;
    compressed[30] = 1;
    cases.push_back({"RLE", compressed, "compressed bitmaps are not supported"});
    auto tooManyColours = good;
    // 0x012C is 300, more than the 256 entries an 8-bit index can reach.
    tooManyColours[46] = 0x2C;
    tooManyColours[47] = 0x01;  // 300 colours
    cases.push_back({"palette count", tooManyColours, "bitmap palette of 300 colours"});
    auto huge = good;
    // The largest positive 32-bit width. Rounding such a row up to 4 bytes would overflow 32-bit
    // arithmetic, so the size has to be refused before it is used.
    huge[18] = 0xFF;
    huge[19] = 0xFF;
    huge[20] = 0xFF;
    huge[21] = 0x7F;
    cases.push_back({"huge width", huge, "bad bitmap size 2147483647x2"});
    // The two headers take 14 + 40 bytes, so 30 bytes keep the signature but end inside the second
    // header.
    auto cutHeader = std::vector<uint8_t>(good.begin(), good.begin() + 30);
    cases.push_back({"cut header", cutHeader, "bitmap header cut short"});
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(DecodeBmp(c.bytes, &error)) << c.what;
        EXPECT_EQ(error, c.reason) << c.what;
    }
}

TEST(BitmapResources, CursorsAndBackgroundAreBuiltIn) {
    auto arrow = FindBitmapResource("arrow");  // names ignore case
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->width, 32);
    EXPECT_EQ(arrow->height, 32);
    EXPECT_EQ(arrow->At(31, 0), 0x00FF00u);  // the transparent key colour
    EXPECT_EQ(arrow->At(0, 0), 0x00FF00u);
    EXPECT_EQ(arrow->At(1, 1), 0x000000u);   // the tip's outline, at the game's hot spot
    auto shell = FindBitmapResource("SHELLCURSOR");
    ASSERT_TRUE(shell);
    EXPECT_EQ(shell->width, 15);  // its hot spot, the middle (7, 7), is the game's too
    EXPECT_EQ(shell->height, 15);
    EXPECT_EQ(shell->At(7, 7), 0x000000u);
    auto wait = FindBitmapResource("WAIT");
    ASSERT_TRUE(wait);
    // The frames are stacked in one image 288 rows high, so frame n starts at row n * 32.
    EXPECT_EQ(wait->height, 9 * 32);  // nine stacked frames
    EXPECT_NE(wait->pixels, std::vector<uint32_t>());
    for (const char* name : {"SHELLCURSOR", "FINGER", "CANCEL", "ARROWREDNOT", "REDNOT", "ATTACKFORT", "NOATTACKFORT",
                             "ATTACKGROUND", "NOATTACKGROUND"})
        EXPECT_TRUE(FindBitmapResource(name)) << name;
    auto back = FindBitmapResource("LOADINGBACKGROUND0");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 640);
    EXPECT_EQ(back->height, 480);
    // An unknown name gives an empty result rather than a substitute image, from the lookup and
    // from LoadNamedBitmap alike.
    EXPECT_FALSE(FindBitmapResource("ARROWLOW"));
    EXPECT_FALSE(LoadNamedBitmap("no such bitmap here"));
}

}  // namespace
}  // namespace velmora
