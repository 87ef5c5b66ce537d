/*
 * Turns mouse clicks into changes of the set-up state and keeps team numbers, slot names and ready
 * marks in step with it. HandleSetupMouse passes a click to SetupClick, which gives it to the open
 * pick list or, through ClickSlot or ClickGame, to the control that was hit. Controls with several
 * values open a pick list, and the value changes only in ChoosePickEntry. CheckSetupTeamsAndTypes
 * then carries out what a changed team name or player type entails. Setting redrawCounter to 0
 * asks for the page to be composed and copied anew.
 */
#include <algorithm>
#include <cstring>

#include "frontend/front_end_state.h"
#include "frontend/mission_map/mission_map_screen.h"
#include "frontend/setup/setup_briefing.h"
#include "frontend/setup/setup_checks.h"
#include "frontend/setup/setup_screen.h"
#include "frontend/setup/setup_text_fields.h"
#include "frontend/setup/start_game_from_setup.h"
#include "frontend/shell_state.h"
#include "gui/dialog/modal_box.h"
#include "host/net/direct_play.h"
#include "network/net_game.h"
#include "network/net_game_object.h"
#include "network/net_session.h"
#include "platform/input/mouse.h"
#include "platform/sound/game_sound.h"

namespace velmora {

namespace {

constexpr int kClickSound = 1;
constexpr int32_t kSetupPageHeight = 480;
constexpr int kStartedSound = 0;
constexpr int kRefusedSound = 2;
constexpr const char* kPlayerTypeTexts[3] = {"Player", "Closed", "Computer"};
constexpr const char* kComputerTypeTexts[2] = {"Computer", "Closed"};

bool IsHost(const SetupScreen* s) { return !s->singlePlayer && s->localSlot == 0; }

// The host lets go of the player who held a slot that is no longer a
// person's.
void ReleaseHolder(SetupScreen* s, int32_t slot) {
    NetGame* game = TheNetGame;
    if (!IsHost(s) || !game || !game->session) return;
    const int32_t row = game->FindRowBySlot(slot);
    if (row <= 0) return;
    const uint32_t id = game->session->Players().IdOfRow(row);
    if (id && game->session->Service()) game->session->Service()->DestroyPlayer(id);
}

void OpenPick(SetupScreen* s, SetupControl what, int32_t slot, int32_t x, int32_t y, int32_t count,
              const char* const* texts, int32_t current) {
    // Fills the one pick list the screen has, replacing whatever it held. The row after the last
    // entry, at index count, is "Cancel", so a list of 3 entries shows 4 rows.
    SetupPickList& p = s->pick;
    p = SetupPickList{};
    p.open = true;
    p.x = x;
    p.y = y;
    p.count = count < 0 ? 0 : (count > MP_MAX_MISSIONCOUNT ? MP_MAX_MISSIONCOUNT : count);
    for (int32_t i = 0; i < p.count; ++i) p.texts[i] = texts[i] ? texts[i] : "";
    p.texts[p.count] = "Cancel";
    p.highlighted = current < 0 ? 0 : (current > p.count ? p.count : current);
    // A list that would run past the page's bottom opens upwards.
    const int32_t height = (p.count + 1) * kPickRowHeight;
    // Moved up just far enough to end at the page's bottom: were rows 16 pixels high, 3 entries
    // opened at 440 would need 64 and start at 416. A list taller than the page starts at 0.
    if (p.y + height > kSetupPageHeight) p.y = std::max(0, kSetupPageHeight - height);
    p.slot = slot;
    p.what = what;
}

// Opens a pick of one string list's first `count` entries for a control that belongs to no slot.
// The count must not exceed MP_MAX_MISSIONCOUNT, the size of the local array.
void OpenStringPick(SetupScreen* s, SetupControl what, int32_t x, int32_t y, int list, int32_t count,
                    uint32_t current) {
    const char* texts[MP_MAX_MISSIONCOUNT];
    for (int32_t i = 0; i < count; ++i) texts[i] = SetupString(list, i);
    OpenPick(s, what, -1, x, y, count, texts, int32_t(current));
}

void ClickSlot(SetupScreen* s, SetupControl control, int32_t k) {
    // Talking is allowed whatever the slot's state.
    if (control == kControlChat) {
        // Chat can be typed only in the local player's own slot; a click on another slot's chat
        // does nothing.
        if (k == s->localSlot) FocusSetupField(s, kControlChat);
        return;
    }
    if (!MayChangeSlot(s, control, k)) return;
    const DisplayRect r = SetupControlRect(control, k);
    SetupSlotState& st = s->slots[k];
    switch (control) {
    case kControlTeam: {
        const char* texts[kSetupSlotCount];
        for (int t = 0; t < kSetupSlotCount; ++t) texts[t] = s->teamList[t];
        OpenPick(s, control, k, r.left, r.bottom, int32_t(s->teamCount), texts, st.team);
        break;
    }
    case kControlFort:
    case kControlFortClass: {
        // Both fortress controls open the same list under kControlFort, the one ChoosePickEntry
        // handles. The chosen index is passed on as the choice itself, so the order of these texts
        // must match the kFortChoice values.
        const char* texts[3] = {s->defaults[k].name, "CUSTOM FORT", "RANDOM FORT"};
        OpenPick(s, kControlFort, k, r.left, r.bottom, 3, texts, int32_t(st.choice));
        break;
    }
    case kControlPlayerType:
        // A game against computers offers two entries whose indices are not the type values;
        // ChoosePickEntry translates them back. In a network game the index is the type.
        if (s->singlePlayer)
            OpenPick(s, control, k, r.left, r.bottom, 2, kComputerTypeTexts, st.type == kSetupClosed ? 1 : 0);
        else
            OpenPick(s, control, k, r.left, r.bottom, 3, kPlayerTypeTexts, int32_t(st.type));
        break;
    case kControlName:
        if (k == s->localSlot) FocusSetupField(s, kControlName);
        break;
    case kControlReady:
        // Only checking the box needs a fortress; unchecking it is possible without one.
        if (!st.ready && s->chosen[k].kind == kSetupClassNone) {
            ShowSetupMessage("No fortress has been selected");
            break;
        }
        st.ready = st.ready ? 0 : 1;
        s->redrawCounter = 0;
        break;
    default: break;
    }
}

void ClickGame(SetupScreen* s, SetupControl control, int32_t row) {
    // Slot 0 alone chooses the valley, the mission and the game's settings.
    const bool chooser = s->localSlot == 0;
    const bool missions = !s->NoMissions();
    switch (control) {
    case kControlValley:
        // Does not ask for missions, so a valley without any can still be left for another one.
        if (chooser) OpenStringPick(s, control, 57, 390, 5, 12, s->valley);
        break;
    case kControlMission:
        if (chooser && missions) {
            const char* texts[MP_MAX_MISSIONCOUNT];
            const int32_t n = int32_t(s->missionCount[s->valley]);
            for (int32_t i = 0; i < n; ++i) texts[i] = s->missions[i].name;
            OpenPick(s, control, -1, 56, 413, n, texts, int32_t(s->selectedMission[s->valley]));
        }
        break;
    case kControlObjective:
        // The objective's kind decides which string list names its levels; DrawMissionPanel makes
        // the same choice, so the pick and the label agree.
        if (chooser && missions) OpenStringPick(s, control, 226, 390, s->objectiveKind == 0 ? 6 : 7, 6, s->objectiveLevel);
        break;
    case kControlResources:
        if (chooser && missions) OpenStringPick(s, control, 420, 390, 9, 3, s->resources);
        break;
    case kControlSkill:
        if (chooser && missions && s->singlePlayer) OpenStringPick(s, control, 420, 413, 10, 3, s->skillLevel);
        break;
    case kControlRegeneration:
        if (chooser && missions && s->singlePlayer) {
            GameSound().PlaySoundKey(kClickSound);
            s->regeneration = s->regeneration ? 0 : 1;
            s->redrawCounter = 0;
        }
        break;
    case kControlBriefing:
        if (missions) {
            GameSound().PlaySoundKey(kClickSound);
            // The map screen is made on first use and then kept. The mission number is set before
            // the map prepares its art, and the shell switches to the map last.
            CurrentMission = int16_t(s->missions[s->selectedMission[s->valley]].number);
            // The map shows the chosen mission's valley, title and goals,
            // not whatever mission it showed last.
            if (!TheMissionMapScreen) TheMissionMapScreen = new MissionMapScreen;
            TheMissionMapScreen->openedFrom = kShellSetup;
            TheMissionMapScreen->SelectValleyArt();
            TheMissionMapScreen->startFlag = 1;
            ShellScreenId = kShellMissionMap;
        }
        break;
    case kControlReturn:
        GameSound().PlaySoundKey(kClickSound);
        s->state = kSetupLeaving;
        break;
    case kControlPlay:
        if (s->localSlot == 0) GameSound().PlaySoundKey(StartGameFromSetup(s) ? kStartedSound : kRefusedSound);
        break;
    case kControlMissionUp:
        GameSound().PlaySoundKey(kClickSound);
        // The row is unsigned, so the test keeps it from wrapping round below 0.
        if (s->firstRow[s->valley] > 0) --s->firstRow[s->valley];
        s->redrawCounter = 0;
        break;
    case kControlMissionDown:
        GameSound().PlaySoundKey(kClickSound);
        // Stops when the last mission is in the bottom row: with 20 missions and 6 rows the first
        // row goes no further than 14.
        if (s->firstRow[s->valley] + uint32_t(kMissionListRows) < s->missionCount[s->valley]) ++s->firstRow[s->valley];
        s->redrawCounter = 0;
        break;
    case kControlBriefingUp: ScrollSetupBriefing(s, -1); break;
    case kControlBriefingDown: ScrollSetupBriefing(s, 1); break;
    case kControlMissionList: {
        const uint32_t index = s->firstRow[s->valley] + uint32_t(row);
        // The mission already selected is not reloaded, as that would apply its defaults again and
        // scroll its briefing back to the top.
        if (row >= 0 && index < s->missionCount[s->valley] && index != s->selectedMission[s->valley]) {
            s->selectedMission[s->valley] = index;
            ReloadMission(s);
        }
        break;
    }
    default: break;
    }
}

}  // namespace

uint32_t SetupLinkBytesPerSecond(NetGame* game) {
    if (!game || !game->session) return kDefaultLinkBytes;
    // The link reports units of 100 bits per second: 1000 of them are 100000 bits, or 12500 bytes,
    // which counts as slow. The product is taken in 64 bits so that a large value cannot overflow
    // before the division.
    const uint32_t hundredBaud = game->session->Caps(0).dwHundredBaud;
    return hundredBaud == 0 ? kDefaultLinkBytes : uint32_t(uint64_t(hundredBaud) * 100 / 8);
}

bool SetupLinkIsSlow(NetGame* game) { return SetupLinkBytesPerSecond(game) < kSlowLinkBytes; }

void CountOpenSlots(SetupScreen* s) {
    uint32_t open = 0;
    for (const SetupSlotState& st : s->slots) open += st.type != kSetupClosed ? 1 : 0;
    s->openSlots = open;
}

// Safe to call repeatedly: work is done for a type only when it differs from previousType, so
// names and ready marks are not rewritten each time.
void CheckSetupTeamsAndTypes(SetupScreen* s) {
    if (!s->singlePlayer) {
        for (int k = 0; k < kSetupSlotCount; ++k) {
            SetupSlotState& st = s->slots[k];
            if (st.fixed) continue;
            // A typed name equal to a list entry joins that team. Otherwise the slot writes the
            // name into its own entry: slot 2 with a new name fills teamList[2] and becomes team
            // 2.
            int found = -1;
            for (int t = 0; t < kSetupSlotCount && found < 0; ++t)
                if (std::strcmp(st.teamText, s->teamList[t]) == 0) found = t;
            if (found < 0) {
                CopySetupText(s->teamList[k], sizeof s->teamList[k], st.teamText);
                found = k;
            }
            if (st.team != found) {
                st.team = found;
                s->redrawCounter = 0;
            }
        }
    }
    CountOpenSlots(s);
    for (int k = 0; k < kSetupSlotCount; ++k) {
        SetupSlotState& st = s->slots[k];
        // In a game against computers slot 0 is the only person.
        if (s->singlePlayer && k > 0 && st.type == kSetupPerson) st.type = kSetupComputer;
        if (st.type == s->previousType[k]) continue;
        s->previousType[k] = st.type;
        s->redrawCounter = 0;
        if (st.type == kSetupPerson) {
            // Slot 0 keeps its name and ready mark; another slot opened to a person waits, not
            // ready, for someone to take it.
            if (!s->singlePlayer && k != 0) {
                CopySetupText(st.name, sizeof st.name, "Waiting...");
                st.ready = 0;
            }
        } else if (st.type == kSetupClosed) {
            CopySetupText(st.name, sizeof st.name, "Closed");
            st.ready = 1;
            ReleaseHolder(s, k);
        } else {
            CopySetupText(st.name, sizeof st.name, "Computer");
            st.ready = 1;
            ReleaseHolder(s, k);
            // The warning is shown once per screen, for computateInvalid
            if (!s->singlePlayer && !s->computerWarned && SetupLinkIsSlow(TheNetGame)) {
                s->computerWarned = 1;
                ShowSetupMessage("Warning: Computer opponents may bog down with connection speed.");
            }
        }
    }
}

// Decides by slot and control in turn: who may touch the slot, whether the mission fixes it, and
// whether its ready box is checked. The first refusal is silent, the other two show a message.
bool MayChangeSlot(SetupScreen* s, SetupControl control, int32_t k) {
    if (k < 0 || k >= kSetupSlotCount) return false;
    const bool own = k == s->localSlot;
    if (control == kControlPlayerType) {
        if (k == 0 || own) return false;
        if (!s->singlePlayer && !IsHost(s)) return false;
    } else if (!s->singlePlayer && !own) {
        return false;
    }
    if (s->slots[k].fixed) {
        ShowSetupMessage("This slot cannot be changed in this mission");
        return false;
    }
    // The ready box itself stays usable, or a player could never uncheck it. The test for the own
    // slot lets the host still change the type of closed and computer slots, which
    // CheckSetupTeamsAndTypes marks as ready.
    if (!s->singlePlayer && control != kControlReady && s->slots[k].ready && own) {
        ShowSetupMessage("Changes cannot be made while ready box is checked");
        return false;
    }
    return true;
}

void ChoosePickEntry(SetupScreen* s, int32_t index) {
    // The copy keeps the open flag for the test below, since the list is closed first. "Cancel"
    // has the index p.count and so ends here with nothing but the list closed.
    SetupPickList p = s->pick;
    s->pick.open = false;
    s->redrawCounter = 0;
    if (!p.open || index < 0 || index >= p.count) return;
    const uint32_t v = uint32_t(index);
    switch (p.what) {
    case kControlValley:
        if (v != s->valley) {
            s->valley = v;
            ReloadMission(s);
        }
        break;
    case kControlMission:
        if (v != s->selectedMission[s->valley]) {
            s->selectedMission[s->valley] = v;
            ReloadMission(s);
        }
        break;
    case kControlObjective: s->objectiveLevel = v; break;
    case kControlResources: s->resources = v; break;
    case kControlSkill: s->skillLevel = v; break;
    case kControlTeam:
        if (p.slot >= 0) {
            // The text is set along with the number, because in a network game
            // CheckSetupTeamsAndTypes derives the number from the text and would otherwise put the
            // old team back.
            s->slots[p.slot].team = index;
            CopySetupText(s->slots[p.slot].teamText, sizeof s->slots[p.slot].teamText, s->teamList[index]);
        }
        break;
    case kControlFort: ChangeFortChoice(s, p.slot, v); break;
    case kControlPlayerType:
        if (p.slot >= 0)
            s->slots[p.slot].type = s->singlePlayer ? (index == 0 ? kSetupComputer : kSetupClosed) : v;
        break;
    default: break;
    }
}

void SetupClick(SetupScreen* s, int32_t x, int32_t y) {
    if (s->pick.open) {
        const SetupPickList& p = s->pick;
        // A point above the list needs its own test: the division rounds towards 0, so one pixel
        // above the top would otherwise count as row 0.
        const int32_t index = y >= p.y ? (y - p.y) / kPickRowHeight : -1;
        const bool inside = x >= p.x && x < p.x + kPickWidth && index >= 0 && index <= p.count;
        // A click outside the list counts as "Cancel" and is not passed on to the control beneath
        // it.
        ChoosePickEntry(s, inside ? index : p.count);
        return;
    }
    // A click anywhere ends the typing (the clicked field may take it anew).
    ReleaseSetupField(s);
    const SetupHit hit = SetupControlAt(*s, x, y);
    if (hit.slot >= 0) ClickSlot(s, hit.control, hit.slot);
    else ClickGame(s, hit.control, hit.row);
}

void HandleSetupMouse(SetupScreen* s) {
    uint8_t modifiers = 0;
    uint16_t x = 0, y = 0;
    if (GetLeftClick(&modifiers, &x, &y)) {
        SetupClick(s, x, y);
        // The click may have replaced or ended this screen, so s is not touched again unless it is
        // still the current one.
        if (TheSetupScreen != s) return;
    }
    if (s->pick.open) {
        // The highlight follows the pointer's height alone and stays on the last row when the
        // pointer is above or below the list.
        const int32_t my = GetMouseY();
        const int32_t index = my >= s->pick.y ? (my - s->pick.y) / kPickRowHeight : -1;
        if (index >= 0 && index <= s->pick.count) s->pick.highlighted = index;
    }
}

}  // namespace velmora
