/*
 * Writes small art blocks into a temporary directory, reads them back through ArtBlock and
 * compares pixels, hot spots and palettes with what went in; the label hash and the decoder's
 * limits are tested without a file. An ArtBlock keeps a cursor that its find and load calls move,
 * and Descriptor answers for the entry under it, so the tests load an entry first and read its
 * descriptor afterwards. The blocks share one held open file, counted by ArtFileOpenCount, which
 * the fixture closes after each test.
 */
#include "gui/art/art_block.h"

#include <gtest/gtest.h>

#include <cstring>

#include "gui/art/art_decoder.h"
#include "gui/art/art_file_cache.h"
#include "gui/art/art_label_hash.h"
#include "support/art_block_writer.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using test::ArtBlockWriter;

// The period of 37 bytes gives back-references something to find, while i / 200 shifts the values
// so that the data is not one endless repeat. With start 0, byte 200 is (200 % 37) * 3 + 1 = 46.
std::vector<uint8_t> Ramp(size_t n, uint8_t start = 0) {
    std::vector<uint8_t> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = uint8_t(start + (i % 37) * 3 + i / 200);
    return out;
}

// 8-bit pixels with runs, zeros (skips), bytes with and without the top bit.
std::vector<uint8_t> Picture8(int w, int h) {
    // At 40 x 12, columns 0-9 are 0, columns 10-19 hold 0x90 to 0x92 by row, and columns 20-39 run
    // from 100 to 206, crossing 0x80 on the way.
    std::vector<uint8_t> p(size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[size_t(y * w + x)] = uint8_t(x < w / 4 ? 0 : (x < w / 2 ? 0x90 + y % 3 : (x * 5 + y) & 0xFF));
    return p;
}

class ArtBlockTest : public ::testing::Test {
protected:
    // A second call with the default name replaces the first file, so a test that needs two files
    // at once must name them.
    std::string Write(const ArtBlockWriter& writer, const std::string& name = "art.blk") {
        const std::string path = dir_ / name;
        EXPECT_TRUE(writer.Write(path));
        return path;
    }
    // Runs before dir_ is destroyed, so the held file is closed before its directory goes away.
    void TearDown() override { CloseArtBlockFile(); }
    test::TempDir dir_;
};

TEST_F(ArtBlockTest, TheLabelHashIsTheComplementOfTheStandardCrc) {
    for (const char* label : {"", "a", "SHELLCURSOR", "button_ok_pressed"})
        EXPECT_EQ(ArtLabelHash(label), test::ArtLabelHashOf(label)) << label;
}

TEST_F(ArtBlockTest, EntriesAreFoundByLabelAndByIndex) {
    ArtBlockWriter w;
    w.AddHeaderOnly("zero");
    w.AddPalette("colours", Ramp(765));
    w.AddImage("face", 3, 2, 8, 0, Ramp(6), 1);
    w.AddImage("face", 1, 1, 8, 0, Ramp(1));  // a later twin is never found by label
    ArtBlock block;
    ASSERT_TRUE(block.Open(Write(w).c_str()));
    EXPECT_EQ(block.EntryCount(), 4);
    // Two entries carry this label, 2 and 3; the lower index wins, which the width of 3 confirms
    // below.
    ASSERT_TRUE(block.FindLabel("face"));
    EXPECT_EQ(block.Current(), 2);
    ASSERT_NE(block.LoadEntry(), nullptr);
    EXPECT_EQ(block.Descriptor().width, 3);
    EXPECT_EQ(block.Descriptor().paletteIndex, 1);
    // With an index given, the label plays no part: no entry is called "ignored", yet the cursor
    // lands on 1.
    EXPECT_TRUE(block.Find("ignored", 1));
    EXPECT_EQ(block.Current(), 1);
    // A miss must not leave the cursor on entry 1, or the LoadEntry below would hand out an entry
    // nobody asked for.
    EXPECT_FALSE(block.FindLabel("missing"));
    EXPECT_EQ(block.Current(), -1);
    EXPECT_EQ(block.LoadEntry(), nullptr) << "no current entry after a miss";
    EXPECT_FALSE(block.Find(nullptr, 9));
}

TEST_F(ArtBlockTest, EveryMethodDecodesToThePixelsWritten) {
    struct Case {
        int bits, method;
    };
    // Methods 2 and 3 appear with 8 bits only, because the decoder refuses runs for wider pixels.
    const Case cases[] = {{8, 0}, {8, 2}, {8, 3}, {8, 4}, {16, 0}, {16, 4}, {24, 0}, {24, 4}};
    ArtBlockWriter w;
    std::vector<std::vector<uint8_t>> pixels;
    for (const Case& c : cases) {
        // Wider images take raw bytes, 960 for 16 bits and 1440 for 24; the method as start value
        // makes their contents differ.
        pixels.push_back(c.bits == 8 ? Picture8(40, 12) : Ramp(size_t(40 * 12 * c.bits / 8), uint8_t(c.method)));
        w.AddImage("image", 40, 12, c.bits, c.method, pixels.back());
    }
    ArtBlock block;
    ASSERT_TRUE(block.Open(Write(w).c_str()));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const uint8_t* data = block.LoadIndex(int32_t(i));
        ASSERT_NE(data, nullptr);
        // This refers to the entry LoadIndex has just made current, so it has to be fetched again
        // on each turn of the loop.
        const ArtEntryDesc& d = block.Descriptor();
        // Cleared as the image loaders clear it: the skipped pixels stay 0.
        std::vector<uint8_t> out(ArtDecodedBytes(d), 0);
        const size_t used = DecodeArtImage(d, out.data(), out.size(), data, block.DataBytes(int32_t(i)));
        EXPECT_EQ(out, pixels[i]) << cases[i].bits << " bits, method " << cases[i].method;
        EXPECT_EQ(used, block.DataBytes(int32_t(i))) << "the whole input is used";
        if (cases[i].method == 4) {
            EXPECT_LT(used, out.size()) << "back-references shrink the data";
        }
    }
}

