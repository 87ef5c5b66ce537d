// The set-up screen run frame by frame with clicks: what a game against
// computer players offers, the refusals, the pick lists, leaving, the
// pictures of the screen in both kinds, the fields typed into drawn with
// their caret, and a skirmish started by clicks
// through to the game start with its fortress copies.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "frontend/options_handlers.h"
#include "frontend/setup/setup_briefing.h"
#include "frontend/setup/setup_checks.h"
#include "frontend/setup/setup_fixture.h"
#include "frontend/setup/setup_layout.h"
#include "frontend/setup/setup_network.h"
#include "frontend/setup/setup_text_fields.h"
#include "frontend/shell_state.h"
#include "frontend/title_screen.h"
#include "gui/surface/dirty_table.h"
#include "gui/surface/gui_display.h"
#include "gui/surface/pixel_convert.h"
#include "gui/surface/surface_fill.h"
#include "gui/text/font_manager.h"
#include "gui/text/text_caret.h"
#include "gui/text/tooltip_box.h"
#include "host/system/host_window.h"
#include "platform/base/clock.h"
#include "platform/base/run_log.h"
#include "platform/input/text_line.h"
#include "platform/input/mouse.h"
#include "support/surface_picture.h"

namespace velmora {
namespace {

using namespace test;

class SetupScreenTest : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        dir_.Write("rdata/MultArt.blk", MultArtBlock());
        ThreeMissions();
        ShellScreenId = kShellSetup;
    }
    void Frame() {
        SnapshotMouse(FrameMouseReader());
        ASSERT_NE(TheSetupScreen, nullptr);
        TheSetupScreen->Frame();
    }
    void Frames(int n) {
        for (int i = 0; i < n && TheSetupScreen; ++i) Frame();
    }
    // A click, seen by the next frames.
    void Click(int32_t x, int32_t y) {
        ProcessMouseMessage(kWmMouseMove, x, y);
        ProcessMouseMessage(kWmLeftButtonDown, x, y);
        ProcessMouseMessage(kWmLeftButtonUp, x, y);
        Frame();
        Frame();
    }
    void ClickControl(SetupControl c, int32_t slot) {
        const DisplayRect r = SetupControlRect(c, slot);
        Click(r.left + 3, r.top + 3);
    }
    // The open pick list's entry i.
    void ClickPick(int32_t i) {
        ASSERT_TRUE(TheSetupScreen->pick.open);
        Click(TheSetupScreen->pick.x + 5, TheSetupScreen->pick.y + i * kPickRowHeight + 3);
    }
    SetupScreen& Open(int32_t row) {
        EXPECT_TRUE(CreateSetupScreen(row));
        Frames(12);
        EXPECT_EQ(TheSetupScreen->state, kSetupRunning);
        return *TheSetupScreen;
    }
};

// The page uncovers itself over its first frames and takes no click
// meanwhile; a player driven from outside waits for its "setup_open" line,
// written on the frame it starts taking them, and once only.
TEST_F(SetupScreenTest, AClickWhileThePageUncoversIsNotTakenAndItsOpenLineSaysWhenOneIs) {
    const std::string log = dir_.File("run.log");
    SetRunLogPath(log);
    auto openLines = [&log] {
        std::ifstream in(log);
        int n = 0;
        for (std::string line; std::getline(in, line);) n += line == "setup_open";
        return n;
    };
    ASSERT_TRUE(CreateSetupScreen(kSetupAgainstComputer));
    Frame();
    ASSERT_NE(TheSetupScreen->state, kSetupRunning);
    ClickControl(kControlPlayerType, 1);
    EXPECT_FALSE(TheSetupScreen->pick.open) << "a click taken while the page uncovers";
    EXPECT_EQ(openLines(), 0);
    int frames = 0;
    while (TheSetupScreen->state != kSetupRunning && frames < 20) {
        EXPECT_EQ(openLines(), 0) << "the line before the page takes clicks";
        Frame();
        ++frames;
    }
    ASSERT_EQ(TheSetupScreen->state, kSetupRunning);
    EXPECT_EQ(openLines(), 1);
    ClickControl(kControlPlayerType, 1);
    EXPECT_TRUE(TheSetupScreen->pick.open) << "the first click after the line not taken";
    ClickPick(1);
    EXPECT_EQ(TheSetupScreen->slots[1].type, kSetupClosed);
    Frames(5);
    EXPECT_EQ(openLines(), 1) << "the line written again while the page stands";
    SetRunLogPath("");
}

