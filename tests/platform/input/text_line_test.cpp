#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/text_line.h"

namespace velmora::testing {
namespace {

// An editing script: characters are typed, and these stand for keys:
// '<' Backspace, '{' Home, '}' End, '[' Left, ']' Right, '~' Delete.
struct EditCase {
    const char* name;
    uint16_t capacity;
    const char* initial;  // given with SetText(0, ...) first (null: none)
    const char* script;
    const char* text;
    uint16_t cursor;
    uint16_t last;
};

void RunScript(TextLine& line, const char* script) {
    for (const char* p = script; *p; ++p) {
        switch (*p) {
            case '<': line.OnKey(8); break;
            case '{': line.OnKey(36); break;
            case '}': line.OnKey(35); break;
            case '[': line.OnKey(37); break;
            case ']': line.OnKey(39); break;
            case '~': line.OnKey(46); break;
            default: line.OnChar(*p); break;
        }
    }
}

class TextLineEditTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(TextLineEditTest, ScriptGivesTextCursorAndLast) {
    const EditCase& c = GetParam();
    TextLine line(c.capacity, 32, 126);
    line.active = 1;
    if (c.initial) line.SetText(0, c.initial);
    RunScript(line, c.script);
    EXPECT_STREQ(line.Text(), c.text);
    EXPECT_EQ(line.Cursor(), c.cursor);
    EXPECT_EQ(line.Last(), c.last);
    EXPECT_LE(line.Cursor(), line.Top());
    EXPECT_LE(line.Last(), line.Top());
}

INSTANTIATE_TEST_SUITE_P(
    TextLine, TextLineEditTest,
    ::testing::Values(
        EditCase{"TypeTwo", 16, nullptr, "ab", "ab", 2, 1},
        EditCase{"HomeThenInsert", 16, nullptr, "ab{x", "xab", 1, 2},
        EditCase{"RightStopsOnePastTheEnd", 16, nullptr, "ab{]]]]c", "abc", 3, 2},
        EditCase{"InsertInTheMiddle", 16, nullptr, "ac[b", "abc", 2, 2},
        EditCase{"BackspaceAtEnd", 16, nullptr, "abc<", "ab", 2, 1},
        EditCase{"BackspaceInTheMiddle", 16, nullptr, "abc[<", "ac", 1, 1},
        EditCase{"BackspaceAtStartDoesNothing", 16, nullptr, "ab{<", "ab", 0, 1},
        EditCase{"DeleteAtCursor", 16, nullptr, "abc{~", "bc", 0, 1},
        EditCase{"DeleteLastCharacterLeavesEmptyLine", 16, nullptr, "a{~", "", 0, 0},
        EditCase{"EndAfterHome", 16, nullptr, "abc{}", "abc", 3, 2},
        EditCase{"OutOfRangeCharactersIgnored", 16, nullptr, "a\x7F\x1F" "b", "ab", 2, 1},
        // At the top each further character replaces the last one; last and
        // cursor stay where they were.
        EditCase{"TopReachedOverwritesTheLast", 4, nullptr, "abcdef", "abcf", 3, 2},
        EditCase{"InsertPushesTheLastCharacterOut", 4, nullptr, "abcd{x", "xabc", 1, 3},
        EditCase{"SetTextThenType", 16, "hello", "!", "hello!", 6, 5},
        // An empty SetText leaves last 0 (not 0xFFFF), so Delete and typing
        // stay inside the line.
        EditCase{"EmptySetTextThenDelete", 8, "", "~~", "", 0, 0},
        EditCase{"EmptySetTextThenType", 8, "", "xy", "xy", 2, 1},
        EditCase{"EmptySetTextThenBackspaceAndEnd", 8, "", "<}]z", "z", 1, 0},
        EditCase{"EmptyLineDeleteRepeated", 4, nullptr, "~~~~<<", "", 0, 0}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST(TextLineTest, SetTextPositionsTheCursor) {
    TextLine line(8, 32, 126);
    line.SetText(0, "abcde");
    EXPECT_EQ(line.Cursor(), 5);
    EXPECT_EQ(line.Last(), 4);
    line.SetText(8, "zz");  // beyond top (7): nothing changes
    EXPECT_STREQ(line.Text(), "abcde");
    EXPECT_EQ(line.Cursor(), 5);
    line.SetText(0, "0123456789");  // cut at the top, cursor held there
    EXPECT_STREQ(line.Text(), "01234567");
    EXPECT_EQ(line.Cursor(), 7);
    EXPECT_EQ(line.Last(), 7);
    line.SetText(0, "");
    EXPECT_STREQ(line.Text(), "");
    EXPECT_EQ(line.Last(), 0);
    EXPECT_EQ(line.Cursor(), 0);
}

TEST(TextLineTest, SetMaxLengthLowersTopLastAndCursor) {
    TextLine line(16, 32, 126);
    line.active = 1;
    line.SetText(0, "abcdefgh");
    line.SetMaxLength(3);
    EXPECT_EQ(line.Top(), 3);
    EXPECT_STREQ(line.Text(), "abcd");
    EXPECT_EQ(line.Last(), 3);
    EXPECT_EQ(line.Cursor(), 3);
    line.SetMaxLength(100);
    EXPECT_EQ(line.Top(), 15);
}

// Characters cut off by a lower maximum stay in the buffer past the new end;
// removing a character must not pull them back in front of the terminator.
TEST(TextLineTest, RemovalAfterALowerMaximumKeepsTheCutTextOut) {
    struct Case {
        int key;
        const char* text;
    };
    for (const Case& c : {Case{8, "abdz"}, Case{46, "abdz"}}) {
        TextLine line(8, 32, 126);
        line.active = 1;
        line.SetText(0, "abcdefgh");
        line.SetMaxLength(3);
        ASSERT_STREQ(line.Text(), "abcd");
        if (c.key == 46) line.OnKey(37);  // Delete removes the character at the cursor
        line.OnKey(c.key);                // "abd"
        EXPECT_STREQ(line.Text(), "abd") << c.key;
        line.OnKey(35);  // End: cursor at the top
        ASSERT_EQ(line.Cursor(), line.Top());
        line.OnChar('z');
        EXPECT_STREQ(line.Text(), c.text) << c.key;
        EXPECT_LE(std::string(line.Text()).size(), size_t(line.Top()) + 1);
    }
}

class Recorder : public TextListener {
public:
    void OnChar(int c) override { chars.push_back(c); }
    void OnKey(int k) override { keys.push_back(k); }
    std::vector<int> chars, keys;
};

TEST(TextLineTest, ListenersGetEverythingFirstAndInactiveLineStaysUnchanged) {
    TextLine line(8, 32, 126);
    Recorder recorder;
    line.SetCharListener(&recorder);
    line.SetKeyListener(&recorder);
    line.OnChar('a');
    line.OnChar(5);
    line.OnKey(36);
    EXPECT_EQ(recorder.chars, (std::vector<int>{'a', 5}));
    EXPECT_EQ(recorder.keys, (std::vector<int>{36}));
    EXPECT_STREQ(line.Text(), "");
    EXPECT_FALSE(line.Changed());
    line.active = 1;
    line.OnChar(5);  // outside the range: ignored by the line, but changed is set
    EXPECT_STREQ(line.Text(), "");
    EXPECT_TRUE(line.Changed());
    line.Clear();
    EXPECT_FALSE(line.Changed());
}

TEST(TextLineTest, ZeroCapacityStillHoldsOneCharacter) {
    TextLine line(0, 32, 126);
    line.active = 1;
    line.SetText(0, "");
    RunScript(line, "ab~<");
    EXPECT_EQ(line.Top(), 0);
    EXPECT_LE(line.Cursor(), 0);
}

}  // namespace
}  // namespace velmora::testing