TEST_F(ArtBlockTest, DecodingStaysInsideItsInputAndOutput) {
    ArtEntryDesc d;
    // One row of eight byte pixels, so one output byte is one pixel. The loop below changes only
    // the compression.
    d.width = 8, d.height = 1, d.pixelCount = 8, d.bitsPerPixel = 8;
    struct Case {
        const char* what;
        int method;
        std::vector<uint8_t> in;
        std::vector<uint8_t> out;
        // Input bytes consumed, which may be fewer than were given when the output fills up or an
        // item is cut short.
        size_t used;
    };
    // Output bytes no item writes (skipped, or past the input) keep what
    // the buffer held (U).
    constexpr uint8_t U = 0xCD;
    const std::vector<uint8_t> untouched(8, U);
    // For method 4, the flag byte 0x02 has bit 0 clear (a reference) and bit 1 set (a literal).
    // The reference 0x00 0x02 copies 2 + 3 = 5 bytes, then 'x' follows: 4 bytes used. A reference
    // with only one of its two bytes present is not consumed, so just the flag byte counts. For
    // method 2, a control byte without the top bit repeats the next value, and one with it copies
    // literals.
    const Case cases[] = {
        // A reference first reads the ring's blanks.
        {"lzss opening with a reference", 4, {0x02, 0x00, 0x02, 'x'}, {' ', ' ', ' ', ' ', ' ', 'x', U, U}, 4},
        {"lzss cut inside a reference", 4, {0x00, 0x00}, untouched, 1},
        {"lzss longer than the output", 4, {0x00, 0x00, 0x0F, 0x00, 0x0F}, std::vector<uint8_t>(8, ' '), 3},
        {"run past the output", 2, {0x7F, 9}, std::vector<uint8_t>(8, 9), 2},
        {"literals past the input", 2, {0x85, 1, 2}, {1, 2, U, U, U, U, U, U}, 3},
        {"repeat with no value", 2, {0x03}, untouched, 1},
        {"skip then repeat", 3, {0x02, 0x03, 0xEE, 0xEE, 0xEE, 0x05}, {U, U, U, 5, 5, U, U, U}, 6},
        {"skip, repeat, skip, literals", 3, {0x01, 0x01, 0xEE, 0x07, 0x02, 0x02, 0xEE, 0xEE, 0x82, 0x83},
         {U, 7, U, U, 0x82, 0x83, U, U}, 10},
        {"skip past the input", 3, {0x02, 0x30, 0xEE}, untouched, 3},
        {"literal run past the input", 3, {0x05, 0x00, 0x81, 0x82}, {0x81, 0x82, U, U, U, U, U, U}, 4},
        {"stored and short", 0, {1, 2, 3}, {1, 2, 3, U, U, U, U, U}, 3},
        {"an unknown method", 1, {1, 2, 3}, untouched, 0},
    };
    // The method 3 rows read as a count, a skip, that many filler bytes, then data. In 02 03 EE EE
    // EE 05 three output bytes are left alone, the fillers are passed over and 5 is written twice.
    // If the first data byte has its top bit set, as 0x82 does, the count is of literals instead
    // of repeats.
    for (const Case& c : cases) {
        d.compression = uint8_t(c.method);
        std::vector<uint8_t> out(8, 0xCD);
        // The input is copied into a block of its exact size, so that the
        // address sanitizer sees any read past it.
        std::unique_ptr<uint8_t[]> in(new uint8_t[c.in.size()]);
        std::memcpy(in.get(), c.in.data(), c.in.size());
        EXPECT_EQ(DecodeArtImage(d, out.data(), out.size(), in.get(), c.in.size()), c.used) << c.what;
        EXPECT_EQ(out, c.out) << c.what;
    }
    // Eight pixels now need the 16 bytes of wide. The input that filled the whole output at 8 bits
    // must here consume nothing and write nothing.
    d.bitsPerPixel = 16;
    d.compression = 2;
    std::vector<uint8_t> wide(16, 0xCD);
    const uint8_t runs[] = {0x7F, 9};
    EXPECT_EQ(DecodeArtImage(d, wide.data(), wide.size(), runs, 2), 0u) << "runs are for byte pixels only";
    EXPECT_EQ(wide, std::vector<uint8_t>(16, 0xCD));
}

