// The words on the demo set's builder and library buttons: every control
// has a caption, every caption is capitals of the set's pixel font in at
// most two lines, each line inside its button's bevel with a margin; the panel's
// headings stay on the panel clear of every button.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "frontend/library/unit_library_lists.h"
#include "support/builder_art_writer.h"
#include "support/button_captions.h"
#include "support/library_art_writer.h"
#include "support/pixel_caption.h"

namespace velmora {
namespace {

int W(const DisplayRect& r) { return r.right - r.left; }
int H(const DisplayRect& r) { return r.bottom - r.top; }

// Why the caption breaks a rule, or empty.
std::string Broken(const test::ButtonCaption& c, const DisplayRect& r) {
    const bool two = c.lines[1] && c.lines[1][0];
    if (!c.lines[0] || !c.lines[0][0]) return "no words";
    // The words keep clear of the bevel: letters on it read as cut.
    const int inset = test::kCaptionBevel + test::kCaptionMargin;
    const int room = W(r) - 2 * inset;
    for (int l = 0; l < (two ? 2 : 1); ++l) {
        for (const char* p = c.lines[l]; *p; ++p)
            if (!std::isupper(static_cast<unsigned char>(*p)) && *p != ' ') return std::string("not capitals: ") + c.lines[l];
        // The shadow takes one step more.
        if (test::PixelTextWidth(c.lines[l], test::kCaptionScale) + test::kCaptionScale > room)
            return std::string("too wide: ") + c.lines[l];
    }
    const int block = (two ? 2 * test::kCaptionLineHeight + test::kCaptionLineGap : test::kCaptionLineHeight) + 1;
    if (block * test::kCaptionScale > H(r) - 2 * inset) return "too tall";
    return "";
}

TEST(DemoButtonCaptions, EveryBuilderControlHasWordsThatFitItsButton) {
    int captioned = 0;
    for (const test::BuilderControlPlace& place : test::BuilderControlPlaces()) {
        if (place.id == 21) continue;  // the panel's blank ground
        const test::ButtonCaption* c = test::CaptionOf(test::BuilderButtonCaptions(), place.id);
        ASSERT_NE(c, nullptr) << "control " << place.id;
        EXPECT_EQ(Broken(*c, place.rect), "") << "control " << place.id;
        ++captioned;
    }
    EXPECT_EQ(captioned, int(test::BuilderButtonCaptions().size())) << "a caption of no control";
}

TEST(DemoButtonCaptions, PanelHeadingsLieOnTheRightPanelOrTheBarsStripAndOnNoButton) {
    const DisplayRect panels[2] = {test::kBuilderBarStrip, {520, 62, 640, 420}};
    for (const test::PanelHeading& h : test::BuilderPanelHeadings()) {
        const int w = test::PixelTextWidth(h.text, test::kCaptionScale) + 1;
        const DisplayRect r{h.centreX - w / 2, h.top, h.centreX - w / 2 + w, h.top + test::kCaptionLineHeight + 1};
        bool inside = false;
        for (const DisplayRect& p : panels)
            inside |= r.left >= p.left && r.right <= p.right && r.top >= p.top && r.bottom <= p.bottom;
        EXPECT_TRUE(inside) << h.text;
        for (const test::BuilderControlPlace& place : test::BuilderControlPlaces()) {
            if (place.id == 21) continue;
            const DisplayRect& b = place.rect;
            const bool overlap = r.left < b.right && b.left < r.right && r.top < b.bottom && b.top < r.bottom;
            EXPECT_FALSE(overlap) << h.text << " over control " << place.id;
        }
    }
}

TEST(DemoButtonCaptions, EveryLibraryTabAndTheReturnButtonHaveWordsThatFit) {
    for (int i = 0; i < 7; ++i) {
        const test::ButtonCaption* c = test::CaptionOf(test::LibraryButtonCaptions(), uint32_t(2 + i));
        ASSERT_NE(c, nullptr) << "tab " << i;
        EXPECT_EQ(Broken(*c, test::LibraryTabRect(i)), "") << "tab " << i;
    }
    // A tab's words are its category's shown name, the name its list is
    // headed with: tabs 2..8 show categories 6 (New), 5 (All), then 0..4.
    const int kCategoryOfTab[7] = {6, 5, 0, 1, 2, 3, 4};
    for (int i = 0; i < 7; ++i) {
        const test::ButtonCaption* c = test::CaptionOf(test::LibraryButtonCaptions(), uint32_t(2 + i));
        ASSERT_NE(c, nullptr);
        std::string words = c->lines[0];
        if (c->lines[1] && c->lines[1][0]) words += std::string(" ") + c->lines[1];
        EXPECT_EQ(words, LibraryCategoryName(kCategoryOfTab[i])) << "tab " << i;
    }
    const test::ButtonCaption* back = test::CaptionOf(test::LibraryButtonCaptions(), 9);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Broken(*back, test::kLibraryReturnRect), "");
    EXPECT_EQ(test::LibraryButtonCaptions().size(), 8u);
}

}  // namespace
}  // namespace velmora
