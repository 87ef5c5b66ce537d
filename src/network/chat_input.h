// The in-game chat line: the text the player is typing, its target, and
// the keys that start, edit, retarget and send it.
//
// Targets: 0 friendly players, 1 enemy players, 2 all players, 3..6 the
// player in game slot target - 3.
#pragma once

#include <cstddef>
#include <cstdint>

#include "network/player_mask.h"

namespace velmora {

inline constexpr size_t kChatTextSize = 160;  // 159 characters and the NUL
inline constexpr uint8_t kChatTargetCount = 7;
inline constexpr uint8_t kChatToFriends = 0;
inline constexpr uint8_t kChatToEnemies = 1;
inline constexpr uint8_t kChatToAll = 2;
inline constexpr uint8_t kChatToSlot0 = 3;

inline constexpr uint32_t kChatKeyBackspace = 8;
inline constexpr uint32_t kChatKeyTab = 9;
inline constexpr uint32_t kChatKeyEnter = 13;
inline constexpr uint32_t kChatKeyLeft = 37;

class ChatInput {
public:
    // 1 when the key was consumed.
    int OnKey(uint32_t key);
    // The typing flag.
    int OnChar(uint32_t ch);
    // The label of the current target (see ChatTargetLabel).
    void GetChatTargetLabel(char* out, size_t size) const;

    char text[kChatTextSize] = {};
    uint8_t typing = 0;
    uint8_t enabled = 1;
    uint8_t target = 0;

    // Whether one of the in-game interface's modal states is active: Enter
    // does not open the line then (null: none is).
    static bool (*modalStateActive)();

private:
    void StartTyping();
    void NextValidTarget();
    void RemoveLastCharacter();
};
extern ChatInput* TheChatInput;

// The destination of a target in the running game (every row at level 3
// but the local one); whether it addresses anyone. Without a network game
// or statistics only target 2 is valid and the mask is 0.
bool ChatTargetMask(uint8_t target, PlayerMask* mask);

// "Send to friendly players", "Send to enemy players", "Send to all
// players", "Send to " and the player's name (or "Send to player %d"
// without a network game); "ERROR" for anything else.
void ChatTargetLabel(uint8_t target, char* out, size_t size);

}  // namespace velmora
