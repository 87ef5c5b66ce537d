/*
 * Runs the in-game chat line: OnKey opens, retargets, edits and sends it, and OnChar adds
 * characters while typing is set. ChatTargetMask turns a target number into the network rows it
 * reaches, using the teams in the statistics and the game's mapping from slots to rows. Tab steps
 * through the targets with NextValidTarget, which stops at the next one that ChatTargetMask
 * accepts. In a network game the line is shown locally only if SendChatMessage accepts it; without
 * one it goes straight to the chat log.
 */
#include "network/chat_input.h"

#include <cstdio>
#include <cstring>

#include "frontend/front_end_state.h"
#include "network/chat_log.h"
#include "network/chat_message.h"
#include "network/net_game.h"
#include "network/net_game_links.h"
#include "network/net_game_object.h"
#include "network/net_session.h"
#include "platform/base/link_registry.h"

namespace velmora {

// The in-game chat line (null outside a game).
ChatInput* TheChatInput = nullptr;
bool (*ChatInput::modalStateActive)() = nullptr;

namespace {
// The lambda reads the pointer when it is called, so it reports the link as it stands then.
const LinkTableRegistration kChatInputLinkTable("ChatInput", [] {
    return LinkSlotList{{"modalStateActive", ChatInput::modalStateActive == nullptr}};
});
}  // namespace

namespace {

// The team of a game slot's statistics record; -1 for a slot outside the
// records or one without a player.
int32_t SlotTeam(const ScoreScreen* score, int32_t slot) {
    if (!score || slot < 0 || slot >= kScorePlayerCount) return -1;
    const uint8_t team = score->PlayerTeam(slot);
    return team < 4 ? int32_t(team) : -1;
}

PlayerMask SlotRowMask(NetGame* game, int32_t slot) {
    const int32_t row = game->FindRowBySlot(slot);
    return row >= 0 && row < 4 ? RowLevelMask(row, 3) : 0;
}

}  // namespace

bool ChatTargetMask(uint8_t target, PlayerMask* mask) {
    PlayerMask m = 0;
    if (mask) *mask = 0;
    NetGame* game = TheNetGame;
    const ScoreScreen* score = Score;
    if (!game || !score) return target == kChatToAll;
    if (target >= kChatTargetCount) return false;
    if (target <= kChatToAll) {
        const int32_t ownTeam = SlotTeam(score, score->localPlayer);
        // The local player's slot counts here although his row is removed below. With teams 0, 0
        // and 1 and the local player on team 0, friends takes two slots and keeps its mask, while
        // enemies takes one and is emptied.
        int32_t taken = 0;
        for (int32_t slot = 0; slot < kScorePlayerCount; ++slot) {
            const int32_t team = SlotTeam(score, slot);
            if (team < 0) continue;
            const bool take = target == kChatToAll || (target == kChatToFriends ? team == ownTeam : team != ownTeam);
            if (!take) continue;
            ++taken;
            m |= SlotRowMask(game, slot);
        }
        // A single player is addressed by name, not as a group.
        if (taken == 1) m = 0;
    } else {
        const int32_t slot = target - kChatToSlot0;
        if (SlotTeam(score, slot) >= 0) m |= SlotRowMask(game, slot);
    }
    // Choosing one's own slot leaves an empty mask here, so NextValidTarget passes over it.
    if (NetSession* session = NetGameSession(game)) {
        const int32_t local = session->Players().GetLocalPlayerIndex();
        if (local >= 0 && local < 4) m &= AllButRowMask(local);
    }
    if (mask) *mask = m;
    return m != 0;
}

void ChatTargetLabel(uint8_t target, char* out, size_t size) {
    if (!out || size == 0) return;
    switch (target) {
        case kChatToFriends: std::snprintf(out, size, "Send to friendly players"); return;
        case kChatToEnemies: std::snprintf(out, size, "Send to enemy players"); return;
        case kChatToAll: std::snprintf(out, size, "Send to all players"); return;
        default: break;
    }
    if (target >= kChatTargetCount) {
        std::snprintf(out, size, "ERROR");
        return;
    }
    NetGame* game = TheNetGame;
    if (!game) {
        std::snprintf(out, size, "Send to player %d", int(target) - 2);
        return;
    }
    const int32_t row = game->FindRowBySlot(target - kChatToSlot0);
    NetSession* session = NetGameSession(game);
    if (row < 0 || !session) {
        std::snprintf(out, size, "Send to ");
        return;
    }
    const PlayerRecord record = session->Players().Row(row);
    // The precision bounds the read to the name field, so a name that fills it without a NUL is
    // not read past its end.
    std::snprintf(out, size, "Send to %.*s", int(sizeof record.name), record.name);
}

void ChatInput::GetChatTargetLabel(char* out, size_t size) const { ChatTargetLabel(target, out, size); }

// The search begins after the current target and tests that one last: from 2 it goes 3, 4, 5, 6,
// 0, 1, 2.
void ChatInput::NextValidTarget() {
    // Every target is tried once; with none valid the target stays.
    for (uint8_t i = 0; i < kChatTargetCount; ++i) {
        target = uint8_t((target + 1) % kChatTargetCount);
        if (ChatTargetMask(target, nullptr)) return;
    }
}

void ChatInput::StartTyping() {
    typing = 1;
    text[0] = '\0';
    NextValidTarget();
}

void ChatInput::RemoveLastCharacter() {
    const size_t n = std::strlen(text);
    if (n > 0) text[n - 1] = '\0';
}

int ChatInput::OnKey(uint32_t key) {
    if (!enabled) return 0;
    NetGame* game = TheNetGame;
    if (!typing) {
        if (key == kChatKeyTab && game) {
            StartTyping();
            return 1;
        }
        if (key == kChatKeyEnter && !(modalStateActive && modalStateActive())) {
            StartTyping();
            return 1;
        }
        return 0;
    }
    if (key == kChatKeyEnter) {
        if (!game) {
            if (text[0]) ChatLog::Push(0, kChatToAll, text);
        } else if (text[0]) {
            // The target may have lost its players since it was chosen, so it is resolved again;
            // if that or the send fails, the line closes without being shown.
            PlayerMask mask = 0;
            NetSession* session = NetGameSession(game);
            if (ChatTargetMask(target, &mask) && session && SendChatMessage(session, mask, target, text))
                ChatLog::Push(session->Players().GetLocalPlayerIndex(), target, text);
        }
        typing = 0;
        return 1;
    }
    if (key == kChatKeyTab && game) NextValidTarget();
    else if (key == kChatKeyBackspace || key == kChatKeyLeft) RemoveLastCharacter();
    // While typing, every key is consumed, even one that changes nothing.
    return 1;
}

int ChatInput::OnChar(uint32_t ch) {
    if (!typing) return typing;
    const size_t n = std::strlen(text);
    // With 158 characters there is room for one more: it goes to index 158 and the NUL to 159, the
    // last of the array.
    if (n < kChatTextSize - 1 && ch >= 32 && ch < 256 && ch != '~') {
        text[n] = char(ch);
        text[n + 1] = '\0';
    }
    return typing;
}

}  // namespace velmora
