/*
 * Checks the GIF reader on pictures encoded by BuildGif, on code streams written by hand and,
 * where the tools are installed, on files made by ppmtogif and ffmpeg. In-memory cases call
 * ReadGif, which returns 0 for success or a negative number for the kind of failure; the others go
 * through LoadImageFile and a real file. Handmade streams replace the encoded data at the end of a
 * built file, so those tests depend on the builder's layout, with the last image's data followed
 * by a single trailer byte.
 */
#include <gtest/gtest.h>

#include "image/gif_file.h"
#include "image/image_file.h"
#include "image_test_util.h"
#include "support/gif_writer.h"

namespace velmora {
namespace {

using testing::GifImageFixture;
using testing::GifFixture;
using testing::ImagePtr;
using testing::FailCase;
using testing::OwnedImage;
using testing::TempDir;

// The bytes come from memory, and no file named test.gif is created. Pixels, palette and size go
// straight into the caller's image.
int ReadGif(const std::vector<uint8_t>& file, ImageFile& out) {
    return ReadGifData(file, "test.gif", out.pixels, out.palette, out.width, out.height);
}

// Components rise by 5 and wrap in the byte: the first one of entry 17 is 51 * 5 + 1 = 256, stored
// as 0.
std::vector<uint8_t> Palette(int entries) {
    std::vector<uint8_t> p(size_t(entries) * 3);
    for (int i = 0; i < entries * 3; ++i) p[size_t(i)] = uint8_t(i * 5 + 1);
    return p;
}

// The final modulo keeps each pixel inside a palette of the given size. With 16 colours and seed
// 0, the pixel at x 5, y 2 is (1 + 0) * 7 + 10 % 3 = 8.
std::vector<uint8_t> GifPicture(int w, int h, int colours, int seed = 0) {
    std::vector<uint8_t> p(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p[size_t(y) * w + x] = uint8_t(((x / 4 + y / 3 + seed) * 7 + (x * y) % 3) % colours);
    return p;
}

// The pixel count is not checked against the size, and some tests pass an empty list on purpose to
// get an image without the data its size calls for.
GifImageFixture Image(int w, int h, std::vector<uint8_t> pixels) {
    GifImageFixture image;
    image.width = uint16_t(w);
    image.height = uint16_t(h);
    image.pixels = std::move(pixels);
    return image;
}

TEST(GifTest, DecodesAPictureWithTheGlobalTable) {
    TempDir dir;
    GifFixture fixture;
    fixture.screenWidth = 40;
    fixture.screenHeight = 30;
    fixture.globalPalette = Palette(16);
    fixture.withExtensions = true;
    fixture.images.push_back(Image(40, 30, GifPicture(40, 30, 16)));
    const std::string path = dir.File("pic.Gif");
    testing::WriteBytes(path, testing::BuildGif(fixture));
    ImagePtr image(LoadImageFile(nullptr, path.c_str()));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 40);
    EXPECT_EQ(image->height, 30);
    EXPECT_EQ(testing::Pixels(*image), fixture.images[0].pixels);
    EXPECT_EQ(std::vector<uint8_t>(image->palette, image->palette + 48), fixture.globalPalette);
    EXPECT_EQ(image->palette[48], 0);  // entries beyond the table
}

TEST(GifTest, PlainTextExtensionIsSkippedWithItsSubBlocks) {
    GifFixture fixture;
    fixture.globalPalette = Palette(4);
    fixture.images.push_back(Image(5, 3, GifPicture(5, 3, 4)));
    std::vector<uint8_t> gif = testing::BuildGif(fixture);
    // Behind the 13-byte header and the 4-entry table: a plain text block
    // (12 bytes of text grid fields, then two text sub-blocks).
    const std::vector<uint8_t> text = {0x21, 0x01, 12, 0, 0, 0, 0, 40, 0, 8, 0, 8, 8, 1, 0,
                                       3, 'a', 0x2C, 'c', 2, 0x3B, 0x21, 0};
    // The text holds 0x2C, 0x3B and 0x21, the bytes that open an image, end the file and open an
    // extension. The reader gets past them only by following the lengths 12, 3 and 2 up to the
    // closing 0.
    gif.insert(gif.begin() + 13 + 12, text.begin(), text.end());
    OwnedImage image;
    ASSERT_EQ(ReadGif(gif, image), 0);
    EXPECT_EQ(testing::Pixels(image), fixture.images[0].pixels);
}

TEST(GifTest, UnknownExtensionIsSkippedWithItsSubBlocks) {
    GifFixture fixture;
    fixture.globalPalette = Palette(4);
    fixture.images.push_back(Image(5, 3, GifPicture(5, 3, 4)));
    std::vector<uint8_t> gif = testing::BuildGif(fixture);
    // Label 0x99 is no extension this reader knows; its sub-blocks carry
    // bytes that would read as an image and a trailer.
    const std::vector<uint8_t> unknown = {0x21, 0x99, 3, 0x2C, 'y', 0x3B, 1, 0x21, 0};
    // The lengths 3 and 1 lead over the contents to the closing 0, and the real image begins right
    // behind it.
    gif.insert(gif.begin() + 13 + 12, unknown.begin(), unknown.end());
    OwnedImage image;
    ASSERT_EQ(ReadGif(gif, image), 0);
    EXPECT_EQ(testing::Pixels(image), fixture.images[0].pixels);
}

TEST(GifTest, TableFillsAndClearsOnALargePicture) {
    // 256 colours in busy rows fill the 4096-entry table several times.
    GifFixture fixture;
    fixture.version = "87a";
    fixture.globalPalette = Palette(256);
    std::vector<uint8_t> pixels(300 * 200);
    uint32_t v = 12345;
    for (auto& p : pixels) {
        v = v * 1103515245u + 12345u;
        // The pointer difference is the pixel's index, and modulo 300 its column. Columns above
        // 150 get 200 added, so the two sides share no colour: 0 to 22 on the left, 200 to 222 on
        // the right.
        p = uint8_t((v >> 16) % 23 + ((&p - pixels.data()) % 300 > 150 ? 200 : 0));
    }
    fixture.images.push_back(Image(300, 200, pixels));
    OwnedImage image;
    ASSERT_EQ(ReadGif(testing::BuildGif(fixture), image), 0);
    EXPECT_EQ(testing::Pixels(image), pixels);
}

TEST(GifTest, LongStringsOfOneColourDecode) {
    // One colour throughout: every table entry is one longer than the last,
    // so strings grow to thousands of pixels.
    GifFixture fixture;
    fixture.globalPalette = Palette(4);
    // With lengths adding up as 1 + 2 + 3 and so on, about 1550 codes are enough for these 1.2
    // million pixels.
    std::vector<uint8_t> pixels(1200 * 1000, 3);
    fixture.images.push_back(Image(1200, 1000, pixels));
    OwnedImage image;
    ASSERT_EQ(ReadGif(testing::BuildGif(fixture), image), 0);
    EXPECT_EQ(testing::Pixels(image), pixels);
}

TEST(GifTest, LocalTableAndInterlaceAndLastImageWins) {
    GifFixture fixture;
    fixture.globalPalette = Palette(2);
    fixture.images.push_back(Image(8, 8, GifPicture(8, 8, 2)));
    // Nineteen rows split unevenly over the four interlace passes: rows 0, 8, 16, then 4, 12, then
    // 2, 6, 10, 14, 18, then the nine odd ones. The reader has to put them back in order.
    GifImageFixture second = Image(9, 19, GifPicture(9, 19, 8, 3));
    second.interlaced = true;
    second.localPalette = Palette(8);
    // Palette(8) begins with the same bytes as the global Palette(2). Inverting it makes the two
    // differ, so taking colours from the wrong table shows up.
    for (auto& b : second.localPalette) b = uint8_t(255 - b);
    fixture.images.push_back(second);
    OwnedImage image;
    ASSERT_EQ(ReadGif(testing::BuildGif(fixture), image), 0);
    EXPECT_EQ(image.width, 9);
    EXPECT_EQ(image.height, 19);
    EXPECT_EQ(testing::Pixels(image), second.pixels);
    EXPECT_EQ(std::vector<uint8_t>(image.palette, image.palette + 24), second.localPalette);
}

TEST(GifTest, InterlacedImageWithoutPixelsReadsAsAnEmptyPicture) {
    // No rows to reorder: the image is read, with its size as given.
    const std::pair<int, int> sizes[] = {{0, 7}, {7, 0}, {0, 0}};
    // A zero width leaves seven rows without pixels and a zero height leaves no rows, so they are
    // tried apart and together.
    for (auto [w, h] : sizes) {
        GifFixture fixture;
        fixture.globalPalette = Palette(4);
        GifImageFixture image = Image(w, h, {});
        image.interlaced = true;
        fixture.images.push_back(image);
        OwnedImage out;
        EXPECT_EQ(ReadGif(testing::BuildGif(fixture), out), 0) << w << "x" << h;
        EXPECT_EQ(out.width, w);
        EXPECT_EQ(out.height, h);
    }
}

TEST(GifTest, SmallTableWithMinimumCodeSizeTwo) {
    // Two colours, code size 2: clear is 4 and end is 5.
    GifFixture fixture;
    fixture.globalPalette = Palette(2);
    fixture.images.push_back(Image(3, 2, {}));
    fixture.images[0].pixels.clear();
    fixture.trailer = true;
    std::vector<uint8_t> gif = testing::BuildGif(fixture);
    // Replace the encoded data by a hand-made stream: clear, 1, 0, 6 (the
    // entry "1 0" just defined), 0 (now 4 bits wide), end.
    const size_t dataAt = gif.size() - 1 - testing::EncodeGifLzw({}, 2).size();
    gif.resize(dataAt);
    // Each pair is a code and its width in bits. Code 1 gives 1; code 0 gives 0 and defines 6 as
    // "1 0"; code 6 gives 1 0 and defines 7, the last three-bit code, so four bits follow. That
    // makes five pixels, 1 0 1 0 0, in a picture of six: the end code makes this valid, and the
    // sixth pixel reads 0.
    auto codes = testing::PackGifCodes(2, {{4, 3}, {1, 3}, {0, 3}, {6, 3}, {0, 4}, {5, 4}});
    gif.insert(gif.end(), codes.begin(), codes.end());
    gif.push_back(0x3B);
    OwnedImage image;
    ASSERT_EQ(ReadGif(gif, image), 0);
    EXPECT_EQ(testing::Pixels(image), (std::vector<uint8_t>{1, 0, 1, 0, 0, 0}));
}

TEST(GifTest, ColourTableLargerThanTheCodeSizeKeepsTableCodes) {
    // 256 colours but pixels below 4 coded with code size 2: table codes
    // 6.. must not be taken for colours 6...
    GifFixture fixture;
    fixture.globalPalette = Palette(256);
    GifImageFixture image = Image(16, 16, GifPicture(16, 16, 4));
    // Clear, end and the first table code follow from this size as 4, 5 and 6, not from the 256
    // colours in the table.
    image.minCodeSize = 2;
    fixture.images.push_back(image);
    OwnedImage out;
    ASSERT_EQ(ReadGif(testing::BuildGif(fixture), out), 0);
    EXPECT_EQ(testing::Pixels(out), image.pixels);
}

// Builds a valid 4 x 4 picture of four colours and swaps its image data for the given codes, each
// with its width in bits. The code size stored with them is m, which a test can set to a value the
// reader must refuse.
std::vector<uint8_t> WithCodes(const std::vector<std::pair<int, int>>& codes, int m = 2) {
    GifFixture fixture;
    fixture.globalPalette = Palette(4);
    fixture.images.push_back(Image(4, 4, std::vector<uint8_t>(16, 0)));
    std::vector<uint8_t> gif = testing::BuildGif(fixture);
    // The size is 2 here whatever m is, because this measures the data being cut out, not the data
    // put in.
    const size_t dataAt = gif.size() - 1 - testing::EncodeGifLzw(fixture.images[0].pixels, 2).size();
    gif.resize(dataAt);
    auto data = testing::PackGifCodes(m, codes);
    gif.insert(gif.end(), data.begin(), data.end());
    gif.push_back(0x3B);
    return gif;
}

TEST(GifTest, MalformedFilesAreRefused) {
    std::vector<FailCase> cases;
    // Code 6 is used at the moment it is defined, so it stands for the previous string plus that
    // string's first pixel: 1 becomes 1 1. Only three of the 16 pixels are coded, yet the end code
    // makes this a success.
    cases.push_back({"control: valid codes", WithCodes({{4, 3}, {1, 3}, {6, 3}, {5, 3}}), 0});
    // After the single code 1 the next free code is 6, so 7 has no meaning yet.
    cases.push_back({"code beyond the next free code", WithCodes({{4, 3}, {1, 3}, {7, 3}, {5, 3}}), -5});
    // A table code needs a previous string to build on. There is none right after a clear, and
    // none in the next case, where the stream starts without one.
    cases.push_back({"table code right after clear", WithCodes({{4, 3}, {6, 3}, {5, 3}}), -5});
    cases.push_back({"free code without a previous one", WithCodes({{6, 3}, {5, 3}}), -5});
    cases.push_back({"code size 12", WithCodes({{4, 3}, {5, 3}}, 12), -5});
    cases.push_back({"code size 0", WithCodes({{4, 3}, {5, 3}}, 0), -5});
    // 1 + 2 + ... + 6 = 21 pixels cover the 4 x 4 picture: without the end
    // code the data ends at its terminator, and the picture is complete.
    const std::vector<std::pair<int, int>> whole = {{4, 3}, {0, 3}, {6, 3}, {7, 3}, {8, 4}, {9, 4}, {10, 4}};
    cases.push_back({"control: whole picture, end code", [&] {
                         // The end code is added to a copy, because the next case needs the same
                         // codes without it.
                         auto codes = whole;
                         codes.push_back({5, 4});
                         return WithCodes(codes);
                     }(), 0});
    cases.push_back({"whole picture, no end code", WithCodes(whole), 0});
    // These codes give 1 + 2 + 3 = 6 of 16 pixels, so here the missing end code is an error.
    cases.push_back({"part of the picture, no end code", WithCodes({{4, 3}, {0, 3}, {6, 3}, {7, 3}}), -5});
    {
        auto gif = WithCodes({{4, 3}, {1, 3}});
        gif.resize(gif.size() - 2);  // no end code, no terminator, no trailer
        cases.push_back({"data ends inside the image", gif, -5});
    }
    {
        GifFixture fixture;
        fixture.images.push_back(Image(2, 2, {0, 0, 0, 0}));
        cases.push_back({"no colour table", testing::BuildGif(fixture), -10});
    }
    {
        GifFixture fixture;
        fixture.version = "88a";
        fixture.globalPalette = Palette(2);
        cases.push_back({"unknown version", testing::BuildGif(fixture), -4});
    }
    {
        auto gif = WithCodes({{4, 3}, {5, 3}});
        gif[0] = 'J';
        cases.push_back({"not GIF", gif, -4});
    }
    {
        GifFixture fixture;
        fixture.globalPalette = Palette(2);
        cases.push_back({"no image", testing::BuildGif(fixture), -3});
    }
    {
        GifFixture fixture;
        fixture.globalPalette = Palette(2);
        auto gif = testing::BuildGif(fixture);
        // The byte goes in just before the trailer, where the reader looks for the start of a
        // block.
        gif.insert(gif.end() - 1, 0x77);
        cases.push_back({"unknown block", gif, -1});
    }
    cases.push_back({"short header", {'G', 'I', 'F', '8', '9', 'a', 1}, -3});
    {
        GifFixture fixture;
        fixture.globalPalette = Palette(2);
        // The stated size is 65535 * 65535 = 4294836225 pixels, just below 2^32, with almost no
        // data behind it.
        fixture.images.push_back(Image(65535, 65535, {}));
        auto gif = testing::BuildGif(fixture);
        cases.push_back({"huge picture from a few bytes", gif, -5});
    }
    for (const FailCase& c : cases) {
        // Each case gets a new image, so nothing left by one read can reach the next.
        OwnedImage image;
        EXPECT_EQ(ReadGif(c.file, image), c.code) << c.name;
    }
}

TEST(GifTest, EveryTruncationFailsCleanly) {
    GifFixture fixture;
    fixture.globalPalette = Palette(16);
    fixture.withExtensions = true;
    fixture.images.push_back(Image(12, 7, GifPicture(12, 7, 16)));
    GifImageFixture second = Image(5, 9, GifPicture(5, 9, 16, 1));
    second.interlaced = true;
    fixture.images.push_back(second);
    const std::vector<uint8_t> file = testing::BuildGif(fixture);
    // The longest cut lacks only the trailer, and it must fail although both images are complete.
    // A cut behind the first image must fail too, even though that picture could be decoded.
    for (size_t n = 0; n < file.size(); ++n) {
        std::vector<uint8_t> cut(file.begin(), file.begin() + long(n));
        OwnedImage image;
        EXPECT_NE(ReadGif(cut, image), 0) << n;
    }
    OwnedImage whole;
    ASSERT_EQ(ReadGif(file, whole), 0);
    EXPECT_EQ(testing::Pixels(whole), second.pixels);
}

TEST(GifTest, RandomDamageNeverReadsOutOfBounds) {
    // The sanitizers are the judge here: damaged bytes anywhere in the image
    // data must give a clean result, whatever it is.
    GifFixture fixture;
    fixture.globalPalette = Palette(32);
    fixture.images.push_back(Image(30, 20, GifPicture(30, 20, 32)));
    const std::vector<uint8_t> file = testing::BuildGif(fixture);
    // The header takes 13 bytes, the global table 32 * 3 = 96 and the image descriptor 10, so
    // damage can start at the code size byte.
    const size_t dataStart = 13 + 96 + 10;
    uint32_t v = 99;
    int failures = 0;
    for (int round = 0; round < 500; ++round) {
        std::vector<uint8_t> damaged = file;
        for (int k = 0; k < 3; ++k) {
            v = v * 1664525u + 1013904223u;
            // The extra 1 in the modulus keeps the highest offset at size - 2, which spares the
            // trailer.
            size_t at = dataStart + (v >> 8) % (file.size() - dataStart - 1);
            damaged[at] ^= uint8_t(1u << ((v >> 4) % 8));
        }
        OwnedImage image;
        if (ReadGif(damaged, image) != 0) ++failures;
    }
    // If no round failed, the flipped bits would not be reaching the decoder and the test would
    // show nothing.
    EXPECT_GT(failures, 0);
}

TEST(GifTest, ReadsGifWrittenByNetpbm) {
    if (!testing::HaveTool("ppmtogif")) GTEST_SKIP() << "ppmtogif not installed";
    TempDir dir;
    const int w = 33, h = 21;
    std::vector<uint8_t> rgb;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // At most 60 colours occur, so they fit a GIF table without loss. The products stay
            // within a byte, the largest being 59 * 4 = 236.
            int c = (x / 2 + y * 5) % 60;
            rgb.push_back(uint8_t(c * 4));
            rgb.push_back(uint8_t(255 - c));
            rgb.push_back(uint8_t(c * 3));
        }
    testing::WritePpm(dir.File("in.ppm"), w, h, rgb);
    for (const char* options : {"", "-interlace"}) {
        const std::string cmd = std::string("ppmtogif ") + options + " '" + dir.File("in.ppm") + "' > '" +
                                dir.File("out.gif") + "' 2>/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        ImagePtr image(LoadImageFile(nullptr, dir.File("out.gif").c_str()));
        ASSERT_NE(image, nullptr) << options;
        ASSERT_EQ(image->width, w);
        ASSERT_EQ(image->height, h);
        for (int i = 0; i < w * h; ++i) {
            // The tool may order its table in its own way, so colours are compared through the
            // palette and not by index.
            const uint8_t* p = image->palette + image->pixels[i] * 3;
            ASSERT_EQ(std::vector<uint8_t>(p, p + 3), std::vector<uint8_t>(&rgb[size_t(i) * 3], &rgb[size_t(i) * 3] + 3))
                << options << " pixel " << i;
        }
    }
}

// GIFs written by ffmpeg (89a with graphic control and application
// extensions, later frames as smaller sub-images) decode to the colours
// netpbm's giftopnm reads from the same image; the last image is the result.
TEST(GifTest, ReadsGifWrittenByFfmpegLikeNetpbm) {
    if (!testing::HaveTool("ffmpeg") || !testing::HaveTool("giftopnm")) GTEST_SKIP() << "ffmpeg or giftopnm missing";
    TempDir dir;
    struct Case {
        int frames;
    };
    for (Case c : {Case{1}, Case{3}}) {
        const std::string gif = dir.File("ff" + std::to_string(c.frames) + ".gif");
        const std::string ppm = dir.File("ff" + std::to_string(c.frames) + ".ppm");
        // The empty standard input keeps ffmpeg from reading the test program's own.
        const std::string make = "ffmpeg -y -loglevel error -f lavfi -i testsrc=size=37x23:rate=5 -frames:v " +
                                 std::to_string(c.frames) + " '" + gif + "' </dev/null";
        ASSERT_EQ(std::system(make.c_str()), 0);
        // The option counts images from one, so the number of frames picks the last image, the one
        // the reader keeps.
        const std::string ref = "giftopnm -image=" + std::to_string(c.frames) + " '" + gif + "' > '" + ppm + "' 2>/dev/null";
        ASSERT_EQ(std::system(ref.c_str()), 0);
        int w = 0, h = 0;
        std::vector<uint8_t> rgb;
        ASSERT_TRUE(testing::ReadPpm(ppm, w, h, rgb));
        ImagePtr image(LoadImageFile(nullptr, gif.c_str()));
        ASSERT_NE(image, nullptr) << c.frames;
        ASSERT_EQ(image->width, w) << c.frames;
        ASSERT_EQ(image->height, h) << c.frames;
        for (int i = 0; i < w * h; ++i) {
            const uint8_t* p = image->palette + image->pixels[i] * 3;
            ASSERT_EQ(std::vector<uint8_t>(p, p + 3), std::vector<uint8_t>(&rgb[size_t(i) * 3], &rgb[size_t(i) * 3] + 3))
                << c.frames << " frames, pixel " << i;
        }
    }
}

}  // namespace
}  // namespace velmora
