// The menu elements: text drawing and its rectangles, the join modes a
// link sets, handler reasons, highlight fonts, in-game scaling, and the
// mended bounds (long words, long field texts, the builder's name).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fort/fort.h"
#include "menu/element_text.h"
#include "menu/menu_builder_link.h"
#include "menu/menu_globals.h"
#include "menu/menu_record_reader.h"
#include "grid_fixture.h"

namespace velmora {
namespace {

using test::MenuFileWriter;
using test::MenuPrefix;

MenuElement* At(int screen, int index) {
    MenuElement* e = MenuScreenAt(screen)->firstElement;
    for (int i = 0; i < index && e; ++i) e = e->next;
    return e;
}

struct Reason {
    MenuElement* element;
    int reason;
};
std::vector<Reason>& Reasons() {
    static std::vector<Reason> r;
    return r;
}
void Record(MenuElement* e, int reason) { Reasons().push_back({e, reason}); }

TEST(MenuElementTest, AlignmentsPlaceTheTextAndSetTheDrawnRectangle) {
    test::GridWorld world;
    ASSERT_TRUE(world.Ok());
    MenuFileWriter w;
    const int s = w.AddScreen(0, 0, 640, 480);
    w.AddElement(s, test::LabelRecord(MenuPrefix{0, 100, 50, 0}, "LEFT"));
    w.AddElement(s, test::LabelRecord(MenuPrefix{1, 100, 70, 0}, "RIGHT"));
    w.AddElement(s, test::LabelRecord(MenuPrefix{1, 10, 90, 0}, "RIGHT"));  // would start left of 0
    w.AddElement(s, test::LabelRecord(MenuPrefix{2, 300, 110, 0}, "MID"));
    ASSERT_TRUE(world.Parse(w));
    FontManager& f = *TheFontManager;
    f.SelectFont(0);
    const int32_t left = f.TextWidth("LEFT"), right = f.TextWidth("RIGHT"), mid = f.TextWidth("MID");
    Surface* back = world.Back();
    for (MenuElement* e = MenuScreenAt(0)->firstElement; e; e = e->next) e->Draw(back);
    struct Want {
        int32_t x, y, w;
    };
    const Want want[] = {{100, 50, left}, {100 - right, 70, right}, {0, 90, right}, {300 - mid / 2, 110, mid}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(At(0, i)->drawnX, want[i].x) << i;
        EXPECT_EQ(At(0, i)->drawnY, want[i].y) << i;
        EXPECT_EQ(At(0, i)->drawnWidth, want[i].w) << i;
        EXPECT_EQ(At(0, i)->drawnHeight, f.TextHeight(At(0, i)->text)) << i;
    }
}

TEST(MenuElementTest, FlowedTextWrapsAtTheScreenEdgesAndBarsStartLinesLower) {
    test::GridWorld world;
    ASSERT_TRUE(world.Ok());
    MenuFileWriter w;
    const int s = w.AddScreen(0, 0, 200, 200);
    // Margin 20 and line gap 3 come from the position.
    w.AddElement(s, test::LabelRecord(MenuPrefix{3, 20, 3, 0}, "||AB CD EF GH IJ KL MN OP"));
    w.AddElement(s, test::LabelRecord(MenuPrefix{4, 20, 3, 0}, std::string(200, 'W')));
    ASSERT_TRUE(world.Parse(w));
    FontManager& f = *TheFontManager;
    f.SelectFont(0);
    const int32_t line = f.LineHeight() + 3;
    MenuScreen* screen = MenuScreenAt(0);
    screen->x = 10;
    f.SetPen(5, 40);
    MenuElement* flowed = At(0, 0);
    flowed->Draw(world.Back());
    // Two bars: two lines down, at the left wrap edge (screen x + margin).
    EXPECT_EQ(flowed->drawnX, 30);
    EXPECT_EQ(flowed->drawnY, 40 + 2 * line);
    // It wrapped: the width runs to the right wrap edge.
    EXPECT_GT(f.PenY(), flowed->drawnY);
    EXPECT_EQ(flowed->drawnWidth, 10 + 200 - 20 - 30);
    // A word longer than the word buffer is drawn in pieces, each on its
    // own line when it does not fit.
    const int32_t before = f.PenY();
    At(0, 1)->Draw(world.Back());
    EXPECT_GT(f.PenY(), before);
    EXPECT_TRUE(test::GuiFatalTexts().empty());
}

TEST(MenuElementTest, AnAlignmentOutsideZeroToFourIsFatal) {
    test::GridWorld world;
    MenuFileWriter w;
    w.AddElement(w.AddScreen(0, 0, 10, 10), test::LabelRecord(MenuPrefix{}, "X"));
    ASSERT_TRUE(world.Parse(w));
    MenuElement* e = At(0, 0);
    e->alignment = 7;  // a handler may change any field
    e->Draw(world.Back());
    ASSERT_EQ(test::GuiFatalTexts().size(), 1u);
    EXPECT_EQ(test::GuiFatalTexts()[0], "Illegal font alignment value 7");
}

// v = selection + offset; the A elements after the link read as a list of
// v items, the B elements after them show only while v > 0.
TEST(MenuElementTest, ALinkJoinsTheElementsAfterItByTheListSelection) {
    test::GridWorld world;
    MenuFileWriter w;
    const int s = w.AddScreen(0, 0, 640, 480);
    w.AddElement(s, test::ValueListRecord(MenuPrefix{0, 10, 10, 0}, 0, 3, {"0", "1", "2", "3"}));
    w.AddElement(s, test::CustomLinkRecord(3, 0, 3, 5));  // B runs past the end of the screen
    for (const char* t : {"ONE", "TWO", "THREE", "AFTER"}) w.AddElement(s, test::LabelRecord(MenuPrefix{}, t));
    ASSERT_TRUE(world.Parse(w));
    struct Case {
        int16_t v;
        uint8_t modes[4];
    };
    const Case cases[] = {{0, {3, 3, 3, 3}}, {1, {0, 3, 3, 0}}, {2, {0, 2, 3, 0}}, {3, {0, 1, 2, 0}}};
    for (const Case& c : cases) {
        At(0, 0)->selection = c.v;
        At(0, 1)->Draw(world.Back());
        for (int i = 0; i < 4; ++i) EXPECT_EQ(At(0, 2 + i)->joinMode, c.modes[i]) << "v " << c.v << " element " << i;
    }
    // Hidden: an empty rectangle at (-1, -1); " and " is drawn before the text.
    At(0, 0)->selection = 0;
    At(0, 1)->Draw(world.Back());
    At(0, 2)->Draw(world.Back());
    EXPECT_EQ(At(0, 2)->drawnX, -1);
    EXPECT_EQ(At(0, 2)->drawnWidth, 0);
    At(0, 0)->selection = 2;
    At(0, 1)->Draw(world.Back());
    TheFontManager->SetPen(0, 0);
    At(0, 3)->Draw(world.Back());
    EXPECT_STREQ(At(0, 3)->text, "TWO");  // restored after the joined pieces
}

TEST(MenuElementTest, HandlersSeeEveryReasonInOrder) {
    test::GridWorld world;
    MenuFileWriter w;
    const int s = w.AddScreen(0, 0, 640, 480);
    const test::MenuRecord record = test::CommandButtonRecord(MenuPrefix{0, 50, 60, 0}, "HELP", 4, 12);
    w.AddElement(s, record);
    w.AddElement(s, test::PageButtonRecord(MenuPrefix{0, 50, 90, 0}, 2, "DONE", 0));
    ASSERT_TRUE(world.Parse(w));
    Reasons().clear();
    MenuElement* help = At(0, 0);
    EXPECT_EQ(MenuScreenAt(0)->SetHandlerById(12, Record), 1);
    MenuRecordReader reader(record.data(), record.size());
    MenuLoadContext context;
    context.screenCount = 1;
    help->Load(reader, context);
    help->Draw(world.Back());
    help->Highlight();
    world.Input(52, 62, true);
    int8_t screenIndex = 0;
    EXPECT_EQ(help->Click(&screenIndex), -2);  // command 4
    MenuScreenAt(0)->ReleaseAll();
    std::vector<int> seen;
    for (const Reason& r : Reasons()) seen.push_back(r.reason);
    EXPECT_EQ(seen, (std::vector<int>{5, 2, 1, 4, 3, 6}));
    // The page button calls its handler only on a left click.
    MenuElement* done = At(0, 1);
    EXPECT_EQ(MenuScreenAt(0)->SetHandlerByName("DONE", Record), 1);
    Reasons().clear();
    world.Input(52, 92, true);
    EXPECT_EQ(done->Click(&screenIndex), 2);
    EXPECT_EQ(Reasons().size(), 1u);
    world.Press(52, 92);
    world.Still(52, 92);  // held since the frame before: no click this frame
    Reasons().clear();
    EXPECT_EQ(done->Click(&screenIndex), -1);
    EXPECT_TRUE(Reasons().empty());
    world.Lift(52, 92);
}

TEST(MenuElementTest, HighlightFontsFollowTheElementFont) {
    const int map[][2] = {{0, 1}, {4, 1}, {5, 6}, {6, 6}, {7, 8}, {8, 8}, {9, 9}, {10, 11}, {12, 11},
                          {13, 14}, {15, 14}, {16, 17}, {18, 17}, {19, 19}, {23, 23}};
    for (const auto& m : map) EXPECT_EQ(HighlightFontOf(m[0]), m[1]) << m[0];
}

TEST(MenuElementTest, ADisabledElementNeitherHighlightsNorClicks) {
    test::GridWorld world;
    MenuFileWriter w;
    w.AddElement(w.AddScreen(0, 0, 640, 480), test::ValueListRecord(MenuPrefix{0, 10, 10, 0}, 0, 1, {"A", "B"}));
    ASSERT_TRUE(world.Parse(w));
    GridDevice device;
    TheGridDevice = &device;
    MenuElement* e = At(0, 0);
    e->enabled = 0;
    e->Highlight();
    EXPECT_EQ(device.highlighted, nullptr);
    world.Input(12, 12, true);
    int8_t screenIndex = 0;
    EXPECT_EQ(e->Click(&screenIndex), -1);
    EXPECT_FALSE(device.ItemOpen());
    TheGridDevice = nullptr;
}

TEST(MenuElementTest, InAGameLayoutCoordinatesAreScaledBelowAndCentredAbove640) {
    test::GridWorld world(kGuiPhaseInGame);
    MenuFileWriter w;
    w.AddElement(w.AddScreen(0, 0, 640, 480), test::LabelRecord(MenuPrefix{0, 100, 120, 0}, "A"));
    ASSERT_TRUE(world.Parse(w));
    struct Case {
        uint16_t w, h;
        int32_t x, y;
    };
    // Layout (100, 120): x * w / 640, y * h / 480 rounded; above: centred.
    const Case cases[] = {{320, 240, 50, 60}, {800, 600, 180, 180}, {1024, 768, 292, 264}, {640, 480, 100, 120}};
    for (const Case& c : cases) {
        GuiScreenWidth = c.w;
        GuiScreenHeight = c.h;
        EXPECT_EQ(LayoutToScreenX(100), c.x) << c.w;
        EXPECT_EQ(LayoutToScreenY(120), c.y) << c.w;
        At(0, 0)->Draw(world.Back());
        EXPECT_EQ(At(0, 0)->drawnX, c.x) << c.w;
        EXPECT_EQ(At(0, 0)->drawnY, c.y) << c.w;
    }
    world.SetPhase(kGuiPhaseFrontEndRunning);
    GuiScreenWidth = 1024;
    EXPECT_EQ(LayoutToScreenX(100), 100);  // the front end is never scaled
    GuiScreenWidth = 640;
    GuiScreenHeight = 480;
}

TEST(MenuElementTest, AFieldOf255CharactersKeepsItsWholeText) {
    test::GridWorld world;
    MenuFileWriter w;
    const std::string longText(255, 'Q');
    w.AddElement(w.AddScreen(0, 0, 640, 480), test::TextFieldRecord(MenuPrefix{}, 0, 3, longText, "P", 1));
    ASSERT_TRUE(world.Parse(w));
    auto* field = static_cast<MenuTextField*>(At(0, 0));
    EXPECT_EQ(field->maximumLength, 256);  // not wrapped to 0
    EXPECT_EQ(std::string(field->text), longText);
    EXPECT_EQ(MenuNameBuffer, longText);
}

class NameRecorder : public MenuBuilderLink {
public:
    explicit NameRecorder(Fort* f) : fort(f) {}
    Fort* BuilderFort() override { return fort; }
    bool SaveDesign(Fort* f, const char* path) override {
        saved.emplace_back(std::string(f->name) + "|" + path);
        return true;
    }
    Fort* fort;
    std::vector<std::string> saved;
};

TEST(MenuElementTest, SavingCopiesAtMost31CharactersIntoTheFortressName) {
    test::GridWorld world;
    MenuFileWriter w;
    w.AddElement(w.AddScreen(0, 0, 640, 480), test::CommandButtonRecord(MenuPrefix{0, 10, 10, 0}, "SAVE", 2, 1));
    ASSERT_TRUE(world.Parse(w));
    FortList active, freeList;
    Fort fort(&active, &freeList);
    std::memset(fort.name, 'Z', sizeof fort.name);
    NameRecorder link(&fort);
    SetMenuBuilderLink(&link);
    SelectedFileEntry = nullptr;
    PublishedMenuFolder = "forts\\";
    MenuNameBuffer = std::string(60, 'N') + ".for";
    world.Input(12, 12, true);
    int8_t screenIndex = 0;
    EXPECT_EQ(At(0, 0)->Click(&screenIndex), 2);
    ASSERT_EQ(link.saved.size(), 1u);
    EXPECT_EQ(link.saved[0], std::string(31, 'N') + "|forts\\" + MenuNameBuffer);
    EXPECT_EQ(fort.name[31], 0);
    SetMenuBuilderLink(nullptr);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// A label sharing a value list's text follows the list when the list
// takes a new buffer for a longer entry (it never reads the freed one).
TEST(MenuElementTest, ALabelSharingAListsTextFollowsItsNewBuffer) {
    test::GridWorld world;
    test::MenuFileWriter w;
    const int s = w.AddScreen(0, 0, 300, 200);
    w.AddElement(s, test::ValueListRecord(test::MenuPrefix{0, 100, 100, 0}, 0, 5, {"AB", "A MUCH LONGER ENTRY"}));
    w.AddElement(s, test::SharedLabelRecord(test::MenuPrefix{0, 100, 140, 0}, 0));
    w.AddSharedSlot(0, 0);
    ASSERT_TRUE(world.Parse(w));
    MenuElement* list = MenuScreenAt(0)->firstElement;
    MenuElement* label = list->next;
    ASSERT_EQ(label->text, list->text);
    list->selection = 1;
    list->Draw(world.Back());
    EXPECT_EQ(label->text, list->text);
    EXPECT_STREQ(label->text, "A MUCH LONGER ENTRY");
    EXPECT_EQ(MenuSharedTexts[0], list->text);
    label->Draw(world.Back());
}

// The folder string is bounded: a folder whose path would pass the bound
// is not entered, and going up still works from the longest path kept.
TEST(MenuElementTest, AFolderThatWouldNotFitTheFolderStringIsNotEntered) {
    std::string folder(kMenuPathLimit - 6, 'D');
    folder += "\\";
    MenuFileList list;
    list.folder = &folder;
    MenuListEntry longer;
    longer.kind = kMenuListFolder;
    std::strcpy(longer.name, "SIXSIX\\");
    const std::string before = folder;
    EXPECT_FALSE(list.EnterFolder(longer));
    EXPECT_EQ(folder, before);
    MenuListEntry shorter;
    shorter.kind = kMenuListFolder;
    std::strcpy(shorter.name, "SIX\\");
    ASSERT_TRUE(list.EnterFolder(shorter));
    EXPECT_EQ(folder.size(), kMenuPathLimit - 1);
    MenuListEntry up;
    up.kind = kMenuListFolder;
    std::strcpy(up.name, "..\\");
    ASSERT_TRUE(list.EnterFolder(up));
    EXPECT_EQ(folder, before);
}

}  // namespace
}  // namespace velmora
