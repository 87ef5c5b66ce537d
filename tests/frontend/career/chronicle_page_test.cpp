/*
 * Writes small page programs into a scrub file, has a ChronicleDevice load and draw them, and
 * judges the outcome by ink-coloured pixels on the page or by the texts reported as fatal.
 * UseProgram and UseRecord rewrite the file for mission 1; Draw has to follow, since it makes a
 * new device that reads the file again. The damage tests compare the entire list of fatal texts,
 * so an extra report fails them as surely as a wrong one.
 */
#include <gtest/gtest.h>

#include "support/career_test_fixture.h"
#include "gui/text/font_manager.h"
#include "support/surface_picture.h"

namespace velmora {
namespace {

using test::CareerTest;
using test::GuiFatalTexts;
using test::PageProgram;

// Green grows from five bits to six by doubling, 31 to 62, so its lowest bit stays clear: F800 +
// 07C0 + 001F = FFDF, not FFFF.
constexpr uint16_t kInk = 0xFFDF;  // the fixture font's white (5-5-5) in 5-6-5

// Counts the pixels of exactly kInk in a rectangle whose right and bottom are exclusive, clipped
// to the surface. A failed lock gives -1, which fails a check for 0 as well as a check for more
// than 0.
int InkIn(Surface* s, int left, int top, int right, int bottom) {
    SurfaceView v;
    if (Failed(s->LockView(&v))) return -1;
    int n = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, v.height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, v.width); ++x) n += v.Row16(y)[x] == kInk;
    s->Unlock();
    return n;
}

class ChroniclePageTest : public CareerTest {
protected:
    // Mission 1's only page is the program; mission 0 keeps the fixture's.
    void UseProgram(const PageProgram& program) { UseRecord(test::CareerRecordBytes({program.Bytes()})); }
    // Records take their mission number from the order they are added, so the given one becomes
    // mission 1. Its bytes go in unchecked, which lets a damaged record reach the loader as it is.
    void UseRecord(const std::vector<uint8_t>& record) {
        test::ScrubWriter w;
        w.AddFrontRecord(test::CareerMissionRecord(0));
        w.AddFrontRecord(record);
        dir_.Write("rdata/scrub.bin", w.Bytes());
    }
    // Loads mission 1 and draws its first page; the fatal texts reported.
    std::vector<std::string> Draw() {
        // The list gathers texts across draws; emptied here, it holds this draw's reports alone.
        GuiFatalTexts().clear();
        device_ = std::make_unique<ChronicleDevice>();
        // A load that fails has reported its reason already and leaves no page to draw.
        if (device_->LoadMissionPages()) {
            device_->page = 0;
            device_->DrawPage(device_->FrontPage());
        }
        return GuiFatalTexts();
    }
    int FontHeight() {
        // LineHeight answers for the selected font, so the page font must be selected first.
        TheFontManager->SelectFont(kPageFont);
        return TheFontManager->LineHeight();
    }
    std::unique_ptr<ChronicleDevice> device_;
};

// The picture is 80 by 60 at 100,40. With 7 pixels round it, the area kept free runs from 93,33 up
// to 187,107. The text block starts at x 20 and is 400 wide, so its right edge is 420.
TEST_F(ChroniclePageTest, WordsFlowRoundAPictureAndItsMargin) {
    UseProgram(PageProgram()
                   .Picture(test::kCareerPictureA, 100, 40)
                   .Text(20, 40, 400, 200, "WORDS FLOW ROUND THE PICTURE AND ON TO THE RIGHT EDGE OF THE BLOCK")
                   .End());
    ASSERT_TRUE(Draw().empty());
    Surface* page = device_->FrontPage();
    // Nothing is written into the picture or its 7-pixel margin ...
    EXPECT_EQ(InkIn(page, 93, 33, 187, 107), 0);
    // ... words stand left of it and carry on right of it on the same lines.
    EXPECT_GT(InkIn(page, 20, 40, 93, 40 + FontHeight()), 0);
    EXPECT_GT(InkIn(page, 187, 40, 420, 40 + FontHeight()), 0);
    if (test::SavePicturesAsked()) test::SaveSurfacePicture(page, "career_page_flow");
}

TEST_F(ChroniclePageTest, LinesBreakAtTheRightEdgeAndStopAtTheBottom) {
    // Lines stand h + 5 apart. The block is one and a half words wide, so a second word never fits
    // beside the first. Its height is 2 * step + h - 1: a third line would start at 2 * step and
    // need h rows, one more than are left.
    const int h = FontHeight(), step = h + 5;
    const int word = [] {
        TheFontManager->SelectFont(kPageFont);
        return TheFontManager->TextWidth("WWWW");
    }();
    // One word a line; the block holds two lines and a bit.
    UseProgram(PageProgram().Text(10, 10, word + word / 2, 2 * step + h - 1, "WWWW WWWW WWWW WWWW").End());
    ASSERT_TRUE(Draw().empty());
    Surface* page = device_->FrontPage();
    EXPECT_GT(InkIn(page, 10, 10, 10 + word, 10 + h), 0);
    EXPECT_GT(InkIn(page, 10, 10 + step, 10 + word, 10 + step + h), 0);
    EXPECT_EQ(InkIn(page, 10, 10 + 2 * step, 640, 480), 0);  // the third line would pass the bottom
    EXPECT_EQ(InkIn(page, 10 + word + word / 2 + 1, 0, 640, 480), 0);
}