TEST_F(SetupScreenTest, AgainstComputerPlayersTheOtherSlotsAreComputerOrClosed) {
    SetupScreen& s = Open(kSetupAgainstComputer);
    EXPECT_EQ(s.slots[0].type, kSetupPerson);
    EXPECT_EQ(s.slots[0].present, 1);
    EXPECT_EQ(s.slots[0].ready, 1);
    ClickControl(kControlPlayerType, 1);
    ASSERT_TRUE(s.pick.open);
    ASSERT_EQ(s.pick.count, 2);
    EXPECT_STREQ(s.pick.texts[0], "Computer");
    EXPECT_STREQ(s.pick.texts[1], "Closed");
    EXPECT_STREQ(s.pick.texts[2], "Cancel");
    ClickPick(1);
    EXPECT_EQ(s.slots[1].type, kSetupClosed);
    EXPECT_STREQ(s.slots[1].name, "Closed");
    EXPECT_EQ(s.openSlots, 3u);
    // A person chosen for another slot becomes a computer.
    s.slots[1].type = kSetupPerson;
    Frame();
    EXPECT_EQ(s.slots[1].type, kSetupComputer);
    EXPECT_STREQ(s.slots[1].name, "Computer");
    // Slot 0 is the player's own: no type list.
    ClickControl(kControlPlayerType, 0);
    EXPECT_FALSE(s.pick.open);
}

TEST_F(SetupScreenTest, RefusalsOfAFixedSlotAndOfAReadyBoxWithoutAFortress) {
    SetupScreen& s = Open(kSetupAgainstComputer);
    // Mission 3 fixes slot 2.
    ClickControl(kControlMission, -1);
    ClickPick(2);
    ASSERT_EQ(s.selectedMission[0], 2u);
    ASSERT_EQ(s.slots[2].fixed, 1);
    ClickControl(kControlPlayerType, 2);
    EXPECT_EQ(BoxText(), "This slot cannot be changed in this mission");
    EXPECT_FALSE(s.pick.open);
    DeleteModalBox();
    // A slot without a fortress cannot be made ready.
    s.chosen[3].kind = kSetupClassNone;
    ClickControl(kControlReady, 3);  // ready -> not ready
    EXPECT_EQ(s.slots[3].ready, 0);
    ClickControl(kControlReady, 3);
    EXPECT_EQ(BoxText(), "No fortress has been selected");
    EXPECT_EQ(s.slots[3].ready, 0);
}

// The mission's fortress for slot 0 is missing: the slot is left without
// one. Its class control names no class but says so (the other slots name
// theirs), its ready box refuses; a click on its fortress line opens the
// fortress choice, a random fortress is taken, and the ready box is
// checked.
TEST_F(SetupScreenTest, ASlotWithoutAFortressSaysSoAndItsFortressLineChoosesOne) {
    ASSERT_TRUE(std::filesystem::remove(dir_.Path() + "/aiscript/greyvale/keep0.for"));
    SetupScreen& s = Open(kSetupAgainstComputer);
    ASSERT_EQ(s.chosen[0].kind, kSetupClassNone);
    ASSERT_EQ(s.chosen[0].description[0], 0) << "no class name for a slot without a fortress";
    ASSERT_NE(s.chosen[1].kind, kSetupClassNone);
    s.redrawCounter = 0;
    Frame();
    // The marks in a slot's class control: pixels other than the panel's
    // own colour at the control's top-left corner.
    const auto marks = [](int32_t slot) {
        const DisplayRect r = SetupControlRect(kControlFortClass, slot);
        const std::vector<uint16_t> pixels = SurfacePixels16(GuiBackSurface);
        const uint16_t panel = pixels[size_t(r.top) * 640 + size_t(r.left)];
        int n = 0;
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x) n += pixels[size_t(y) * 640 + size_t(x)] != panel;
        return n;
    };
    EXPECT_GT(marks(1), 0) << "a slot with a fortress names its class";
    EXPECT_GT(marks(0), 0) << "the slot without a fortress says so where the others name their class";
    ClickControl(kControlReady, 0);  // ready -> not ready
    ASSERT_EQ(s.slots[0].ready, 0);
    ClickControl(kControlReady, 0);
    EXPECT_EQ(BoxText(), "No fortress has been selected");
    EXPECT_EQ(s.slots[0].ready, 0);
    DeleteModalBox();
    // The fortress line: the mission's (none), a custom or a random one.
    const DisplayRect line = SetupControlRect(kControlFort, 0);
    Click(line.left + 20, line.top + 4);
    ASSERT_TRUE(s.pick.open);
    ASSERT_EQ(s.pick.count, 3);
    EXPECT_STREQ(s.pick.texts[1], "CUSTOM FORT");
    EXPECT_STREQ(s.pick.texts[2], "RANDOM FORT");
    ClickPick(2);
    EXPECT_EQ(s.slots[0].choice, kFortChoiceRandom);
    EXPECT_EQ(s.chosen[0].kind, kSetupClassRandom);
    ClickControl(kControlReady, 0);
    EXPECT_EQ(BoxText(), "");
    EXPECT_EQ(s.slots[0].ready, 1) << "the ready box is checked once a fortress is chosen";
}

