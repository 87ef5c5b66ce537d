/*
 * Exercises the per-page lists of rectangles waiting to be copied from a work surface to the back
 * surface. Rectangles are added to one page or to every page, and a flush copies a page's pairs,
 * newest first, and empties that page alone. Pixel values on both surfaces show what was copied,
 * and the recorded fatal texts show what was refused. The page helpers also depend on the global
 * flip index and page count, which the tests set directly.
 */
#include "gui/surface/dirty_table.h"

#include <gtest/gtest.h>

#include "gui/surface/dirty_page.h"
#include "gui/surface/dirty_rects.h"
#include "gui/surface/gui_display.h"
#include "support/gui_test_display.h"
#include "surface_pixels.h"

namespace velmora {
namespace {

using test::GuiFatalTexts;
using test::GuiTestDisplay;
using test::ReadPixels;
using test::WritePixels;

// Covers pixels 0 and 1 of the top row; the right and bottom edges are exclusive.
const DisplayRect kLeft{0, 0, 2, 1};

TEST(DirtyTableTest, APageHoldsOneLessThanTheCapacity) {
    GuiTestDisplay display(640, 480, 16);
    struct Case {
        int32_t capacity;
        int accepted;
    };
    // Three adds are tried on each table. A capacity of 3 takes two and reports one overflow,
    // while 1, 0 and -4 take none and report three.
    for (Case c : {Case{1, 0}, Case{3, 2}, Case{0, 0}, Case{-4, 0}}) {
        GuiFatalTexts().clear();
        DirtyTable table(c.capacity);
        for (int i = 0; i < 3; ++i) table.Add(&kLeft, 0, nullptr);
        EXPECT_EQ(table.Count(0), c.accepted) << c.capacity;
        ASSERT_EQ(GuiFatalTexts().size(), size_t(3 - c.accepted)) << c.capacity;
        EXPECT_EQ(GuiFatalTexts()[0], "ERROR: DirtyTable Overflow");
    }
}

TEST(DirtyTableTest, PagesOutsideTheTableAreRefused) {
    GuiTestDisplay display(640, 480, 16);  // one page: no flipping
    DirtyTable table(20);
    ASSERT_EQ(table.PageCount(), 1);
    table.Add(&kLeft, 0, nullptr);
    EXPECT_TRUE(GuiFatalTexts().empty());
    table.Add(&kLeft, 1, nullptr);
    table.Add(&kLeft, -1, nullptr);
    table.Flush(display.Back(), 1);
    // The lowest value the page type can hold, to show that negative numbers are refused in a
    // flush as well as in an add.
    table.Flush(display.Back(), int8_t(-128));
    EXPECT_EQ(GuiFatalTexts(), std::vector<std::string>(4, "BAD DirtyTable page number"));
    // The four refused calls left page 0 and its one pair alone.
    EXPECT_EQ(table.Count(0), 1);
    table.Add(nullptr, 0, &kLeft);  // no destination: nothing
    EXPECT_EQ(table.Count(0), 1);
}

TEST(DirtyTableTest, FlushCopiesLastAddedFirstToTheBackSurfaceInBothBlitPaths) {
    for (uint8_t software : {0, 1}) {
        GuiTestDisplay display(640, 480, 16, PixelFormatRgb565(), 2);
        GuiSoftwareBlit = software;
        DirtyTable table(20);
        ASSERT_EQ(table.PageCount(), 2);
        Surface* work = display.Make(640, 480);
        std::vector<uint32_t> pixels(640 * 480, 0x1111);
        pixels[0] = 0xA, pixels[1] = 0xB;  // pair one's source
        pixels[2] = 0xC, pixels[3] = 0xD;  // pair two's source
        pixels[640 + 5] = 0xE;             // a straight copy's
        WritePixels(work, pixels);
        WritePixels(display.Back(), std::vector<uint32_t>(640 * 480, 0));
        const DisplayRect second{2, 0, 4, 1}, straight{5, 1, 6, 2};
        // Both pairs write to pixels 0 and 1. The flush goes from the last added to the first, so
        // 0xC and 0xD land there and are then overwritten by 0xA and 0xB. Copying in the order of
        // adding would leave 0xC and 0xD.
        table.Add(&kLeft, 1, nullptr);     // copied last: wins
        table.Add(&kLeft, 1, &second);     // copied first
        table.Add(&straight, 1, nullptr);  // same rectangle of the work surface
        table.Add(&straight, 0, nullptr);
        table.Flush(work, 1);
        EXPECT_EQ(table.Count(1), 0);
        EXPECT_EQ(table.Count(0), 1) << "the other page keeps its pairs";
        const std::vector<uint32_t> back = ReadPixels(display.Back());
        EXPECT_EQ(back[0], 0xAu) << int(software);
        EXPECT_EQ(back[1], 0xBu) << int(software);
        EXPECT_EQ(back[2], 0u) << "only destinations are written";
        EXPECT_EQ(back[640 + 5], 0xEu);
        table.Flush(work, 1);  // an empty page copies nothing
        EXPECT_EQ(table.Count(1), 0);
        EXPECT_TRUE(GuiFatalTexts().empty());
    }
}

// A rectangle that changed on the work surface goes to every page and is
// copied by each page when it is the back buffer; one drawn over a page
// goes to that page alone. Empty rectangles add nothing.
TEST(DirtyTableTest, EveryPageOrTheCurrentPageTakesTheRectangle) {
    GuiTestDisplay display(640, 480, 16, PixelFormatRgb565(), 2);
    DirtyTable table(20);
    Surface* work = display.Make(640, 480);
    WritePixels(work, std::vector<uint32_t>(640 * 480, 0x2222));
    WritePixels(display.Back(), std::vector<uint32_t>(640 * 480, 0));
    const DisplayRect changed{10, 0, 12, 1}, over{20, 0, 21, 1};
    AddToEveryPage(table, changed);
    // Must be set before the next two calls, since AddToCurrentPage and FlushCurrentPage pick
    // their page from this index.
    FlipPageIndex = 1;
    AddToCurrentPage(table, over);
    // Left equals right here, so the width is 0; the next rectangle has its right edge (3) before
    // its left (7). Neither raises a count.
    AddToCurrentPage(table, DisplayRect{5, 5, 5, 9});
    AddToEveryPage(table, DisplayRect{7, 7, 3, 9});
    EXPECT_EQ(table.Count(0), 1);
    EXPECT_EQ(table.Count(1), 2);
    FlushCurrentPage(table, work);
    EXPECT_EQ(table.Count(1), 0);
    EXPECT_EQ(table.Count(0), 1) << "page 0 copies it when it comes round";
    const std::vector<uint32_t> back = ReadPixels(display.Back());
    EXPECT_EQ(back[10], 0x2222u);
    EXPECT_EQ(back[20], 0x2222u);
    EXPECT_EQ(back[9], 0u);
    // Page 0 becomes current and copies the shared rectangle it kept while page 1 was flushed.
    FlipPageIndex = 0;
    FlushCurrentPage(table, work);
    EXPECT_EQ(table.Count(0), 0);
    EXPECT_TRUE(GuiFatalTexts().empty());
}

// With two pages the index goes 0, 1, 0; with one page it must stay 0, or it would name a page the
// table does not have.
TEST(DirtyTableTest, TheFlipPageStepsOnlyWhenPagesFlip) {
    FlipPageCount = 2;
    FlipPageIndex = 0;
    AdvanceDirtyPage();
    EXPECT_EQ(FlipPageIndex, 1);
    AdvanceDirtyPage();
    EXPECT_EQ(FlipPageIndex, 0);
    FlipPageCount = 1;
    AdvanceDirtyPage();
    EXPECT_EQ(FlipPageIndex, 0);
}

}  // namespace
}  // namespace velmora
