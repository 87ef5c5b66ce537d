// ChatTextBox and SetupTextField on fixture font 0 (A..Z 5 wide, space
// 12, line 8, widest glyph advance 5), and the keyboard focus they take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/text/chat_text_box.h"
#include "gui/text/setup_text_field.h"
#include "platform/input/text_line.h"
#include "platform/sound/game_sound.h"
#include "text_test_support.h"

namespace velmora {
namespace {

class TextWidgetTest : public test::TextTest {};

// Feeds the widget directly, without a TextLine. The cast keeps char(200) at 200 where char is
// signed; otherwise it would arrive as a negative code.
void Type(TextListener& w, const std::string& text) {
    for (char c : text) w.OnChar(static_cast<unsigned char>(c));
}

// Only the lines up to the cursor's; anything below is left out.
std::vector<std::string> Lines(const ChatTextBox& box) {
    std::vector<std::string> lines;
    for (int32_t i = 0; i <= box.CurrentLine(); ++i) lines.push_back(box.Line(i));
    return lines;
}

// One typing run; column is the cursor's place in the last line, counted in characters.
struct ChatCase {
    const char* name;
    int32_t width;  // of the box; 10 lines high
    std::string typed;
    std::vector<std::string> lines;
    int32_t column;
};

// In the last case the tab comes in as a character and is ignored; only as key 9 through OnKey
// does it insert blanks.
TEST_F(TextWidgetTest, ChatBoxWrapsWordsAsTheyAreTyped) {
    Start();
    // Width 60: a line may be 55 pixels (60 less the widest glyph).
    const ChatCase table[] = {
        {"short", 60, "AB CD", {"AB CD"}, 5},
        {"second word moves down", 60, "ABCDE FGHIJ", {"ABCDE ", "FGHIJ"}, 5},
        {"long word breaks where it is full", 60, "AAAAAAAAAAAAAB", {"AAAAAAAAAAAA", "AB"}, 2},
        {"a blank that wraps is dropped", 60, "ABCDEFGHIJK  X", {"ABCDEFGHIJK", " X"}, 2},
        {"outside 32..126 is ignored", 60, std::string("A\x1f\x7f\tB") + char(200), {"AB"}, 2},
    };
    for (const ChatCase& c : table) {
        ChatTextBox box(0, DisplayRect{0, 0, c.width, 80});
        Type(box, c.typed);
        EXPECT_EQ(Lines(box), c.lines) << c.name;
        EXPECT_EQ(box.Column(), c.column) << c.name;
        EXPECT_EQ(box.CursorX(), Fonts().TextWidth(box.Line(box.CurrentLine()))) << c.name;
        EXPECT_EQ(box.CursorY(), box.CurrentLine() * 8) << c.name;
    }
}

TEST_F(TextWidgetTest, ChatBoxScrollsOnItsLastLine) {
    Start();
    // 16 pixels of height at 8 a line give two lines, so the second Enter has no line to move to
    // and must push "A" out at the top.
    ChatTextBox box(0, DisplayRect{10, 20, 200, 36});  // two lines
    ASSERT_EQ(box.LineCount(), 2);
    Type(box, "A");
    box.OnKey(13);
    Type(box, "B");
    box.OnKey(13);
    Type(box, "C");
    EXPECT_EQ(box.CurrentLine(), 1);
    EXPECT_STREQ(box.Line(0), "B");
    EXPECT_STREQ(box.Line(1), "C");
    // The box's top, 20, plus one line of 8. Glyphs are 7 high, so the ink of that line ends at
    // 34.
    EXPECT_EQ(box.CursorY(), 28);
    box.Draw(surface_);
    const test::InkBounds ink = test::InkOf(surface_);
    EXPECT_EQ(ink.top, 20);
    EXPECT_EQ(ink.bottom, 34);
    box.Clear();
    EXPECT_EQ(box.CurrentLine(), 0);
    EXPECT_STREQ(box.Line(0), "");
    EXPECT_EQ(box.CursorX(), 10);
}

TEST_F(TextWidgetTest, ChatBoxKeysStepBackTabAndGoHome) {
    Start();
    ChatTextBox box(0, DisplayRect{0, 0, 200, 80});
    Type(box, "AB");
    box.OnKey(36);  // Home: the next character cuts the line there
    EXPECT_EQ(box.Column(), 0);
    box.OnKey(8);  // at column 0 of the first line: nowhere to go, the line is cut
    EXPECT_EQ(box.Column(), 0);
    EXPECT_EQ(box.CurrentLine(), 0);
    EXPECT_STREQ(box.Line(0), "");
    Type(box, "XY");
    box.OnKey(13);
    box.OnKey(8);  // at column 0 of line 1: the previous line's end, one back
    EXPECT_EQ(box.CurrentLine(), 0);
    EXPECT_STREQ(box.Line(0), "X");
    // Left removes a character just as Backspace does; it does not merely move the cursor.
    box.OnKey(37);
    EXPECT_STREQ(box.Line(0), "");
    box.OnKey(9);
    EXPECT_STREQ(box.Line(0), "    ");
    EXPECT_EQ(box.Column(), 4);
}

// Capacity counts the terminating zero, so a text is always shorter than it and a capacity of 1
// holds only the empty string.
TEST_F(TextWidgetTest, TinyCapacitiesKeepEveryStoreInside) {
    Start();
    // Widths 2, 4, 6 give capacities 1, 2, 3; every store stays inside the
    // line (the lines are exactly that long: ASan watches them).
    for (int32_t width : {2, 4, 6}) {
        ChatTextBox box(0, DisplayRect{0, 0, width, 40});
        EXPECT_EQ(box.Capacity(), width / 2);
        Type(box, "ABCDEFGHIJ KL");
        for (int32_t i = 0; i < box.LineCount(); ++i)
            EXPECT_LT(int32_t(std::string(box.Line(i)).size()), box.Capacity());
        // Nothing is compared after these keys. They are here for the stores they make: Tab
        // normally inserts four blanks, more than such a line can hold.
        box.OnKey(8);
        box.OnKey(9);
    }
    for (int32_t capacity : {1, 2, 3}) {
        // A capacity argument of 0 lets the field work it out as half its width in pixels.
        SetupTextField field(0, DisplayRect{0, 0, capacity * 2, 10}, 0, nullptr);
        EXPECT_EQ(field.Capacity(), capacity);
        Type(field, "ABCDEFG");
        EXPECT_LT(int32_t(std::string(field.Text()).size()), capacity);
        field.KeyClass(9);
        field.KeyClass(8);
    }
}

TEST_F(TextWidgetTest, FieldWithCapacity16HoldsFourteen) {
    Start();
    // The capacity is given, and 600 pixels is far wider than the text, so it is the capacity that
    // stops the typing, two characters short of 16.
    SetupTextField field(0, DisplayRect{0, 0, 600, 10}, 16, nullptr);
    Type(field, "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(field.Length(), 14);
    EXPECT_EQ(std::string(field.Text()).substr(0, 14), "ABCDEFGHIJKLMN");
    EXPECT_EQ(field.CursorX(), Fonts().TextWidth("ABCDEFGHIJKLMN"));
    Type(field, "\x01\x7f");
    EXPECT_EQ(field.Length(), 14);
}

TEST_F(TextWidgetTest, APromptThatNoLongerFitsIsNotDrawn) {
    Start();
    // Width 60: prompt and text must stay below 55 pixels. "NAME" is 20.
    SetupTextField field(0, DisplayRect{100, 100, 160, 110}, 20, "NAME");
    field.SetText("ABCDEF");  // 30: with the prompt 50
    field.Draw(surface_);
    EXPECT_EQ(test::InkOf(surface_).left, 100) << "N at the left";
    // The left edge 100, the prompt's 20 and the text's 30.
    EXPECT_EQ(field.CursorX(), 150);
    Type(field, "G");  // 35: with the prompt 55, no longer below 55
    EXPECT_EQ(field.Length(), 7);
    // The prompt no longer counts, so the cursor moves back to 100 + 35 although a letter was
    // added. The letter itself is accepted, since the text alone is still below 55.
    EXPECT_EQ(field.CursorX(), 135);
    Clear();
    field.Draw(surface_);
    const auto drawn = test::InkRows(surface_, 100, 100, 60, 7);
    Clear();
    Fonts().DrawText("ABCDEFG", surface_, 100, 100);
    EXPECT_EQ(drawn, test::InkRows(surface_, 100, 100, 60, 7));
}

// Keeps the key sounds in the order they were played and ignores the other kinds.
class RecordingSound : public GameSoundSink {
public:
    void PlaySoundAt(int, float, float, float, int) override {}
    void PlaySoundClassDefault(int) override {}
    void PlaySoundKey(int key) override { keys.push_back(key); }
    std::vector<int> keys;
};

TEST_F(TextWidgetTest, FieldKeysReportTheirClassesAndEnterGivesTheKeyboardBack) {
    Start(640, 480, 8);
    RecordingSound sound;
    SetGameSoundSink(&sound);
    TextLine line(40, 32, 126);
    // TakeFocus works on this line, so it has to be set before the field asks for the keyboard.
    SetFocusTextLine(&line);
    SetupTextField field(0, DisplayRect{0, 0, 300, 10}, 20, nullptr);
    field.TakeFocus();
    EXPECT_TRUE(field.Focused());
    EXPECT_EQ(line.GetCharListener(), &field);
    line.OnChar('A');  // the line passes characters to its listener
    EXPECT_STREQ(field.Text(), "A");
    const std::pair<int, int> table[] = {{8, kFieldKeyBackspace}, {37, kFieldKeyLeft}, {9, kFieldKeyTab},
                                         {36, kFieldKeyHome},     {20, kFieldKeyOther}, {10, kFieldKeyOther},
                                         {35, kFieldKeyOther},    {65, kFieldKeyNone}};
    for (auto [key, cls] : table) EXPECT_EQ(field.KeyClass(key), cls) << key;
    EXPECT_EQ(field.KeyClass(13), kFieldKeyEnter);
    // Enter is the only key so far that made a sound; the whole table before it added nothing to
    // the list.
    EXPECT_EQ(sound.keys, std::vector<int>{156}) << "in a game";
    EXPECT_EQ(line.GetCharListener(), nullptr);
    // Start linked the 2D layer to the address of phase_, so writing the byte is enough to change
    // the phase. The field must take the focus again because Enter gave it up.
    phase_ = kGuiPhaseFrontEndRunning;
    field.TakeFocus();
    field.KeyClass(13);
    EXPECT_EQ(sound.keys, (std::vector<int>{156, 0}));
    // The sink and the text line are locals of this test, so both are unhooked before they go out
    // of scope.
    SetGameSoundSink(nullptr);
    SetFocusTextLine(nullptr);
}

// Does nothing with its input; the test only compares its address with the line's listeners.
class Recorder : public TextListener {
public:
    void OnChar(int) override {}
    void OnKey(int) override {}
};

TEST_F(TextWidgetTest, TheKeyboardIsNeverGivenBackToAWidgetThatIsGone) {
    Start();
    TextLine line(40, 32, 126);
    SetFocusTextLine(&line);
    Recorder before;
    line.SetCharListener(&before);
    line.SetKeyListener(&before);
    {
        // Held by pointer so that it can be destroyed before second, which plain locals in one
        // scope would not allow.
        auto first = std::make_unique<ChatTextBox>(0, DisplayRect{0, 0, 100, 40});
        SetupTextField second(0, DisplayRect{0, 50, 100, 60}, 10, nullptr);
        first->TakeFocus();
        second.TakeFocus();
        EXPECT_EQ(line.GetCharListener(), &second);
        first.reset();  // gone while the second holds the keyboard
        EXPECT_EQ(line.GetCharListener(), &second);
        // second took the keyboard from first, which no longer exists, so the keyboard must go
        // past it to the listener that was there before both.
        second.ReleaseFocus();
        EXPECT_EQ(line.GetCharListener(), &before);
        EXPECT_EQ(line.GetKeyListener(), &before);
    }
    {
        // Given back out of order: the first lets go first.
        ChatTextBox first(0, DisplayRect{0, 0, 100, 40});
        SetupTextField second(0, DisplayRect{0, 50, 100, 60}, 10, nullptr);
        first.TakeFocus();
        second.TakeFocus();
        first.GiveKeyboardBack();
        EXPECT_EQ(line.GetCharListener(), &second) << "only the holder gives the keyboard back";
        // first let go while second was holding, so it must not get the keyboard back even though
        // it still exists.
        second.ReleaseFocus();
        EXPECT_EQ(line.GetCharListener(), &before);
    }
    // Checked once more after the widgets' destructors have run, as they must not disturb a
    // listener that isn't theirs.
    EXPECT_EQ(line.GetCharListener(), &before);
    SetFocusTextLine(nullptr);
}

}  // namespace
}  // namespace velmora