TEST_F(SetupScreenTest, ANetworkSlotWithItsReadyBoxCheckedRefusesChanges) {
    SetupScreen& s = Open(0);
    ASSERT_EQ(s.localSlot, 0);
    EXPECT_EQ(s.slots[0].ready, 1);
    ClickControl(kControlFort, 0);
    EXPECT_EQ(BoxText(), "Changes cannot be made while ready box is checked");
    DeleteModalBox();
    ClickControl(kControlReady, 0);
    ClickControl(kControlFort, 0);
    ASSERT_TRUE(s.pick.open);
    EXPECT_STREQ(s.pick.texts[1], "CUSTOM FORT");
    ClickPick(2);
    EXPECT_EQ(s.slots[0].choice, kFortChoiceRandom);
    EXPECT_EQ(s.chosen[0].kind, kSetupClassRandom);
    // Another machine's slot is not ours to change.
    ClickControl(kControlFort, 1);
    EXPECT_FALSE(s.pick.open);
}

TEST_F(SetupScreenTest, TeamByTypedNameIsCaseSensitive) {
    Valley("greyvale", "multi", {});
    SetupScreen& s = Open(0);
    std::strcpy(s.slots[1].teamText, "Red Team");
    Frame();
    EXPECT_EQ(s.slots[1].team, 0);
    std::strcpy(s.slots[1].teamText, "red team");
    Frame();
    EXPECT_EQ(s.slots[1].team, 1);
    EXPECT_STREQ(s.teamList[1], "red team");
}

TEST_F(SetupScreenTest, BlocksChoicesAndTextsAreCheckedBeforeTheyApply) {
    Valley("greyvale", "multi", {});
    ThreeMissions("multi");
    SetupScreen& s = Open(0);
    uint8_t block[kSetupBlockBytes];
    BuildSetupBlock(&s, 0, block);
    // Names longer than their fields arrive cut and ended.
    std::memset(block + 3, 'N', 20);
    std::memset(block + 93, 'F', 32);
    block[0] = kSetupPerson;
    block[1] = 1;
    ASSERT_TRUE(ApplySetupBlock(&s, 2, block));
    EXPECT_EQ(std::strlen(s.slots[2].name), 19u);
    EXPECT_EQ(std::strlen(s.chosen[2].name), 31u);
    EXPECT_EQ(s.slots[2].ready, 1);
    struct Bad {
        int offset;
        uint8_t value;
    } bad[] = {{0, 3}, {56, 3}, {55, 4}, {55, 0xFE}, {57, 8}};
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.offset);
        uint8_t copy[kSetupBlockBytes];
        std::memcpy(copy, block, sizeof copy);
        copy[b.offset] = b.value;
        EXPECT_FALSE(ApplySetupBlock(&s, 1, copy));
    }
    EXPECT_FALSE(ApplySetupBlock(&s, -1, block));
    // Slot 0 of a network game stays ready whatever a block says.
    block[1] = 0;
    ASSERT_TRUE(ApplySetupBlock(&s, 0, block));
    EXPECT_EQ(s.slots[0].ready, 1);

    uint8_t choice[kSetupChoiceBytes] = {0, 1, 0, 3, 2, 1, 0, 0};
    uint8_t mark = 9;
    ASSERT_TRUE(ApplySetupChoice(&s, choice, &mark));
    EXPECT_EQ(s.selectedMission[0], 1u);
    EXPECT_EQ(s.objectiveLevel, 3u);
    EXPECT_EQ(mark, 0);
    const uint8_t bads[][kSetupChoiceBytes] = {{13, 0, 0, 0, 0, 0, 0, 0}, {0, 3, 0, 0, 0, 0, 0, 0},
                                              {0, 0, 0, 6, 0, 0, 0, 0},  {0, 0, 0, 0, 3, 0, 0, 0},
                                              {0, 0, 0, 0, 0, 0, 2, 0},  {0, 0, 0, 0, 0, 0, 0, 3}};
    for (const auto& c : bads) EXPECT_FALSE(ApplySetupChoice(&s, c, &mark));
    EXPECT_EQ(s.selectedMission[0], 1u);

    std::string text = "first\x01" + std::string(80, 'x') + "\x01third\x01" "fourth\x01" "fifth\x01";
    ApplySetupText(&s, 1, text.c_str());
    const std::string shown = s.slots[1].chat;
    EXPECT_EQ(shown, "first\x01" + std::string(kSetupChatLineLength, 'x') + "\x01third\x01" "fourth\x01");
}