TEST_F(ArtBlockTest, ALinkSharesItsEntrysDataWhichIsFreedOnce) {
    ArtBlockWriter w;
    const int image = w.AddImage("real", 4, 4, 8, 4, Picture8(4, 4));
    w.AddLink("alias", uint16_t(image));
    ArtBlock block;
    ASSERT_TRUE(block.Open(Write(w).c_str()));
    // Loaded before its alias, so that following the link must find this data and not read a
    // second copy.
    uint8_t* real = block.LoadIndex(0);
    ASSERT_TRUE(block.FindLabel("alias"));
    uint8_t* alias = block.LoadEntry();
    EXPECT_EQ(alias, real);
    EXPECT_EQ(block.Current(), 0) << "the cursor moves to the entry the link names";
    block.Release();  // freed once: the sanitizer reports a second free
    EXPECT_EQ(block.EntryCount(), 0);
    EXPECT_TRUE(block.Open(Write(w).c_str())) << "a released block opens again";
}

TEST_F(ArtBlockTest, SharedImagesUseOnePixelBlockWithTheirOwnHotSpots) {
    ArtBlockWriter w;
    // The owner is never loaded directly; loading entry 1 has to bring its pixels in, as the check
    // of Entry(owner).data shows.
    const int owner = w.AddImage("sheet", 6, 2, 8, 2, Picture8(6, 2));
    w.AddSharedImage("left", uint32_t(owner), 6, 2, 8, 2, 100, 200);
    w.AddSharedImage("right", uint32_t(owner), 6, 2, 8, 2, 300, 400);
    ArtBlock block;
    ASSERT_TRUE(block.Open(Write(w).c_str()));
    const uint8_t* left = block.LoadIndex(1);
    // Copied by value, since the next LoadIndex moves the cursor and Descriptor would then speak
    // for entry 2.
    const ArtEntryDesc first = block.Descriptor();
    const uint8_t* right = block.LoadIndex(2);
    const ArtEntryDesc second = block.Descriptor();
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left, right);
    EXPECT_EQ(left, block.Entry(owner).data);
    EXPECT_EQ(first.hotX, 100);
    EXPECT_EQ(first.hotY, 200);
    EXPECT_EQ(second.hotX, 300);
    EXPECT_EQ(second.hotY, 400);
    // Reloading a shared entry gives its own header back, not the owner's.
    ASSERT_EQ(block.LoadIndex(1), left);
    EXPECT_EQ(block.Descriptor().hotX, 100);
    // Releasing the owner and one user leaves the pixels to the other.
    block.ReleaseEntry(owner);
    block.ReleaseEntry(1);
    // Entry 2 still holds the pixels, so the address must not change; decoding them afterwards
    // shows that the memory is still valid.
    ASSERT_EQ(block.LoadIndex(2), right);
    std::vector<uint8_t> out(12);
    DecodeArtImage(block.Descriptor(), out.data(), out.size(), right, block.DataBytes(2));
    EXPECT_EQ(out, Picture8(6, 2));
}

