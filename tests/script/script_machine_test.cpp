#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frontend/front_end_state.h"
#include "game/game_clock.h"
#include "gameui/game_screen_gui.h"
#include "gameui/screen_interface.h"
#include "gameui/text/bitmap_font.h"
#include "script/script_references.h"
#include "script/script_neighbours.h"
#include "script_fixture.h"

namespace velmora::test {
namespace {

class ScriptMachineTest : public ScriptFixture {};

// The message font (font 0 without an interface layout) with every glyph
// and the space 7 pixels wide: 8 pixels a character.
class MessageFont {
public:
    MessageFont() : saved_(GuiFonts[0]) {
        GuiFonts[0] = BitmapFont{};
        GuiFonts[0].height = 8;
        for (int c = 32; c < 128; ++c) GuiFonts[0].glyphs[c].width = 7;
    }
    ~MessageFont() { GuiFonts[0] = saved_; }
    MessageFont(const MessageFont&) = delete;
    MessageFont& operator=(const MessageFont&) = delete;

private:
    BitmapFont saved_;
};

TEST_F(ScriptMachineTest, ConstructionGivesEachKindItsSizesAndDefaults) {
    LoadYieldingScripts();
    ScoreScreen score;
    score.localPlayer = 2;
    ScoreTeamByte(&score, 2) = 3;
    Score = &score;
    ScriptVM mission(nullptr);
    Fort* fort = AddFort();
    ScriptVM ai(fort);
    struct Row {
        ScriptVM* vm;
        int variables;
        size_t forts, objects, units, moving, texts;
        uint32_t missionFlag;
    } rows[] = {{&mission, 64, 16, 16, 16, 4, 8, 1}, {&ai, 16, 4, 4, 4, 4, 4, 0}};
    for (const Row& r : rows) {
        EXPECT_EQ(r.vm->variableCount, r.variables);
        EXPECT_EQ(r.vm->variables.size(), size_t(r.variables));
        EXPECT_EQ(r.vm->fortList.size(), r.forts);
        EXPECT_EQ(r.vm->worldObjectList.size(), r.objects);
        EXPECT_EQ(r.vm->unitList.size(), r.units);
        EXPECT_EQ(r.vm->movingObjectList.size(), r.moving);
        EXPECT_EQ(r.vm->textList.size(), r.texts);
        EXPECT_EQ(r.vm->missionFlag, r.missionFlag);
        EXPECT_EQ(r.vm->startPending, 1u);
        EXPECT_EQ(r.vm->worldObjectFilter, 5u);
        EXPECT_STREQ(r.vm->buttonLabels[3], "Button 3");
        EXPECT_STREQ(r.vm->objectiveTexts[0], "Objective 1");
        EXPECT_STREQ(r.vm->objectiveTexts[2], "Objective 3");
        EXPECT_EQ(r.vm->playerIndex, 2);
        EXPECT_EQ(r.vm->teamIndex, 3);
    }
    EXPECT_EQ(mission.image, MissionScriptImage);
    EXPECT_EQ(ai.image, AiScriptImage);
    EXPECT_EQ(ai.ownerFort, fort);
}

TEST_F(ScriptMachineTest, EachRunStartsAtThePendingEntryAndResumesAfterAYield) {
    ScriptAssembler a;
    a.Label("e0").Emit("set_i8", {Var(1), I8(10)}).Emit("yield").Emit("set_i8", {Var(1), I8(11)}).Emit("yield");
    a.Label("e1").Emit("set_i8", {Var(1), I8(20)}).Emit("yield");
    a.Entry(0, "e0").Entry(1, "e1").Entry(2, "e0");
    auto vm = Mission(a);
    RunScriptTick(vm.get());
    EXPECT_EQ(vm->variables[1], 10.0f);
    RunScriptTick(vm.get());
    EXPECT_EQ(vm->variables[1], 11.0f);
    vm->Restart(1);
    RunScriptTick(vm.get());
    EXPECT_EQ(vm->variables[1], 20.0f);
}

TEST_F(ScriptMachineTest, WaitsSleepUntilTheirTickAndRestartClearsThem) {
    ScriptAssembler a;
    a.Emit("wait_i8", {I8(0)}).Emit("inc", {Var(0)});  // a wait of 0 goes on in the same run
    a.Emit("wait_i8", {I8(3)}).Emit("inc", {Var(0)}).Emit("yield");
    auto vm = Mission(a);
    SetTick(100);
    RunScriptTick(vm.get());
    EXPECT_EQ(vm->variables[0], 1.0f);
    EXPECT_EQ(vm->wakeTick, 103u);
    SetTick(102);
    RunScriptTick(vm.get());  // the wake tick lies in the future: nothing runs
    EXPECT_EQ(vm->variables[0], 1.0f);
    SetTick(103);
    RunScriptTick(vm.get());
    EXPECT_EQ(vm->variables[0], 2.0f);

    // A restart during a wait clears it.
    vm->variables[0] = 0.0f;
    vm->Restart(0);
    RunScriptTick(vm.get());
    EXPECT_EQ(vm->variables[0], 1.0f);
    vm->Restart(0);
    EXPECT_EQ(vm->wakeTick, 0u);
    RunScriptTick(vm.get());
    EXPECT_EQ(vm->variables[0], 2.0f);
}

TEST_F(ScriptMachineTest, TheTextListAndCurrentTextAreEmptyAtEveryRun) {
    ScriptAssembler a;
    a.Label("top").Emit("if_text_empty", {Sel(1)}).Emit("inc", {Var(0)});
    a.Emit("if_text_empty", {Sel(0)}).Emit("inc", {Var(1)});
    a.Emit("text_str", {Sel(1), Str("kept?")}).Emit("text_str", {Sel(0), Str("kept?")});
    a.Emit("yield").Emit("jump", {Code("top")});
    auto vm = Mission(a);
    RunScriptTick(vm.get());
    EXPECT_STREQ(vm->textList[0], "kept?");
    RunScriptTick(vm.get());
    EXPECT_EQ(vm->variables[0], 2.0f);
    EXPECT_EQ(vm->variables[1], 2.0f);
}

TEST_F(ScriptMachineTest, TheAiCommandsReachTheFortsControlsOnLeaving) {
    ScriptAssembler a;
    a.Emit("set_i8", {Var(0x4f), I8(2)}).Emit("set_i8", {Var(0x4c), I8(1)}).Emit("yield");
    LoadAi(a);
    Fort* fort = AddFort();
    ScriptVM* ai = GiveAiMachine(fort);
    RunScriptTick(ai);
    EXPECT_EQ(fort->ai.turnInput, 2);
    EXPECT_EQ(fort->ai.thrustInput, 1);
    // They are the control bits the fortress flies by: right, forward.
    EXPECT_EQ(fort->controlBits[0], 2);
    EXPECT_EQ(fort->controlBits[1], 1);
    EXPECT_EQ(fort->ai.turnEnable, 0u);  // writing a command drops the goal it came from
}

TEST_F(ScriptMachineTest, WithoutAnInterfaceMessagesGoToThePlainRing) {
    ScriptAssembler a;
    a.Emit("yield");
    auto vm = Mission(a);
    std::string longText(300, 'x');
    ShowGameMessage(vm.get(), "first", 1);
    ShowGameMessage(vm.get(), longText.c_str(), 7);
    EXPECT_EQ(vm->messageIndex, 2);
    EXPECT_STREQ(vm->messageLines[1], "first");
    EXPECT_EQ(vm->lineColours[1], PlayerColour(1));
    EXPECT_EQ(std::strlen(vm->messageLines[2]), 255u);
    EXPECT_EQ(vm->lineColours[2], InterfaceColour(7));
    for (int i = 0; i < 15; ++i) ShowGameMessage(vm.get(), "more", 6);
    EXPECT_EQ(vm->messageIndex, 1);  // wrapped at 16
}

TEST_F(ScriptMachineTest, TheInterfaceShowsWrappedMessagesWithASeparatorAndTheOldestLinesGoFirst) {
    ScriptAssembler a;
    a.Emit("print_str", {Str("abcdefghijklmnopqrstuvwxyz")}).Emit("yield");
    auto vm = Mission(a);
    GameScreenGui screen;
    screen.infoPanelMode = 8;
    TheGameScreenGui = &screen;
    // Four lines shown, 5 characters of the message font each: the text,
    // one word wider than a line, breaks into 6 lines, more than the four
    // the layout shows.
    const MessageFont font;
    SetMessageLayout({4, 41, 10});
    TheGameClock.freezeCount = 1;  // game time stands at 1234
    TheGameClock.frozenTime = 1234;
    RunScriptTick(vm.get());
    EXPECT_EQ(screen.messagePanelShown, 1);
    EXPECT_EQ(screen.messageHideTime, 6234u);
    EXPECT_EQ(screen.goalsRedrawRequest, 1);  // the information panel is refreshed
    ASSERT_EQ(RecordedCalls().sounds.size(), 1u);
    EXPECT_EQ(RecordedCalls().sounds[0].soundClass, 196);
    // Stored: separator at 1, then lines 6..1 at 2,3,0,1,2,3: the newest
    // line is the first of the message, and its own later lines are gone.
    EXPECT_EQ(vm->messageIndex, 3);
    EXPECT_STREQ(vm->messageLines[3], "abcde");
    EXPECT_STREQ(vm->messageLines[2], "fghij");
    EXPECT_STREQ(vm->messageLines[1], "klmno");
    EXPECT_STREQ(vm->messageLines[0], "pqrst");
}

// A message is broken between its words, measured in the message font: a
// line ends before the word that would overflow it.
TEST_F(ScriptMachineTest, MessagesBreakBetweenWords) {
    ScriptAssembler a;
    a.Emit("print_str", {Str("FLY YOUR FORTRESS AROUND THE VALLEY")}).Emit("yield");
    auto vm = Mission(a);
    GameScreenGui screen;
    TheGameScreenGui = &screen;
    const MessageFont font;
    // Eleven characters of 8 pixels reach 88: ten fit a line.
    SetMessageLayout({8, 88, 10});
    RunScriptTick(vm.get());
    // Separator at 1, then the lines last first: 2..5 hold the message's
    // four lines, the newest (5) its first.
    EXPECT_EQ(vm->messageIndex, 5);
    EXPECT_STREQ(vm->messageLines[1], "----------------");
    EXPECT_STREQ(vm->messageLines[5], "FLY YOUR");
    EXPECT_STREQ(vm->messageLines[4], "FORTRESS");
    EXPECT_STREQ(vm->messageLines[3], "AROUND THE");
    EXPECT_STREQ(vm->messageLines[2], "VALLEY");
}

}  // namespace
}  // namespace velmora::test

