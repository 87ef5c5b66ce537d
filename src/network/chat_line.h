// The chat text line of a game: whether the player is typing, the line
// typed so far and its target, the target's label, and the sender that
// runs when Enter ends the line.
//
// Least version until the chat input is built: the line is plain data
// (the keys will fill it), Enter sends whatever the line holds, and a
// single-player game shows it locally instead.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

inline constexpr size_t kChatLineSize = 256;

struct ChatLine {
    int32_t open = 0;  // 1 while the player is typing
    char text[kChatLineSize] = {};
    uint8_t target = 2;  // 0 friends, 1 enemies, 2 all, 3-6 one player
};

// The line of the running game (one local player types at a time).
extern ChatLine TheChatLine;

// "Send to friendly players" .. "Send to player %d"; "ERROR" for another
// target. Without a network game the player names are "player %d".
const char* GetChatTargetLabel(uint8_t target);

// Enter: the line passes the cheat words first; in a single-player game
// the result is shown in the game's message display (kind 5). The line is
// emptied and typing stops.
void SendChatLine();

}  // namespace velmora
