// The menu definition file: screens in file order, every element type with
// its fields, shared texts, handler binding, and damaged files refused.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "menu/menu_element_types.h"
#include "menu/menu_file.h"
#include "menu/menu_screen.h"
#include "support/menu_file_writer.h"

namespace velmora {
namespace {

using test::MenuFileWriter;
using test::MenuPrefix;

// Follows the next pointers into a vector so that a test can check the length and index by file
// position. A null screen gives an empty vector.
std::vector<MenuElement*> Elements(MenuScreen* s) {
    std::vector<MenuElement*> out;
    for (MenuElement* e = s ? s->firstElement : nullptr; e; e = e->next) out.push_back(e);
    return out;
}

// The bytes are a local copy that is gone when this returns. Tests that read texts after a
// successful build therefore also rely on the elements not pointing into the file data.
bool Build(const MenuFileWriter& w, std::string* fault = nullptr) {
    const std::vector<uint8_t> bytes = w.Bytes();
    return BuildMenuScreens(bytes.data(), bytes.size(), fault);
}

// The screens live in one global chain, so every test here shares it. TearDown empties it even
// when an ASSERT has ended the test early, and it also runs after tests that have already freed
// the chain, so FreeMenuScreens has to accept being called with nothing loaded.
class MenuFileTest : public ::testing::Test {
protected:
    void TearDown() override { FreeMenuScreens(); }
};

// One screen with every element type; a second with none.
MenuFileWriter EveryType() {
    // The order of the calls fixes the element indices 0 to 10 that the shared slots below and the
    // field checks in the next test count on. A new element belongs at the end, or those indices
    // must move with it.
    MenuFileWriter w;
    const int s = w.AddScreen(11, 12, 400, 300, 0x7F);
    w.AddElement(s, test::LabelRecord(MenuPrefix{0, 20, 30, 0}, "TITLE"));
    w.AddElement(s, test::CommandButtonRecord(MenuPrefix{1, 40, 50, 5}, "APPLY", 3, 9));
    // Target 1 is accepted only because a second screen is added at the end; the damage table
    // shows the same target refused in a file with one screen.
    w.AddElement(s, test::PageButtonRecord(MenuPrefix{2, 60, 70, 10}, -3, "MORE", 1));
    w.AddElement(s, test::ValueListRecord(MenuPrefix{0, 80, 90, 12}, 1, 7, {"LOW", "MEDIUM", "HIGH"}));
    w.AddElement(s, test::DescribedListRecord(MenuPrefix{3, 1, 2, 0}, 0, 8, 100, 110, 120, 40, 6, {"ONE", "TWO"},
                                              {{"FIRST ", "LINE"}, {"SECOND"}}, 0xDEADBEEF));
    w.AddElement(s, test::TextFieldRecord(MenuPrefix{4, 3, 4, 5}, 6, 12, "PLAYER", "NAME?", 21));
    w.AddElement(s, test::FortListRecord(MenuPrefix{0, 200, 210, 0}, "for", 1, 0xAB));
    // Id 7 is that of the value list four records earlier. The link is resolved while reading, so
    // it has to stay behind that list or the file is refused.
    w.AddElement(s, test::CustomLinkRecord(7, 1, 2, 1));
    w.AddElement(s, test::FileListRecord(3));
    // The last argument is an index into the shared slots added below, not an element index: slot
    // 0 leads to element 1 and slot 1 to element 6.
    w.AddElement(s, test::SharedLabelRecord(MenuPrefix{0, 5, 6, 0}, 0));
    w.AddElement(s, test::SharedLabelRecord(MenuPrefix{0, 5, 6, 0}, 1));
    w.AddSharedSlot(0, 1);  // the command button's text
    w.AddSharedSlot(0, 6);  // the fortress list: its description buffer
    w.AddSharedSlot(0, 40);  // names no element: stays unset
    w.AddScreen(0, 0, 100, 50);
    return w;
}

TEST_F(MenuFileTest, EveryElementTypeLoadsItsFieldsInFileOrder) {
    std::string fault;
    ASSERT_TRUE(Build(EveryType(), &fault)) << fault;
    ASSERT_EQ(MenuScreenCount(), 2);
    MenuScreen* s = MenuScreenAt(0);
    EXPECT_EQ(s->index, 0u);
    EXPECT_EQ(s->x, 11);
    EXPECT_EQ(s->y, 12);
    EXPECT_EQ(s->width, 400);
    EXPECT_EQ(s->height, 300);
    EXPECT_EQ(MenuScreenAt(1)->previous, s);
    EXPECT_EQ(MenuScreenAt(1)->firstElement, nullptr);  // K = 1
    EXPECT_EQ(MenuScreenAt(2), nullptr);

    const std::vector<MenuElement*> e = Elements(s);
    ASSERT_EQ(e.size(), 11u);
    // One type per AddElement call, in the same order. The two shared labels at the end have type
    // 2 like the plain label at the start; what tells them apart is their sharedText field.
    const uint8_t types[] = {2, 3, 4, 5, 6, 7, 10, 11, 12, 2, 2};
    for (size_t i = 0; i < e.size(); ++i) {
        EXPECT_EQ(e[i]->type, types[i]) << i;
        EXPECT_EQ(e[i]->owner, s);
        // The chain is linked both ways: each element points back to the one before it, and the
        // first has a null previous.
        EXPECT_EQ(e[i]->previous, i ? e[i - 1] : nullptr);
        EXPECT_EQ(e[i]->enabled, 1);
        EXPECT_EQ(e[i]->joinMode, 0);
    }
    EXPECT_STREQ(e[0]->text, "TITLE");
    EXPECT_EQ(e[0]->marginX, 20);  // margin and line gap copied from the position
    EXPECT_EQ(e[0]->lineGap, 30);

    auto* command = static_cast<MenuCommandButton*>(e[1]);
    EXPECT_STREQ(command->text, "APPLY");
    EXPECT_EQ(command->commandCode, 3u);
    EXPECT_EQ(command->customId, 9);
    EXPECT_EQ(command->alignment, 1u);
    EXPECT_EQ(command->fontId, 5);

    auto* page = static_cast<MenuPageButton*>(e[2]);
    EXPECT_EQ(page->customId, 3);  // v = -3: id 3, click value 0
    EXPECT_EQ(page->clickValue, 0);
    EXPECT_EQ(page->targetScreen, 1);

    auto* values = static_cast<MenuValueList*>(e[3]);
    EXPECT_EQ(values->selection, 1);
    EXPECT_EQ(values->customId, 7);
    EXPECT_EQ(values->entries, (std::vector<std::string>{"LOW", "MEDIUM", "HIGH"}));
    EXPECT_EQ(values->entryEnabled, (std::vector<uint8_t>{1, 1, 1}));

    auto* described = static_cast<MenuDescribedList*>(e[4]);
    // The record holds a position and a size, the loaded box holds edges: right is 100 + 120 = 220
    // and bottom is 110 + 40 = 150.
    EXPECT_EQ(described->box.left, 100);
    EXPECT_EQ(described->box.top, 110);
    EXPECT_EQ(described->box.right, 220);
    EXPECT_EQ(described->box.bottom, 150);
    EXPECT_EQ(described->descriptionFont, 6);
    // The lines of one description are joined with nothing between them, so the space in "FIRST
    // LINE" is the one that ends "FIRST " in the record.
    EXPECT_EQ(described->descriptions, (std::vector<std::string>{"FIRST LINE", "SECOND"}));

    auto* field = static_cast<MenuTextField*>(e[5]);
    EXPECT_STREQ(field->text, "PLAYER");
    EXPECT_EQ(field->prompt, "NAME?");
    EXPECT_EQ(field->maximumLength, 12);
    EXPECT_EQ(field->promptFont, 6);
    EXPECT_EQ(field->customId, 21);

    auto* fort = static_cast<MenuFortList*>(e[6]);
    EXPECT_STREQ(fort->extension, "for");
    EXPECT_EQ(fort->descriptionSlot, 1);
    EXPECT_EQ(fort->CustomId(), 0xAB);
    EXPECT_EQ(fort->drawnX, 200);

    auto* link = static_cast<MenuCustomLink*>(e[7]);
    // The link keeps the address of the list's selection, not a copy of its value, so it sees
    // later changes and is valid only as long as the list exists.
    EXPECT_EQ(link->linkedSelection, &values->selection);
    EXPECT_EQ(link->offset, 1);
    EXPECT_EQ(link->countA, 2);
    EXPECT_EQ(link->countB, 1);
    EXPECT_EQ(link->text, nullptr);

    auto* files = static_cast<MenuFileList*>(e[8]);
    EXPECT_EQ(files->listKind, 3u);
    // The extension is not in the record, which gives just the kind; loading derives ".str" from
    // kind 3.
    EXPECT_STREQ(files->listExtension, ".str");
    EXPECT_EQ(files->selectedIndex, -3);

    // Shared texts: the button's own text, the fortress list's buffer.
    ASSERT_EQ(MenuSharedTextCount, 3u);
    // EXPECT_EQ on char pointers compares addresses, not characters. That is what is wanted here:
    // the slot must share the element's own buffer, and an equal copy would fail.
    EXPECT_EQ(MenuSharedTexts[0], command->text);
    EXPECT_EQ(MenuSharedTexts[1], fort->description);
    EXPECT_EQ(MenuSharedTexts[2], nullptr);
    EXPECT_EQ(e[9]->text, command->text);
    EXPECT_EQ(e[9]->sharedText, 1);
    EXPECT_EQ(e[10]->text, fort->description);
}

TEST_F(MenuFileTest, AFileWithoutSharedSlotsHasNoTable) {
    MenuFileWriter w;
    w.AddElement(w.AddScreen(0, 0, 10, 10), test::LabelRecord(MenuPrefix{}, "A"));
    ASSERT_TRUE(Build(w));
    // With a count of zero the table pointer itself stays null, so code that uses the table has to
    // look at the count or the pointer first.
    EXPECT_EQ(MenuSharedTexts, nullptr);
    EXPECT_EQ(MenuSharedTextCount, 0u);
}

// Freed once although several elements and screens point at it
// (LeakSanitizer and AddressSanitizer watch the frees).
TEST_F(MenuFileTest, SharedTextsAreFreedOnceAndTheChainCleared) {
    ASSERT_TRUE(Build(EveryType()));
    // Freed here by hand so that the cleared state can be checked; TearDown then frees an already
    // empty chain.
    FreeMenuScreens();
    EXPECT_FALSE(MenuScreensLoaded());
    EXPECT_EQ(MenuSharedTexts, nullptr);
    EXPECT_EQ(MenuScreenAt(0), nullptr);
}

struct Bound {
    MenuElement* element;
    int reason;
};
// A handler gets just the element and the reason, with no context of its own, so the log has to be
// static. It outlives each test, which is why every phase clears it before counting.
std::vector<Bound>& SeenBindings() {
    static std::vector<Bound> seen;
    return seen;
}
void RecordBinding(MenuElement* e, int reason) { SeenBindings().push_back({e, reason}); }

TEST_F(MenuFileTest, HandlersBindByIdAcrossScreensAndByNameNotWithANullRoutine) {
    MenuFileWriter w;
    const int a = w.AddScreen(0, 0, 10, 10);
    const int b = w.AddScreen(0, 0, 10, 10);
    w.AddElement(a, test::CommandButtonRecord(MenuPrefix{}, "GO", 0, 4));
    w.AddElement(a, test::LabelRecord(MenuPrefix{}, "GO"));
    w.AddElement(b, test::ValueListRecord(MenuPrefix{}, 0, 4, {"X"}));
    w.AddElement(b, test::PageButtonRecord(MenuPrefix{}, -4, "BACK", 0));
    w.AddElement(b, test::FortListRecord(MenuPrefix{}, "for", 4, 4));
    w.AddElement(b, test::FortListRecord(MenuPrefix{}, "for", 4, 5));
    ASSERT_TRUE(Build(w));
    SeenBindings().clear();
    // The four are the command button, the value list, the page button (-4 gives id 4) and the
    // first fortress list. The second one has 4 as its description slot but 5 as its id, and the
    // label has no id to match.
    EXPECT_EQ(MenuScreenAt(0)->SetHandlerById(4, RecordBinding), 4);  // both screens, one fortress list
    ASSERT_EQ(SeenBindings().size(), 4u);
    for (const Bound& s : SeenBindings()) EXPECT_EQ(s.reason, 5);
    // A null routine touches this screen only.
    EXPECT_EQ(MenuScreenAt(0)->SetHandlerById(4, nullptr), 1);
    // The one element counted was the command button on the first screen. The value list on the
    // second screen has the same id and keeps its handler.
    EXPECT_EQ(MenuScreenAt(0)->firstElement->handler, nullptr);
    EXPECT_NE(MenuScreenAt(1)->firstElement->handler, nullptr);
    // By name the label takes part too; a null routine binds nothing.
    SeenBindings().clear();
    EXPECT_EQ(MenuScreenAt(0)->SetHandlerByName("GO", nullptr), 0);
    EXPECT_EQ(MenuScreenAt(0)->firstElement->handler, nullptr);
    // Both elements of the first screen have the text "GO", hence two. The log grows by two as
    // well, so binding by name calls the routine at once, as binding by id does.
    EXPECT_EQ(MenuScreenAt(0)->SetHandlerByName("GO", RecordBinding), 2);
    EXPECT_EQ(SeenBindings().size(), 2u);
    // Release: every element from the last one back, reason 6.
    SeenBindings().clear();
    // Five elements have a handler: the button and label bound by name, and the value list, page
    // button and first fortress list still bound by id on the second screen. The call reaches both
    // screens and leaves the chain in place, as the checks below still walk it.
    MenuScreenAt(0)->ReleaseAll();
    ASSERT_EQ(SeenBindings().size(), 5u);  // the fortress list bound by its id too
    // Within a screen the release runs backwards, so the label comes before the button, yet the
    // first screen's elements come ahead of the second screen's.
    EXPECT_EQ(SeenBindings()[0].element, MenuScreenAt(0)->firstElement->next);
    EXPECT_EQ(SeenBindings()[1].element, MenuScreenAt(0)->firstElement);
    for (const Bound& s : SeenBindings()) EXPECT_EQ(s.reason, 6);
}

// Damage: each refused with its fault, nothing left built; through
// ParseMenuFile the refusal is fatal and names "menu.bin".
struct Damage {
    const char* name;
    std::function<std::vector<uint8_t>()> bytes;
    // Part of the expected message. The death test also puts it into a regular expression, so it
    // must stay free of characters with a special meaning there.
    const char* fault;
};

// A valid file that most damages start from. It has two elements because one case changes the
// offset of element 1.
MenuFileWriter Small() {
    MenuFileWriter w;
    const int s = w.AddScreen(0, 0, 10, 10);
    w.AddElement(s, test::ValueListRecord(MenuPrefix{}, 0, 2, {"A"}));
    w.AddElement(s, test::LabelRecord(MenuPrefix{}, "B"));
    return w;
}

// Takes the bytes by value, so the caller's stay whole. n must not exceed the size, as the
// unsigned subtraction would wrap to a huge length.
std::vector<uint8_t> Cut(std::vector<uint8_t> b, size_t n) {
    b.resize(b.size() - n);
    return b;
}

// Both the refusal test and the death test walk this table, so a case added here is checked
// through BuildMenuScreens and through ParseMenuFile.
const std::vector<Damage>& Damages() {
    static const std::vector<Damage> damages = {
        {"no screens", [] { MenuFileWriter w; return w.Bytes(); }, "no screens"},
        {"empty file", [] { return std::vector<uint8_t>{}; }, "outside the file"},
        {"shared count past the end", [] { MenuFileWriter w = Small(); w.SetSharedCount(0x20000000); return w.Bytes(); },
         "shared-text count"},
        {"screen count past the end", [] { MenuFileWriter w = Small(); w.SetScreenCount(0xFFFFFFFF); return w.Bytes(); },
         "screen count"},
        {"screen offset outside", [] { MenuFileWriter w = Small(); w.SetScreenOffset(0, 1u << 30); return w.Bytes(); },
         "outside the file"},
        {"element count past the end", [] { MenuFileWriter w = Small(); w.SetElementCount(0, 1u << 30); return w.Bytes(); },
         "element count"},
        {"element offset outside", [] { MenuFileWriter w = Small(); w.SetElementOffset(0, 1, 0xFFFFFFF0u); return w.Bytes(); },
         "outside the file"},
        {"header outside", [] { MenuFileWriter w = Small(); w.SetHeaderOffset(0, 0xFFFFFFFFu); return w.Bytes(); },
         "screen header"},
        {"string without its end", [] { return Cut(Small().Bytes(), 1); }, "runs past the end"},
        {"unknown element type",
         [] { MenuFileWriter w; w.AddElement(w.AddScreen(0, 0, 1, 1), {8, 0, 0}); return w.Bytes(); },
         "element type 8"},
        {"alignment outside 0..4",
         [] { MenuFileWriter w; w.AddElement(w.AddScreen(0, 0, 1, 1), test::LabelRecord(MenuPrefix{5, 0, 0, 0}, "X")); return w.Bytes(); },
         "alignment 5"},
        {"shared slot outside the table",
         [] {
             MenuFileWriter w;
             const int s = w.AddScreen(0, 0, 1, 1);
             w.AddElement(s, test::LabelRecord(MenuPrefix{}, "X"));
             // The table gets a single slot, index 0, so slot 1 is the first one outside it.
             w.AddElement(s, test::SharedLabelRecord(MenuPrefix{}, 1));
             w.AddSharedSlot(0, 0);
             return w.Bytes();
         },
         "shared-text slot 1"},
        {"negative shared slot",
         [] { MenuFileWriter w; w.AddElement(w.AddScreen(0, 0, 1, 1), test::SharedLabelRecord(MenuPrefix{}, -1)); return w.Bytes(); },
         "shared-text slot -1"},
        {"page target beyond the chain",
         [] { MenuFileWriter w; w.AddElement(w.AddScreen(0, 0, 1, 1), test::PageButtonRecord(MenuPrefix{}, 0, "GO", 1)); return w.Bytes(); },
         "page target 1"},
        {"link without its list",
         [] {
             MenuFileWriter w;
             const int s = w.AddScreen(0, 0, 1, 1);
             w.AddElement(s, test::CustomLinkRecord(4, 0, 1, 0));
             w.AddElement(s, test::ValueListRecord(MenuPrefix{}, 0, 4, {"A"}));  // after the link: too late
             return w.Bytes();
         },
         "names no earlier list"},
        {"file list kind 6",
         [] { MenuFileWriter w; w.AddElement(w.AddScreen(0, 0, 1, 1), test::FileListRecord(6)); return w.Bytes(); },
         "kind 6"},
        {"entries without their end",
         [] {
             // The record ends in 'B', 0, 0. Dropping the last zero and turning the other into 'C'
             // leaves "BC" with no terminator, so the reader runs off the end of the data while
             // still inside an entry.
             test::MenuRecord r = test::ValueListRecord(MenuPrefix{}, 0, 1, {"A", "B"});
             r.pop_back();  // the empty string ending the entries
             r.back() = 'C';
             MenuFileWriter w;
             w.AddElement(w.AddScreen(0, 0, 1, 1), r);
             return w.Bytes();
         },
         "past the end"},
    };
    return damages;
}

TEST_F(MenuFileTest, DamagedFilesAreRefusedWithTheirFault) {
    for (const Damage& d : Damages()) {
        const std::vector<uint8_t> bytes = d.bytes();
        std::string fault;
        EXPECT_FALSE(BuildMenuScreens(bytes.data(), bytes.size(), &fault)) << d.name;
        EXPECT_NE(fault.find(d.fault), std::string::npos) << d.name << ": " << fault;
        // A fault may turn up after some screens or texts have been made, so a refusal must also
        // take back what was already built.
        EXPECT_FALSE(MenuScreensLoaded()) << d.name;
        EXPECT_EQ(MenuSharedTexts, nullptr) << d.name;
    }
}

using MenuFileDeathTest = MenuFileTest;

TEST_F(MenuFileDeathTest, ParsingADamagedFileIsFatalNamingTheFile) {
    for (const Damage& d : Damages()) {
        const MenuFileImage image = d.bytes();
        // EXPECT_EXIT runs the statement in a child process, so the exit with code 1 does not end
        // the test run and the parent's menu state is untouched.
        EXPECT_EXIT(ParseMenuFile(image), ::testing::ExitedWithCode(1), std::string("menu\\.bin is damaged.*") + d.fault)
            << d.name;
    }
}

// Every cut and every byte set to 0x00, 0x7F or 0xFF of a file with
// every type is refused with a fault or built whole (the sanitizers watch
// the reads and the frees).
TEST_F(MenuFileTest, CutAndChangedFilesAreRefusedOrBuiltWhole) {
    const std::vector<uint8_t> good = EveryType().Bytes();
    int refused = 0, built = 0;
    // Each candidate must leave the global chain empty for the next one. ReleaseAll comes before
    // FreeMenuScreens because it walks the elements that the latter frees.
    auto check = [&](const std::vector<uint8_t>& bytes) {
        std::string fault;
        if (BuildMenuScreens(bytes.data(), bytes.size(), &fault)) {
            ++built;
            for (MenuScreen* s = FirstMenuScreen; s; s = s->next)
                for (MenuElement* e = s->firstElement; e; e = e->next) ASSERT_EQ(e->owner, s);
            FirstMenuScreen->ReleaseAll();
            FreeMenuScreens();
        } else {
            ++refused;
            EXPECT_FALSE(fault.empty());
            EXPECT_FALSE(MenuScreensLoaded());
        }
    };
    // n stops one short of the full size, so the undamaged file is not among the cuts. Together
    // with the three values per byte this makes four checks for each byte of the file.
    for (size_t n = 0; n < good.size(); ++n) check(std::vector<uint8_t>(good.begin(), good.begin() + long(n)));
    for (size_t i = 0; i < good.size(); ++i)
        for (uint8_t v : {0x00, 0x7F, 0xFF}) {
            std::vector<uint8_t> bytes = good;
            bytes[i] = v;
            check(bytes);
        }
    // The cuts number exactly good.size(), so even with all of them refused, at least one changed
    // byte must be refused too. Some files are sure to build, since setting a byte that is already
    // zero to 0x00 leaves the file as it was.
    EXPECT_GT(refused, int(good.size()));  // every cut at least
    EXPECT_GT(built, 0);
}

TEST_F(MenuFileTest, ASoundFileIsParsedAndHandedToTheOptionsPages) {
    // The counterpart of the death test: a valid file returns 1 instead of ending the process, and
    // the screens stay loaded until TearDown.
    const MenuFileImage image = Small().Bytes();
    EXPECT_EQ(ParseMenuFile(image), 1);
    EXPECT_TRUE(MenuScreensLoaded());
}

}  // namespace
}  // namespace velmora
