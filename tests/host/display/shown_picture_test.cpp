/*
 * Checks which rows of a picture count as changed since the last one handed over. A test builds a
 * padded pixel buffer, gives a view of it to Take, which remembers it and returns the band of
 * changed rows, then alters the buffer and takes it again. Since each Take is compared with the
 * one before, the order of the calls is part of what is tested.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/display/shown_picture.h"

namespace velmora {
namespace {

// A surface of 16 x 12 pixels whose rows are padded to a pitch wider than
// the picture, as a surface's are; every pixel and every padding byte set.
struct Picture {
    static constexpr int32_t kWidth = 16, kHeight = 12, kPitch = 40;
    PixelFormat format = PixelFormatRgb565();
    std::vector<uint8_t> bytes = std::vector<uint8_t>(size_t(kPitch) * kHeight);
    uint32_t palette[Palette::kEntries] = {};

    Picture() {
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7);
        for (int i = 0; i < Palette::kEntries; ++i) palette[i] = 0xFF000000u | uint32_t(i) * 0x010203u;
    }
    SurfaceView View() {
        return SurfaceView{bytes.data(), kPitch, kWidth, kHeight, format};
    }
    // Returns the address of the pixel's first byte, with the step across taken from the current
    // format: (15, 9) is 9 * 40 + 15 * 2 = 390 in a 16-bit format, 9 * 40 + 15 = 375 in the 8-bit
    // one.
    uint8_t* Pixel(int32_t x, int32_t y) { return bytes.data() + size_t(y) * kPitch + size_t(x) * size_t(BytesPerPixel(format)); }
};

// The end is one past the last row, so a change in row 4 alone is the band 4, 5.
void ExpectBand(const RowBand& band, int32_t first, int32_t end) {
    EXPECT_EQ(band.first, first);
    EXPECT_EQ(band.end, end);
}

TEST(ShownPicture, TheFirstPictureIsNewInEveryRowAndTheSameOneAgainInNone) {
    Picture p;
    ShownPicture shown;
    ExpectBand(shown.Take(p.View(), p.palette), 0, Picture::kHeight);
    EXPECT_TRUE(shown.Take(p.View(), p.palette).Empty());
}

TEST(ShownPicture, ChangedPixelsGiveTheRowsFromTheFirstToTheLastThatChanged) {
    Picture p;
    ShownPicture shown;
    shown.Take(p.View(), p.palette);
    *p.Pixel(0, 3) ^= 1;
    *p.Pixel(Picture::kWidth - 1, 9) ^= 0x80;  // the high byte of the last pixel of row 9
    // Rows 4 to 8 did not change but lie between rows 3 and 9, so the one band covers them too.
    ExpectBand(shown.Take(p.View(), p.palette), 3, 10);
    // The changed rows are kept: the same picture again changes nothing.
    EXPECT_TRUE(shown.Take(p.View(), p.palette).Empty());
    *p.Pixel(5, Picture::kHeight - 1) ^= 4;
    ExpectBand(shown.Take(p.View(), p.palette), Picture::kHeight - 1, Picture::kHeight);
}

TEST(ShownPicture, BytesPastTheRowsWidthAreNotPartOfThePicture) {
    Picture p;
    ShownPicture shown;
    shown.Take(p.View(), p.palette);
    // The first byte past the last pixel of row 2, and the last byte of row 7's padding.
    p.bytes[size_t(2) * Picture::kPitch + Picture::kWidth * 2] ^= 0xFF;
    // Row 7 ends at byte 8 * 40 - 1 = 319, while its pixels stop after 32 of its 40 bytes.
    p.bytes[size_t(8) * Picture::kPitch - 1] ^= 0xFF;
    EXPECT_TRUE(shown.Take(p.View(), p.palette).Empty());
}

TEST(ShownPicture, NewColoursRedrawAnEightBitPictureWholeButNotAHighColourOne) {
    Picture eight;
    eight.format = PixelFormatPalettized8();
    ShownPicture shown;
    shown.Take(eight.View(), eight.palette);
    // Only the pixel at (8, 6) holds index 200 (byte 248, 248 * 7 mod 256), yet all twelve rows
    // are expected back: a palette change is not traced to the rows that use it.
    eight.palette[200] ^= 0x10;
    ExpectBand(shown.Take(eight.View(), eight.palette), 0, Picture::kHeight);
    EXPECT_TRUE(shown.Take(eight.View(), eight.palette).Empty());
    *eight.Pixel(3, 4) ^= 1;
    ExpectBand(shown.Take(eight.View(), eight.palette), 4, 5);

    Picture high;
    ShownPicture shownHigh;
    shownHigh.Take(high.View(), high.palette);
    high.palette[200] ^= 0x10;
    EXPECT_TRUE(shownHigh.Take(high.View(), high.palette).Empty());
}

TEST(ShownPicture, AnotherSizeOrFormatOrAForgottenScreenIsNewInEveryRow) {
    Picture p;
    ShownPicture shown;
    shown.Take(p.View(), p.palette);
    SurfaceView narrower = p.View();
    narrower.width -= 1;
    ExpectBand(shown.Take(narrower, p.palette), 0, Picture::kHeight);
    // The full view is new again because the narrower one replaced it as the remembered picture.
    ExpectBand(shown.Take(p.View(), p.palette), 0, Picture::kHeight);
    SurfaceView shorter = p.View();
    shorter.height = 5;
    ExpectBand(shown.Take(shorter, p.palette), 0, 5);
    ExpectBand(shown.Take(p.View(), p.palette), 0, Picture::kHeight);
    // The bytes, size and pitch stay as they were; the format alone makes the picture new.
    p.format = PixelFormatRgb555();
    ExpectBand(shown.Take(p.View(), p.palette), 0, Picture::kHeight);
    EXPECT_TRUE(shown.Take(p.View(), p.palette).Empty());
    shown.Forget();
    ExpectBand(shown.Take(p.View(), p.palette), 0, Picture::kHeight);
    EXPECT_TRUE(shown.Take(p.View(), p.palette).Empty());
}

}  // namespace
}  // namespace velmora
