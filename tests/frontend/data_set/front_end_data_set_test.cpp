// The front end's data set as the shell reads it: every label the shell's
// screens load is an image of the block, every defined font loads from its
// block, and every string-list entry the screens read is there.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "gui/art/art_block.h"
#include "gui/art/art_file_cache.h"
#include "gui/art/mart_image.h"
#include "gui/menu/scrub_string_lists.h"
#include "gui/surface/gui_display.h"
#include "gui/text/font_manager.h"
#include "gui/text/font_table.h"
#include "platform/file/file_system.h"
#include "support/front_end_data_set.h"
#include "support/gui_test_display.h"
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

}  // namespace
}  // namespace velmora