// Keys and characters as the window delivers them: posted to the window
// system and handed, as the shell's window procedure hands them, to the
// keyboard's focus line, whose listener is the field that took it.
class TypedMessages {
public:
    TypedMessages() : line_(255, 32, 126) {
        SetWindowSystem(&windows_);
        SetFocusTextLine(&line_);
    }
    ~TypedMessages() {
        SetFocusTextLine(nullptr);
        SetWindowSystem(nullptr);
    }
    void Key(uint32_t vk) { Post(kMsgKeyDown, vk); }
    void Type(const char* text) {
        for (const char* p = text; *p; ++p) Post(kMsgChar, uint8_t(*p));
    }
    void Deliver() {
        HostMessage m;
        while (windows_.PeekMessage(&m)) {
            if (m.message == kMsgKeyDown) FocusTextLine()->OnKey(int(m.wParam));
            if (m.message == kMsgChar) FocusTextLine()->OnChar(int(m.wParam));
        }
    }

private:
    void Post(uint32_t message, uint64_t w) {
        HostMessage m;
        m.message = message;
        m.wParam = w;
        windows_.PostMessage(m);
    }
    HeadlessWindowSystem windows_;
    TextLine line_;
};

TEST_F(SetupScreenTest, TheNameAndTheTextBoxAreTypedThroughKeyAndCharacterMessages) {
    TypedMessages keys;
    SetupScreen& s = Open(kSetupAgainstComputer);
    ClickControl(kControlName, 0);
    keys.Key(36);  // Home empties the field
    keys.Type("Zed Q");
    keys.Key(8);  // Backspace
    keys.Key(8);
    keys.Deliver();
    Frame();
    EXPECT_STREQ(s.slots[0].name, "Zed");
    // Enter ends the typing: later characters go nowhere.
    keys.Key(13);
    keys.Type("xx");
    keys.Deliver();
    Frame();
    EXPECT_STREQ(s.slots[0].name, "Zed");
    // The field holds at most 19 characters.
    ClickControl(kControlName, 0);
    keys.Type("abcdefghijklmnopqrstuvwxyz");
    keys.Deliver();
    Frame();
    EXPECT_LE(std::strlen(s.slots[0].name), 19u);
    EXPECT_EQ(std::string(s.slots[0].name).substr(0, 3), "Zed");
    // A computer's name is not typed.
    const std::string computer = s.slots[1].name;
    ClickControl(kControlName, 1);
    keys.Type("Bob");
    keys.Deliver();
    Frame();
    EXPECT_EQ(s.slots[1].name, computer);
    DeleteSetupScreen();

    // A network host: its name is refused while its ready box is checked,
    // its text box takes lines ended by Enter.
    SetupScreen& n = Open(0);
    ClickControl(kControlName, 0);
    EXPECT_EQ(BoxText(), "Changes cannot be made while ready box is checked");
    DeleteModalBox();
    ClickControl(kControlChat, 0);
    keys.Type("hi");
    keys.Key(13);
    keys.Type("all");
    keys.Deliver();
    Frame();
    EXPECT_STREQ(n.slots[0].chat, "hi\x01" "all\x01");
    // Another slot's box is not ours.
    ClickControl(kControlChat, 1);
    keys.Type("zz");
    keys.Deliver();
    Frame();
    EXPECT_STREQ(n.slots[1].chat, "");
    EXPECT_STREQ(n.slots[0].chat, "hi\x01" "all\x01");
}

