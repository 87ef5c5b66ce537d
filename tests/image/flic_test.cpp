/*
 * Checks the FLIC reader on animations built in memory, from whole files loaded by LoadImageFile
 * down to single frames decoded by DecodeFlicFrame. BuildFlic turns a fixture into bytes, and some
 * tests then append or patch bytes by hand. OpenFlicData has to succeed first, as it fills in the
 * file and header that DecodeFlicFrame works on. LoadFlicData gives the animation as a chain
 * linked by nextFrame, in which a frame keeps whatever its chunks do not change from the one
 * before. The codes tell the stages apart: 1 for a refused file header, 2 for a frame with a
 * refused chunk.
 */
#include <gtest/gtest.h>

#include "image/flic_file.h"
#include "image/image_file.h"
#include "image_test_util.h"
#include "platform/base/byte_io.h"
#include "support/flic_writer.h"

namespace velmora {
namespace {

using testing::FlicChunk;
using testing::FlicFrame;
using testing::FlicFixture;
using testing::ImagePtr;
using testing::TempDir;

// Gives a repeatable picture: 200 is added where x / 3 equals y / 2, over a pattern of 0 to 16
// that shifts with the seed. The largest value is 216, so nothing wraps in the byte. With seed 0,
// the pixel at x 1, y 0 is 200 + 3 = 203.
std::vector<uint8_t> Picture(int w, int h, int seed) {
    std::vector<uint8_t> p(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[size_t(y) * w + x] = uint8_t((x / 3 == y / 2 ? 200 : 0) + (x * 3 + y + seed) % 17);
    return p;
}

// Follows nextFrame from the first image; a null start gives an empty list. The pointers are
// borrowed and are good only as long as the chain itself lives.
std::vector<ImageFile*> Frames(ImageFile* first) {
    std::vector<ImageFile*> frames;
    for (ImageFile* f = first; f; f = f->nextFrame) frames.push_back(f);
    return frames;
}

// Keeps each component within the six-bit range: component 63 is 63, and component 64 starts again
// at 0.
std::vector<uint8_t> Palette64() {
    std::vector<uint8_t> p(768);
    for (int i = 0; i < 768; ++i) p[size_t(i)] = uint8_t(i % 64);
    return p;
}

TEST(FlicTest, TwoFrameFliDecodesRunsDeltasAndSixLevelColours) {
    TempDir dir;
    const uint16_t w = 23, h = 11;
    const std::vector<uint8_t> a = Picture(w, h, 0);
    std::vector<uint8_t> b = a;
    for (int x = 2; x < 19; ++x) b[size_t(4) * w + x] = uint8_t(x);
    b[size_t(10) * w + 22] = 99;
    FlicFixture fixture;
    fixture.width = w;
    fixture.height = h;
    fixture.frames.push_back({{testing::FlicColour64Chunk(Palette64()), testing::FlicByteRunChunk(a, w, h)}});
    // There is no colour chunk in this frame, so its palette has to be carried over from the first
    // one.
    fixture.frames.push_back({{testing::FlicByteDeltaChunk(a, b, w, h)}});
    const std::string path = dir.File("anim.FLI");
    testing::WriteBytes(path, testing::BuildFlic(fixture));

    ImagePtr image(LoadImageFile(nullptr, path.c_str()));
    ASSERT_NE(image, nullptr);
    auto frames = Frames(image.get());
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0]->width, w);
    EXPECT_EQ(frames[0]->height, h);
    EXPECT_EQ(testing::Pixels(*frames[0]), a);
    EXPECT_EQ(testing::Pixels(*frames[1]), b);
    EXPECT_EQ(frames[1]->previousFrame, frames[0]);
    EXPECT_EQ(frames[0]->palette[63], 252);  // component 63 stores 252
    // Six-bit levels are multiplied by four, so the highest one becomes 63 * 4 = 252 and not 255.
    EXPECT_EQ(frames[0]->palette[1], 4);
    EXPECT_EQ(std::vector<uint8_t>(frames[1]->palette, frames[1]->palette + 768),
              std::vector<uint8_t>(frames[0]->palette, frames[0]->palette + 768));
}

TEST(FlicTest, FlcWithPrefixChunkCopyBlackAndEmptyFrames) {
    TempDir dir;
    const uint16_t w = 9, h = 5;
    const std::vector<uint8_t> a = Picture(w, h, 4);
    FlicFixture fixture;
    fixture.magic = 0xAF12;
    fixture.prefixChunk = true;
    fixture.width = w;
    fixture.height = h;
    fixture.frames.push_back({{testing::FlicColour256Chunk(testing::TestPalette()), testing::FlicCopyChunk(a)}});
    fixture.frames.push_back({});  // no chunks: the previous frame again
    // The black chunk wipes the pixels, and the two chunks behind it must be passed over without
    // failing the frame. None of the three sets colours, so frame 2 still has to show the palette
    // of frame 0.
    fixture.frames.push_back({{testing::FlicBlackChunk(), {18, {1, 2, 3, 4}}, {0x1234, {5}}}});
    const std::string path = dir.File("anim.flc");
    testing::WriteBytes(path, testing::BuildFlic(fixture));
    ImagePtr image(LoadImageFile(nullptr, path.c_str()));
    ASSERT_NE(image, nullptr);
    auto frames = Frames(image.get());
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(testing::Pixels(*frames[0]), a);
    EXPECT_EQ(testing::Pixels(*frames[1]), a);
    EXPECT_EQ(testing::Pixels(*frames[2]), std::vector<uint8_t>(size_t(w) * h, 0));
    EXPECT_EQ(std::vector<uint8_t>(frames[2]->palette, frames[2]->palette + 768), testing::TestPalette());
}

TEST(FlicTest, WordDeltaSkipsLinesSetsLastPixelAndCopiesPairs) {
    const uint16_t w = 8, h = 6;
    ByteWriter c;
    c.I16(2);            // two lines
    // The two top bits of each word tell its kind. Both set, as in -2 (0xFFFE), skips lines; only
    // the highest set puts the low byte into the line's last pixel; neither set is the packet
    // count, after which the line's packets follow.
    c.I16(-2);           // skip two lines: y = 2
    c.U16(0x8000 | 0x55);  // last pixel of line 2
    c.I16(2);            // two packets
    c.U8(1);
    // A positive count is a number of pairs, so 2 is followed by four bytes. The -1 further down
    // repeats a single pair instead.
    c.I8(2);
    c.U8(1); c.U8(2); c.U8(3); c.U8(4);  // x 1..4
    c.U8(0);
    c.I8(-1);
    c.U8(9); c.U8(8);    // x 5..6
    c.I16(1);            // line 3, one packet
    c.U8(6);
    c.I8(-2);            // (7, 6) twice from x 6: the second pair is cut
    c.U8(7); c.U8(6);
    FlicFixture fixture;
    fixture.width = w;
    fixture.height = h;
    fixture.magic = 0xAF12;
    fixture.frames.push_back({{{7, c.Take()}}});
    FlicFile file;
    FlicHeader header;
    ASSERT_EQ(OpenFlicData(testing::BuildFlic(fixture), file, header), 0);
    // With no previous frame given, the picture starts as zeros, so pixels the chunk does not
    // touch must read 0. The decoder allocates both buffers, and the test has to free them.
    uint8_t* pixels = nullptr;
    uint8_t* palette = nullptr;
    EXPECT_EQ(DecodeFlicFrame(file, header, nullptr, nullptr, pixels, palette), 0);
    std::vector<uint8_t> expected(size_t(w) * h, 0);
    const uint8_t line2[8] = {0, 1, 2, 3, 4, 9, 8, 0x55};
    const uint8_t line3[8] = {0, 0, 0, 0, 0, 0, 7, 6};
    std::copy(line2, line2 + 8, expected.begin() + 16);
    std::copy(line3, line3 + 8, expected.begin() + 24);
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + size_t(w) * h), expected);
    delete[] pixels;
    delete[] palette;
}

