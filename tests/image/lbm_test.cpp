/*
 * Checks the LBM reader and writer and the ByteRun1 row packing they use. Hand-made files are
 * assembled chunk by chunk in an Iff buffer and go through ReadIff into an OwnedImage, which frees
 * the buffers when it leaves scope. Written pictures go to a TempDir and come back through
 * LoadImageFile or as raw bytes. Two tests exchange files with the netpbm tools and skip
 * themselves when the tool is not installed.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "image/byte_run1.h"
#include "image/image_file.h"
#include "image/lbm_file.h"
#include "image_test_util.h"

namespace velmora {
namespace {

using testing::ImagePtr;
using testing::FailCase;
using testing::OwnedImage;
using testing::TempDir;

// Big-endian IFF building for hand-made cases.
struct Iff {
    // The file so far. Every method appends, so the order of calls is the order of chunks, and a
    // test can patch bytes in place afterwards.
    std::vector<uint8_t> b;
    // Copies exactly four characters, so shorter tags need their trailing space, as in "PBM ".
    void Id(const char* id) { b.insert(b.end(), id, id + 4); }
    void U16(uint16_t v) {
        b.push_back(uint8_t(v >> 8));
        b.push_back(uint8_t(v));
    }
    void U32(uint32_t v) {
        U16(uint16_t(v >> 16));
        U16(uint16_t(v));
    }
    void Bytes(const std::vector<uint8_t>& v) { b.insert(b.end(), v.begin(), v.end()); }
    // The group length stays 0. Tests that expect success use this header too, so the reader must
    // not rely on that length.
    void Header(const char* form) {
        Id("FORM");
        U32(0);
        Id(form);
    }
    // The fields after the length add up to the declared 20 bytes: size 4, origin 4, four single
    // bytes, transparent colour 2, aspect 2 and page size 4.
    void Bmhd(uint16_t w, uint16_t h, uint8_t planes, uint8_t masking, uint8_t compression) {
        Id("BMHD");
        U32(20);
        U16(w);
        U16(h);
        U32(0);
        b.push_back(planes);
        b.push_back(masking);
        b.push_back(compression);
        b.push_back(0);
        U16(0);
        b.push_back(1);
        b.push_back(1);
        U16(w);
        U16(h);
    }
    void Cmap(const std::vector<uint8_t>& palette) {
        Id("CMAP");
        U32(uint32_t(palette.size()));
        Bytes(palette);
    }
    // Adds no pad byte after an odd length, so a chunk appended after such a body would start at
    // an odd offset. The tests here put the body last.
    void Body(const std::vector<uint8_t>& data) {
        Id("BODY");
        U32(uint32_t(data.size()));
        Bytes(data);
    }
};

// Returns the reader's code, 0 for success. The reader stores its buffers in out, which then has
// to free them; the tests pass an OwnedImage for that.
int ReadIff(const std::vector<uint8_t>& file, ImageFile& out) {
    return ReadLbmData(file, "test.lbm", out.pixels, out.palette, out.width, out.height);
}

// Mixes runs and changing bytes. In row 0 the product x * y is 0, so the values come in threes: 0,
// 0, 0, 17, 17, 17 and so on. In later rows the modulo term breaks most of these up.
std::vector<uint8_t> Gradient(int w, int h) {
    std::vector<uint8_t> p(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[size_t(y) * w + x] = uint8_t((x / 3) * 17 + y * 5 + (x * y) % 7);
    return p;
}

TEST(LbmTest, WrittenPictureReadsBackIdentically) {
    TempDir dir;
    const std::vector<uint8_t> palette = testing::TestPalette();
    // Widths 37 and 1 are odd and need a pad byte in each row. At width 300 the 150 equal pixels
    // set below exceed the 128 that one run can hold.
    for (auto [w, h] : {std::pair{37, 5}, std::pair{1, 1}, std::pair{300, 3}, std::pair{64, 64}}) {
        std::vector<uint8_t> pixels = Gradient(w, h);
        // Long runs and single bytes both occur.
        for (int x = 0; x < w / 2; ++x) pixels[size_t(x)] = 9;
        // The width keeps the file names apart, and the upper-case extension must be recognised
        // too.
        const std::string path = dir.File("round" + std::to_string(w) + ".LBM");
        ASSERT_EQ(WriteLbmFile(path.c_str(), pixels.data(), palette.data(), w, h), 0);
        ImagePtr image(LoadImageFile(nullptr, path.c_str()));
        ASSERT_NE(image, nullptr) << w << "x" << h;
        EXPECT_EQ(image->width, w);
        EXPECT_EQ(image->height, h);
        EXPECT_EQ(testing::Pixels(*image), pixels);
        EXPECT_EQ(std::vector<uint8_t>(image->palette, image->palette + 768), palette);
        EXPECT_EQ(image->nextFrame, nullptr);
    }
}

TEST(LbmTest, WriterLayoutOfThreePixelRow) {
    TempDir dir;
    const std::vector<uint8_t> palette = testing::TestPalette();
    const uint8_t pixels[3] = {7, 7, 7};
    const std::string path = dir.File("three.lbm");
    ASSERT_EQ(WriteLbmFile(path.c_str(), pixels, palette.data(), 3, 1), 0);
    std::vector<uint8_t> f = testing::ReadBytes(path);
    // Group header 12, BMHD 8 + 20, CMAP 8 + 768 and BODY 8 + 4 make 828. The group length leaves
    // out its own first 8 bytes: 828 - 8 = 820 = 0x334.
    ASSERT_EQ(f.size(), 828u);
    EXPECT_EQ(std::memcmp(f.data(), "FORM\0\0\x03\x34PBM ", 12), 0);  // 820
    EXPECT_EQ(std::memcmp(f.data() + 12, "BMHD\0\0\0\x14\0\x03\0\x01", 12), 0);
    // Origin 0,0, eight planes, no masking, compression 1, a pad byte, transparent colour 0,
    // aspect 5:6 and a page of 0x0140 by 0x00C8, that is 320 by 200.
    const uint8_t bmhdRest[] = {0, 0, 0, 0, 8, 0, 1, 0, 0, 0, 5, 6, 0x01, 0x40, 0x00, 0xC8};
    EXPECT_EQ(std::memcmp(f.data() + 24, bmhdRest, sizeof bmhdRest), 0);
    EXPECT_EQ(std::memcmp(f.data() + 40, "CMAP\0\0\x03\x00", 8), 0);
    EXPECT_EQ(std::memcmp(f.data() + 48, palette.data(), 768), 0);
    EXPECT_EQ(std::memcmp(f.data() + 816, "BODY\0\0\0\x04", 8), 0);
    // 0xFE repeats the 7 three times. The odd row is then filled up to four pixels by a literal of
    // one zero byte.
    const uint8_t body[] = {0xFE, 0x07, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(f.data() + 824, body, 4), 0);
}

TEST(LbmTest, WriterRefusesMissingDataAndZeroSize) {
    TempDir dir;
    const std::vector<uint8_t> palette = testing::TestPalette();
    const uint8_t px[4] = {};
    const std::string path = dir.File("x.lbm");
    EXPECT_EQ(WriteLbmFile(path.c_str(), nullptr, palette.data(), 2, 2), 1);
    EXPECT_EQ(WriteLbmFile(path.c_str(), px, nullptr, 2, 2), 1);
    EXPECT_EQ(WriteLbmFile(path.c_str(), px, palette.data(), 0, 2), 1);
    // The folder does not exist, so the file cannot be opened, which gives the same code as bad
    // arguments.
    EXPECT_EQ(WriteLbmFile(dir.File("no/such/dir.lbm").c_str(), px, palette.data(), 2, 2), 1);
}

// One unpacked row and the exact bytes it must pack to.
struct PackCase {
    std::vector<uint8_t> row;
    std::vector<uint8_t> packed;
};

TEST(ByteRun1Test, PacksRowsAsDocumented) {
    // A control byte n up to 127 is followed by n + 1 literal bytes, 0x81 to 0xFF repeat the next
    // byte 257 - n times, and 0x80 does nothing. So 0xFD gives four 5s. An odd row gets a zero pad
    // pixel as its own literal, while an even row with an odd packed length gets a closing 0x80.
    // The pair of 2s stays inside its literal, as a separate run would save nothing.
    const std::vector<PackCase> cases = {
        {{7, 7, 7}, {0xFE, 7, 0x00, 0x00}},
        {{1, 2}, {0x01, 1, 2, 0x80}},
        {{1, 2, 2, 3}, {0x03, 1, 2, 2, 3, 0x80}},
        {{5, 5, 5, 5, 1, 2}, {0xFD, 5, 0x01, 1, 2, 0x80}},
        {{4}, {0x00, 4, 0x00, 0x00}},
    };
    for (const PackCase& c : cases) {
        std::vector<uint8_t> out;
        uint32_t n = PackByteRun1Row(out, c.row.data(), uint32_t(c.row.size()));
        EXPECT_EQ(out, c.packed);
        EXPECT_EQ(n, out.size());
        EXPECT_EQ(n % 2, 0u);
    }
}

TEST(ByteRun1Test, LongRunsAndLiteralsSplitAt128) {
    // 130 equal bytes split into 128 and 2: 257 - 0x81 = 128 and 257 - 0xFF = 2.
    std::vector<uint8_t> row(130, 3);
    std::vector<uint8_t> out;
    PackByteRun1Row(out, row.data(), 130);
    EXPECT_EQ(out, (std::vector<uint8_t>{0x81, 3, 0xFF, 3}));

    std::vector<uint8_t> literal(200);
    // No three neighbours are equal, so nothing here is worth a run. The one equal pair, at 127
    // and 128, falls on the split between the two literals.
    for (size_t i = 0; i < literal.size(); ++i) literal[i] = uint8_t(i & 1 ? i : 255 - i);
    out.clear();
    PackByteRun1Row(out, literal.data(), 200);
    // Two literals of 128 and 72 bytes with a control byte each: 129 + 73 = 202. The control bytes
    // hold the length less one, 127 and 71, and the second one sits at offset 129.
    ASSERT_EQ(out.size(), 202u);
    EXPECT_EQ(out[0], 127);
    EXPECT_EQ(out[129], 71);
    std::vector<uint8_t> back(200);
    ByteReader r(out);
    EXPECT_EQ(UnpackByteRun1(r, back.data(), 200), 200u);
    EXPECT_EQ(back, literal);
}

TEST(ByteRun1Test, UnpackCutsRunsAtTheRowEndAndSkipsNoOps) {
    // A no-op, then 0xFB for 257 - 251 = 6 copies of 9, then a literal of three bytes. The final
    // 0xAA must stay unread.
    const std::vector<uint8_t> data = {0x80, 0xFB, 9, 0x02, 1, 2, 3, 0xAA};
    ByteReader r(data);
    uint8_t row[4] = {};
    EXPECT_EQ(UnpackByteRun1(r, row, 4), 4u);
    EXPECT_EQ(std::vector<uint8_t>(row, row + 4), (std::vector<uint8_t>{9, 9, 9, 9}));
    // The two surplus bytes of the run were dropped; the literal follows.
    uint8_t row2[2] = {};
    EXPECT_EQ(UnpackByteRun1(r, row2, 2), 2u);
    EXPECT_EQ(row2[0], 1);
    EXPECT_EQ(row2[1], 2);
    EXPECT_EQ(r.Position(), 7u);  // the literal's third byte was read and dropped
}

TEST(ByteRun1Test, UnpackStopsAtTheEndOfTheData) {
    // The control byte promises six literal bytes but only two follow. The return value counts the
    // bytes really stored, which lets a caller notice a short row.
    const std::vector<uint8_t> data = {0x05, 1, 2};
    ByteReader r(data);
    uint8_t row[6] = {};
    EXPECT_EQ(UnpackByteRun1(r, row, 6), 2u);
}

TEST(LbmTest, OddWidthPbmRowsCarryOnePadByte) {
    Iff f;
    f.Header("PBM ");
    f.Bmhd(3, 2, 8, 0, 0);
    f.Cmap(testing::TestPalette());
    // 0xEE marks the pad bytes. If the reader did not skip them, the second row would start with
    // 0xEE.
    f.Body({1, 2, 3, 0xEE, 4, 5, 6, 0xEE});
    OwnedImage image;
    ASSERT_EQ(ReadIff(f.b, image), 0);
    EXPECT_EQ(testing::Pixels(image), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
}

TEST(LbmTest, ShortCmapIsReadOnIntoTheFollowingBytes) {
    Iff f;
    f.Header("PBM ");
    f.Bmhd(2, 1, 8, 0, 0);
    std::vector<uint8_t> small = {10, 20, 30, 40, 50, 60};
    f.Cmap(small);
    // The palette is 768 bytes whatever length the chunk declares, so 762 filler bytes complete
    // it. 800 are supplied so that the read stops before the BODY tag; the search for that tag has
    // to pass over the other 38.
    std::vector<uint8_t> filler(800, 0x33);
    f.Bytes(filler);
    f.Body({1, 2});
    OwnedImage image;
    ASSERT_EQ(ReadIff(f.b, image), 0);
    EXPECT_EQ(image.palette[5], 60);
    EXPECT_EQ(image.palette[6], 0x33);
    EXPECT_EQ(testing::Pixels(image), (std::vector<uint8_t>{1, 2}));
}

// ILBM rows of bit planes are padded to 16-bit words: a 20-pixel row has
// planes of 4 bytes (not 20 / 8 = 2).
TEST(LbmTest, IlbmPlanesUseWordAlignedRows) {
    const int w = 20, h = 3;
    std::vector<uint8_t> pixels = Gradient(w, h);
    const int planeRow = ((w + 15) / 16) * 2;
    for (uint8_t masking : {uint8_t(0), uint8_t(1)}) {
        std::vector<uint8_t> body;
        for (int y = 0; y < h; ++y) {
            // Masking 1 makes this nine planes per row, the mask coming last.
            for (int k = 0; k < 8 + masking; ++k) {
                std::vector<uint8_t> plane(size_t(planeRow), 0);
                // Plane k collects bit k of each pixel, with the leftmost pixel in the highest
                // bit: x = 0 sets 0x80 of byte 0, and x = 9 sets 0x40 of byte 1.
                for (int x = 0; x < w; ++x)
                    if (k < 8 && (pixels[size_t(y) * w + x] >> k) & 1) plane[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
                if (k == 8) plane.assign(size_t(planeRow), 0xFF);  // mask plane, ignored
                body.insert(body.end(), plane.begin(), plane.end());
            }
        }
        Iff f;
        f.Header("ILBM");
        f.Bmhd(w, h, 8, masking, 0);
        f.Cmap(testing::TestPalette());
        f.Body(body);
        OwnedImage image;
        ASSERT_EQ(ReadIff(f.b, image), 0);
        EXPECT_EQ(testing::Pixels(image), pixels) << "masking " << int(masking);
    }
}

// Masking 1 adds a mask plane to every ILBM row; any other masking value
// (2 = transparent colour, 3 = lasso) adds none. LIST and CAT files are read
// like FORM files.
TEST(LbmTest, OnlyMaskingOneAddsAMaskPlaneAndListOrCatAreAccepted) {
    const int w = 9, h = 2;
    std::vector<uint8_t> pixels = Gradient(w, h);
    const int planeRow = ((w + 15) / 16) * 2;
    std::vector<uint8_t> body;
    for (int y = 0; y < h; ++y)
        for (int k = 0; k < 8; ++k) {
            std::vector<uint8_t> plane(size_t(planeRow), 0);
            for (int x = 0; x < w; ++x)
                if ((pixels[size_t(y) * w + x] >> k) & 1) plane[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
            body.insert(body.end(), plane.begin(), plane.end());
        }
    // The same body without mask planes serves all three values. A reader that expected a mask for
    // 2 or 3 would need 2 * 9 * 2 = 36 bytes and find only 32.
    for (uint8_t masking : {uint8_t(0), uint8_t(2), uint8_t(3)}) {
        Iff f;
        f.Header("ILBM");
        f.Bmhd(w, h, 8, masking, 0);
        f.Cmap(testing::TestPalette());
        f.Body(body);
        OwnedImage image;
        ASSERT_EQ(ReadIff(f.b, image), 0) << "masking " << int(masking);
        EXPECT_EQ(testing::Pixels(image), pixels) << "masking " << int(masking);
    }
    for (const char* group : {"LIST", "CAT "}) {
        Iff f;
        f.Header("PBM ");
        // Overwrites the FORM tag at the start; the form type and the chunks stay as they are.
        std::memcpy(f.b.data(), group, 4);
        f.Bmhd(2, 1, 8, 0, 0);
        f.Cmap(testing::TestPalette());
        f.Body({4, 5});
        OwnedImage image;
        ASSERT_EQ(ReadIff(f.b, image), 0) << group;
        EXPECT_EQ(testing::Pixels(image), (std::vector<uint8_t>{4, 5})) << group;
    }
}

// Packed ILBM: every plane row is its own ByteRun1 stream, a run of equal
// bytes and a literal alike.
TEST(LbmTest, PackedIlbmRowsUnpackPlaneByPlane) {
    const int w = 16, h = 2;
    std::vector<uint8_t> pixels(size_t(w) * h);
    // Row 0 is one colour, so both bytes of each plane are equal and become runs. In row 1, bits 0
    // to 2 of i * 3 repeat every eight pixels and give runs too, while bit 3 gives 0x1C and 0xE3,
    // a literal. Both branches below are therefore used.
    for (int i = 0; i < w * h; ++i) pixels[size_t(i)] = uint8_t(i < w ? 0xA5 : i * 3);
    std::vector<uint8_t> body;
    for (int y = 0; y < h; ++y)
        for (int k = 0; k < 8; ++k) {
            uint8_t plane[2] = {0, 0};
            for (int x = 0; x < w; ++x)
                if ((pixels[size_t(y) * w + x] >> k) & 1) plane[x / 8] |= uint8_t(0x80 >> (x % 8));
            if (plane[0] == plane[1]) {
                body.push_back(0xFF);  // two equal bytes as a run
                body.push_back(plane[0]);
            } else {
                body.push_back(0x01);  // two bytes as a literal
                body.push_back(plane[0]);
                body.push_back(plane[1]);
            }
        }
    Iff f;
    f.Header("ILBM");
    f.Bmhd(w, h, 8, 0, 1);
    f.Cmap(testing::TestPalette());
    f.Body(body);
    OwnedImage image;
    ASSERT_EQ(ReadIff(f.b, image), 0);
    EXPECT_EQ(testing::Pixels(image), pixels);
}

// Each case breaks the file at one stage of reading, and the code tells which stage refused it.
// Several cases lack later chunks as well, so the order of the reader's checks matters.
TEST(LbmTest, DamagedFilesFailWithTheirCodes) {
    const std::vector<uint8_t> palette = testing::TestPalette();
    std::vector<FailCase> cases;
    {
        Iff f;
        // The fourth byte copied is the string's terminating zero. Four bytes are too few for the
        // 12-byte group header.
        f.Id("FOR");
        cases.push_back({"short header", f.b, 2});
    }
    {
        Iff f;
        f.Header("PBM ");
        // The bad tag must be reported before the missing CMAP and BODY are noticed.
        f.b[0] = 'X';
        f.Bmhd(2, 2, 8, 0, 0);
        cases.push_back({"not IFF", f.b, 3});
    }
    {
        Iff f;
        f.Header("PBM ");
        f.Cmap(palette);
        f.Body({1, 2, 3, 4});
        cases.push_back({"no BMHD", f.b, 4});
    }
    {
        Iff f;
        f.Header("PBM ");
        f.Id("BMHD");
        f.U32(20);
        // The chunk declares 20 bytes, but the file ends after the first two.
        f.U16(2);
        cases.push_back({"short BMHD", f.b, 5});
    }
    {
        Iff f;
        f.Header("ILBM");
        // Four planes are valid in the format, yet this reader takes only eight-plane pictures in
        // these tests and must answer 6.
        f.Bmhd(2, 2, 4, 0, 0);
        f.Cmap(palette);
        f.Body({1, 2, 3, 4});
        cases.push_back({"four planes", f.b, 6});
    }
    {
        Iff f;
        f.Header("PBM ");
        f.Bmhd(2, 2, 8, 0, 0);
        f.Body({1, 2, 3, 4});
        cases.push_back({"no CMAP", f.b, 7});
    }
    {
        Iff f;
        f.Header("PBM ");
        f.Bmhd(2, 2, 8, 0, 0);
        f.Cmap(palette);
        cases.push_back({"no BODY", f.b, 9});
    }
    {
        Iff f;
        f.Header("PBM ");
        f.Bmhd(4, 4, 8, 0, 0);
        f.Cmap(palette);
        // An uncompressed 4 x 4 picture needs 16 bytes; five are present.
        f.Body({1, 2, 3, 4, 5});
        cases.push_back({"short raw body", f.b, 10});
    }
    {
        Iff f;
        f.Header("PBM ");
        f.Bmhd(4, 2, 8, 0, 1);
        f.Cmap(palette);
        // The first pair fills row 0 with four 1s. The second 0xFD has no value byte after it, so
        // row 1 stays empty.
        f.Body({0xFD, 1, 0xFD});
        cases.push_back({"short packed body", f.b, 10});
    }
    {
        Iff f;
        f.Header("PBM ");
        // The size asks for 3,600,000,000 pixels, more than a signed 32-bit number can hold, while
        // the two runs in the body yield only 256. The result must be the code for a short body.
        f.Bmhd(60000, 60000, 8, 0, 1);
        f.Cmap(palette);
        f.Body({0x81, 1, 0x81, 2});
        cases.push_back({"body far too small for the size", f.b, 10});
    }
    for (const FailCase& c : cases) {
        // A fresh image for each case, so nothing from an earlier failure carries over, and its
        // destructor frees whatever the reader left behind.
        OwnedImage image;
        EXPECT_EQ(ReadIff(c.file, image), c.code) << c.name;
    }
}

TEST(LbmTest, EveryTruncationOfAFileFailsCleanly) {
    const std::vector<uint8_t> palette = testing::TestPalette();
    std::vector<uint8_t> pixels = Gradient(9, 4);
    std::vector<uint8_t> file = BuildLbmFile(pixels.data(), palette.data(), 9, 4);
    ASSERT_FALSE(file.empty());
    // Even the longest cut must fail. The last row packs as a literal of nine bytes and a one-byte
    // literal for the pad, so losing the final byte leaves that row without its pad pixel.
    for (size_t n = 0; n < file.size(); ++n) {
        std::vector<uint8_t> cut(file.begin(), file.begin() + long(n));
        OwnedImage image;
        EXPECT_NE(ReadIff(cut, image), 0) << n;
    }
    // The uncut file has to load, which shows that the failures above come from the cutting alone.
    OwnedImage whole;
    EXPECT_EQ(ReadIff(file, whole), 0);
}

TEST(LbmTest, FindIffChunkSearchesBytesFromTheStart) {
    // The tag starts at offset 2, right after a stray B that a matcher must not let swallow the
    // real one. The data ends in half a BODY tag.
    const std::vector<uint8_t> data = {'x', 'B', 'B', 'M', 'H', 'D', 0, 0, 1, 2, 'B', 'O'};
    ByteReader r(data);
    IffChunk chunk;
    EXPECT_EQ(FindIffChunk(r, "BMHD", chunk), 0);
    EXPECT_STREQ(chunk.id, "BMHD");
    // 0, 0, 1, 2 read high byte first give 258. That is more than the data holds, and the search
    // reports it all the same.
    EXPECT_EQ(chunk.length, 0x0102u);
    // 1 means no complete chunk header was found, 2 that the requested id is not four characters
    // long.
    EXPECT_EQ(FindIffChunk(r, "BODY", chunk), 1);
    EXPECT_EQ(FindIffChunk(r, "BOD", chunk), 2);
    // The tag is there but only two of its four length bytes are, which counts as not found.
    const std::vector<uint8_t> shortLength = {'C', 'M', 'A', 'P', 0, 0};
    ByteReader r2(shortLength);
    EXPECT_EQ(FindIffChunk(r2, "CMAP", chunk), 1);
}

TEST(LbmTest, ReadsIlbmWrittenByNetpbm) {
    if (!testing::HaveTool("ppmtoilbm")) GTEST_SKIP() << "ppmtoilbm not installed";
    TempDir dir;
    const int w = 21, h = 6;
    std::vector<uint8_t> rgb;
    std::vector<uint8_t> colourOf;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // x + y * 3 reaches at most 20 + 15 = 35, so the picture has 36 colours at most and
            // fits a palette of 256 without loss.
            int c = (x + y * 3) % 200;
            rgb.push_back(uint8_t(c));
            rgb.push_back(uint8_t(255 - c));
            rgb.push_back(uint8_t(c / 2));
        }
    testing::WritePpm(dir.File("in.ppm"), w, h, rgb);
    // So few colours would need only six planes, and the reader refuses anything but eight, so the
    // tool is told to write eight.
    const std::string cmd = "ppmtoilbm -fixplanes 8 '" + dir.File("in.ppm") + "' > '" + dir.File("out.lbm") +
                            "' 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    ImagePtr image(LoadImageFile(nullptr, dir.File("out.lbm").c_str()));
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->width, w);
    ASSERT_EQ(image->height, h);
    for (int i = 0; i < w * h; ++i) {
        // The tool chooses its own palette order, so the colours behind the indexes are compared,
        // not the indexes.
        const uint8_t* p = image->palette + image->pixels[i] * 3;
        ASSERT_EQ(std::vector<uint8_t>(p, p + 3), std::vector<uint8_t>(&rgb[size_t(i) * 3], &rgb[size_t(i) * 3] + 3)) << i;
    }
}

TEST(LbmTest, NetpbmReadsOurLbmBack) {
    if (!testing::HaveTool("ilbmtoppm")) GTEST_SKIP() << "ilbmtoppm not installed";
    TempDir dir;
    // netpbm takes chunky rows as exactly the width long, without the pad
    // byte that odd widths get here, so only even widths are compared.
    const int w = 14, h = 7;
    const std::vector<uint8_t> palette = testing::TestPalette();
    std::vector<uint8_t> pixels = Gradient(w, h);
    ASSERT_EQ(WriteLbmFile(dir.File("ours.lbm").c_str(), pixels.data(), palette.data(), w, h), 0);
    const std::string cmd = "ilbmtoppm '" + dir.File("ours.lbm") + "' > '" + dir.File("back.ppm") + "' 2>'" + dir.File("err.txt") + "'";
    // The streamed lambda runs only when the check fails and then shows the error text the tool
    // wrote to err.txt.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << [&] { auto e = testing::ReadBytes(dir.File("err.txt")); return std::string(e.begin(), e.end()); }();
    int rw = 0, rh = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(testing::ReadPpm(dir.File("back.ppm"), rw, rh, rgb));
    ASSERT_EQ(rw, w);
    ASSERT_EQ(rh, h);
    for (int i = 0; i < w * h; ++i) {
        // PPM has no palette, so each index is turned into its three palette bytes before it is
        // compared with the pixel read back.
        const uint8_t* p = &palette[size_t(pixels[size_t(i)]) * 3];
        ASSERT_EQ(std::vector<uint8_t>(&rgb[size_t(i) * 3], &rgb[size_t(i) * 3] + 3), std::vector<uint8_t>(p, p + 3)) << i;
    }
}

}  // namespace
}  // namespace velmora
