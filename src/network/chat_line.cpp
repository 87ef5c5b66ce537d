/*
 * Holds the one chat line of the game, words the label of its target, and on Enter passes the text
 * through the cheat words, shows it if no network game runs, and resets the line.
 */
#include "network/chat_line.h"

#include <cstdio>

#include "gameui/cheat/cheat_commands.h"
#include "network/net_game.h"
#include "script/script_vm.h"

namespace velmora {

ChatLine TheChatLine;

namespace {
constexpr uint32_t kChatMessageKind = 5;
// Shared by all calls, so a player label holds only until the next one is made.
char g_targetLabel[64];
}  // namespace

const char* GetChatTargetLabel(uint8_t target) {
    switch (target) {
        case 0: return "Send to friendly players";
        case 1: return "Send to enemy players";
        case 2: return "Send to all players";
        case 3:
        case 4:
        case 5:
        case 6: std::snprintf(g_targetLabel, sizeof g_targetLabel, "Send to player %d", target - 2); return g_targetLabel;
        default: return "ERROR";
    }
}

void SendChatLine() {
    const char* shown = MatchCheatWord(TheChatLine.text);
    if (!TheNetGame) ShowGameMessage(MissionMachine, shown, kChatMessageKind);
    TheChatLine.text[0] = '\0';
    TheChatLine.open = 0;
}

}  // namespace velmora