TEST(FlicTest, ColourPacketsSkipAndWrapTheIndex) {
    ByteWriter c;
    c.I16(2);
    c.U8(254);  // skip to 254
    c.U8(3);    // 254, 255, 0
    // The bytes 10 to 18 fill entry 254 with 10, 11, 12, entry 255 with 13, 14, 15 and, after the
    // wrap, entry 0 with 16, 17, 18. The index then stands at 1, so the next skip of 1 leads to
    // entry 2 and leaves entry 1 at zero.
    for (int i = 0; i < 9; ++i) c.U8(uint8_t(10 + i));
    c.U8(1);    // skip to 2
    c.U8(1);
    c.U8(40); c.U8(41); c.U8(42);
    FlicFixture fixture;
    fixture.width = 2;
    fixture.height = 2;
    // Chunk type 4 carries full eight-bit levels, so they are stored as written and not multiplied
    // by four.
    fixture.frames.push_back({{{4, c.Take()}}});
    FlicFile file;
    FlicHeader header;
    ASSERT_EQ(OpenFlicData(testing::BuildFlic(fixture), file, header), 0);
    uint8_t* pixels = nullptr;
    uint8_t* palette = nullptr;
    EXPECT_EQ(DecodeFlicFrame(file, header, nullptr, nullptr, pixels, palette), 0);
    EXPECT_EQ(palette[254 * 3], 10);
    EXPECT_EQ(palette[255 * 3 + 2], 15);
    EXPECT_EQ(palette[0], 16);
    EXPECT_EQ(palette[2 * 3 + 1], 41);
    EXPECT_EQ(palette[3], 0);
    delete[] pixels;
    delete[] palette;
}

