// Typed cheat words of a single-player game. The chat sender passes every
// line through MatchCheatWord before anything else and shows what comes
// back instead of sending it; in a network game no word is a cheat and the
// line comes back unchanged.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

inline constexpr size_t kCheatResultSize = 256;

// While set, the computer fortresses do not act (read by the fortress AI
// step; a global as the AI has no other way to hear of it).
extern int32_t ComputerFortsHalted;

// The text to show for a typed line: the line itself, or the message of
// the cheat whose word it is (whole line, any letter case, no trimming).
const char* MatchCheatWord(const char* text);

// Applies cheat n and returns its message (the result buffer or a
// constant text); numbers outside 0-29 only mark the player as cheating.
const char* ApplyCheat(int n);

// The result buffer: "Cheat Unsuccessful" at the start of every cheat, the
// tech-level message when that cheat succeeds.
extern char CheatResult[kCheatResultSize];

}  // namespace velmora
