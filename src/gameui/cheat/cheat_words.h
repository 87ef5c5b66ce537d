// The single-player cheat words: 30 words kept scrambled in the program's
// data (each byte exclusive-or'ed with one key), unscrambled one word at a
// time when a typed line is compared with them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

inline constexpr int kCheatWordCount = 30;
// The longest word with its terminator fits this buffer.
inline constexpr size_t kCheatWordBufferSize = 32;
// Differs from every character of the words, so that no scrambled
// character reads as a terminator.
inline constexpr uint8_t kCheatWordKey = 0xA5;

// Writes word n (0-29) into out (kCheatWordBufferSize bytes), terminated;
// false (out empty) for a number outside the table.
bool UnscrambleCheatWord(int n, char* out);

// The scrambled table: the words one after the other, each ended by a
// scrambled terminator (the key itself).
const uint8_t* ScrambledCheatWords(size_t* size);

}  // namespace velmora