TEST(FlicTest, BadFrameMagicKeepsTheCopyOfThePreviousFrame) {
    const uint16_t w = 4, h = 2;
    const std::vector<uint8_t> a = Picture(w, h, 1);
    FlicFixture fixture;
    fixture.width = w;
    fixture.height = h;
    fixture.frames.push_back({{testing::FlicCopyChunk(a)}});
    // Only the frame's magic is wrong. The loader still has to keep the frame in the chain, with
    // the pixels carried over from frame 0.
    FlicFrame bad;
    bad.magic = 0x1234;
    fixture.frames.push_back(bad);
    ImagePtr image(LoadFlicData(nullptr, testing::BuildFlic(fixture)));
    ASSERT_NE(image, nullptr);
    auto frames = Frames(image.get());
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(testing::Pixels(*frames[1]), a);
}

TEST(FlicTest, FramesAreAppendedToAGivenImage) {
    const uint16_t w = 3, h = 3;
    FlicFixture fixture;
    fixture.width = w;
    fixture.height = h;
    fixture.frames.push_back({{testing::FlicCopyChunk(Picture(w, h, 2))}});
    fixture.frames.push_back({{testing::FlicBlackChunk()}});
    ImageFile* given = new ImageFile();
    ImagePtr owner(given);
    EXPECT_EQ(LoadFlicData(given, testing::BuildFlic(fixture)), given);
    auto frames = Frames(given);
    // The given image counts as the first link although it holds no picture, so the file's two
    // frames follow as frames[1] and frames[2].
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(testing::Pixels(*frames[1]), Picture(w, h, 2));
    // A file that is not a FLIC leaves the given image as it was.
    EXPECT_EQ(LoadFlicData(given, {1, 2, 3}), given);
    EXPECT_EQ(Frames(given).size(), 3u);
    EXPECT_EQ(LoadFlicData(nullptr, {1, 2, 3}), nullptr);
}

TEST(FlicTest, FramesTheFileDoesNotHoldAreNotMadeUp) {
    FlicFixture fixture;
    fixture.width = 2;
    fixture.height = 2;
    // The header claims 60000 frames but only two follow, so the chain has to end with the data
    // and not with the count.
    fixture.frameCount = 60000;
    fixture.frames.push_back({{testing::FlicBlackChunk()}});
    fixture.frames.push_back({{testing::FlicBlackChunk()}});
    ImagePtr image(LoadFlicData(nullptr, testing::BuildFlic(fixture)));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Frames(image.get()).size(), 2u);
}