namespace velmora::test {
namespace {

TEST_F(ScriptMachineTest, TheRingIsDrawnNewestFirstForTheMissionAndOldestFirstForAnAi) {
    LoadYieldingScripts();
    SetMessageLayout({4, 320, 12});
    std::vector<DrawnText> drawn;
    DrawnTextLog = &drawn;
    ScriptVM mission(nullptr);
    for (const char* t : {"a", "b", "c", "d", "e"}) ShowGameMessage(&mission, t, 6);  // plain ring: 16 lines
    mission.messageIndex = 1;  // the newest of the layout's four lines
    std::strcpy(mission.messageLines[0], "older");
    std::strcpy(mission.messageLines[3], "oldest");
    DrawMessageRing(&mission, 10, 100);
    ASSERT_EQ(drawn.size(), 4u);
    const char* expected[] = {"a", "older", "oldest", "b"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(drawn[size_t(i)].text, expected[i]);
        EXPECT_EQ(drawn[size_t(i)].x, 10);
        EXPECT_EQ(drawn[size_t(i)].y, 100 + 12 * i);
    }

    drawn.clear();
    Fort* fort = AddFort();
    ScriptVM ai(fort);
    ShowGameMessage(&ai, "first", 2);
    ShowGameMessage(&ai, "second", 2);
    DrawMessageRing(&ai, 0, 0);
    ASSERT_EQ(drawn.size(), 16u);
    EXPECT_EQ(drawn[14].text, "first");
    EXPECT_EQ(drawn[15].text, "second");
    EXPECT_EQ(drawn[15].colour, PlayerColour(2));
    EXPECT_EQ(drawn[15].y, 15 * 12);
    DrawnTextLog = nullptr;
}

}  // namespace
}  // namespace velmora::test
