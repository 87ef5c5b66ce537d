/*
 * Keeps the set-up screens of a network game alike. SetupNetworkStep drives it: it pumps the
 * network, settles the local row and slot, sends the game's choice as host or takes it as client,
 * applies the other players' blocks and texts, exchanges the slots no player holds and last sends
 * its own. Blocks and choices are fixed byte layouts compared with the last copy sent or taken, so
 * unchanged ones are passed over. Flags on the screen overrule that comparison: SetupAcceptPlayer
 * clears the sent ones, ResetSlotToWaiting the taken ones.
 */
#include "frontend/setup/setup_network.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/setup/setup_screen.h"
#include "frontend/setup/start_game_from_setup.h"
#include "gui/dialog/modal_box.h"
#include "host/net/direct_play.h"
#include "network/net_game.h"
#include "network/net_game_object.h"
#include "network/net_session.h"
#include "network/setup_messages.h"
#include "platform/base/byte_io.h"
#include "platform/sound/game_sound.h"

namespace velmora {

// The buffers here are sized by the Bytes constants; the build stops if these ever differ from the
// Size pair.
static_assert(kSetupChoiceBytes == kSetupChoiceSize && kSetupBlockBytes == kSetupBlockSize);

namespace {

// The block's fields (after the serial and row the sender puts in front).
constexpr int kType = 0, kReady = 1, kPresent = 2, kName = 3, kTeamText = 23, kTeam = 55, kChoice = 56,
              kClass = 57, kClassName = 61, kFortName = 93;
// Sizes count the closing NUL, so a name has at most 19 characters. The offsets follow from them:
// 3 + 20 = 23, 23 + 32 = 55, and the last field ends at 93 + 32 = 125.
constexpr int kNameField = 20, kTextField = 32;

// The local player has been removed by the host.
constexpr const char* kKicked = "You have been kicked off by the server.";

// The field is cleared first so that no stale bytes follow the text: blocks are compared whole
// with memcmp, and leftovers would make equal slots look changed.
void PutField(uint8_t* out, int offset, int size, const char* text) {
    std::memset(out + offset, 0, size_t(size));
    CopySetupText(reinterpret_cast<char*>(out + offset), size_t(size), text);
}

// A received text field: at most size - 1 characters, NUL-ended.
void TakeField(char* to, size_t toSize, const uint8_t* block, int offset, int size) {
    // The received bytes may lack a NUL, so one is forced in before they are read as a string. The
    // buffer limits size to 64.
    char field[64] = {};
    std::memcpy(field, block + offset, size_t(size));
    field[size - 1] = 0;
    CopySetupText(to, toSize, field);
}

// Given to the message box that tells of the removal; the screen is looked up when it runs, as it
// may be gone by then.
void LeaveBoxClosed(uint8_t) {
    if (TheSetupScreen) {
        TheSetupScreen->state = kSetupLeaving;
        TheSetupScreen->redrawCounter = 0;
    }
}

SetupScreen* ScreenOf(void* argument) { return static_cast<SetupScreen*>(argument); }


// The slots no player holds (computers, closed and waiting slots) exist
// only on the host's screen; every machine builds its line-up from its own
// slots, so the host sends each such slot's block under a row of its own
// and the clients apply it. A slot a player holds goes by that player's
// block alone.
void ExchangeUnheldSlots(SetupScreen* s, NetGame* game, bool host) {
    for (int32_t k = 0; k < kSetupSlotCount; ++k) {
        const bool held = k == s->localSlot || game->FindRowBySlot(k) >= 0;
        if (host) {
            if (held) {
                // Cleared while a player holds the slot, so that the host's block goes out again
                // once he leaves, even if it equals the last one sent.
                s->ownedBlockSent[k] = false;
                continue;
            }
            uint8_t block[kSetupBlockBytes];
            BuildSetupBlock(s, k, block);
            // The copy is stored only after a send that worked, so a failed one is tried again at
            // the next step.
            if ((!s->ownedBlockSent[k] || std::memcmp(block, s->lastOwnedBlock[k], sizeof block) != 0) &&
                SendSetupBlock(game, kSetupHostSlotRow + k, block)) {
                std::memcpy(s->lastOwnedBlock[k], block, sizeof block);
                s->ownedBlockSent[k] = true;
            }
            continue;
        }
        if (held) {
            s->ownedBlockTaken[k] = false;
            continue;
        }
        uint8_t block[kSetupBlockBytes];
        if (TakeSetupBlock(game, kSetupHostSlotRow + k, block) &&
            (!s->ownedBlockTaken[k] || std::memcmp(block, s->takenOwnedBlock[k], sizeof block) != 0)) {
            std::memcpy(s->takenOwnedBlock[k], block, sizeof block);
            s->ownedBlockTaken[k] = true;
            // A player who takes the slot later sends his block afresh.
            s->blockTaken[k] = false;
            ApplySetupBlock(s, k, block);
        }
    }
}

}  // namespace

void BuildSetupChoice(const SetupScreen* s, uint8_t out[kSetupChoiceBytes], uint8_t mark) {
    out[0] = uint8_t(s->valley);
    // The mission is an index within the valley's own list; a valley out of range reads entry 0
    // rather than past the array.
    out[1] = uint8_t(s->selectedMission[s->valley < uint32_t(kValleyCount) ? s->valley : 0]);
    out[2] = uint8_t(s->objectiveKind);
    out[3] = uint8_t(s->objectiveLevel);
    out[4] = uint8_t(s->resources);
    out[5] = uint8_t(s->skillLevel);
    out[6] = uint8_t(s->regeneration);
    out[7] = mark;
}

bool ApplySetupChoice(SetupScreen* s, const uint8_t c[kSetupChoiceBytes], uint8_t* mark) {
    if (c[0] >= kValleyCount || c[3] > 5 || c[4] >= 3 || c[5] >= 3 || c[6] >= 2 || c[7] > kSetupChoiceLeaving)
        return false;
    // The new valley's list is loaded before the mission is checked, because its count is what
    // bounds the index.
    if (c[0] != s->valley) {
        s->selectedMission[c[0]] = 0;
        LoadMissionList(s, "multi", c[0]);
    }
    const uint32_t count = s->missionCount[s->valley];
    // With five missions 0 to 4 pass; with an empty list only 0 does.
    if ((count == 0 && c[1] != 0) || (count > 0 && c[1] >= count)) return false;
    const bool missionChanged = s->selectedMission[s->valley] != c[1] || c[0] != s->valley;
    s->selectedMission[s->valley] = c[1];
    s->objectiveKind = c[2];
    s->objectiveLevel = c[3];
    s->resources = c[4];
    s->skillLevel = c[5];
    s->regeneration = c[6];
    // choiceTaken is still false during the first choice, as SetupNetworkStep sets it after this
    // call, so that choice applies the mission's defaults even when its mission was already
    // selected.
    if (missionChanged || !s->choiceTaken) ApplyMissionDefaults(s, int32_t(c[1]));
    if (mark) *mark = c[7];
    s->redrawCounter = 0;
    return true;
}

void BuildSetupBlock(const SetupScreen* s, int32_t slot, uint8_t out[kSetupBlockBytes]) {
    std::memset(out, 0, kSetupBlockBytes);
    if (!SetupSlotIndex(slot)) return;
    const SetupSlotState& st = s->slots[slot];
    out[kType] = uint8_t(st.type);
    out[kReady] = st.ready;
    out[kPresent] = st.present;
    PutField(out, kName, kNameField, st.name);
    PutField(out, kTeamText, kTextField, st.teamText);
    // Team -1 travels as 255 and comes back as -1 through the int8_t cast in ApplySetupBlock.
    out[kTeam] = uint8_t(int8_t(st.team));
    out[kChoice] = uint8_t(st.choice);
    StoreU32LE(out + kClass, uint32_t(s->chosen[slot].kind));
    PutField(out, kClassName, kTextField, s->chosen[slot].description);
    PutField(out, kFortName, kTextField, s->chosen[slot].name);
}

bool ApplySetupBlock(SetupScreen* s, int32_t slot, const uint8_t b[kSetupBlockBytes]) {
    if (!s || !SetupSlotIndex(slot)) return false;
    const int32_t team = int8_t(b[kTeam]);
    const uint32_t fortClass = LoadU32LE(b + kClass);
    // These checks come before the first write, so a refused block leaves the slot as it was.
    if (b[kType] > kSetupComputer || b[kChoice] > kFortChoiceRandom || team < -1 || team > 3 || fortClass > 7)
        return false;
    SetupSlotState& st = s->slots[slot];
    st.type = b[kType];
    // In a network game slot 0 keeps its own ready mark whatever the block says;
    // ResetSlotToWaiting sets that slot ready too.
    if (slot != 0 && !s->singlePlayer) st.ready = b[kReady] ? 1 : 0;
    st.present = b[kPresent] ? 1 : 0;
    TakeField(st.name, sizeof st.name, b, kName, kNameField);
    TakeField(st.teamText, sizeof st.teamText, b, kTeamText, kTextField);
    st.team = team;
    st.choice = b[kChoice];
    SetupSlot& chosen = s->chosen[slot];
    chosen.kind = int32_t(fortClass);
    TakeField(chosen.description, sizeof chosen.description, b, kClassName, kTextField);
    TakeField(chosen.name, sizeof chosen.name, b, kFortName, kTextField);
    s->redrawCounter = 0;
    return true;
}

// Rebuilds the text within the chat's limits: \x01 ends a line, characters past
// kSetupChatLineLength are dropped until the next one, and reading stops after kSetupChatLines
// line ends.
void ApplySetupText(SetupScreen* s, int32_t slot, const char* text) {
    if (!s || !SetupSlotIndex(slot) || !text) return;
    std::string out;
    int lines = 0, column = 0;
    for (const char* p = text; *p && lines < kSetupChatLines; ++p) {
        if (*p == '\x01') {
            out += '\x01';
            ++lines;
            column = 0;
            continue;
        }
        // The cast keeps characters from 0x80 up, which would be negative, and so dropped, where
        // char is signed.
        if (column < kSetupChatLineLength && uint8_t(*p) >= 0x20) {
            out += *p;
            ++column;
        }
    }
    CopySetupText(s->slots[slot].chat, sizeof s->slots[slot].chat, out.c_str());
    s->redrawCounter = 0;
}

void ResetSlotToWaiting(SetupScreen* s, int32_t slot) {
    if (!s || !SetupSlotIndex(slot)) return;
    SetupSlotState& st = s->slots[slot];
    st.ready = (slot == 0 || s->singlePlayer) ? 1 : 0;
    st.present = 0;
    if (!s->singlePlayer && slot != 0) CopySetupText(st.name, sizeof st.name, "Waiting...");
    if (st.team >= 0 && st.team < kSetupSlotCount)
        CopySetupText(st.teamText, sizeof st.teamText, s->teamList[st.team]);
    CopySetupSlot(&s->chosen[slot], s->defaults[slot]);
    st.chat[0] = 0;
    // The slot has just been overwritten, so the next block for it must be applied even if it
    // matches the last one byte for byte.
    s->blockTaken[slot] = false;
    s->ownedBlockTaken[slot] = false;
    s->redrawCounter = 0;
}

// Returns 1 when the player is taken in. The host gives the row the first person slot, other than
// its own, that no other row holds, and returns 0 if there is none: with slot 1 held, slot 2 a
// computer and slot 3 free, the newcomer gets slot 3.
int SetupAcceptPlayer(void* argument, int32_t row, const char*) {
    SetupScreen* s = ScreenOf(argument);
    if (!s || !TheNetGame || !TheNetGame->session) return 0;
    // A newcomer has none of what was sent before it came: everything
    // goes out again at the next step.
    s->choiceSent = false;
    s->blockSent = false;
    for (bool& sent : s->ownedBlockSent) sent = false;
    // The chat has no sent flag; this mark stands in for the last text so that the comparison in
    // SetupNetworkStep finds a difference.
    s->lastText[0] = kSetupTextUnsent;
    s->lastText[1] = 0;
    // Only the host hands out slots; a client takes every player in.
    if (!TheNetGame->session->IsHost()) return 1;
    for (int32_t k = 0; k < kSetupSlotCount; ++k) {
        if (s->slots[k].type != kSetupPerson || k == s->localSlot) continue;
        const int32_t holder = TheNetGame->FindRowBySlot(k);
        if (holder >= 0 && holder != row) continue;
        TheNetGame->SetPlayerSlot(row, k);
        ResetSlotToWaiting(s, k);
        return 1;
    }
    return 0;
}

void SetupPlayerLeft(void* argument, const char* name) {
    SetupScreen* s = ScreenOf(argument);
    if (!s) return;
    ShowSetupMessage("%s has left the game.", name ? name : "");
    for (int32_t k = 0; k < kSetupSlotCount; ++k) {
        if (k == s->localSlot || s->slots[k].type != kSetupPerson) continue;
        // The slot is found by having no row any more, not by the name, so every person slot
        // without a player is reset; with no network game that is all but the local one.
        if (!TheNetGame || TheNetGame->FindRowBySlot(k) < 0) ResetSlotToWaiting(s, k);
    }
}

void SetupConnectionLost(void* argument) {
    SetupScreen* s = ScreenOf(argument);
    ShowSetupMessage("Server connection lost.");
    if (s) s->state = kSetupLeaving;
}

void SetupNetworkStep(SetupScreen* s) {
    NetGame* game = TheNetGame;
    if (!s || !game || !game->session) return;
    NetPump(game);
    NetSession* session = game->session;
    const int32_t row = session->Players().GetLocalPlayerIndex();
    const bool host = session->IsHost();
    if (!host && row < 0) {
        ShowMessageBox(kKicked, 0, LeaveBoxClosed);
        CloseNetGame(&TheNetGame);
        return;
    }
    s->playerRow = row;
    const int32_t slot = game->GetSlotOfRow(row);
    // Until the row has a valid slot, the earlier localSlot stays in use.
    if (SetupSlotIndex(slot)) s->localSlot = slot;
    if (!host) {
        uint8_t choice[kSetupChoiceBytes];
        if (TakeSetupChoice(game, choice) &&
            (!s->choiceTaken || std::memcmp(choice, s->takenChoice, sizeof choice) != 0)) {
            uint8_t mark = 0;
            const bool applied = ApplySetupChoice(s, choice, &mark);
            // Stored even when the choice was refused, so the same bytes are not tried again at
            // each step.
            std::memcpy(s->takenChoice, choice, sizeof choice);
            s->choiceTaken = true;
            if (applied && mark == kSetupChoiceStart) {
                if (StartGameFromSetup(s)) GameSound().PlaySoundKey(0);
                return;
            }
            if (applied && mark == kSetupChoiceLeaving) {
                GameSound().PlaySoundKey(0);
                s->state = kSetupLeaving;
                return;
            }
        }
    } else {
        uint8_t choice[kSetupChoiceBytes];
        BuildSetupChoice(s, choice, kSetupChoiceRunning);
        if (!s->choiceSent || std::memcmp(choice, s->lastChoice, sizeof choice) != 0) {
            if (SendSetupChoice(game, choice)) {
                std::memcpy(s->lastChoice, choice, sizeof choice);
                s->choiceSent = true;
            }
        }
    }
    for (int32_t r = 0; r < 4; ++r) {
        if (r == row || session->Players().IdOfRow(r) == 0) continue;
        const int32_t other = game->GetSlotOfRow(r);
        // A block or text is only ever applied to its sender's own slot.
        if (!SetupSlotIndex(other) || other == s->localSlot) continue;
        uint8_t block[kSetupBlockBytes];
        if (TakeSetupBlock(game, r, block) &&
            (!s->blockTaken[other] || std::memcmp(block, s->takenBlock[other], sizeof block) != 0)) {
            std::memcpy(s->takenBlock[other], block, sizeof block);
            s->blockTaken[other] = true;
            // The player's block has replaced what the host sent for this slot, so the host's next
            // block for it must count as new.
            s->ownedBlockTaken[other] = false;
            ApplySetupBlock(s, other, block);
        }
        char text[kSetupChatSize];
        if (GetSetupText(game, r, text, sizeof text)) ApplySetupText(s, other, text);
    }
    ExchangeUnheldSlots(s, game, host);
    uint8_t block[kSetupBlockBytes];
    BuildSetupBlock(s, s->localSlot, block);
    if (!s->blockSent || std::memcmp(block, s->lastBlock, sizeof block) != 0) {
        if (SendSetupBlock(game, row, block)) {
            std::memcpy(s->lastBlock, block, sizeof block);
            s->blockSent = true;
        }
    }
    const char* name = s->slots[s->localSlot].name;
    if (std::strcmp(name, s->lastName) != 0) {
        session->Players().SetPlayerName(row, name);
        CopySetupText(s->lastName, sizeof s->lastName, name);
    }
    const char* text = s->slots[s->localSlot].chat;
    // The last text is updated only after a successful send, so an unsent chat line is offered
    // again at the next step.
    if (std::strcmp(text, s->lastText) != 0 && SendSetupText(game, row, text))
        CopySetupText(s->lastText, sizeof s->lastText, text);
}

}  // namespace velmora