TEST_F(ChroniclePageTest, AWordOfNineteenCharactersIsDrawnAndOneOfTwentyIsFatal) {
    UseProgram(PageProgram().Text(10, 10, 600, 100, "ABCDEFGHIJKLMNOPQRS").End());
    EXPECT_TRUE(Draw().empty());
    EXPECT_GT(InkIn(device_->FrontPage(), 0, 0, 640, 480), 0);
    // The short word in front shows that the limit counts a single word, not the text, and that
    // the report names just the word that is too long.
    UseProgram(PageProgram().Text(10, 10, 600, 100, "OK ABCDEFGHIJKLMNOPQRST").End());
    EXPECT_EQ(Draw(), std::vector<std::string>{"String exceeds max length : ABCDEFGHIJKLMNOPQRST"});
}

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values) out.push_back(uint8_t(v));
    return out;
}

// The limits follow from the 80 by 60 picture: at x 561 it would reach 641, at y 421 it would
// reach 481, while 560 and 420 end exactly on the edges. The narration name refused has 13
// characters, one more than the longest accepted. The bad page offset is FF FF 00 00, low byte
// first: 65535 in a record of eight bytes.
TEST_F(ChroniclePageTest, DamagedRecordsAndProgramsAreFatalNamingMissionAndPage) {
    const struct {
        const char* name;
        std::vector<uint8_t> record;
        std::string fatal;
    } cases[] = {
        {"page count past the file", test::CareerRecordBytes({PageProgram().End().Bytes()}, 100000),
         "Bad career record of mission 1: record leaves the file"},
        {"page offset past the file", Bytes({1, 0, 0, 0, 0xFF, 0xFF, 0, 0}),
         "Bad career record of mission 1: page 0 leaves the file"},
        {"picture operands cut", test::CareerRecordBytes({Bytes({1, 40, 0, 0, 0, 5})}),
         "Bad page #0 of mission 1: command operands leave the file"},
        {"text without its end", test::CareerRecordBytes({PageProgram().Raw({2}).Raw(std::vector<uint8_t>(16, 0)).Raw({'A', 'B'}).Bytes()}),
         "Bad page #0 of mission 1: text without its end"},
        {"no end command", test::CareerRecordBytes({PageProgram().Text(0, 0, 10, 10, "A").Bytes()}),
         "Bad page #0 of mission 1: page program leaves the file"},
        {"unknown command", test::CareerRecordBytes({Bytes({9})}), "Bad scrub command code : 9"},
        {"picture left of the screen", test::CareerRecordBytes({PageProgram().Picture(test::kCareerPictureA, -5, 10).End().Bytes()}),
         "Image on page #0 of mission 1 exceeds screen width"},
        {"picture past the right", test::CareerRecordBytes({PageProgram().Picture(test::kCareerPictureA, 561, 10).End().Bytes()}),
         "Image on page #0 of mission 1 exceeds screen width"},
        {"picture above the screen", test::CareerRecordBytes({PageProgram().Picture(test::kCareerPictureA, 5, -1).End().Bytes()}),
         "Image on page #0 of mission 1 exceeds screen height"},
        {"picture past the bottom", test::CareerRecordBytes({PageProgram().Picture(test::kCareerPictureA, 5, 421).End().Bytes()}),
         "Image on page #0 of mission 1 exceeds screen height"},
        {"missing picture", test::CareerRecordBytes({PageProgram().Picture(33, 5, 5).End().Bytes()}),
         "Image #33 on page #0 of mission 1 cannot be loaded"},
        {"long narration name", test::CareerRecordBytes({PageProgram().Narration("abcdefghi.wav").End().Bytes()}),
         "Narration filename is too long : abcdefghi.wav"},
    };
    for (const auto& c : cases) {
        // Mission 0's record stays good throughout, so the report has to come from mission 1's own
        // bytes.
        UseRecord(c.record);
        EXPECT_EQ(Draw(), std::vector<std::string>{c.fatal}) << c.name;
    }
    // A picture exactly at the edges and a name of 12 characters are fine.
    UseProgram(PageProgram().Picture(test::kCareerPictureA, 560, 420).Narration("abcdefgh.wav").End());
    EXPECT_TRUE(Draw().empty());
    EXPECT_EQ(device_->narration, "abcdefgh.wav");
}

TEST_F(ChroniclePageTest, AMissionOutsideTheTableIsFatal) {
    CurrentMission = 8;  // four records and four string pages: eight entries
    EXPECT_EQ(Draw(), std::vector<std::string>{"Bad career record of mission 8: no record for the mission"});
    test::ScrubWriter w;
    w.AddFrontRecord(test::CareerMissionRecord(0));
    // The count claims 1000 records where one was written. Mission 0 is within that count and its
    // record is there, so what fails is the table's length against the file.
    w.SetCount(1000);
    dir_.Write("rdata/scrub.bin", w.Bytes());
    CurrentMission = 0;
    EXPECT_EQ(Draw(), std::vector<std::string>{"Bad career record of mission 0: record table leaves the file"});
    std::remove((dir_.Path() + "/rdata/scrub.bin").c_str());
    // The report gives the path as the program asks for it, not the folder the test wrote to.
    EXPECT_EQ(Draw(), std::vector<std::string>{"Cannot find data\\SCRUB.BIN"});
}

}  // namespace
}  // namespace velmora