TEST(FlicTest, PictureLargerThanTheFileCanStandForIsRefused) {
    // 704 bytes: an 8200 x 8448 picture and 36 empty frames of 1030.
    FlicFixture huge;
    huge.width = 8200;
    huge.height = 8448;
    huge.frameCount = 1030;
    for (int i = 0; i < 36; ++i) huge.frames.push_back({});
    const std::vector<uint8_t> file = testing::BuildFlic(huge);
    // The 128-byte file header and 36 frame headers of 16 bytes make 704. Both asserts guard the
    // setup: should the builder or the budget change, the test stops here instead of passing for
    // another reason.
    ASSERT_EQ(file.size(), 704u);
    ASSERT_GT(uint64_t(huge.width) * huge.height, FlicPixelBudget(file.size()));
    FlicFile f;
    FlicHeader header;
    EXPECT_EQ(OpenFlicData(file, f, header), 1);
    EXPECT_EQ(LoadFlicData(nullptr, file), nullptr);
}

TEST(FlicTest, FramesEndWhereTheFileStopsStandingForThem) {
    // 1024 x 1024 pictures, 200 empty frames of 16 bytes: the chain stops
    // at the file's budget, whatever the header's count.
    FlicFixture fixture;
    fixture.width = 1024;
    fixture.height = 1024;
    fixture.frameCount = 1030;
    for (int i = 0; i < 200; ++i) fixture.frames.push_back({});
    const std::vector<uint8_t> file = testing::BuildFlic(fixture);
    const uint64_t area = uint64_t(fixture.width) * fixture.height;
    // The file has 128 + 200 * 16 = 3328 bytes. The division rounds down to the number of whole
    // pictures its budget covers.
    const size_t expected = size_t(FlicPixelBudget(file.size()) / area);
    // The case means something only within these bounds: more than one frame is kept, and the
    // budget runs out before the 200 frames do.
    ASSERT_GT(expected, 1u);
    ASSERT_LT(expected, 200u);
    ImagePtr image(LoadFlicData(nullptr, file));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Frames(image.get()).size(), expected);

    // A small picture keeps every frame the file holds.
    fixture.width = 64;
    fixture.height = 64;
    // The file is as long as before, so its budget is the same, but 200 pictures of 4096 pixels
    // need only 819200, less than one picture of 1024 x 1024.
    ImagePtr small(LoadFlicData(nullptr, testing::BuildFlic(fixture)));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(Frames(small.get()).size(), 200u);
    // No more than one picture's bound, however large the file.
    EXPECT_EQ(FlicPixelBudget(uint64_t(1) << 40), kMaxFlicChainPixels);
}

