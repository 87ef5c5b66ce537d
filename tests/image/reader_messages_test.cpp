// The readers' messages: each failure prints its own text to the standard
// error stream (the rescale its note to the standard output), word for word.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>

#include "image/gif_file.h"
#include "image/image_file.h"
#include "image/lbm_file.h"
#include "image_test_util.h"
#include "support/gif_writer.h"

namespace velmora {
namespace {

using testing::GifFixture;
using testing::GifImageFixture;
using testing::TempDir;

// Holds what the readers hand back and frees it with delete[], so the arrays must come from new[].
// Pass it by reference, since a copy would free the same arrays again.
struct Buffers {
    uint8_t* pixels = nullptr;
    uint8_t* palette = nullptr;
    int32_t width = 0, height = 0;
    ~Buffers() {
        delete[] pixels;
        delete[] palette;
    }
};

// `run` delays the call until the loop has started capturing. `message` is a std::string because
// some texts are put together at run time from temporary paths.
struct MessageCase {
    const char* name;
    std::function<int()> run;
    int code;
    std::string message;
};

// Builds 12 bytes: the group name, a big-endian length of 4 and the form type "PBM ". That length
// covers the form type alone, so no chunk follows. `group` must have at least four characters; its
// terminator is not copied.
std::vector<uint8_t> LbmHeaderOnly(const char* group) {
    // Made at its full size and filled in place.
    const uint8_t rest[] = {0, 0, 0, 4, 'P', 'B', 'M', ' '};
    std::vector<uint8_t> f(4 + sizeof rest);
    std::copy(group, group + 4, f.begin());
    std::copy(std::begin(rest), std::end(rest), f.begin() + 4);
    return f;
}

// Each flag removes one part, so a case can lack just the thing it tests. The six palette bytes
// are two RGB entries, enough for the pixel values 0 and 1.
std::vector<uint8_t> SmallGif(const std::string& version, bool withPalette, bool withImage) {
    GifFixture fixture;
    fixture.version = version;
    if (withPalette) fixture.globalPalette = std::vector<uint8_t>(6, 1);
    if (withImage) {
        GifImageFixture image;
        image.width = 2;
        image.height = 1;
        image.pixels = {0, 1};
        fixture.images.push_back(image);
    }
    return testing::BuildGif(fixture);
}

TEST(ReaderMessagesTest, EachFailurePrintsItsText) {
    TempDir dir;
    // Neither path is ever created in the fresh directory, which makes the open fail.
    const std::string missing = dir.File("missing.lbm");
    const std::string missingGif = dir.File("missing.gif");
    // The lambdas capture this and the paths by reference, so they must outlive `cases`. All
    // reader cases share the one object.
    Buffers b;
    const std::vector<MessageCase> cases = {
        {"LBM cannot open", [&] { return ReadLbmFile(missing.c_str(), b.pixels, b.palette, b.width, b.height); }, 1,
         "Error opening file: " + missing + "\n"},
        {"LBM not IFF",
         [&] {
             auto f = LbmHeaderOnly("RIFF");
             return ReadLbmData(f, "p.lbm", b.pixels, b.palette, b.width, b.height);
         },
         3, "Error:  p.lbm is not an LBM file.\n"},
        {"LBM without BMHD",
         [&] {
             auto f = LbmHeaderOnly("FORM");
             return ReadLbmData(f, "q.lbm", b.pixels, b.palette, b.width, b.height);
         },
         4, "Error reading file: q.lbm\n"},
        {"GIF cannot open", [&] { return ReadGifFile(missingGif.c_str(), b.pixels, b.palette, b.width, b.height); },
         -2, "Cannot open file " + missingGif + "  \n"},
        {"GIF short header",
         [&] {
             // The three bytes match the start of a GIF, so the short length must be reported (-3)
             // and not a wrong signature (-4).
             std::vector<uint8_t> f = {'G', 'I', 'F'};
             return ReadGifData(f, "g.gif", b.pixels, b.palette, b.width, b.height);
         },
         -3, "Error reading header information!\n"},
        {"GIF not GIF",
         [&] {
             auto f = SmallGif("89a", true, true);
             // Spoils the signature alone; the rest remains a complete GIF.
             f[1] = 'X';
             return ReadGifData(f, "g.gif", b.pixels, b.palette, b.width, b.height);
         },
         -4, "Error, g.gif is not a GIF file.\n"},
        {"GIF version",
         [&] {
             // Shares the code -4 with the wrong signature, so the text is what separates the two.
             auto f = SmallGif("90a", true, true);
             return ReadGifData(f, "g.gif", b.pixels, b.palette, b.width, b.height);
         },
         -4, "Error, must be either GIF87a or GIF89a file.\n"},
        {"GIF without colour table",
         [&] {
             auto f = SmallGif("87a", false, true);
             return ReadGifData(f, "g.gif", b.pixels, b.palette, b.width, b.height);
         },
         -10, "Error, no palette information available.\n"},
        {"GIF without image",
         [&] {
             // Returns -3 like the short header; again the message tells them apart.
             auto f = SmallGif("89a", true, false);
             return ReadGifData(f, "g.gif", b.pixels, b.palette, b.width, b.height);
         },
         -3, "No gif image read\n"},
        {"GIF unknown block",
         [&] {
             auto f = SmallGif("89a", true, false);
             // Goes in before the last byte, the trailer, so the reader meets 0x5A where a block
             // should begin. The message repeats it in hex as 5a.
             f.insert(f.end() - 1, 0x5A);
             return ReadGifData(f, "g.gif", b.pixels, b.palette, b.width, b.height);
         },
         -1, "Error, unrecognized data in .gif file.\n     5a\n"},
        {"LBM writer without pixels",
         [&] {
             // The size of 2 by 2 is valid, leaving the null pixels as the reason for refusal.
             const uint8_t palette[768] = {};
             return WriteLbmFile(dir.File("w.lbm").c_str(), nullptr, palette, 2, 2);
         },
         1, "Error, no valid picture data available\n"},
        {"LBM writer with zero size",
         [&] {
             const uint8_t palette[768] = {};
             // Real pixels get the call past the check of the previous case and on to the size.
             const uint8_t pixels[4] = {};
             return WriteLbmFile(dir.File("w.lbm").c_str(), pixels, palette, 2, 0);
         },
         1, "Error, can't save a picture with a size of 0.\n"},
    };
    // The checks are EXPECT, so a failing case does not stop the later ones.
    for (const MessageCase& c : cases) {
        ::testing::internal::CaptureStderr();
        const int code = c.run();
        // Ends the capture as well as returning the text. It must run in each pass, because
        // googletest allows one stderr capture at a time.
        const std::string printed = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_EQ(printed, c.message) << c.name;
    }
}

TEST(ReaderMessagesTest, RescalePrintsItsNoteToTheStandardOutput) {
    ImageFile image;
    image.width = 1;
    image.height = 1;
    // Allocated with new[] because the image owns its buffer and gives it up through
    // FreeImageBuffers at the end.
    image.pixels = new uint8_t[1]{4};
    ::testing::internal::CaptureStdout();
    RescaleImage(&image, 2, 1);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "Done scaling, resetting bmp.\n");
    // Has to stop the test on failure: the original buffer holds one byte, so pixels[1] exists
    // only after the rescale to 2 by 1. Both pixels then come from the single source value 4.
    ASSERT_EQ(image.width, 2);
    EXPECT_EQ(image.pixels[1], 4);
    FreeImageBuffers(image);
}

}  // namespace
}  // namespace velmora
