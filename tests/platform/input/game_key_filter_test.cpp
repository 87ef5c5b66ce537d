/*
 * Sends window messages to GameKeyFilter and checks who receives them: chat, the editor queue, the
 * focused text line, the mouse position or the default window procedure. The fixture installs
 * hooks that record their calls in vectors and take their answers from plain fields. A test
 * therefore sets those fields first, sends its messages, then compares the vectors and the line's
 * text. Hooks and focus line are global state, installed before a test and withdrawn after it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "input_test_util.h"
#include "platform/input/game_key_filter.h"
#include "platform/input/text_line.h"

namespace velmora::testing {
namespace {

class GameKeyFilterTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        line_.active = 1;
        SetFocusTextLine(&line_);
        GameKeyFilterHooks hooks;
        hooks.editorQueueEnabled = [this] { return editorEnabled_; };
        hooks.pushEditorKey = [this](uint32_t key, int64_t) { editorKeys_.push_back(key); };
        hooks.chatOnKey = [this](uint64_t key, int64_t) {
            chatKeys_.push_back(int(key));
            return chatTakes_ ? 1 : 0;
        };
        hooks.chatOnChar = [this](uint64_t c, int64_t) {
            chatChars_.push_back(int(c));
            return chatTakes_ ? 1 : 0;
        };
        hooks.appMode = [this] { return appMode_; };
        hooks.modalBoxOpen = [this] { return modal_; };
        // The result 77 differs from the 1 the filter gives for a message it keeps, so a test can
        // tell from the return value alone that the default procedure answered.
        hooks.defWindowProc = [this](uint32_t message, uint64_t key, int64_t) {
            defaultCalls_.push_back({message, uint32_t(key)});
            return int64_t(77);
        };
        SetGameKeyFilterHooks(std::move(hooks));
    }
    void TearDown() override {
        // The hooks capture this and the focus pointer refers to a member, so both must be
        // withdrawn before the fixture object is destroyed.
        SetGameKeyFilterHooks({});
        SetFocusTextLine(nullptr);
        InputTest::TearDown();
    }

    TextLine line_{32, 32, 126};
    bool editorEnabled_ = false;
    bool chatTakes_ = false;
    bool modal_ = false;
    int appMode_ = kKeyFilterModeInGame;
    std::vector<uint32_t> editorKeys_;
    std::vector<int> chatKeys_, chatChars_;
    std::vector<std::pair<uint32_t, uint32_t>> defaultCalls_;
};

TEST_F(GameKeyFilterTest, F12IsNeverPassedOnOtherKeysAre) {
    EXPECT_EQ(GameKeyFilter(kWmKeyDown, 123, 0), 1);
    EXPECT_TRUE(defaultCalls_.empty());
    EXPECT_EQ(GameKeyFilter(kWmKeyDown, 36, 0), 77);
    ASSERT_EQ(defaultCalls_.size(), 1u);
    EXPECT_EQ(defaultCalls_[0].second, 36u);
    // System keys (F10, Alt combinations) are swallowed.
    EXPECT_EQ(GameKeyFilter(kWmSysKeyDown, 121, 0), 1);
    EXPECT_EQ(defaultCalls_.size(), 1u);
}

TEST_F(GameKeyFilterTest, CharactersReachTheFocusLine) {
    GameKeyFilter(kWmChar, 'h', 0);
    GameKeyFilter(kWmChar, 'i', 0);
    GameKeyFilter(kWmKeyDown, 36, 0);  // Home
    GameKeyFilter(kWmChar, '>', 0);
    // Home put the caret in front of the h, so the third character was inserted there and "hi"
    // became ">hi".
    EXPECT_STREQ(line_.Text(), ">hi");
}

TEST_F(GameKeyFilterTest, ChatTakesKeysInGameAndBuilderOnly) {
    chatTakes_ = true;
    EXPECT_EQ(GameKeyFilter(kWmChar, 'a', 0), 1);
    EXPECT_STREQ(line_.Text(), "");  // taken by the chat line
    appMode_ = kKeyFilterModeBuilder;
    EXPECT_EQ(GameKeyFilter(kWmKeyDown, 40, 0), 1);
    EXPECT_TRUE(defaultCalls_.empty());
    appMode_ = 4;  // front end: no chat
    // chatTakes_ is still true, so the mode alone keeps this character from the chat. The vectors
    // below therefore hold just the 'a' and the 40 from the earlier modes.
    GameKeyFilter(kWmChar, 'b', 0);
    EXPECT_STREQ(line_.Text(), "b");
    EXPECT_EQ(chatChars_, (std::vector<int>{'a'}));
    EXPECT_EQ(chatKeys_, (std::vector<int>{40}));
}

TEST_F(GameKeyFilterTest, EditorQueueGetsKeysPlus256AndPrintableCharacters) {
    editorEnabled_ = true;
    // The offset keeps key codes apart from characters in the shared queue: 0x41 is stored as 321,
    // while the character 'a' stays 97.
    GameKeyFilter(kWmKeyDown, 0x41, 0);
    GameKeyFilter(kWmChar, 'a', 0);
    GameKeyFilter(kWmChar, 9, 0);  // a tab is no printable character
    EXPECT_EQ(editorKeys_, (std::vector<uint32_t>{0x41 + 256, 'a'}));
}

TEST_F(GameKeyFilterTest, ModalBoxKeepsCharactersFromChatAndEditor) {
    editorEnabled_ = true;
    chatTakes_ = true;
    modal_ = true;
    // Chat and editor are both willing to take the character, so the empty vectors below are the
    // modal box's doing.
    GameKeyFilter(kWmChar, 'q', 0);
    EXPECT_TRUE(editorKeys_.empty());
    EXPECT_TRUE(chatChars_.empty());
    EXPECT_STREQ(line_.Text(), "q");
}

TEST_F(GameKeyFilterTest, ScriptedInputKeepsKeysFromChatEditorAndMouse) {
    ScriptedInput.enabled = 1;
    editorEnabled_ = true;
    chatTakes_ = true;
    GameKeyFilter(kWmKeyDown, 0x41, 0);
    GameKeyFilter(kWmChar, 'z', 0);
    EXPECT_TRUE(editorKeys_.empty());
    EXPECT_TRUE(chatKeys_.empty());
    EXPECT_TRUE(chatChars_.empty());
    EXPECT_STREQ(line_.Text(), "z");  // the focus line still gets them
    // The last argument packs y into the high 16 bits and x into the low 16, here x 10 and y 20.
    // The move is swallowed, so the position keeps the 0 from SetUp.
    EXPECT_EQ(GameKeyFilter(kWmMouseMoveMessage, 0, (20 << 16) | 10), 1);
    EXPECT_EQ(GameMousePos.x.load(), 0);
    ScriptedInput.enabled = 0;
    GameKeyFilter(kWmMouseMoveMessage, 0, (20 << 16) | 10);
    EXPECT_EQ(GameMousePos.x.load(), 10);
    EXPECT_EQ(GameMousePos.y.load(), 20);
}

}  // namespace
}  // namespace velmora::testing