TEST(FlicTest, FrameWithoutChunksButPaddedSizeKeepsTheNextFrameAligned) {
    const uint16_t w = 3, h = 1;
    FlicFixture fixture;
    fixture.width = w;
    fixture.height = h;
    fixture.frames.push_back({{testing::FlicCopyChunk({1, 2, 3})}});
    std::vector<uint8_t> file = testing::BuildFlic(fixture);
    // An empty frame of 20 bytes (4 bytes of padding), then a copy frame.
    ByteWriter empty;
    // The stated size is 20 while the frame header takes 16, so the reader must step by the size
    // field. Stepping by 16 would make it read the padding as the start of the next frame.
    empty.U32(20);
    empty.U16(kFlicFrameMagic);
    empty.U16(0);
    empty.Zeros(12);
    file.insert(file.end(), empty.Data().begin(), empty.Data().end());
    auto last = testing::BuildFlicFrame({{testing::FlicCopyChunk({7, 8, 9})}});
    file.insert(file.end(), last.begin(), last.end());
    // The builder counted one frame. The count at offset 6 has to include the two added by hand,
    // or the reader could stop before them.
    StoreU16LE(file.data() + 6, 3);
    ImagePtr image(LoadFlicData(nullptr, file));
    auto frames = Frames(image.get());
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(testing::Pixels(*frames[1]), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(testing::Pixels(*frames[2]), (std::vector<uint8_t>{7, 8, 9}));
}

struct DamageCase {
    const char* name;
    std::vector<uint8_t> chunkBytes;  // raw chunk bytes including the header
};

TEST(FlicTest, ChunksAndPacketsOutsideTheFrameAreRefused) {
    const uint16_t w = 6, h = 4;
    // Writes the size as given, without comparing it to the data, so that a case can state a wrong
    // length.
    auto raw = [](uint32_t size, uint16_t type, std::vector<uint8_t> data) {
        ByteWriter b;
        b.U32(size);
        b.U16(type);
        b.Append(data.data(), data.size());
        return b.Take();
    };
    // Sizes include the six header bytes, so 3 is too small, while in the last five cases the size
    // is right and the content asks for too much. The copy has 5 bytes for 24 pixels. A colour
    // count of 0 stands for 256 colours, which need 768 bytes. 0x85 is -123, a literal run of 123
    // bytes with one left. Both deltas want 100 bytes, the second as 50 pairs, and have none left.
    std::vector<DamageCase> cases = {
        {"chunk larger than the frame", raw(5000, 16, {1, 2, 3})},
        {"chunk smaller than its header", raw(3, 16, {1, 2, 3})},
        {"copy shorter than the picture", raw(6 + 5, 16, {1, 2, 3, 4, 5})},
        {"colour packets beyond the chunk", raw(6 + 4, 4, {5, 0, 0, 0})},
        {"byte run beyond the chunk", raw(6 + 3, 15, {1, 0x85, 7})},
        {"byte delta copy beyond the chunk", raw(6 + 7, 12, {0, 0, 1, 0, 1, 0, 100})},
        {"word delta packet beyond the chunk", raw(6 + 6, 7, {1, 0, 1, 0, 0, 50})},
    };
    for (const DamageCase& c : cases) {
        ByteWriter frame;
        // The frame's own size is correct, so the chunk is the only thing that can be refused. The
        // 16 bytes are the size, magic, chunk count and eight zeros.
        frame.U32(uint32_t(16 + c.chunkBytes.size()));
        frame.U16(kFlicFrameMagic);
        frame.U16(1);
        frame.Zeros(8);
        frame.Append(c.chunkBytes.data(), c.chunkBytes.size());
        FlicFixture fixture;
        fixture.width = w;
        fixture.height = h;
        // Without frames the builder gives just the file header; the handmade frame goes behind it
        // and the count is set to 1.
        std::vector<uint8_t> file = testing::BuildFlic(fixture);
        file.insert(file.end(), frame.Data().begin(), frame.Data().end());
        StoreU16LE(file.data() + 6, 1);
        FlicFile f;
        FlicHeader header;
        ASSERT_EQ(OpenFlicData(file, f, header), 0);
        uint8_t* pixels = nullptr;
        uint8_t* palette = nullptr;
        // Opening succeeds because the file header is valid, and the fault shows only when the
        // frame is decoded. The buffers are deleted after a failure too; delete[] does nothing on
        // a null pointer.
        EXPECT_EQ(DecodeFlicFrame(f, header, nullptr, nullptr, pixels, palette), 2) << c.name;
        delete[] pixels;
        delete[] palette;
    }
}

TEST(FlicTest, ShortCopyChunkKeepsThePreviousPicture) {
    // Frame 1 holds a copy chunk cut short: it is refused, and the frame
    // stays the copy of frame 0 instead of being wiped.
    const uint16_t w = 5, h = 3;
    const std::vector<uint8_t> a = Picture(w, h, 3);
    FlicFixture fixture;
    fixture.width = w;
    fixture.height = h;
    fixture.frames.push_back({{testing::FlicCopyChunk(a)}});
    // Four bytes stand where 5 * 3 = 15 are needed.
    fixture.frames.push_back({{testing::FlicCopyChunk({9, 9, 9, 9})}});
    ImagePtr image(LoadFlicData(nullptr, testing::BuildFlic(fixture)));
    ASSERT_NE(image, nullptr);
    auto frames = Frames(image.get());
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(testing::Pixels(*frames[0]), a);
    EXPECT_EQ(testing::Pixels(*frames[1]), a);
}

TEST(FlicTest, WritesOutsideThePictureAreDropped) {
    // A byte delta starting below the last line and a run wider than a row.
    const uint16_t w = 4, h = 2;
    ByteWriter delta;
    delta.U16(1);   // from line 1
    delta.U16(3);   // three lines (two of them below the picture)
    for (int i = 0; i < 3; ++i) {
        delta.U8(1);
        delta.U8(2);
        delta.I8(-9);
        delta.U8(5);
    }
    FlicFixture fixture;
    fixture.width = w;
    fixture.height = h;
    fixture.frames.push_back({{{12, delta.Take()}}});
    ImagePtr image(LoadFlicData(nullptr, testing::BuildFlic(fixture)));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(testing::Pixels(*image), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 5, 5}));
}

