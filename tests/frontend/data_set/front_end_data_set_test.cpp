// The front end's data set as the shell reads it: every label the shell's
// screens load is an image of the block, every defined font loads from its
// block, and every string-list entry the screens read is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/art/art_block.h"
#include "gui/art/art_file_cache.h"
#include "gui/art/mart_image.h"
#include "frontend/main_menu.h"
#include "frontend/shell_state.h"
#include "frontend/title_screen.h"
#include "gui/menu/scrub_string_lists.h"
#include "gui/surface/gui_display.h"
#include "gui/surface/surface_fill.h"
#include "gui/text/font_manager.h"
#include "gui/text/font_table.h"
#include "platform/file/file_system.h"
#include "support/front_end_data_set.h"
#include "support/gui_test_display.h"
#include "support/pixel_caption.h"
#include "support/surface_picture.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using namespace test;

class FrontEndDataSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteFrontEndDataSet(dir_.Path()));
        ASSERT_NE(FileSystem::Create(dir_.Path()), nullptr);
    }
    void TearDown() override {
        CloseArtBlockFile();
        FileSystem::Destroy();
    }
    TempDir dir_;
    GuiTestDisplay display_{640, 480, 16};
};

TEST_F(FrontEndDataSetTest, EveryLoadedLabelIsAnImage) {
    struct Block {
        const char* name;
        std::vector<int> labels;
    };
    std::vector<int> servart;
    for (int label = 0; label <= 33; ++label) servart.push_back(label);  // the four buttons' frames
    for (int rest : {35, 37, 39, 41}) servart.push_back(rest);
    const Block blocks[] = {
        {"rdata\\mart.blk", {1, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
        {"rdata\\servart.blk", servart},
        {"rdata\\FileHi16.blk", {1}},
    };
    for (const Block& b : blocks) {
        ArtBlock block;
        ASSERT_TRUE(block.Open(b.name)) << b.name;
        for (int label : b.labels) {
            std::unique_ptr<MartImage> image = LoadMartImage(label, &block);
            ASSERT_NE(image, nullptr) << b.name << " label " << label;
            EXPECT_GT(image->width, 0u) << b.name << " label " << label;
        }
    }
    for (const char* name : {"rdata\\GridHi16.blk", "rdata\\cart.blk", "rdata\\BArt1.blk", "rdata\\BArt2.blk",
                             "rdata\\MapHi16.blk", "rdata\\PaintArt.blk", "rdata\\MultArt.blk"}) {
        ArtBlock block;
        EXPECT_TRUE(block.Open(name)) << name;
    }
}

TEST_F(FrontEndDataSetTest, EveryDefinedFontLoads) {
    ArtBlock a, b;
    ASSERT_TRUE(a.Open("rdata\\Font16A.blk"));
    ASSERT_TRUE(b.Open("rdata\\Font16B.blk"));
    FontManager fonts(&a, &b);
    for (int id = 0; id < MAX_FONT_COUNT; ++id) {
        if (!FontDefinitionOf(id).defined) continue;
        EXPECT_NE(fonts.SelectFont(id), kFontSelectFailed) << id;
        EXPECT_GT(fonts.TextWidth("VELMORA"), 0) << id;
    }
}

// The banner strip as the title loads it: every share of the strip carries
// its word, and no word touches its share's edges, so the strip's wrap as
// it scrolls never cuts a word.
TEST_F(FrontEndDataSetTest, TheBannerStripCarriesEachWordWhole) {
    ArtBlock block;
    ASSERT_TRUE(block.Open("rdata\\mart.blk"));
    std::unique_ptr<MartImage> strip = LoadMartImage(7, &block);
    ASSERT_NE(strip, nullptr);
    const int width = int(strip->width), height = int(strip->height);
    ASSERT_GE(height, 9);
    const uint16_t* pixels = strip->Pixels16();
    const uint16_t ground = pixels[size_t(width * (height / 2))];
    const int shares = int(std::size(kDataBannerWords));
    for (int i = 0; i < shares; ++i) {
        const int left = width * i / shares, right = width * (i + 1) / shares;
        int inked = 0, atEdge = 0;
        // Rows between the rules above and below.
        for (int y = 1; y < height - 1; ++y)
            for (int x = left; x < right; ++x) {
                if (pixels[size_t(y * width + x)] == ground) continue;
                ++inked;
                if (x < left + 2 || x >= right - 2) ++atEdge;
            }
        EXPECT_GT(inked, 20) << kDataBannerWords[i];
        EXPECT_EQ(atEdge, 0) << kDataBannerWords[i] << " runs to its share's edge";
    }
}

// 8-bit brightness of a pixel of a 16-bit format.
int Luma(uint16_t c, const PixelFormat& f) {
    auto channel = [c](uint32_t mask) { return mask ? int((c & mask) * 255 / mask) : 0; };
    return (299 * channel(f.redMask) + 587 * channel(f.greenMask) + 114 * channel(f.blueMask)) / 1000;
}

// The columns [left, right) of a row of 16-bit pixels that hold ink: a
// pixel far in brightness from the row's commonest colour (its ground).
std::vector<bool> InkOfRow(const uint16_t* row, int left, int right, const PixelFormat& f) {
    std::map<uint16_t, int> counts;
    for (int x = left; x < right; ++x) ++counts[row[x]];
    uint16_t ground = 0;
    int most = 0;
    for (auto [c, n] : counts)
        if (n > most) most = n, ground = c;
    std::vector<bool> ink;
    for (int x = left; x < right; ++x) ink.push_back(std::abs(Luma(row[x], f) - Luma(ground, f)) > 80);
    return ink;
}

// The title shows the game's name in every frame of its animation: a row
// through the name crosses a stroke of ink for each of its letters at
// least (a flat plate, or one with a bar on it, has one run at most).
TEST_F(FrontEndDataSetTest, TheTitleShowsTheGamesNameInEveryFrame) {
    ArtBlock block;
    ASSERT_TRUE(block.Open("rdata\\mart.blk"));
    const PixelFormat format = display_.Back()->Format();
    const int letters = int(std::strlen(kDataBannerWords[0]));
    for (int label = 8; label < 18; ++label) {
        std::unique_ptr<MartImage> frame = LoadMartImage(label, &block);
        ASSERT_NE(frame, nullptr) << label;
        const int width = int(frame->width);
        int strokes = 0;
        for (int y = 0; y < int(frame->height); ++y) {
            const std::vector<bool> ink = InkOfRow(frame->Pixels16() + size_t(y * width), width / 8, width - width / 8, format);
            int runs = 0;
            for (size_t x = 0; x < ink.size(); ++x) runs += ink[x] && (x == 0 || !ink[x - 1]);
            strokes = std::max(strokes, runs);
        }
        EXPECT_GE(strokes, letters) << "title frame " << label - 8;
    }
}

// The banner as the title draws it: the window onto the strip, at rest and
// each time it has scrolled on by a word's share, shows that word whole
// (ink inside, none at the window's edges).
TEST_F(FrontEndDataSetTest, TheBannersWindowShowsAWordWholeAtRestAndAfterEachShare) {
    ArtBlock block;
    ASSERT_TRUE(block.Open("rdata\\mart.blk"));
    TitleScreen title(&block);
    ASSERT_GT(title.bannerWidth, 0);
    const int shares = int(std::size(kDataBannerWords));
    const int share = title.bannerWidth / shares;
    Surface* back = display_.Back();
    for (int i = 0; i < shares; ++i) {
        // On by one share: the title's own steps once it has run.
        title.state = 5;
        while (title.bannerPosition < float(share * i)) title.StepBanner();
        title.state = 0;
        SurfaceFill(back, nullptr, 0);
        title.DrawBanner(back);
        SurfaceView v;
        ASSERT_TRUE(Succeeded(back->LockView(&v)));
        // The window: the columns the strip was drawn into.
        int left = v.width, right = 0, inked = 0, atEdge = 0;
        constexpr int kTop = 42;
        for (int x = 0; x < v.width; ++x)
            if (v.Row16(kTop + 1)[x] != 0) left = std::min(left, x), right = std::max(right, x + 1);
        for (int y = kTop + 1; y < kTop + int(title.strip.height) - 1 && left < right; ++y) {
            const std::vector<bool> ink = InkOfRow(v.Row16(y), left, right, v.format);
            for (int x = 0; x < int(ink.size()); ++x) {
                inked += ink[size_t(x)];
                atEdge += ink[size_t(x)] && (x < 2 || x >= int(ink.size()) - 2);
            }
        }
        back->Unlock();
        EXPECT_GT(right - left, 0) << "the window is drawn";
        EXPECT_GT(inked, 20) << kDataBannerWords[i];
        EXPECT_EQ(atEdge, 0) << kDataBannerWords[i] << " is cut at the window's edge";
    }
}

TEST_F(FrontEndDataSetTest, EveryStringTheScreensReadIsThere) {
    for (int page = 0; page < kScrubStartPages; ++page) {
        ScrubStringPage lists = LoadScrubStringLists(page);
        ASSERT_NE(lists, nullptr) << page;
        if (page == 0) {
            for (int i = 0; i < 4; ++i) EXPECT_STREQ(ScrubString(lists, 0, i), kDataTooltips[i]) << i;
            for (int i = 0; i < 7; ++i) EXPECT_STREQ(ScrubString(lists, 18, i), kDataStartRows[i]) << i;
            for (int i = 0; i < 4; ++i) EXPECT_STREQ(ScrubString(lists, 20, i), kDataTutorialRows[i]) << i;
        }
        FreeScrubStringLists(lists);
    }
}

// The main menu's buttons as the program lays them out from the art: every
// pixel a button draws (its image and resting art, with the captions of
// the demo set) lies where that button takes clicks, and its caption is
// drawn there whole, so a click on any drawn part of a button answers.
TEST_F(FrontEndDataSetTest, EachMainMenuButtonIsDrawnOnlyWhereItAnswers) {
    FrontEndPlaces places;
    places.captions = true;
    ASSERT_TRUE(WriteFrontEndDataSet(dir_.Path(), places));
    ArtBlock servart;
    ASSERT_TRUE(servart.Open("rdata\\servart.blk"));
    MainMenuButton buttons[kMainMenuButtonCount];
    MainMenuButton* table[kMainMenuButtonCount] = {&buttons[0], &buttons[1], &buttons[2], &buttons[3]};
    MainMenuButtons = table;
    LayoutMainMenu(&servart);
    MainMenuButtons = nullptr;
    constexpr uint32_t kUnused = 0x0801;  // no colour of the art
    const uint32_t white = 0xFFDF;        // the captions' ink on the 5-6-5 display
    for (int n = 0; n < kMainMenuButtonCount; ++n) {
        const MainMenuButton& b = buttons[n];
        ASSERT_GT(b.image.FrameCount(), 0) << "button " << n;
        Surface* back = display_.Back();
        BltFx fx;
        fx.fillColor = kUnused;
        ASSERT_FALSE(Failed(back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx)));
        buttons[n].rest.Draw(back);
        buttons[n].image.DrawAt(back);
        SurfaceView v;
        ASSERT_FALSE(Failed(back->LockView(&v)));
        int drawn = 0, outside = 0, ink = 0;
        int inkLeft = 640, inkRight = -1;
        for (int32_t y = 0; y < v.height; ++y)
            for (int32_t x = 0; x < v.width; ++x) {
                const uint32_t p = SurfacePixel(v, x, y);
                if (p == kUnused) continue;
                ++drawn;
                if (!(x > b.hitLeft && x < b.hitRight && y > b.hitTop && y < b.hitBottom)) ++outside;
                if (p == white) ++ink, inkLeft = std::min(inkLeft, int(x)), inkRight = std::max(inkRight, int(x));
            }
        back->Unlock();
        EXPECT_GT(drawn, 40 * 40) << "button " << n;
        EXPECT_EQ(outside, 0) << "button " << n << " draws outside " << b.hitLeft << ".." << b.hitRight;
        EXPECT_GT(ink, 0) << "button " << n << " has no caption";
        EXPECT_GE(inkRight - inkLeft + 1, PixelTextWidth(kDataButtonCaptions[n], 2) - 2) << "button " << n;
    }
}

}  // namespace
}  // namespace velmora