// The caret's column from y, h pixels down, on the back page: all of it in
// the caret's colour.
bool CaretAt(int32_t x, int32_t y, int32_t h) {
    SurfaceView v;
    if (Failed(GuiBackSurface->LockView(&v))) return false;
    bool all = h > 0;
    for (int32_t i = 0; i < h && all; ++i) all = SurfacePixel(v, x, y + i) == MapRgbToPixel(kTextCaretColour);
    GuiBackSurface->Unlock();
    return all;
}

// The field being typed into is drawn by its own widget, with the caret
// where the next character goes; once typing ends the caret goes.
TEST_F(SetupScreenTest, TheFieldBeingTypedIsDrawnByItsWidgetWithItsCaret) {
    TypedMessages keys;
    SetupScreen& s = Open(kSetupAgainstComputer);
    ClickControl(kControlName, 0);
    keys.Key(36);  // Home: the field is empty, the caret at its start
    keys.Deliver();
    Frame();
    ASSERT_NE(s.fields, nullptr);
    ASSERT_NE(s.fields->name, nullptr);
    TheFontManager->SelectFont(kSetupTextFont);
    const int32_t height = TheFontManager->LineHeight();
    const DisplayRect name = SetupNameTextRect(0);
    EXPECT_EQ(s.fields->name->CursorX(), name.left);
    EXPECT_TRUE(CaretAt(name.left + 1, name.top, height));
    keys.Type("Ida");
    keys.Deliver();
    Frame();
    EXPECT_TRUE(CaretAt(s.fields->name->CursorX() + 1, name.top, height));
    EXPECT_FALSE(CaretAt(name.left + 1, name.top, height));
    keys.Key(13);  // Enter: typing ends
    keys.Deliver();
    Frame();
    Frame();
    EXPECT_STREQ(s.slots[0].name, "Ida");
    EXPECT_FALSE(CaretAt(s.fields->name->CursorX() + 1, name.top, height));
    EXPECT_FALSE(SaveSurfacePicture(GuiBackSurface, "setup_name_typed").empty());
    DeleteSetupScreen();

    // A network host's text box: after Enter the caret starts the next line.
    SetupScreen& n = Open(0);
    ClickControl(kControlChat, 0);
    keys.Type("hi");
    keys.Key(13);
    keys.Deliver();
    Frame();
    ASSERT_NE(n.fields->chat, nullptr);
    const DisplayRect chat = SetupChatTextRect(0);
    EXPECT_EQ(n.fields->chat->CursorX(), chat.left);
    EXPECT_EQ(n.fields->chat->CursorY(), chat.top + height);
    EXPECT_TRUE(CaretAt(chat.left + 1, chat.top + height, height));
    EXPECT_FALSE(SaveSurfacePicture(GuiBackSurface, "setup_chat_typed").empty());
}

