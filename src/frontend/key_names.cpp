// The names of the virtual keys as the key pages show them, and which of
// them a game key may be bound to.
#include <array>

#include "frontend/options_handlers.h"

namespace velmora {

// The position is the button's index: the key page subtracts kFirstKeyButtonId from a button's id
// and looks up its game key here, so reordering these codes changes what existing buttons bind.
// The last 0 is an extra entry beyond kKeyButtonCount.
const uint8_t KeyButtonCodes[kKeyButtonCount + 1] = {
    0x26, 0x28, 0x25, 0x27, 0x24, 0x23, 'W', 'E', 0x21, 0x22, 'V', 'C', 'H', 'X',
    0xBD, 0xBB, 0xBC, 0xBE, 0x20, 'R', 'I', 'B', 'M', 0x74, 0x76, 0x77, 0x75, 0,
};

namespace {

// Builds the table indexed by virtual key code, giving each key its label and whether the key
// prompt accepts it.
constexpr std::array<KeyName, 256> BuildKeyNames() {
    std::array<KeyName, 256> t{};
    // Codes not named below keep an empty string, not null, because the key buttons compare and
    // show the name without a null check.
    for (KeyName& k : t) k = KeyName{"", 0};
    auto name = [&](int key, const char* text, bool bindable) { t[size_t(key)] = KeyName{text, uint8_t(bindable ? 1 : 0)}; };
    // A game key whose binding was taken away holds code 0, so its button reads "None".
    name(0, "None", false);
    name(1, "L Btn", false);
    name(2, "R Btn", false);
    name(8, "Back", false);
    name(9, "Tab", false);
    name(12, "Center", false);
    name(13, "Enter", false);
    name(16, "Shift", false);
    name(17, "Control", false);
    name(18, "Alt", false);
    name(19, "Pause", false);
    name(20, "Caps", false);
    name(27, "Esc", false);
    name(32, "Space", true);
    name(33, "Pgup", true);
    name(34, "Pgdn", true);
    name(35, "End", true);
    name(36, "Home", true);
    name(37, "Left", true);
    name(38, "Up", true);
    name(39, "Right", true);
    name(40, "Down", true);
    name(45, "Insert", true);
    name(46, "Delete", true);
    const char* digits[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    for (int i = 0; i < 10; ++i) name(48 + i, digits[i], false);
    const char* letters[26] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                               "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    // A is the one letter that cannot be bound, hence the loop below starts at 1.
    name(65, letters[0], false);
    for (int i = 1; i < 26; ++i) name(65 + i, letters[i], true);
    // The keypad Enter has its own code here and can be bound, while the main Enter, 13, cannot.
    name(95, "PAD Ent", true);
    const char* pad[10] = {"PAD 0", "PAD 1", "PAD 2", "PAD 3", "PAD 4", "PAD 5", "PAD 6", "PAD 7", "PAD 8", "PAD 9"};
    for (int i = 0; i < 10; ++i) name(96 + i, pad[i], true);
    name(106, "PAD *", true);
    name(107, "PAD +", true);
    name(109, "PAD -", true);
    name(110, "PAD Del", true);
    name(111, "PAD /", true);
    const char* f[12] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
    // F1 to F4 are refused. For example, i = 4 gives code 116, or 0x74, which is F5 and the first
    // one accepted.
    for (int i = 0; i < 12; ++i) name(112 + i, f[i], i >= 4);
    name(144, "Num Lock", false);
    name(145, "Scl Lock", false);
    name(160, "L Shift", false);
    name(161, "R Shift", false);
    name(162, "L Ctrl", false);
    name(163, "R Ctrl", false);
    name(164, "L Alt", false);
    name(165, "R Alt", false);
    name(186, ";", true);
    name(187, "+", true);
    name(188, ",", true);
    name(189, "-", true);
    name(190, ".", true);
    name(191, "?", true);
    name(192, "~", true);
    name(219, "[", true);
    name(220, "\\", true);
    name(221, "]", true);
    name(222, "'", true);
    return t;
}

}  // namespace

// The builder is constexpr, so the table is filled before any dynamic initialiser runs.
const std::array<KeyName, 256> KeyNameTable = BuildKeyNames();

}  // namespace velmora
