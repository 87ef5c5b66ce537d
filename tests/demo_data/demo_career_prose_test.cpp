// The career's pages as the program lays them out from the demo set's
// pages, pictures and fonts: every page reads as prose, no picture standing
// inside a line of its text (words on both sides of it, a sentence running
// across it).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "demo_career_table.h"
#include "demo_set_files.h"
#include "frontend/career/career_records.h"
#include "gui/art/mart_image.h"
#include "gui/art/art_block.h"
#include "gui/surface/gui_display.h"
#include "support/career_test_fixture.h"

namespace velmora {
namespace {

class DemoCareerProse : public test::CareerTest {
protected:
    void SetUp() override {
        CareerTest::SetUp();
        // The demo set's pages, their pictures and the fonts they are set in.
        for (const char* path : {"rdata/scrub.bin", "rdata/cart.blk"}) dir_.Write(path, test::DemoSetFiles().at(path));
        fonts_.reset();
        fonts_ = std::make_unique<test::FixtureFonts>(dir_, test::DemoSetFiles().at("rdata/Font16A.blk"),
                                                      test::DemoSetFiles().at("rdata/Font16B.blk"));
    }
};

struct Box {
    int left, top, right, bottom;
};

// The pictures of a page program: where each stands and how large it is
// (from the pages' own art block).
std::vector<Box> PictureBoxes(const std::vector<PageCommand>& program, ArtBlock* art) {
    std::vector<Box> boxes;
    for (const PageCommand& c : program) {
        if (c.code != kPagePicture) continue;
        const std::unique_ptr<MartImage> image = LoadMartImage(c.values[0], art);
        if (!image) {
            ADD_FAILURE() << "picture " << c.values[0] << " is not in cart.blk";
            continue;
        }
        boxes.push_back(Box{c.values[1], c.values[2], c.values[1] + int(image->width), c.values[2] + int(image->height)});
    }
    return boxes;
}

// Whether a pixel of the page holds anything (the page is the key colour
// where nothing was drawn).
bool Inked(const SurfaceView& v, int x, int y) { return v.Row16(y)[x] != KeyPixel; }

TEST_F(DemoCareerProse, NoPictureStandsInsideALineOfItsPagesText) {
    const std::vector<uint8_t>& scrub = test::DemoSetFiles().at("rdata/scrub.bin");
    ArtBlock art;
    ASSERT_TRUE(art.Open("rdata\\cart.blk"));
    // The frame drawn round a picture, which is no text.
    constexpr int kFrame = 3;
    int picturesBesideText = 0;
    for (int mission = 1; mission <= demo::kCareerMissionCount; ++mission) {
        CurrentMission = int16_t(mission);
        delete TheChronicleDevice;
        ChronicleDevice& d = OpenDevice();
        ASSERT_EQ(d.mission, mission);
        CareerRecord record;
        std::string error;
        ASSERT_TRUE(ReadCareerRecord(scrub.data(), scrub.size(), mission, &record, &error)) << error;
        for (int page = 0; page < d.pageCount; ++page) {
            SCOPED_TRACE("mission " + std::to_string(mission) + ", page " + std::to_string(page));
            std::vector<PageCommand> program;
            ASSERT_TRUE(ReadPageProgram(scrub.data(), scrub.size(), record.pageStarts[size_t(page)], &program, &error));
            d.page = page;
            Surface* surface = d.FrontPage();
            ASSERT_EQ(d.DrawPage(surface), 1);
            SurfaceView v;
            ASSERT_FALSE(Failed(surface->LockView(&v)));
            for (const Box& b : PictureBoxes(program, &art)) {
                // Along every row beside the picture: words on its left
                // and on its right would be one line split by it.
                bool besideText = false;
                for (int y = b.top - kFrame; y < b.bottom + kFrame; ++y) {
                    int leftInk = -1, rightInk = -1;
                    for (int x = 0; x < b.left - kFrame; ++x)
                        if (Inked(v, x, y)) leftInk = x;
                    for (int x = b.right + kFrame; x < v.width; ++x)
                        if (Inked(v, x, y)) {
                            rightInk = x;
                            break;
                        }
                    besideText = besideText || leftInk >= 0 || rightInk >= 0;
                    EXPECT_FALSE(leftInk >= 0 && rightInk >= 0)
                        << "row " << y << ": text at x " << leftInk << " left of the picture at " << b.left
                        << " and at x " << rightInk << " right of it";
                    if (leftInk >= 0 && rightInk >= 0) break;
                }
                picturesBesideText += besideText;
            }
            surface->Unlock();
        }
    }
    // The check looks where text is: pictures stand beside the pages' words.
    EXPECT_GE(picturesBesideText, demo::kCareerMissionCount);
}

}  // namespace
}  // namespace velmora
