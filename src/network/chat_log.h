// Where chat lines appear: the in-game message display, after the cheat
// words had their say, prefixed with the sender's name and in the colour of
// the sender's team.
#pragma once

#include <cstdint>

namespace velmora {

inline constexpr uint32_t kChatSystemColour = 4;
inline constexpr uint32_t kChatLocalColour = 5;

struct ChatLog {
    // row -1: a system line (the sender is unknown).
    static void Push(int32_t row, uint8_t kind, const char* text);
};

}  // namespace velmora
