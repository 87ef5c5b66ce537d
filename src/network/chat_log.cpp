/*
 * Shows one chat line in the message display in one of three forms: the bare text in the system
 * colour for an unknown row, the bare text in the local colour without a network session, or the
 * sender's name and text in his team's colour.
 */
#include "network/chat_log.h"

#include <cstdio>

#include "frontend/front_end_state.h"
#include "gameui/cheat/cheat_commands.h"
#include "network/net_game.h"
#include "network/net_game_links.h"
#include "network/net_game_object.h"
#include "network/net_session.h"
#include "script/script_vm.h"

namespace velmora {

void ChatLog::Push(int32_t row, uint8_t kind, const char* text) {
    // The cheat words are matched before the display is checked, so they are tried even when
    // nothing can be shown.
    const char* shown = MatchCheatWord(text ? text : "");
    ScriptVM* display = MissionMachine;
    if (!display) return;
    NetGame* game = TheNetGame;
    NetSession* session = game ? NetGameSession(game) : nullptr;
    if (row < 0 || row >= 4) {
        ShowGameMessage(display, shown, kChatSystemColour);
        return;
    }
    if (!game || !session) {
        ShowGameMessage(display, shown, kChatLocalColour);
        return;
    }
    const PlayerRecord record = session->Players().Row(row);
    const int nameLength = int(sizeof record.name);
    char line[256];
    if (kind >= 3 && kind <= 6) std::snprintf(line, sizeof line, "<%.*s>: %s", nameLength, record.name, shown);
    else std::snprintf(line, sizeof line, "%.*s: %s", nameLength, record.name, shown);
    // The sender's team colour; a row without a game slot (or a slot the
    // statistics do not hold) gets none.
    int32_t colour = -1;
    const int32_t slot = game->GetSlotOfRow(row);
    // As int8_t, a team byte of 255 becomes -1, the same value as no team.
    if (Score && slot >= 0 && slot < kScorePlayerCount) colour = int8_t(Score->PlayerTeam(slot));
    ShowGameMessage(display, line, uint32_t(colour));
}

}  // namespace velmora
