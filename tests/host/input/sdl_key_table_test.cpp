#include <gtest/gtest.h>

#include <string>

#include "host/input/sdl_key_table.h"

namespace velmora::testing {
namespace {

struct KeyCase {
    const char* name;
    SDL_Scancode scancode;
    bool numLock;
    uint8_t virtualKey;
    uint8_t scanCode;
    bool extended;
};

class SdlKeyTableTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SdlKeyTableTest, TranslatesToWindowsNumbering) {
    const KeyCase& c = GetParam();
    const HostKeyCode code = TranslateSdlKey(c.scancode, c.numLock);
    EXPECT_EQ(code.virtualKey, c.virtualKey);
    EXPECT_EQ(code.scanCode, c.scanCode);
    EXPECT_EQ(code.extended, c.extended);
}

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

}  // namespace
}  // namespace velmora::testing