// The briefing comes from the mission texts' page through the mission
// table: mission 21's row names text list 22 and one goal (entry 5),
// mission 22's list 23 and three goals (entry 7), mission 23's list 24,
// which holds no entry 5.
TEST_F(SetupScreenTest, TheBriefingOfTheSelectedMissionIsWrappedIntoItsBoxAndScrolls) {
    std::vector<std::vector<std::string>> lists(25, std::vector<std::string>{"-"});
    std::string longText;
    for (int i = 0; i < 30; ++i) longText += "HOLD THE RIDGE " + std::to_string(i) + " ";
    lists[22] = {"-", "-", "-", "-", "-", longText};
    lists[23] = {"-", "-", "-", "-", "-", "-", "-", "TAKE THE FORD"};
    ScrubWriter w;
    w.AddPage(StringListPage({{"-"}}));
    w.AddPage(StringListPage({{"-"}}));
    w.AddPage(StringListPage(lists));
    const std::vector<uint8_t> page = w.Bytes();
    struct MissionTexts {
        explicit MissionTexts(const std::vector<uint8_t>& p) {
            ScrubStringLists[2] = ParseScrubStringPage(p.data(), p.size(), 2);
        }
        ~MissionTexts() {
            FreeScrubStringLists(ScrubStringLists[2]);
            ScrubStringLists[2] = nullptr;
        }
    } texts(page);
    ASSERT_NE(ScrubStringLists[2], nullptr);
    const DisplayRect& b = kSetupBriefingBox;
    // Whether the box holds nothing but its own colour.
    auto boxEmpty = [&b] {
        const uint64_t drawn = HashSurface(GuiBackSurface, b.left, b.top, b.right, b.bottom);
        DisplayRect r = b;
        SurfaceFill(GuiBackSurface, &r, MapRgbToPixel(0x0421));
        const bool empty = HashSurface(GuiBackSurface, b.left, b.top, b.right, b.bottom) == drawn;
        TheSetupScreen->redrawCounter = 0;
        return empty;
    };
    SetupScreen& s = Open(kSetupAgainstComputer);
    Frame();
    ASSERT_EQ(s.missions[0].number, 21);
    const std::vector<std::string> lines = SetupBriefingLines(s);
    ASSERT_GT(int32_t(lines.size()), SetupBriefingVisibleLines());
    EXPECT_EQ(lines[0].rfind("HOLD THE RIDGE 0", 0), 0u);
    const uint64_t firstPage = HashSurface(GuiBackSurface, b.left, b.top, b.right, b.bottom);
    EXPECT_FALSE(SaveSurfacePicture(GuiBackSurface, "setup_briefing").empty());
    EXPECT_FALSE(boxEmpty());
    Frame();
    // Scrolling stops at the text's last page and at its top.
    const int32_t last = int32_t(lines.size()) - SetupBriefingVisibleLines();
    for (int i = 0; i < last + 3; ++i) ClickControl(kControlBriefingDown, -1);
    EXPECT_EQ(s.briefingFirstLine, last);
    EXPECT_NE(HashSurface(GuiBackSurface, b.left, b.top, b.right, b.bottom), firstPage);
    ClickControl(kControlBriefingUp, -1);
    EXPECT_EQ(s.briefingFirstLine, last - 1);
    for (int i = 0; i < last + 3; ++i) ClickControl(kControlBriefingUp, -1);
    EXPECT_EQ(s.briefingFirstLine, 0);
    EXPECT_EQ(HashSurface(GuiBackSurface, b.left, b.top, b.right, b.bottom), firstPage);
    // Another mission: its own text, from the top.
    ClickControl(kControlBriefingDown, -1);
    const DisplayRect list = SetupControlRect(kControlMissionList, -1);
    Click(list.left + 10, list.top + kMissionRowHeight + 3);
    ASSERT_EQ(s.selectedMission[0], 1u);
    EXPECT_EQ(s.briefingFirstLine, 0);
    ASSERT_EQ(SetupBriefingLines(s).size(), 1u);
    EXPECT_EQ(SetupBriefingLines(s)[0], "TAKE THE FORD");
    // Mission 23 has no text: the box is empty.
    Click(list.left + 10, list.top + 2 * kMissionRowHeight + 3);
    ASSERT_EQ(s.selectedMission[0], 2u);
    EXPECT_EQ(SetupBriefingText(s), nullptr);
    EXPECT_TRUE(boxEmpty());
}

TEST_F(SetupScreenTest, LeavingSavesTheSetupAndReturnsToTheMainMenu) {
    SetupScreen& s = Open(kSetupAgainstComputer);
    s.objectiveLevel = 5;
    // The main menu's title, left running: leaving finishes it.
    TitleScreen title(nullptr);
    title.done = 0;
    title.pagesDrawn = 3;
    TheTitleScreen = &title;
    ClickControl(kControlReturn, -1);
    TheTitleScreen = nullptr;
    EXPECT_EQ(s.state, kSetupLeaving2);
    EXPECT_EQ(title.done, 1u);
    EXPECT_EQ(title.pagesDrawn, 0);
    Frame();
    EXPECT_EQ(ShellScreenId, kShellMainMenu);
    EXPECT_EQ(LastSetupRecord->valid, 1);
    EXPECT_EQ(LastSetupRecord->objectiveLevel, 5u);
}

TEST_F(SetupScreenTest, PicturesOfBothKindsAndAnOpenPickList) {
    Valley("greyvale", "multi", {});
    ThreeMissions("multi");
    Open(kSetupAgainstComputer);
    Frame();
    const std::string single = SaveSurfacePicture(GuiBackSurface, "setup_against_computer");
    EXPECT_FALSE(single.empty());
    ClickControl(kControlValley, -1);
    ASSERT_TRUE(TheSetupScreen->pick.open);
    EXPECT_EQ(TheSetupScreen->pick.count, 12);
    Frame();
    EXPECT_FALSE(SaveSurfacePicture(GuiBackSurface, "setup_pick_list").empty());
    DeleteSetupScreen();
    SetupScreen& n = Open(0);
    std::strcpy(n.slots[0].chat, "Ready when you are\x01" "Meet at the ford\x01");
    Frame();
    EXPECT_FALSE(SaveSurfacePicture(GuiBackSurface, "setup_network").empty());
}