TEST(FlicTest, HeaderChecks) {
    FlicFixture fixture;
    fixture.width = 2;
    fixture.height = 2;
    fixture.frames.push_back({{testing::FlicBlackChunk()}});
    FlicFile f;
    FlicHeader header;
    fixture.depth = 16;
    EXPECT_EQ(OpenFlicData(testing::BuildFlic(fixture), f, header), 1);
    // Set back to 8 so that the next refusal can come only from the magic.
    fixture.depth = 8;
    fixture.magic = 0xAF13;
    EXPECT_EQ(OpenFlicData(testing::BuildFlic(fixture), f, header), 1);
    std::vector<uint8_t> shortFile = testing::BuildFlic(FlicFixture{});
    // 100 bytes cannot hold the 128-byte file header.
    shortFile.resize(100);
    EXPECT_EQ(OpenFlicData(shortFile, f, header), 1);
}

TEST(FlicTest, TruncatedAndDamagedFilesLoadSafely) {
    const uint16_t w = 11, h = 7;
    const std::vector<uint8_t> a = Picture(w, h, 0);
    const std::vector<uint8_t> b = Picture(w, h, 5);
    FlicFixture fixture;
    fixture.width = w;
    fixture.height = h;
    fixture.frames.push_back({{testing::FlicColour64Chunk(Palette64()), testing::FlicByteRunChunk(a, w, h)}});
    fixture.frames.push_back({{testing::FlicByteDeltaChunk(a, b, w, h)}});
    const std::vector<uint8_t> file = testing::BuildFlic(fixture);
    // From 128 bytes on the file header is complete, and the load must give an image even if no
    // frame is whole. Any shorter cut gives null.
    for (size_t n = 0; n < file.size(); ++n) {
        ImagePtr image(LoadFlicData(nullptr, std::vector<uint8_t>(file.begin(), file.begin() + long(n))));
        if (n < 128) {
            EXPECT_EQ(image, nullptr) << n;
        } else {
            ASSERT_NE(image, nullptr) << n;
            EXPECT_LE(Frames(image.get()).size(), 2u) << n;
        }
    }
    // The fixed seed flips the same bits on every run, so a failing round can be repeated.
    // Unsigned arithmetic wraps by definition.
    uint32_t v = 7;
    for (int round = 0; round < 500; ++round) {
        std::vector<uint8_t> damaged = file;
        for (int k = 0; k < 4; ++k) {
            v = v * 1664525u + 1013904223u;
            // Offsets start at 128, which leaves the file header intact; that is why each round
            // must still give an image.
            size_t at = 128 + (v >> 8) % (file.size() - 128);
            damaged[at] ^= uint8_t(1u << ((v >> 4) % 8));
        }
        ImagePtr image(LoadFlicData(nullptr, damaged));
        ASSERT_NE(image, nullptr);
    }
}

}  // namespace
}  // namespace velmora
