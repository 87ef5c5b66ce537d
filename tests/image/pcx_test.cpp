/*
 * Checks PCX decoding on files assembled in memory, and on one written by the ppmtopcx tool when
 * it is installed. Most tests hand the bytes to the reader through ReadPcx, whose return code
 * tells one failure from another: 0 is success, -2 a short header, -3 a refused header and -5
 * pixel data that runs out. The first and last tests go through LoadImageFile on a real file
 * instead and see just a null or a loaded image. Pixels are compared in the stored row layout, so
 * padding bytes at the end of a row count too.
 */
#include <gtest/gtest.h>

#include "image/image_file.h"
#include "image/pcx_file.h"
#include "image_test_util.h"
#include "support/pcx_writer.h"

namespace velmora {
namespace {

using testing::ImagePtr;
using testing::PcxFixture;
using testing::FailCase;
using testing::OwnedImage;
using testing::TempDir;

// The reader fills the fields of `out` in place, so a palette set beforehand is visible to it;
// OnlyTheMarkerTwelveBringsAPalette depends on that.
int ReadPcx(const std::vector<uint8_t>& file, ImageFile& out) {
    return ReadPcxData(file, out.pixels, out.palette, out.width, out.height);
}

// Mixes short runs with bytes that cannot be stored as they are. 0xC7 has its top two bits set,
// which PCX reserves for run counts, so it needs a count in front of it. The other values change
// every four bytes: indexes 0 to 8 give C7, 0, 0, 0, 13, C7, 13, 13, 26.
std::vector<uint8_t> Pattern(size_t n) {
    std::vector<uint8_t> p(n);
    for (size_t i = 0; i < n; ++i) p[i] = uint8_t(i % 5 == 0 ? 0xC7 : (i / 4) * 13);
    return p;
}

TEST(PcxTest, VersionFiveReadsPixelsAndTrailingPalette) {
    TempDir dir;
    PcxFixture fixture;
    fixture.width = 10;
    fixture.height = 4;
    fixture.pixels = Pattern(40);
    fixture.palette = testing::TestPalette();
    // The load has to succeed with the extension in upper case.
    const std::string path = dir.File("pic.PCX");
    testing::WriteBytes(path, testing::BuildPcx(fixture));
    ImagePtr image(LoadImageFile(nullptr, path.c_str()));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 10);
    EXPECT_EQ(image->height, 4);
    EXPECT_EQ(testing::Pixels(*image), fixture.pixels);
    ASSERT_NE(image->palette, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(image->palette, image->palette + 768), fixture.palette);
}

TEST(PcxTest, VersionThreeLeavesThePaletteUnset) {
    PcxFixture fixture;
    fixture.version = 3;
    fixture.width = 4;
    fixture.height = 2;
    fixture.pixels = Pattern(8);
    fixture.palette = testing::TestPalette();  // present, but not for version 3
    OwnedImage image;
    ASSERT_EQ(ReadPcx(testing::BuildPcx(fixture), image), 0);
    EXPECT_EQ(image.palette, nullptr);
    EXPECT_EQ(testing::Pixels(image), fixture.pixels);
}

TEST(PcxTest, OnlyTheMarkerTwelveBringsAPalette) {
    // The 769th byte from the end decides: 12 replaces the palette (a given
    // one included), anything else leaves it as it was.
    PcxFixture fixture;
    fixture.width = 6;
    fixture.height = 2;
    fixture.pixels = Pattern(12);
    fixture.palette = testing::TestPalette();
    const std::vector<uint8_t> good = testing::BuildPcx(fixture);
    // The trailer is one marker byte and 768 palette bytes. This makes sure that the patch below
    // hits the marker and not a colour.
    ASSERT_EQ(good[good.size() - 769], 12);
    // The last value is 0x8C, which equals 12 in its low bits, so a comparison that masks the byte
    // would fail here.
    for (uint8_t marker : {uint8_t(12), uint8_t(11), uint8_t(0x0C | 0x80)}) {
        std::vector<uint8_t> file = good;
        file[file.size() - 769] = marker;
        OwnedImage image;
        image.palette = new uint8_t[768]();
        image.palette[0] = 0xAB;
        // Comparing the pointer as well as the first byte shows that the old buffer is still in
        // place, not a new one with the same content.
        const uint8_t* before = image.palette;
        ASSERT_EQ(ReadPcx(file, image), 0) << int(marker);
        ASSERT_NE(image.palette, nullptr);
        if (marker == 12) {
            EXPECT_EQ(std::vector<uint8_t>(image.palette, image.palette + 768), fixture.palette);
        } else {
            EXPECT_EQ(image.palette, before) << int(marker);
            EXPECT_EQ(image.palette[0], 0xAB) << int(marker);
        }
    }
}

TEST(PcxTest, RowsAreBytesPerLineTimesPlanesApartAndRunsSpanRows) {
    // width 3, 2 planes of 2 bytes: rows of 4 bytes; one run of 5 covers
    // row 0 and the first byte of row 1.
    std::vector<uint8_t> f = testing::BuildPcxHeader(3, 0, 0, 2, 1, 2, 2);
    // 0xC5 is 0xC0 plus a count of 5, and the next byte is the value to repeat. 1, 2 and 3 lie
    // below 0xC0 and stand for themselves, so 5 + 3 fills the 8 bytes of two rows.
    f.push_back(0xC5);
    f.push_back(0x10);
    f.push_back(1);
    f.push_back(2);
    f.push_back(3);
    OwnedImage image;
    ASSERT_EQ(ReadPcx(f, image), 0);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(std::vector<uint8_t>(image.pixels, image.pixels + 8),
              (std::vector<uint8_t>{0x10, 0x10, 0x10, 0x10, 0x10, 1, 2, 3}));
}

TEST(PcxTest, OffsetWindowGivesItsSize) {
    PcxFixture fixture;
    // The header holds inclusive corners, so columns 100 to 105 make a width of 105 - 100 + 1 = 6.
    // Taking the right edge alone would give 106.
    fixture.xmin = 100;
    fixture.ymin = 50;
    fixture.width = 6;
    fixture.height = 3;
    fixture.pixels = Pattern(18);
    OwnedImage image;
    ASSERT_EQ(ReadPcx(testing::BuildPcx(fixture), image), 0);
    EXPECT_EQ(image.width, 6);
    EXPECT_EQ(image.height, 3);
}

TEST(PcxTest, MalformedFilesAreRefused) {
    std::vector<FailCase> cases;
    // Every byte is 10, the valid manufacturer value, so the length below 128 is what gets this
    // refused.
    cases.push_back({"short header", std::vector<uint8_t>(100, 10), -2});
    {
        PcxFixture fixture;
        fixture.manufacturer = 11;
        fixture.width = 2;
        fixture.height = 2;
        cases.push_back({"not PCX", testing::BuildPcx(fixture), -3});
    }
    {
        // The width comes to 9 - 10 + 1 = 0, the nearest miss. The ten data bytes added below keep
        // the input from being just a bare header.
        auto f = testing::BuildPcxHeader(5, 10, 0, 9, 0, 1, 2);
        f.insert(f.end(), 10, 0);
        cases.push_back({"xmax < xmin", f, -3});
    }
    {
        auto f = testing::BuildPcxHeader(5, 0, 10, 1, 9, 1, 2);
        f.insert(f.end(), 10, 0);
        cases.push_back({"ymax < ymin", f, -3});
    }
    {
        // 8 pixels wide, but 1 plane of 4 bytes per row.
        auto f = testing::BuildPcxHeader(5, 0, 0, 7, 1, 1, 4);
        // Eight bytes fill both rows of 4, so the data is complete for the declared row size and
        // the code must be -3, not -5.
        f.insert(f.end(), 8, 1);
        cases.push_back({"rows shorter than the width", f, -3});
    }
    {
        // A 4 by 4 picture needs 16 bytes, but the single run yields 4.
        auto f = testing::BuildPcxHeader(5, 0, 0, 3, 3, 1, 4);
        f.push_back(0xC4);
        f.push_back(1);
        cases.push_back({"data ends early", f, -5});
    }
    {
        // 65535 rows of 65535 bytes come to 4294836225, beyond a signed 32-bit integer. The one
        // run supplies 63 bytes, and the answer must still be the ordinary -5.
        auto f = testing::BuildPcxHeader(5, 0, 0, 65534, 65534, 1, 65535);
        f.push_back(0xFF);
        f.push_back(1);
        cases.push_back({"huge size, no data", f, -5});
    }
    for (const FailCase& c : cases) {
        OwnedImage image;
        EXPECT_EQ(ReadPcx(c.file, image), c.code) << c.name;
    }
}

TEST(PcxTest, EveryTruncationFailsCleanlyOrKeepsTheOldPalette) {
    PcxFixture fixture;
    fixture.width = 7;
    fixture.height = 5;
    // 40 bytes are five rows of 8, one padding byte more than the width of 7.
    fixture.pixels = Pattern(40);
    fixture.palette = testing::TestPalette();
    const std::vector<uint8_t> file = testing::BuildPcx(fixture);
    // The full length is left out, so at least one byte is missing each time and the byte 769 from
    // the end is no longer the real marker.
    for (size_t n = 0; n < file.size(); ++n) {
        std::vector<uint8_t> cut(file.begin(), file.begin() + long(n));
        OwnedImage image;
        int code = ReadPcx(cut, image);
        // Cut inside the palette, the pixels are complete: the picture reads
        // but keeps no palette.
        if (code == 0) {
            EXPECT_EQ(image.palette, nullptr) << n;
        }
        // 128 is the header size; n = 0 also covers an empty buffer.
        if (n < 128) {
            EXPECT_EQ(code, -2) << n;
        }
    }
}

TEST(PcxTest, ReadsPcxWrittenByNetpbm) {
    if (!testing::HaveTool("ppmtopcx")) GTEST_SKIP() << "ppmtopcx not installed";
    TempDir dir;
    const int w = 17, h = 9;
    std::vector<uint8_t> rgb;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The modulus allows at most 97 different colours, which fit a 256-entry palette
            // without loss, so the exact comparison below can hold.
            int c = (x * 11 + y * 29) % 97;
            rgb.push_back(uint8_t(c * 2));
            rgb.push_back(uint8_t(200 - c));
            rgb.push_back(uint8_t(c ^ 0x55));
        }
    testing::WritePpm(dir.File("in.ppm"), w, h, rgb);
    const std::string cmd = "ppmtopcx -8bit '" + dir.File("in.ppm") + "' > '" + dir.File("out.pcx") + "' 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    ImagePtr image(LoadImageFile(nullptr, dir.File("out.pcx").c_str()));
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->width, w);
    ASSERT_EQ(image->height, h);
    ASSERT_NE(image->palette, nullptr);
    // Rows are planes x bytes-per-line apart, as the file's header says.
    const std::vector<uint8_t> bytes = testing::ReadBytes(dir.File("out.pcx"));
    // The header bytes read next need this check first.
    ASSERT_GE(bytes.size(), 128u);
    // Byte 65 is the plane count, and 66 and 67 are the bytes per line, low byte first. One plane
    // with 18 and 0 there gives a pitch of 18 for the 17 pixels.
    const int pitch = bytes[65] * (bytes[66] | (bytes[67] << 8));
    ASSERT_GE(pitch, w);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Colours are compared, not indexes, because the tool chooses its own palette order.
            const uint8_t* p = image->palette + image->pixels[y * pitch + x] * 3;
            const uint8_t* e = &rgb[size_t(y * w + x) * 3];
            ASSERT_EQ(std::vector<uint8_t>(p, p + 3), std::vector<uint8_t>(e, e + 3)) << x << "," << y;
        }
}

}  // namespace
}  // namespace velmora
