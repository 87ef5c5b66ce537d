// The pop-up editors: the list refuses disabled entries, the text entry's
// Escape gives the text back exactly, a name typed into a page's name field
// picks its file in the page's list, the overwrite confirmation saves
// under the selected file's name.
#include <gtest/gtest.h>

#include <cstring>

#include "fort/fort.h"
#include "gui/menu/file_list_view.h"
#include "menu/menu_builder_link.h"
#include "menu/menu_element_types.h"
#include "menu/menu_globals.h"
#include "gui/menu/scrub_string_lists.h"
#include "grid_fixture.h"
#include "platform/input/text_line.h"
#include "support/scrub_writer.h"

namespace velmora {
namespace {

using test::MenuFileWriter;
using test::MenuPrefix;

MenuElement* ElementOfFirstScreen(int index) {
    MenuElement* e = MenuScreenAt(0)->firstElement;
    for (int i = 0; i < index && e; ++i) e = e->next;
    return e;
}

// The device opened on screen 0 and run to its running state.
void OpenRunning(test::GridWorld& world, GridDevice& device) {
    TheGridDevice = &device;
    device.screenIndex = 0;
    device.state = kGridBuild;
    for (int i = 0; i < 40 && device.state != kGridRunning; ++i) {
        world.Quiet(600, 470);
        device.Frame();
    }
    ASSERT_EQ(device.state, kGridRunning);
    world.sound.keys.clear();
}

void ClickOn(test::GridWorld& world, GridDevice& device, int32_t x, int32_t y) {
    world.Input(x, y, true);
    device.Frame();
}

MenuFileWriter Page() {
    MenuFileWriter w;
    const int s = w.AddScreen(0, 0, 400, 300);
    w.AddElement(s, test::ValueListRecord(MenuPrefix{0, 200, 150, 0}, 1, 5, {"LOW", "MEDIUM", "HIGH"}));
    w.AddElement(s, test::TextFieldRecord(MenuPrefix{0, 200, 200, 0}, 0, 10, "ALPHA", "NAME?", 6));
    w.AddElement(s, test::CommandButtonRecord(MenuPrefix{0, 200, 250, 0}, "SAVE", 2, 7));
    return w;
}

class GridItemsTest : public ::testing::TestWithParam<uint8_t> {
protected:
    void TearDown() override {
        TheGridDevice = nullptr;
        SelectedFileEntry = nullptr;
        SetMenuBuilderLink(nullptr);
        SetFocusTextLine(nullptr);
    }
};

// The refusal sound is the front end's 1 and the game's 157.
TEST_P(GridItemsTest, AListWhoseEntriesAreAllDisabledRefusesEveryClick) {
    test::GridWorld world(GetParam());
    ASSERT_TRUE(world.Parse(Page()));
    auto* list = static_cast<MenuValueList*>(ElementOfFirstScreen(0));
    list->entryEnabled.assign(3, 0);
    GridDevice device;
    OpenRunning(world, device);
    ClickOn(world, device, list->drawnX + 1, list->drawnY + 1);
    ASSERT_TRUE(device.ItemOpen());
    auto* popup = static_cast<GridPopupList*>(device.items);
    EXPECT_EQ(popup->disabledFont, 22);
    const bool game = GetParam() == kGuiPhaseInGame;
    world.sound.keys.clear();
    for (int line = 0; line < 3; ++line) {
        const int32_t y = popup->rect.top + (device.ArrowHeight() + 6) + line * popup->lineHeight + 1;
        ClickOn(world, device, popup->rect.left + 14, y);
        EXPECT_TRUE(device.ItemOpen()) << line;
    }
    EXPECT_EQ(world.sound.keys, std::vector<int>(3, game ? 157 : 1));
    EXPECT_EQ(list->selection, 1);
    EXPECT_STREQ(list->text, "MEDIUM");
    // Enabled again, a click takes the entry.
    popup->SetEnabled({1, 1, 1});
    world.sound.keys.clear();
    ClickOn(world, device, popup->rect.left + 14, popup->rect.top + device.ArrowHeight() + 6 + 1);
    EXPECT_FALSE(device.ItemOpen());
    EXPECT_EQ(list->selection, 0);
    EXPECT_STREQ(list->text, "LOW");
    EXPECT_EQ(world.sound.keys, std::vector<int>{game ? 156 : 0});
}

INSTANTIATE_TEST_SUITE_P(FrontEndAndGame, GridItemsTest, ::testing::Values(kGuiPhaseFrontEndRunning, kGuiPhaseInGame));

TEST_F(GridItemsTest, ThePointerBelowTheLastEntrySelectsNothing) {
    test::GridWorld world;
    ASSERT_TRUE(world.Parse(Page()));
    GridDevice device;
    OpenRunning(world, device);
    MenuElement* list = ElementOfFirstScreen(0);
    ClickOn(world, device, list->drawnX + 1, list->drawnY + 1);
    ASSERT_TRUE(device.ItemOpen());
    auto* popup = static_cast<GridPopupList*>(device.items);
    // Past every entry line (in the bottom scroll row) and outside: no
    // entry, nothing taken.
    EXPECT_EQ(popup->LineAt(popup->rect.left + 14, popup->rect.bottom - 2), -2);
    EXPECT_EQ(popup->LineAt(popup->rect.right + 5, popup->rect.top + 20), -3);
    ClickOn(world, device, popup->rect.left + 14, popup->rect.bottom - 2);
    EXPECT_TRUE(device.ItemOpen());
    EXPECT_EQ(list->selection, 1);
}

TEST_F(GridItemsTest, EscapeInATextEntryLeavesTheTextExactlyAsBefore) {
    test::GridWorld world;
    ASSERT_TRUE(world.Parse(Page()));
    TextLine line(40, 32, 126);
    SetFocusTextLine(&line);
    GridDevice device;
    OpenRunning(world, device);
    MenuElement* field = ElementOfFirstScreen(1);
    char* before = field->text;
    ClickOn(world, device, field->drawnX + 1, field->drawnY + 1);
    ASSERT_TRUE(device.ItemOpen());
    EXPECT_STREQ(line.Text(), "ALPHA");
    for (char c : std::string("XYZ")) line.OnChar(c);
    world.Quiet(600, 470);
    device.Frame();
    EXPECT_STREQ(static_cast<GridTextEntry*>(device.items)->buffer.data(), "ALPHAXYZ");
    world.Input(600, 470, false, false, {27});
    device.Frame();
    EXPECT_FALSE(device.ItemOpen());
    EXPECT_STREQ(field->text, "ALPHA");
    EXPECT_EQ(device.state, kGridRunning);  // Esc went to the entry only
    (void)before;
    // Return keeps the typed text.
    ClickOn(world, device, field->drawnX + 1, field->drawnY + 1);
    line.OnChar('Q');
    world.Input(600, 470, false, false, {13});
    device.Frame();
    EXPECT_STREQ(field->text, "ALPHAQ");
}

class SaveRecorder : public MenuBuilderLink {
public:
    explicit SaveRecorder(Fort* f) : fort(f) {}
    Fort* BuilderFort() override { return fort; }
    bool SaveDesign(Fort* f, const char* path) override {
        saved.push_back(std::string(f->name) + "|" + path);
        return true;
    }
    Fort* fort;
    std::vector<std::string> saved;
};

TEST_F(GridItemsTest, AnOverwriteSavesUnderTheSelectedFilesName) {
    test::GridWorld world;
    ASSERT_TRUE(world.Parse(Page()));
    test::ScrubWriter scrub;
    scrub.AddPage(test::StringListPage({{}, {}, {}, {}, {}, {}, {}, {"DELETE ", "OVERWRITE ", "?", "YES", "NO"}}));
    const std::vector<uint8_t> bytes = scrub.Bytes();
    ScrubStringLists[0] = ParseScrubStringPage(bytes.data(), bytes.size(), 0);
    FortList active, freeList;
    Fort fort(&active, &freeList);
    SaveRecorder link(&fort);
    SetMenuBuilderLink(&link);
    MenuListEntry selected;
    std::strcpy(selected.name, "Old Design");
    std::strcpy(selected.path, "forts\\Old Design.for");
    SelectedFileEntry = &selected;
    MenuNameBuffer = "Typed Name.for";
    GridDevice device;
    OpenRunning(world, device);
    MenuElement* save = ElementOfFirstScreen(2);
    ClickOn(world, device, save->drawnX + 1, save->drawnY + 1);
    ASSERT_TRUE(device.ItemOpen());
    auto* confirm = static_cast<GridConfirm*>(device.items);
    EXPECT_EQ(confirm->code, kConfirmOverwrite);
    EXPECT_EQ(confirm->question, "OVERWRITE Old Design?");
    EXPECT_EQ(confirm->yesText, "YES");
    EXPECT_GE(confirm->rect.left, device.inner.left);
    EXPECT_LE(confirm->rect.bottom, device.inner.bottom);
    ClickOn(world, device, confirm->rect.left + confirm->yesRect.left + 2, confirm->rect.top + confirm->yesRect.top + 2);
    EXPECT_FALSE(device.ItemOpen());
    EXPECT_EQ(save->confirmed, 1);
    EXPECT_EQ(link.saved, std::vector<std::string>{"Old Design|forts\\Old Design.for"});
    EXPECT_EQ(SelectedFileEntry, nullptr);
    FreeScrubStringLists(ScrubStringLists[0]);
    ScrubStringLists[0] = nullptr;
}

// A name typed into the page's name field and entered picks that file in
// the page's file list and scrolls the list no further than it must: a
// file below the shown lines comes to rest on the last of them, one above
// on the first. A name no file has clears the choice and goes to the name
// buffer.
TEST_F(GridItemsTest, ATypedFileNameSelectsItsFileAndScrollsItJustIntoView) {
    test::GridWorld world;
    for (int i = 11; i <= 24; ++i) world.Dir().Write("F" + std::to_string(i) + ".str", "settings");
    MenuFileWriter w;
    const int s = w.AddScreen(0, 0, 400, 300);
    w.AddElement(s, test::TextFieldRecord(MenuPrefix{0, 200, 200, 0}, 0, 20, "OLD", "NAME?", 6));
    w.AddElement(s, test::FileListRecord(2));
    ASSERT_TRUE(world.Parse(w));
    const std::string folderBefore = MenuFolderStr;
    MenuFolderStr = "";
    auto* list = static_cast<MenuFileList*>(ElementOfFirstScreen(1));
    // The page places its list box (the builder's pages do it in their
    // handlers): room for a few lines.
    list->drawnX = 150, list->drawnY = 230, list->drawnWidth = 200, list->drawnHeight = 80;
    TextLine line(40, 32, 126);
    SetFocusTextLine(&line);
    GridDevice device;
    OpenRunning(world, device);
    const int32_t visible = FileListVisibleLines(list->View());
    ASSERT_GT(visible, 1);
    ASSERT_LT(visible, 10);
    ASSERT_EQ(list->topLine, 0);
    MenuElement* field = ElementOfFirstScreen(0);
    auto type = [&](const std::string& name) {
        ClickOn(world, device, field->drawnX + 1, field->drawnY + 1);
        ASSERT_TRUE(device.ItemOpen());
        line.Clear();  // the old name rubbed out
        for (char c : name) line.OnChar(c);
        world.Quiet(600, 470);
        device.Frame();
        world.Input(600, 470, false, false, {13});
        device.Frame();
        ASSERT_FALSE(device.ItemOpen());
    };
    // Where a name stands in the list as scanned (the way up, "..\\",
    // comes first).
    auto indexOf = [&](const char* name) {
        int32_t i = 0;
        for (MenuListEntry* e = list->entries; e; e = e->next, ++i)
            if (std::strcmp(e->name, name) == 0) return i;
        return -1;
    };
    const int32_t f12 = indexOf("F12"), f23 = indexOf("F23");
    ASSERT_GE(f12, 0);
    ASSERT_GE(f23, f12 + visible);
    struct Case {
        const char* typed;
        const char* name;
        int32_t index, topLine;
    };
    // F23 lies below the first lines; F12 above the lines that then show;
    // "F23.str" finds F23 again without its extension.
    const Case cases[] = {{"F23", "F23", f23, f23 - visible + 1}, {"F12", "F12", f12, f12},
                          {"F23.str", "F23", f23, f23 - visible + 1}};
    for (const Case& c : cases) {
        type(c.typed);
        ASSERT_NE(list->selectedEntry, nullptr) << c.typed;
        EXPECT_STREQ(list->selectedEntry->name, c.name) << c.typed;
        // The page's commands read the published entry: it is the list's
        // own, not one of a list scanned before.
        EXPECT_EQ(SelectedFileEntry, list->selectedEntry) << c.typed;
        EXPECT_EQ(list->selectedIndex, c.index) << c.typed;
        EXPECT_EQ(list->topLine, c.topLine) << c.typed;
    }
    type("NEW NAME");
    EXPECT_EQ(list->selectedEntry, nullptr);
    EXPECT_EQ(SelectedFileEntry, nullptr);
    EXPECT_EQ(list->selectedIndex, -3);
    EXPECT_EQ(list->topLine, 0);
    EXPECT_EQ(MenuNameBuffer.rfind("NEW NAME", 0), 0u) << MenuNameBuffer;
    MenuFolderStr = folderBefore;
}

}  // namespace
}  // namespace velmora