// Once every page holds the whole page, a frame copies only what changed:
// the line of a label the pointer comes onto or leaves, and the pick list
// drawn over the page, put back when it goes. A mark on a still part of
// the page stays until the page is copied whole again, and the page then
// is what the whole copy shows.
TEST_F(SetupScreenTest, AFrameCopiesOnlyWhatChanged) {
    ManualClock clock(5000);  // no tooltip: the pointer never rests a tick
    SetClock(&clock);
    struct ClockBack {
        ~ClockBack() { SetClock(nullptr); }
    } clockBack;
    ProcessMouseMessage(kWmMouseMove, 2, 2);
    SetupScreen& s = Open(kSetupAgainstComputer);
    ASSERT_NE(s.dirty, nullptr);
    Surface* back = GuiBackSurface;
    const DisplayRect mark{630, 2, 634, 6};
    SurfaceFill(back, &mark, 0x1234);
    const auto pixel = [&](int32_t x, int32_t y) { return SurfacePixels16(back)[size_t(y) * 640 + size_t(x)]; };
    const auto outsideMark = [&](const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
        int differ = 0;
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x) {
                const bool inMark = x >= mark.left && x < mark.right && y >= mark.top && y < mark.bottom;
                if (!inMark && a[size_t(y) * 640 + size_t(x)] != b[size_t(y) * 640 + size_t(x)]) ++differ;
            }
        return differ;
    };
    const auto wholeCopy = [&]() {
        s.redrawCounter = 0;
        Frame();
        return SurfacePixels16(back);
    };

    // The pointer onto the valley's line and off it again.
    const DisplayRect valley = SetupControlRect(kControlValley, -1);
    ProcessMouseMessage(kWmMouseMove, valley.left + 2, valley.top + 2);
    Frame();
    EXPECT_EQ(pixel(mark.left, mark.top), 0x1234u) << "a frame copied the page whole";
    std::vector<uint16_t> partial = SurfacePixels16(back);
    EXPECT_EQ(outsideMark(partial, wholeCopy()), 0) << "the hovered line";
    EXPECT_NE(pixel(mark.left, mark.top), 0x1234u);

    SurfaceFill(back, &mark, 0x1234);
    ProcessMouseMessage(kWmMouseMove, 2, 2);
    Frame();
    EXPECT_EQ(pixel(mark.left, mark.top), 0x1234u) << "a frame copied the page whole";
    partial = SurfacePixels16(back);
    EXPECT_EQ(outsideMark(partial, wholeCopy()), 0) << "the line left";

    // A pick list drawn over the page goes with Cancel, which changes
    // nothing: its place is put back from the work surface.
    SurfaceFill(back, &mark, 0x1234);
    ClickControl(kControlResources, -1);
    ASSERT_TRUE(s.pick.open);
    EXPECT_EQ(s.dirty->Count(FlipPageIndex), 1);
    EXPECT_EQ(pixel(mark.left, mark.top), 0x1234u);
    const uint32_t resources = s.resources;
    ClickPick(s.pick.count);
    EXPECT_FALSE(s.pick.open);
    EXPECT_EQ(s.resources, resources);
    ProcessMouseMessage(kWmMouseMove, 2, 2);
    Frame();
    partial = SurfacePixels16(back);
    EXPECT_EQ(outsideMark(partial, wholeCopy()), 0) << "the pick list's place";

    // "Goto Briefing": the mission map draws over the page; when it hands
    // back, the page comes whole again.
    ClickControl(kControlBriefing, -1);
    ASSERT_EQ(ShellScreenId, kShellMissionMap);
    const DisplayRect all{0, 0, 640, 480};
    SurfaceFill(back, &all, 0x0421);
    ShellScreenId = kShellSetup;
    Frame();
    partial = SurfacePixels16(back);
    EXPECT_EQ(outsideMark(partial, wholeCopy()), 0) << "back from the map";
    EXPECT_NE(pixel(mark.left, mark.top), 0x0421u);
}