TEST_F(ArtBlockTest, ReopeningTheSameFileOnlyRewindsIt) {
    ArtBlockWriter w;
    w.AddImage("one", 2, 2, 8, 0, Ramp(4));
    // The two files have equal contents, so only their names can make the open count rise.
    const std::string a = Write(w, "a.blk"), b = Write(w, "b.blk");
    ArtBlock first, second;
    ASSERT_TRUE(first.Open(a.c_str()));
    const int32_t opens = ArtFileOpenCount();
    ASSERT_TRUE(second.Open(a.c_str()));
    EXPECT_EQ(ArtFileOpenCount(), opens);
    // Opening b takes the place of a as the held file, which is why the load through first below
    // costs one more open.
    ASSERT_TRUE(second.Open(b.c_str()));
    EXPECT_EQ(ArtFileOpenCount(), opens + 1);
    // A block whose file is no longer the open one still reads its own.
    ASSERT_NE(first.LoadIndex(0), nullptr);
    EXPECT_EQ(ArtFileOpenCount(), opens + 2);
    EXPECT_FALSE(first.Open((dir_ / "missing.blk").c_str()));
    // The name is kept even though the open failed.
    EXPECT_EQ(first.FileName(), dir_ / "missing.blk");
}

TEST_F(ArtBlockTest, ThePaletteGetterCopies765BytesAndZeroesTheLastEntry) {
    ArtBlockWriter w;
    w.AddPalette("palette", Ramp(765, 1));
    w.AddImage("after", 4, 1, 8, 0, {0xFF, 0xFF, 0xFF, 0xFF});  // bytes right after the palette
    w.AddImage("not a palette", 1, 1, 8, 0, {1});
    ArtBlock block;
    ASSERT_TRUE(block.Open(Write(w).c_str()));
    uint8_t out[768];
    // The fill differs from 0, so the last three bytes pass only if GetPalette writes them. 765
    // bytes are 255 colours of three bytes; the buffer has room for 256.
    std::memset(out, 0xAA, sizeof out);
    ASSERT_TRUE(block.GetPalette(0, out));
    EXPECT_EQ(std::vector<uint8_t>(out, out + 765), Ramp(765, 1));
    EXPECT_EQ(out[765], 0);
    EXPECT_EQ(out[766], 0);
    EXPECT_EQ(out[767], 0);
    EXPECT_EQ(block.Entry(0).record, nullptr) << "a palette loaded for the copy is let go again";
    // Entry 2 is an image and 7 is outside the directory. The buffer still holds palette 0 here,
    // so the zeroes checked below come from the refused calls.
    EXPECT_FALSE(block.GetPalette(2, out));
    EXPECT_FALSE(block.GetPalette(7, out));
    EXPECT_EQ(std::vector<uint8_t>(out, out + 768), std::vector<uint8_t>(768, 0));
}

