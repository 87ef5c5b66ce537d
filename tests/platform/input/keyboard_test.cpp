#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_test_util.h"

namespace velmora::testing {
namespace {

constexpr uint8_t kKeyA = 0x41;

// One pass: the snapshot, then the events that arrive in the pass ('d'
// down, 'r' auto-repeat down, 'u' up), then what key A answers.
struct Pass {
    std::string events;
    bool pressed;
    bool released;
    bool held;  // GetKeyInfo's state (previous frame's table) non-zero
};

struct SequenceCase {
    const char* name;
    std::vector<Pass> passes;
};

class KeySequenceTest : public InputTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(KeySequenceTest, AnswersEveryPass) {
    int index = 0;
    for (const Pass& pass : GetParam().passes) {
        Frame();
        for (char e : pass.events) {
            if (e == 'd') KeyDown(kKeyA, 0x1E);
            if (e == 'r') KeyEvent(kKeyA, false, 0x1E, false, true);
            if (e == 'u') KeyUp(kKeyA, 0x1E);
        }
        uint8_t state = 0, pressed = 0, released = 0;
        GetKeyInfo(kKeyA, &state, &pressed, &released);
        EXPECT_EQ(pressed, pass.pressed ? 1 : 0) << "pass " << index;
        EXPECT_EQ(released, pass.released ? 1 : 0) << "pass " << index;
        EXPECT_EQ(state != 0, pass.held) << "pass " << index;
        ++index;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keyboard, KeySequenceTest,
    ::testing::Values(
        // Down and up within one pass: pressed and released in that frame,
        // released again in the next.
        SequenceCase{"TapInOnePass", {{"du", true, true, false}, {"", false, true, true}, {"", false, false, false}}},
        // Held over frames, auto-repeat included: pressed only in the first;
        // released in the frame it goes up and in the next.
        SequenceCase{"HeldWithRepeat",
                     {{"d", true, false, false},
                      {"r", false, false, true},
                      {"r", false, false, true},
                      {"u", false, true, true},
                      {"", false, true, true},
                      {"", false, false, false}}},
        // Released and pressed again within one pass: a new press.
        SequenceCase{"ReleaseAndPressAgain",
                     {{"d", true, false, false}, {"ud", false, true, true}, {"", true, false, true}, {"", false, false, true}}},
        SequenceCase{"NothingHappens", {{"", false, false, false}, {"", false, false, false}}}),
    [](const ::testing::TestParamInfo<SequenceCase>& info) { return std::string(info.param.name); });

// Derived codes: every ring pair of one key-down, in order.
struct DerivedCase {
    const char* name;
    uint8_t key;
    uint8_t scan;
    bool extended;
    std::vector<std::pair<uint8_t, uint8_t>> pairs;
};

class DerivedCodeTest : public InputTest, public ::testing::WithParamInterface<DerivedCase> {};

TEST_P(DerivedCodeTest, RingAndTables) {
    const DerivedCase& c = GetParam();
    KeyDown(c.key, c.scan, c.extended);
    for (const auto& [key, flags] : c.pairs) {
        uint8_t k = 0, f = 0;
        ASSERT_TRUE(PopKeyEvent(&k, &f));
        EXPECT_EQ(k, key);
        EXPECT_EQ(f, flags);
        EXPECT_EQ(KeyHeld[key], flags);
    }
    uint8_t k = 1, f = 1;
    EXPECT_FALSE(PopKeyEvent(&k, &f));
    KeyUp(c.key, c.scan, c.extended);
    for (const auto& pair : c.pairs) {
        EXPECT_EQ(KeyHeld[pair.first], 0);
        EXPECT_EQ(KeyReleased[pair.first], 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keyboard, DerivedCodeTest,
    ::testing::Values(
        DerivedCase{"LeftShift", 16, 0x2A, false, {{16, 0x01}, {160, 0x81}}},
        DerivedCase{"RightShift", 16, 0x36, false, {{16, 0x01}, {161, 0x81}}},
        DerivedCase{"LeftCtrl", 17, 0x1D, false, {{17, 0x01}, {162, 0x21}}},
        DerivedCase{"RightCtrl", 17, 0x1D, true, {{17, 0x01}, {163, 0x21}}},
        DerivedCase{"LeftAlt", 18, 0x38, false, {{18, 0x01}, {164, 0x41}}},
        DerivedCase{"RightAlt", 18, 0x38, true, {{18, 0x01}, {165, 0x41}}},
        DerivedCase{"KeypadEnter", 13, 0x1C, true, {{13, 0x01}, {95, 0x01}}},
        DerivedCase{"MainEnter", 13, 0x1C, false, {{13, 0x01}}},
        DerivedCase{"PlainKey", 0x41, 0x1E, false, {{0x41, 0x01}}}),
    [](const ::testing::TestParamInfo<DerivedCase>& info) { return std::string(info.param.name); });

TEST_F(InputTest, ModifierFlagsComeFromHeldModifiers) {
    KeyDown(17, 0x1D);  // Ctrl
    KeyDown(16, 0x2A);  // Shift
    while (PopKeyEvent(nullptr, nullptr)) {
    }
    KeyDown(kKeyA, 0x1E);
    uint8_t key = 0, flags = 0;
    ASSERT_TRUE(PopKeyEvent(&key, &flags));
    EXPECT_EQ(key, kKeyA);
    EXPECT_EQ(flags, 0x01 | 0x20 | 0x80);
    KeyUp(16, 0x2A);
    KeyDown(0x42, 0x30);
    ASSERT_TRUE(PopKeyEvent(&key, &flags));
    EXPECT_EQ(flags, 0x01 | 0x20);
}

TEST_F(InputTest, RingKeeps127PairsAndDropsTheRest) {
    Frame();
    for (int i = 0; i < 127; ++i) KeyDown(uint8_t(0x41 + i % 26), 0x1E);
    // The ring is full: a further down (of a key not seen before) reaches
    // the tables but not the ring.
    KeyDown(0x70, 0x3B);  // F1
    EXPECT_EQ(KeyHeld[0x70], 0x01);
    EXPECT_EQ(KeyThisFrame[0x70], 0x01);
    EXPECT_TRUE(IsKeyPressed(0x70));
    int count = 0;
    uint8_t key = 0, flags = 0;
    while (PopKeyEvent(&key, &flags)) {
        EXPECT_EQ(key, uint8_t(0x41 + count % 26)) << count;
        EXPECT_EQ(flags, 0x01);
        ++count;
    }
    EXPECT_EQ(count, 127);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(flags, 0);
    // Emptied, the ring takes pairs again, across its wrap.
    KeyDown(0x5A, 0x2C);
    ASSERT_TRUE(PopKeyEvent(&key, &flags));
    EXPECT_EQ(key, 0x5A);
    EXPECT_FALSE(PopKeyEvent(&key, &flags));
}

TEST_F(InputTest, PopKeyEventOnEmptyRingGivesZeros) {
    uint8_t key = 7, flags = 7;
    EXPECT_FALSE(PopKeyEvent(&key, &flags));
    EXPECT_EQ(key, 0);
    EXPECT_EQ(flags, 0);
}

TEST_F(InputTest, ClearKeyForgetsAPressUntilTheNextDown) {
    Frame();
    KeyDown(kKeyA, 0x1E);
    ASSERT_TRUE(IsKeyPressed(kKeyA));
    EXPECT_EQ(ClearKey(kKeyA), kKeyA);
    EXPECT_FALSE(IsKeyPressed(kKeyA));
    EXPECT_FALSE(IsKeyReleased(kKeyA));
    // Still held physically: nothing in the following frames.
    for (int i = 0; i < 3; ++i) {
        Frame();
        EXPECT_FALSE(IsKeyPressed(kKeyA));
        EXPECT_FALSE(IsKeyReleased(kKeyA));
    }
    // The next down (an auto-repeat) is a press again.
    KeyEvent(kKeyA, false, 0x1E, false, true);
    EXPECT_TRUE(IsKeyPressed(kKeyA));
}

TEST_F(InputTest, OnlyTheFirstReaderOfAPassTakesTheSnapshot) {
    SnapshotKeyboard(*mainKeys_);
    KeyDown(kKeyA, 0x1E);
    EXPECT_TRUE(IsKeyPressed(kKeyA));
    // The other reader in the same pass sees the same answers.
    SnapshotKeyboard(*otherKeys_);
    EXPECT_TRUE(IsKeyPressed(kKeyA));
    // In a pass where the main loop did not snapshot, the other reader does.
    SnapshotKeyboard(*otherKeys_);
    EXPECT_FALSE(IsKeyPressed(kKeyA));
    // The main loop's next call does not roll the frame again: the release
    // since then stays in the table.
    KeyUp(kKeyA, 0x1E);
    SnapshotKeyboard(*mainKeys_);
    EXPECT_EQ(KeyReleased[kKeyA], 1);
    // Its call after that does.
    SnapshotKeyboard(*mainKeys_);
    EXPECT_EQ(KeyReleased[kKeyA], 0);
    EXPECT_EQ(KeyPrevReleased[kKeyA], 1);
}

TEST_F(InputTest, ModifierKeysUpdateTheMouseModifiers) {
    Frame();
    KeyDown(16, 0x2A);
    EXPECT_EQ(GetMouseModifiers(), 0x01);
    Frame();  // the modifiers read the previous-frame table
    KeyDown(18, 0x38);
    EXPECT_EQ(GetMouseModifiers(), 0x81);
    Frame();
    KeyUp(16, 0x2A);
    EXPECT_EQ(GetMouseModifiers(), 0xC1);
}

TEST_F(InputTest, HookIsRemovedWithTheLastReader) {
    EXPECT_TRUE(KeyboardHookInstalled());
    otherKeys_.reset();
    EXPECT_TRUE(KeyboardHookInstalled());
    mainKeys_.reset();
    EXPECT_FALSE(KeyboardHookInstalled());
    KeyDown(kKeyA, 0x1E);
    EXPECT_EQ(KeyHeld[kKeyA], 0);
    mainKeys_ = std::make_unique<KeyboardReader>();
    otherKeys_ = std::make_unique<KeyboardReader>();
}

// Mouse buttons as keys 1, 2, 4.
TEST_F(InputTest, MouseButtonIsPressedWhenHeldOrClicked) {
    ProcessMouseMessage(kWmLeftButtonDown, 5, 5);
    Frame();
    EXPECT_TRUE(IsKeyPressed(kVkLeftButton));
    Frame();
    EXPECT_FALSE(IsKeyPressed(kVkLeftButton));
    EXPECT_NE(KeyThisFrame[kVkLeftButton], 0);
    ProcessMouseMessage(kWmLeftButtonUp, 5, 5);
    Frame();  // the release record comes from the mouse snapshot of the previous pass
    Frame();
    EXPECT_TRUE(IsKeyReleased(kVkLeftButton));
    // A click and release between two passes: pressed though not held.
    ProcessMouseMessage(kWmRightButtonDown, 1, 1);
    ProcessMouseMessage(kWmRightButtonUp, 1, 1);
    Frame();
    Frame();
    EXPECT_EQ(KeyHeld[kVkRightButton], 0);
    EXPECT_TRUE(IsKeyPressed(kVkRightButton));
}

}  // namespace
}  // namespace velmora::testing
