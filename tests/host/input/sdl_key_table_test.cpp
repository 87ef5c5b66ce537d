/*
 * Checks TranslateSdlKey, which turns an SDL scancode and the Num Lock state into a Windows
 * virtual key, a scan code and an extended bit, against fixed tables of expected values. A
 * parameterized suite runs a short list of named cases, one test for each. Two plain tests then
 * loop over larger tables: one covers the whole keyboard with Num Lock on and, for keys outside
 * the keypad numbers, off as well, and the other covers the keypad numbers with Num Lock off. The
 * tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <iterator>
#include <string>

#include "host/input/sdl_key_table.h"

namespace velmora::testing {
namespace {

// One named translation: the first and third fields are the input, the last three the expected
// result. The initializers below are positional, so reordering the fields would silently change
// what each case means or stop it compiling.
struct KeyCase {
    // Becomes the last part of the test's name, so it must be unique within the suite and hold
    // only characters GoogleTest accepts there, such as letters and digits.
    const char* name;
    SDL_Scancode scancode;
    // Matters for the keypad numbers: the same KP_7 key is expected as 0x67 with it on and as 36
    // with it off.
    bool numLock;
    uint8_t virtualKey;
    // The Windows side's number, not to be confused with the SDL scancode above, whose name
    // differs only in one capital.
    uint8_t scanCode;
    // Kept apart from the scan code because that is a single byte. It is all that separates keys
    // sharing both numbers: left and right Ctrl are both 17 and 0x1D, and only the right one is
    // extended.
    bool extended;
};

class SdlKeyTableTest : public ::testing::TestWithParam<KeyCase> {};

// Runs once for each KeyCase listed in the instantiation below.
TEST_P(SdlKeyTableTest, TranslatesToWindowsNumbering) {
    const KeyCase& c = GetParam();
    const HostKeyCode code = TranslateSdlKey(c.scancode, c.numLock);
    // These are EXPECT checks, so one wrong field doesn't hide the other two, and a failure shows
    // the whole mismatch.
    EXPECT_EQ(code.virtualKey, c.virtualKey);
    EXPECT_EQ(code.scanCode, c.scanCode);
    EXPECT_EQ(code.extended, c.extended);
}

// The cases favour keys that are easily mixed up: left and right modifiers, the two Enter keys,
// and keypad 7 in both Num Lock states. Virtual keys are written partly in decimal, so Escape's 27
// is the 0x1B of the full table. The last case fixes the result for an unknown key as zeros with
// no extended bit. The function at the end names each test after its case instead of its index.
INSTANTIATE_TEST_SUITE_P(
    Keys, SdlKeyTableTest,
    ::testing::Values(
        KeyCase{"LetterA", SDL_SCANCODE_A, true, 0x41, 0x1E, false},
        KeyCase{"Digit0", SDL_SCANCODE_0, true, 0x30, 0x0B, false},
        KeyCase{"Escape", SDL_SCANCODE_ESCAPE, true, 27, 0x01, false},
        KeyCase{"MainEnter", SDL_SCANCODE_RETURN, true, 13, 0x1C, false},
        KeyCase{"KeypadEnter", SDL_SCANCODE_KP_ENTER, true, 13, 0x1C, true},
        KeyCase{"LeftShift", SDL_SCANCODE_LSHIFT, true, 16, 0x2A, false},
        KeyCase{"RightShift", SDL_SCANCODE_RSHIFT, true, 16, 0x36, false},
        KeyCase{"LeftCtrl", SDL_SCANCODE_LCTRL, true, 17, 0x1D, false},
        KeyCase{"RightCtrl", SDL_SCANCODE_RCTRL, true, 17, 0x1D, true},
        KeyCase{"LeftAlt", SDL_SCANCODE_LALT, true, 18, 0x38, false},
        KeyCase{"RightAlt", SDL_SCANCODE_RALT, true, 18, 0x38, true},
        KeyCase{"F12", SDL_SCANCODE_F12, true, 123, 0x58, false},
        KeyCase{"F10", SDL_SCANCODE_F10, true, 121, 0x44, false},
        KeyCase{"ArrowLeft", SDL_SCANCODE_LEFT, true, 37, 0x4B, true},
        KeyCase{"Delete", SDL_SCANCODE_DELETE, true, 46, 0x53, true},
        KeyCase{"Keypad7NumLock", SDL_SCANCODE_KP_7, true, 0x67, 0x47, false},
        KeyCase{"Keypad7NoNumLock", SDL_SCANCODE_KP_7, false, 36, 0x47, false},
        KeyCase{"KeypadDivide", SDL_SCANCODE_KP_DIVIDE, true, 0x6F, 0x35, true},
        KeyCase{"Space", SDL_SCANCODE_SPACE, true, 32, 0x39, false},
        KeyCase{"Semicolon", SDL_SCANCODE_SEMICOLON, true, 0xBA, 0x27, false},
        KeyCase{"Unknown", SDL_SCANCODE_UNKNOWN, true, 0, 0, false}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// Every key of a standard 105-key PC keyboard, by its SDL (USB position)
// scancode: the Windows virtual key, set-1 scan code and extended bit a
// Windows key message carries for it (US layout, Num Lock on).
struct FullRow {
    SDL_Scancode scancode;
    uint8_t virtualKey;
    uint8_t scanCode;
    // Also needed to tell rows apart: Home and keypad 7 share scan code 0x47, but only Home is
    // extended.
    bool extended;
};

// The order of rows doesn't matter to the test, but their number and their distinctness do: it
// expects exactly 105 rows with no two alike in virtual key, scan code and extended bit.
constexpr FullRow kStandardKeyboard[] = {
    // Main block, letters row by row.
    {SDL_SCANCODE_ESCAPE, 0x1B, 0x01, false},
    {SDL_SCANCODE_GRAVE, 0xC0, 0x29, false},
    {SDL_SCANCODE_1, 0x31, 0x02, false}, {SDL_SCANCODE_2, 0x32, 0x03, false},
    {SDL_SCANCODE_3, 0x33, 0x04, false}, {SDL_SCANCODE_4, 0x34, 0x05, false},
    {SDL_SCANCODE_5, 0x35, 0x06, false}, {SDL_SCANCODE_6, 0x36, 0x07, false},
    {SDL_SCANCODE_7, 0x37, 0x08, false}, {SDL_SCANCODE_8, 0x38, 0x09, false},
    {SDL_SCANCODE_9, 0x39, 0x0A, false}, {SDL_SCANCODE_0, 0x30, 0x0B, false},
    {SDL_SCANCODE_MINUS, 0xBD, 0x0C, false}, {SDL_SCANCODE_EQUALS, 0xBB, 0x0D, false},
    {SDL_SCANCODE_BACKSPACE, 0x08, 0x0E, false},
    {SDL_SCANCODE_TAB, 0x09, 0x0F, false},
    {SDL_SCANCODE_Q, 0x51, 0x10, false}, {SDL_SCANCODE_W, 0x57, 0x11, false},
    {SDL_SCANCODE_E, 0x45, 0x12, false}, {SDL_SCANCODE_R, 0x52, 0x13, false},
    {SDL_SCANCODE_T, 0x54, 0x14, false}, {SDL_SCANCODE_Y, 0x59, 0x15, false},
    {SDL_SCANCODE_U, 0x55, 0x16, false}, {SDL_SCANCODE_I, 0x49, 0x17, false},
    {SDL_SCANCODE_O, 0x4F, 0x18, false}, {SDL_SCANCODE_P, 0x50, 0x19, false},
    {SDL_SCANCODE_LEFTBRACKET, 0xDB, 0x1A, false}, {SDL_SCANCODE_RIGHTBRACKET, 0xDD, 0x1B, false},
    {SDL_SCANCODE_RETURN, 0x0D, 0x1C, false},
    {SDL_SCANCODE_CAPSLOCK, 0x14, 0x3A, false},
    {SDL_SCANCODE_A, 0x41, 0x1E, false}, {SDL_SCANCODE_S, 0x53, 0x1F, false},
    {SDL_SCANCODE_D, 0x44, 0x20, false}, {SDL_SCANCODE_F, 0x46, 0x21, false},
    {SDL_SCANCODE_G, 0x47, 0x22, false}, {SDL_SCANCODE_H, 0x48, 0x23, false},
    {SDL_SCANCODE_J, 0x4A, 0x24, false}, {SDL_SCANCODE_K, 0x4B, 0x25, false},
    {SDL_SCANCODE_L, 0x4C, 0x26, false}, {SDL_SCANCODE_SEMICOLON, 0xBA, 0x27, false},
    {SDL_SCANCODE_APOSTROPHE, 0xDE, 0x28, false}, {SDL_SCANCODE_BACKSLASH, 0xDC, 0x2B, false},
    {SDL_SCANCODE_LSHIFT, 0x10, 0x2A, false}, {SDL_SCANCODE_NONUSBACKSLASH, 0xE2, 0x56, false},
    {SDL_SCANCODE_Z, 0x5A, 0x2C, false}, {SDL_SCANCODE_X, 0x58, 0x2D, false},
    {SDL_SCANCODE_C, 0x43, 0x2E, false}, {SDL_SCANCODE_V, 0x56, 0x2F, false},
    {SDL_SCANCODE_B, 0x42, 0x30, false}, {SDL_SCANCODE_N, 0x4E, 0x31, false},
    {SDL_SCANCODE_M, 0x4D, 0x32, false}, {SDL_SCANCODE_COMMA, 0xBC, 0x33, false},
    {SDL_SCANCODE_PERIOD, 0xBE, 0x34, false}, {SDL_SCANCODE_SLASH, 0xBF, 0x35, false},
    {SDL_SCANCODE_RSHIFT, 0x10, 0x36, false},
    {SDL_SCANCODE_LCTRL, 0x11, 0x1D, false}, {SDL_SCANCODE_LGUI, 0x5B, 0x5B, true},
    {SDL_SCANCODE_LALT, 0x12, 0x38, false}, {SDL_SCANCODE_SPACE, 0x20, 0x39, false},
    {SDL_SCANCODE_RALT, 0x12, 0x38, true}, {SDL_SCANCODE_RGUI, 0x5C, 0x5C, true},
    {SDL_SCANCODE_APPLICATION, 0x5D, 0x5D, true}, {SDL_SCANCODE_RCTRL, 0x11, 0x1D, true},
    // Function row.
    {SDL_SCANCODE_F1, 0x70, 0x3B, false}, {SDL_SCANCODE_F2, 0x71, 0x3C, false},
    {SDL_SCANCODE_F3, 0x72, 0x3D, false}, {SDL_SCANCODE_F4, 0x73, 0x3E, false},
    {SDL_SCANCODE_F5, 0x74, 0x3F, false}, {SDL_SCANCODE_F6, 0x75, 0x40, false},
    {SDL_SCANCODE_F7, 0x76, 0x41, false}, {SDL_SCANCODE_F8, 0x77, 0x42, false},
    {SDL_SCANCODE_F9, 0x78, 0x43, false}, {SDL_SCANCODE_F10, 0x79, 0x44, false},
    {SDL_SCANCODE_F11, 0x7A, 0x57, false}, {SDL_SCANCODE_F12, 0x7B, 0x58, false},
    {SDL_SCANCODE_PRINTSCREEN, 0x2C, 0x37, true}, {SDL_SCANCODE_SCROLLLOCK, 0x91, 0x46, false},
    {SDL_SCANCODE_PAUSE, 0x13, 0x45, false},
    // Editing and cursor block.
    {SDL_SCANCODE_INSERT, 0x2D, 0x52, true}, {SDL_SCANCODE_HOME, 0x24, 0x47, true},
    {SDL_SCANCODE_PAGEUP, 0x21, 0x49, true}, {SDL_SCANCODE_DELETE, 0x2E, 0x53, true},
    {SDL_SCANCODE_END, 0x23, 0x4F, true}, {SDL_SCANCODE_PAGEDOWN, 0x22, 0x51, true},
    {SDL_SCANCODE_UP, 0x26, 0x48, true}, {SDL_SCANCODE_LEFT, 0x25, 0x4B, true},
    {SDL_SCANCODE_DOWN, 0x28, 0x50, true}, {SDL_SCANCODE_RIGHT, 0x27, 0x4D, true},
    // Numeric keypad (Num Lock on).
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x90, 0x45, true}, {SDL_SCANCODE_KP_DIVIDE, 0x6F, 0x35, true},
    {SDL_SCANCODE_KP_MULTIPLY, 0x6A, 0x37, false}, {SDL_SCANCODE_KP_MINUS, 0x6D, 0x4A, false},
    {SDL_SCANCODE_KP_7, 0x67, 0x47, false}, {SDL_SCANCODE_KP_8, 0x68, 0x48, false},
    {SDL_SCANCODE_KP_9, 0x69, 0x49, false}, {SDL_SCANCODE_KP_PLUS, 0x6B, 0x4E, false},
    {SDL_SCANCODE_KP_4, 0x64, 0x4B, false}, {SDL_SCANCODE_KP_5, 0x65, 0x4C, false},
    {SDL_SCANCODE_KP_6, 0x66, 0x4D, false}, {SDL_SCANCODE_KP_1, 0x61, 0x4F, false},
    {SDL_SCANCODE_KP_2, 0x62, 0x50, false}, {SDL_SCANCODE_KP_3, 0x63, 0x51, false},
    {SDL_SCANCODE_KP_ENTER, 0x0D, 0x1C, true}, {SDL_SCANCODE_KP_0, 0x60, 0x52, false},
    {SDL_SCANCODE_KP_PERIOD, 0x6E, 0x53, false},
};

TEST(SdlKeyTableFullTest, EveryKeyOfAStandardKeyboard) {
    // Catches a row lost or added in an edit. A row pasted twice in place of another would keep
    // the count, but the pairwise comparison at the end would find it.
    EXPECT_EQ(std::size(kStandardKeyboard), 105u);
    for (const FullRow& row : kStandardKeyboard) {
        const HostKeyCode code = TranslateSdlKey(row.scancode, true);
        // Adds the key's name to any failure in the rest of this pass, including the Num Lock off
        // checks, since the rows themselves carry no name.
        SCOPED_TRACE(SDL_GetScancodeName(row.scancode));
        EXPECT_EQ(code.virtualKey, row.virtualKey);
        EXPECT_EQ(code.scanCode, row.scanCode);
        EXPECT_EQ(code.extended, row.extended);
        // Num Lock changes only the keypad digits and its decimal point.
        const bool keypadNumber = (row.scancode >= SDL_SCANCODE_KP_1 && row.scancode <= SDL_SCANCODE_KP_0) ||
                                  row.scancode == SDL_SCANCODE_KP_PERIOD;
        // The range test above works because SDL numbers the keypad digits 1 to 9 and then 0,
        // making KP_0 the upper end. The eleven keys left out here have their own expectations in
        // KeypadWithoutNumLock.
        if (!keypadNumber) {
            const HostKeyCode off = TranslateSdlKey(row.scancode, false);
            EXPECT_EQ(off.virtualKey, row.virtualKey);
            EXPECT_EQ(off.scanCode, row.scanCode);
            EXPECT_EQ(off.extended, row.extended);
        }
    }
    // No two keys give the same message.
    for (size_t i = 0; i < std::size(kStandardKeyboard); ++i) {
        // Starting after i compares each pair once and never a row with itself.
        for (size_t j = i + 1; j < std::size(kStandardKeyboard); ++j) {
            const FullRow& a = kStandardKeyboard[i];
            const FullRow& b = kStandardKeyboard[j];
            // This compares the expected rows, not fresh translations; it speaks for
            // TranslateSdlKey only together with the checks above, which tie its results to these
            // rows. Sharing two of the three values is allowed: both Enter keys have 0x0D and 0x1C
            // and differ in the extended bit, while the Shift keys share 0x10 and differ in scan
            // code.
            EXPECT_FALSE(a.virtualKey == b.virtualKey && a.scanCode == b.scanCode && a.extended == b.extended)
                << SDL_GetScancodeName(a.scancode) << " / " << SDL_GetScancodeName(b.scancode);
        }
    }
}

// With Num Lock off the keypad keys are the cursor-block keys without the
// extended bit, and keypad 5 is Clear.
TEST(SdlKeyTableFullTest, KeypadWithoutNumLock) {
    // Has no extended field because the expected bit is false for every row.
    struct Row {
        SDL_Scancode scancode;
        uint8_t virtualKey;
        uint8_t scanCode;
    };
    // The scan codes equal those in kStandardKeyboard for the same keys; only the virtual key
    // moves with Num Lock. Keypad 7 keeps 0x47 while its virtual key goes from 0x67 to 0x24, the
    // one Home has.
    constexpr Row kRows[] = {
        {SDL_SCANCODE_KP_7, 0x24, 0x47}, {SDL_SCANCODE_KP_8, 0x26, 0x48}, {SDL_SCANCODE_KP_9, 0x21, 0x49},
        {SDL_SCANCODE_KP_4, 0x25, 0x4B}, {SDL_SCANCODE_KP_5, 0x0C, 0x4C}, {SDL_SCANCODE_KP_6, 0x27, 0x4D},
        {SDL_SCANCODE_KP_1, 0x23, 0x4F}, {SDL_SCANCODE_KP_2, 0x28, 0x50}, {SDL_SCANCODE_KP_3, 0x22, 0x51},
        {SDL_SCANCODE_KP_0, 0x2D, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x2E, 0x53},
    };
    for (const Row& row : kRows) {
        const HostKeyCode code = TranslateSdlKey(row.scancode, false);
        SCOPED_TRACE(SDL_GetScancodeName(row.scancode));
        EXPECT_EQ(code.virtualKey, row.virtualKey);
        EXPECT_EQ(code.scanCode, row.scanCode);
        // Without this, keypad 7 could pass as Home and the keypad's decimal point as Delete,
        // since their other two numbers are the same.
        EXPECT_FALSE(code.extended);
    }
}

}  // namespace
}  // namespace velmora::testing