TEST_F(ArtBlockTest, DamagedBlocksFailCleanly) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        // Damage to the header or directory fails Open as a whole; damage to one entry only fails
        // the loading of that entry.
        bool opens;
        int bad;  // the entry that must not load (-1: none)
    };
    std::vector<Case> cases;
    // Each call builds a new writer, so one case's damage never reaches the next. Entries added to
    // it get index 4.
    const auto base = [] {
        ArtBlockWriter w;
        w.AddImage("a", 4, 4, 8, 4, Picture8(4, 4));        // 0
        w.AddSharedImage("b", 0, 4, 4, 8, 4, 1, 1);         // 1
        w.AddLink("c", 0);                                   // 2
        w.AddPalette("d", Ramp(765));                        // 3
        return w;
    };
    {
        std::vector<uint8_t> bytes = base().Bytes();
        bytes.resize(7);
        cases.push_back({"short header", bytes, false, -1});
        bytes = base().Bytes();
        // A header of 10 bytes and 18 for each entry make 82 bytes for four entries; 69 stops
        // inside the fourth.
        bytes.resize(10 + 18 * 3 + 5);
        cases.push_back({"short directory", bytes, false, -1});
    }
    {
        ArtBlockWriter w = base();
        w.SetEntryCount(0x7FFFFFFF);
        cases.push_back({"huge entry count", w.Bytes(), false, -1});
    }
    {
        ArtBlockWriter w = base();
        // Near the top of 32 bits, where adding even a small base wraps round to a low position
        // that would look valid.
        w.SetOffset(3, 0xFFFFFFF0u);
        cases.push_back({"offset past the end", w.Bytes(), true, 3});
    }
    {
        ArtBlockWriter w = base();
        w.SetSize(0, 0xFFFFFFFFu);
        cases.push_back({"size past the end", w.Bytes(), true, 0});
    }
    {
        ArtBlockWriter w = base();
        w.SetDataBase(0xFFFFFF00u);
        cases.push_back({"data base past the end", w.Bytes(), true, 0});
    }
    {
        ArtBlockWriter w = base();
        // A link keeps its target's index in the offset field. The directory ends at 3, so 4 is
        // the first index outside.
        w.SetOffset(2, 4);
        cases.push_back({"link outside the directory", w.Bytes(), true, 2});
    }
    {
        ArtBlockWriter w = base();
        // Entry 2 is itself a link. Only one step is followed, which also rules out endless
        // chains.
        w.AddLink("e", 2);
        cases.push_back({"link to a link", w.Bytes(), true, 4});
    }
    {
        ArtBlockWriter w = base();
        w.AddSharedImage("e", 99, 4, 4, 8, 4, 0, 0);
        cases.push_back({"shared image outside the directory", w.Bytes(), true, 4});
    }
    {
        ArtBlockWriter w = base();
        w.AddSharedImage("e", 1, 4, 4, 8, 4, 0, 0);
        cases.push_back({"shared image of a shared image", w.Bytes(), true, 4});
    }
    {
        ArtBlockWriter w = base();
        // The new entry has index 4, so it names itself as the owner.
        w.AddSharedImage("e", 4, 4, 4, 8, 4, 0, 0);
        cases.push_back({"shared image of itself", w.Bytes(), true, 4});
    }
    {
        ArtBlockWriter w = base();
        w.AddSharedImage("e", 2, 4, 4, 8, 4, 0, 0);
        cases.push_back({"shared image of a link", w.Bytes(), true, 4});
    }
    {
        std::vector<uint8_t> bytes = base().Bytes();
        // The palette's 765 data bytes come last, so losing 100 harms entry 3 and leaves the
        // directory whole.
        bytes.resize(bytes.size() - 100);
        cases.push_back({"file cut inside the last record", bytes, true, 3});
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // Each case needs its own file name, because opening the name already held would reuse the
        // open stream.
        dir_.Write("damaged" + std::to_string(i) + ".blk", c.bytes);
        ArtBlock block;
        ASSERT_EQ(block.Open((dir_ / ("damaged" + std::to_string(i) + ".blk")).c_str()), c.opens) << c.what;
        if (!c.opens) {
            EXPECT_EQ(block.EntryCount(), 0) << c.what;
            continue;
        }
        EXPECT_EQ(block.LoadIndex(c.bad), nullptr) << c.what;
        // Every other entry is still served or refused without harm.
        for (int32_t e = 0; e < block.EntryCount(); ++e) {
            const uint8_t* data = block.LoadIndex(e);
            if (!data) continue;
            std::vector<uint8_t> out(ArtDecodedBytes(block.Descriptor()));
            // Current is used and not e: after loading a link the cursor stands on its target, and
            // the size must belong to the same entry as the descriptor.
            DecodeArtImage(block.Descriptor(), out.data(), out.size(), data, block.DataBytes(block.Current()));
        }
    }
}

}  // namespace
}  // namespace velmora
