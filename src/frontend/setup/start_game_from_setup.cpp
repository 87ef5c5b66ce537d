/*
 * Turns the finished set-up into a game about to start. StartGameFromSetup first has
 * LineUpComplete check the line-up, then WriteLineUp fills a new Score object, and one of two
 * starters copies the fortresses and sets the game's mode globals. The starters write the fortress
 * paths into the records, so they need WriteLineUp to have run. Only when all of this succeeds are
 * the set-up and player name saved and the shell told to leave.
 */
#include "frontend/setup/start_game_from_setup.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "frontend/front_end_state.h"
#include "frontend/setup/last_setup.h"
#include "frontend/setup/setup_checks.h"
#include "frontend/setup/setup_fort_fault.h"
#include "frontend/setup/setup_network.h"
#include "frontend/setup/setup_screen.h"
#include "frontend/shell_state.h"
#include "gui/dialog/modal_box.h"
#include "network/net_game.h"
#include "network/net_game_object.h"
#include "network/net_session.h"
#include "network/setup_messages.h"
#include "platform/base/byte_io.h"

namespace velmora {

namespace {

// The line-up's places in the statistics records.
constexpr int kTeamByte = 85;
// The target is followed by resources, skill level and regeneration in bytes 87 to 89, right up to
// the in-use byte at 90.
constexpr int kTargetByte = 86;
constexpr int kInUseByte = 90;
constexpr int kNameOffset = 93, kNameSize = 20;
constexpr int kPathOffset = 113, kPathSize = 32;
// The text fields lie back to back: 93 + 20 = 113 and 113 + 32 = 145. Enlarging one without moving
// the next would overwrite it.
constexpr int kNextPathOffset = 145, kNextPathSize = 35;
constexpr int kTeamNameOffset = 16, kTeamNameSize = 20;
// Four members of 4 bytes each fill bytes 40 to 55, directly before the target at 56.
constexpr int kMemberCountOffset = 36, kMembersOffset = 40, kTeamTargetOffset = 56;

void SetupBoxClosed(uint8_t) {
    // The screen may be gone by the time the box is closed, hence the check. Zero has the whole
    // page composed again.
    if (TheSetupScreen) TheSetupScreen->redrawCounter = 0;
}

bool Occupied(const SetupSlotState& st) { return st.type == kSetupPerson || st.type == kSetupComputer; }

void PutText(uint8_t* record, int offset, int size, const char* text) {
    // The whole field is zeroed first, so no bytes of a longer earlier text remain behind the new
    // one.
    std::memset(record + offset, 0, size_t(size));
    CopySetupText(reinterpret_cast<char*>(record + offset), size_t(size), text);
}

// Whether this machine copies the slot's fortress for the game: every
// slot against computer players; in a network game its own slot, and on
// the host the computers' too.
bool CopiesFort(const SetupScreen* s, int k) {
    if (s->singlePlayer) return true;
    return k == s->localSlot || (s->localSlot == 0 && s->slots[k].type == kSetupComputer);
}

// Goes by the local player's row in the session, not by the local slot, and answers false when
// there is no session.
bool NetworkHost(const SetupScreen* s) {
    if (s->singlePlayer || !TheNetGame || !TheNetGame->session) return false;
    return TheNetGame->session->Players().GetLocalPlayerIndex() == 0;
}

// Steps 1 to 3: the first refusal shows its message.
bool LineUpComplete(SetupScreen* s) {
    if (s->NoMissions()) {
        ShowSetupMessage("No mission has been selected");
        return false;
    }
    CountOpenSlots(s);
    // Starts true unless openSlots is 1, and any occupied slot whose team differs from slot 0's
    // clears it. Teams 0, 0, 1 pass; 0, 0, 0 are refused below, though only in a network game. The
    // count is refreshed just before because this line depends on it.
    bool sameTeam = s->openSlots != 1;
    const bool host = NetworkHost(s);
    for (int k = 0; k < kSetupSlotCount; ++k) {
        const SetupSlotState& st = s->slots[k];
        if (Occupied(st) && st.team != s->slots[0].team) sameTeam = false;
        if (host) {
            if (st.type == kSetupPerson && !st.present) {
                ShowSetupMessage("Not all players are present");
                return false;
            }
            // This applies to closed and computer slots as well, so their ready flag must be set
            // too or the host can never start.
            if (!st.ready) {
                ShowSetupMessage("All ready boxes are not checked");
                return false;
            }
        }
        if (Occupied(st) && s->chosen[k].kind == kSetupClassNone) {
            ShowSetupMessage("No fortress has been chosen for Player %d", k);
            return false;
        }
        // The fortresses this machine sends are judged as the battle's start
        // judges them (the file may have changed since it was chosen).
        if (Occupied(st) && CopiesFort(s, k) && s->chosen[k].kind != kSetupClassRandom) {
            // A slot of the random class is left out because its file is not picked until
            // WriteLineUp.
            const DesignFault fault = JudgeBattleDesign(s->chosen[k].path, k == s->localSlot);
            if (fault != DesignFault::None) {
                ShowSetupMessage("%s for Player %d %s", s->chosen[k].name, k, SetupFortFaultWords(fault));
                return false;
            }
        }
    }
    if (!s->singlePlayer && sameTeam) {
        ShowSetupMessage("All fortresses are on the same team");
        return false;
    }
    return true;
}

// Steps 4 to 8: a fresh statistics object with the line-up.
void WriteLineUp(SetupScreen* s) {
    DeleteScoreScreen();
    Score = new ScoreScreen;
    if (s->localSlot >= 0 && s->localSlot < kSetupSlotCount) Score->localPlayer = uint8_t(s->localSlot);
    const int32_t target = ObjectiveTarget(s->objectiveKind, s->objectiveLevel);
    // The options for the whole game are stored in record 0 only, one byte each; the largest
    // target, 50, fits.
    uint8_t* first = Score->records[0];
    first[kTargetByte] = uint8_t(target);
    first[kTargetByte + 1] = uint8_t(s->resources);
    first[kTargetByte + 2] = uint8_t(s->skillLevel);
    first[kTargetByte + 3] = uint8_t(s->regeneration);
    CurrentMission = int16_t(s->missions[s->selectedMission[s->valley]].number);
    for (int t = 0; t < kScoreTeamCount; ++t) {
        uint8_t* team = Score->teamRecords[t];
        // A team keeps -1 as its target unless an occupied slot belongs to it.
        StoreU32LE(team + kTeamTargetOffset, uint32_t(-1));
        StoreU32LE(team + kMemberCountOffset, 0);
        for (int m = 0; m < 4; ++m) StoreU32LE(team + kMembersOffset + 4 * m, 0);
        PutText(team, kTeamNameOffset, kTeamNameSize, s->teamList[t]);
    }
    for (int k = 0; k < kSetupSlotCount; ++k) {
        SetupSlotState& st = s->slots[k];
        // Must come before the name is written, since a computer's record takes its name from the
        // chosen fortress, and before the starters copy the fortress file.
        if (st.choice == kFortChoiceRandom) PickRandomFort(s, k);
        uint8_t* record = Score->records[k];
        if (st.type == kSetupPerson) {
            PutText(record, kNameOffset, kNameSize, st.name);
            record[kTeamByte] = uint8_t(st.team);
            record[kInUseByte] = 1;
        } else if (st.type == kSetupComputer) {
            PutText(record, kNameOffset, kNameSize, s->chosen[k].name);
            record[kTeamByte] = uint8_t(st.team);
            record[kInUseByte] = 0;
        } else {
            PutText(record, kNameOffset, kNameSize, "");
            PutText(record, kPathOffset, kPathSize, "");
            // A team of -1 also becomes 255 through the cast above, and the in-use byte is 0 for
            // computers too, so neither byte alone identifies a closed slot.
            record[kTeamByte] = 255;
            record[kInUseByte] = 0;
        }
        if (Occupied(st) && st.team >= 0 && st.team < kScoreTeamCount)
            StoreU32LE(Score->teamRecords[st.team] + kTeamTargetOffset, uint32_t(s->objectiveKind == 0 ? target : 0));
        PutText(record, kNextPathOffset, kNextPathSize, "");
        if (Occupied(st) && st.team >= 0 && st.team < kScoreTeamCount) {
            uint8_t* team = Score->teamRecords[st.team];
            // Appends the slot to its team's list: slots 0 and 2 on team 1 give members 0, 2 and a
            // count of 2. Each slot is added at most once, so the four places are enough.
            const uint32_t count = LoadU32LE(team + kMemberCountOffset);
            StoreU32LE(team + kMembersOffset + 4 * count, uint32_t(k));
            StoreU32LE(team + kMemberCountOffset, count + 1);
        }
    }
}

// The mask keeps the number within 0 to 3, so slot 2 gives CFD\CFF2.
void CfdName(char* out, size_t size, int32_t slot) { std::snprintf(out, size, "CFD\\CFF%d", int(slot & 3)); }

bool StartAgainstComputer(SetupScreen* s) {
    for (int k = 0; k < kSetupSlotCount; ++k) {
        uint8_t* record = Score->records[k];
        if (Occupied(s->slots[k])) {
            if (!CopyFortToCFD(s, k)) return false;
            char name[24];
            CfdName(name, sizeof name, k);
            // The record names the copy, not the file the player chose. An unoccupied slot gets
            // its chosen record's path instead, replacing the empty one from WriteLineUp.
            PutText(record, kPathOffset, kPathSize, name);
        } else {
            PutText(record, kPathOffset, kPathSize, s->chosen[k].path);
        }
    }
    GameKind = 2;
    SetupGameFlag = 1;
    NetworkGameFlag = 0;
    return true;
}

bool StartNetworkGame(SetupScreen* s) {
    NetGame* game = TheNetGame;
    const bool host = s->localSlot == 0;
    // Done before the session is locked or anything is sent, so a failed copy leaves the session
    // as it was.
    for (int k = 0; k < kSetupSlotCount; ++k)
        if (CopiesFort(s, k) && !CopyFortToCFD(s, k)) return false;
    // All four records get a path, including those whose fortress this machine did not copy; the
    // names depend only on the slot number and so agree on every machine.
    for (int k = 0; k < kSetupSlotCount; ++k) {
        char name[24];
        CfdName(name, sizeof name, k);
        PutText(Score->records[k], kPathOffset, kPathSize, name);
    }
    if (!game || !game->session) return false;
    game->gameStarted = 1;
    game->session->Lock();
    if (host) {
        game->SetGameParams(nullptr, nullptr, nullptr, nullptr);
        uint8_t choice[kSetupChoiceSize];
        BuildSetupChoice(s, choice, kSetupChoiceStart);
        SendSetupChoice(game, choice);
        std::memcpy(s->lastChoice, choice, sizeof choice);
        s->choiceSent = true;
    }
    game->session->Players().RemoveLocalPlayerFromGroups();
    const int32_t row = game->session->Players().GetLocalPlayerIndex();
    if (row >= 0 && s->localSlot >= 0 && s->localSlot < kSetupSlotCount)
        game->session->Players().SetPlayerName(row, s->slots[s->localSlot].name);
    if (!DistributeFortFiles(s)) {
        game->gameStarted = 0;
        game->session->Unlock();
        return false;
    }
    if (host) game->SetGameParams(nullptr, nullptr, nullptr, nullptr);
    GameKind = 3;
    SetupGameFlag = 0;
    NetworkGameFlag = 1;
    return true;
}

}  // namespace

void ShowSetupMessage(const char* format, ...) {
    // Bounded: a path of 255 characters still fits with its message.
    char text[512];
    va_list args;
    va_start(args, format);
    // Cuts a longer message at 511 characters and always ends it with a NUL. The arguments must
    // match the format, as with printf.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    ShowMessageBox(text, 0, SetupBoxClosed);
}

// Kind 0 at level 2 gives 5 and kind 1 at level 2 gives 15. A level above 5 gives 1 for both
// kinds, and any other kind gives 0. WriteLineUp passes kind 0's value on to the occupied teams
// and gives them 0 for the rest.
int32_t ObjectiveTarget(uint32_t kind, uint32_t level) {
    static constexpr int32_t kKind0[6] = {1, 2, 5, 10, 20, 50};
    static constexpr int32_t kKind1[6] = {5, 10, 15, 20, 30, 45};
    if (kind == 0) return level >= 1 && level <= 5 ? kKind0[level] : 1;
    if (kind == 1) return level <= 5 ? kKind1[level] : 1;
    return 0;
}

bool StartGameFromSetup(SetupScreen* s) {
    if (!s || !LineUpComplete(s)) return false;
    WriteLineUp(s);
    // A false result keeps the shell on its current screen, but Score has already been replaced by
    // then.
    if (s->singlePlayer ? !StartAgainstComputer(s) : !StartNetworkGame(s)) return false;
    if (LastSetupRecord) LastSetupRecord->Save(s);
    if (s->localSlot >= 0 && s->localSlot < kSetupSlotCount) SavePlayerName(s->slots[s->localSlot].name);
    ShellScreenId = kShellLeave;
    return true;
}

}  // namespace velmora