// Every control shows its tooltip once the pointer has rested on it a tick,
// drawn over the page; none over empty backdrop or while a pick list is up.
TEST_F(SetupScreenTest, EachControlShowsItsTooltipWhenThePointerRestsOnIt) {
    ManualClock clock(5000);
    SetClock(&clock);
    struct ClockBack {
        ~ClockBack() { SetClock(nullptr); }
    } clockBack;
    Open(kSetupAgainstComputer);
    const struct {
        SetupControl control;
        int32_t slot;
        const char* text;
    } cases[] = {
        {kControlName, 0, "Name"},          {kControlTeam, 1, "Team"},
        {kControlFortClass, 2, "Fortress Class"}, {kControlFort, 3, "Fortress"},
        {kControlReady, 0, "Ready"},        {kControlPlayerType, 1, "Player Type"},
        {kControlTeamColour, 2, "Team Color"},    {kControlMission, -1, "Mission"},
        {kControlObjective, -1, "Objective"},     {kControlValley, -1, "Valley"},
        {kControlBriefing, -1, "Mission Briefing"}, {kControlResources, -1, "Resources"},
        {kControlSkill, -1, "Skill Level"}, {kControlRegeneration, -1, "Regeneration"},
        {kControlReturn, -1, "Return to Throne Room"}, {kControlPlay, -1, "Play Game"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const DisplayRect r = SetupControlRect(c.control, c.slot);
        ProcessMouseMessage(kWmMouseMove, r.left + 2, r.top + 2);
        Frame();
        EXPECT_EQ(OptionTooltip(), nullptr) << "not before the pointer rested a tick";
        clock.Advance(1);
        Frame();
        const TooltipBox* box = OptionTooltip();
        ASSERT_NE(box, nullptr);
        TooltipBox measure;
        int32_t width = 0, height = 0;
        measure.Measure(c.text, &width, &height);
        EXPECT_EQ(box->rect.right - box->rect.left, width);
        EXPECT_EQ(box->rect.bottom - box->rect.top, height);
        // The box is on the page: its framed corner is the page's pixel there.
        const std::vector<uint16_t> page = SurfacePixels16(GuiBackSurface);
        const std::vector<uint16_t> own = SurfacePixels16(box->surface);
        ASSERT_FALSE(page.empty());
        ASSERT_FALSE(own.empty());
        EXPECT_EQ(page[size_t(box->rect.top) * 640 + size_t(box->rect.left)], own[0]);
    }
    // Backdrop without a control: no tooltip.
    ProcessMouseMessage(kWmMouseMove, 2, 2);
    Frame();
    clock.Advance(1);
    Frame();
    EXPECT_EQ(OptionTooltip(), nullptr);
    // An open pick list hides them.
    ClickControl(kControlValley, -1);
    ASSERT_TRUE(TheSetupScreen->pick.open);
    const DisplayRect play = SetupControlRect(kControlPlay, -1);
    ProcessMouseMessage(kWmMouseMove, play.left + 2, play.top + 2);
    Frame();
    clock.Advance(1);
    Frame();
    EXPECT_EQ(OptionTooltip(), nullptr);
}

// A skirmish chosen by clicks: second mission, slot 3 closed, a random
// fortress for slot 2; "Play Game" enters the game with its copies.
TEST_F(SetupScreenTest, ASkirmishStartedByClicksEntersTheGameWithItsFortressCopies) {
    Fort("forts/Random/only.for", Design(DesignVersion::k12, 2, "Only"));
    SetupScreen& s = Open(kSetupAgainstComputer);
    const DisplayRect list = SetupControlRect(kControlMissionList, -1);
    Click(list.left + 10, list.top + kMissionRowHeight + 3);
    ASSERT_EQ(s.selectedMission[0], 1u);
    ClickControl(kControlPlayerType, 3);
    ClickPick(1);
    ClickControl(kControlFort, 2);
    ClickPick(2);
    ClickControl(kControlPlay, -1);
    ASSERT_EQ(ShellScreenId, kShellLeave) << BoxText();
    EXPECT_EQ(GameKind, 2);
    EXPECT_EQ(CurrentMission, 22);
    EXPECT_EQ(sounds_.keys.back(), 0);
    EXPECT_EQ(Bytes("CFD/CFF0"), Bytes("aiscript/greyvale/keep0.for"));
    EXPECT_EQ(Bytes("CFD/CFF1"), Bytes("aiscript/greyvale/keep1.for"));
    EXPECT_EQ(Bytes("CFD/CFF2"), Bytes("forts/Random/only.for"));
    EXPECT_TRUE(Bytes("CFD/CFF3").empty());
    EXPECT_EQ(Score->records[3][85], 255);
}

}  // namespace
}  // namespace velmora
